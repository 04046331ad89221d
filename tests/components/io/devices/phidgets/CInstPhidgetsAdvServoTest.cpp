// The servo controller over the fake phidget21: settings passed with or without an attach, the
// servo type and the limits it reads, reports of the selected servo only, the stopped check.
#include "components/io/devices/phidgets/CInstPhidgetsAdvServo.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/PhidgetsRig.h"

using namespace qm::test;

namespace {

using ServoRig = PhidgetsRig<CInstPhidgetsAdvServo>;
constexpr std::int16_t kServo = CInstPhidgetsAdvServo::kTypeId;

}  // namespace

TEST(PhidgetsAdvServo, SettingsReachTheLibraryBeforeTheServoAttaches) {
    ServoRig rig(kServo, {2, 4, 5, 6, 7, 8, 9, 10});
    // This runs before Open on purpose: the settings need a handle, though not an attached board.
    rig.Trigger(6);
    EXPECT_EQ(rig.fake.Calls(), "") << "no handle before the first open: nothing to pass to";
    rig.Open();
    rig.fake.Reset();
    // Opening sends on output 0, so the sink is emptied to let the last check see only what the
    // settings cause.
    rig.sink->triggers.clear();
    rig.ints[2] = 1;
    rig.bools[4] = true;
    rig.bools[5] = true;
    rig.floats[6] = 90.5f;
    rig.floats[7] = 200;
    rig.floats[8] = 50;
    rig.floats[9] = -10;
    rig.floats[10] = 170;
    // Input 2 has to come first. It makes no library call itself but selects servo 1, and the
    // calls after it carry that index.
    for (WORD input : {2, 4, 5, 6, 7, 8, 9, 10}) rig.Trigger(input);
    EXPECT_FALSE(rig.Attached());
    EXPECT_EQ(rig.Log(), "CPhidgetAdvancedServo_setEngaged(h,1,1)\n"
                         "CPhidgetAdvancedServo_setSpeedRampingOn(h,1,1)\n"
                         "CPhidgetAdvancedServo_setPosition(h,1,90.5)\n"
                         "CPhidgetAdvancedServo_setVelocityLimit(h,1,200)\n"
                         "CPhidgetAdvancedServo_setAcceleration(h,1,50)\n"
                         "CPhidgetAdvancedServo_setPositionMin(h,1,-10)\n"
                         "CPhidgetAdvancedServo_setPositionMax(h,1,170)\n");
    EXPECT_TRUE(rig.Sent().empty()) << "selecting a servo reads and sends nothing";
}

TEST(PhidgetsAdvServo, TheServoTypeIsOneWithoutALinkAndThenTheLimitsAreRead) {
    for (bool linked : {false, true}) {
        ServoRig rig(kServo, {2});
        if (linked) rig.Link(3);
        rig.ints[2] = 2;
        // The 7 is set in both rounds. Without the link it is ignored and type 1 is sent, so the
        // link decides and not the value.
        rig.ints[3] = 7;
        rig.Open();
        // The /2 in each key is the servo index, so these values are found only if the limits are
        // read for the selected servo 2.
        const char* getters[] = {"CPhidgetAdvancedServo_getVelocityMin/2",     "CPhidgetAdvancedServo_getVelocityMax/2",
                                 "CPhidgetAdvancedServo_getAccelerationMin/2", "CPhidgetAdvancedServo_getAccelerationMax/2",
                                 "CPhidgetAdvancedServo_getPositionMin/2",     "CPhidgetAdvancedServo_getPositionMax/2"};
        for (int i = 0; i < 6; ++i) rig.fake.setValue(rig.Handle(), getters[i], 10.5 * (i + 1));
        // The servo is selected before the log and the sink are cleared, leaving only the calls
        // and outputs of the type input below.
        rig.Trigger(2);
        rig.fake.Reset();
        rig.sink->triggers.clear();
        rig.Trigger(3);
        EXPECT_EQ(rig.Log(), std::string("CPhidgetAdvancedServo_setServoType(h,2,") + (linked ? "7" : "1") +
                                 ")\n"
                                 "CPhidgetAdvancedServo_getVelocityMin(h,2)\n"
                                 "CPhidgetAdvancedServo_getVelocityMax(h,2)\n"
                                 "CPhidgetAdvancedServo_getAccelerationMin(h,2)\n"
                                 "CPhidgetAdvancedServo_getAccelerationMax(h,2)\n"
                                 "CPhidgetAdvancedServo_getPositionMin(h,2)\n"
                                 "CPhidgetAdvancedServo_getPositionMax(h,2)\n");
        EXPECT_EQ(rig.Sent(), (std::vector<WORD>{5, 6, 7, 8, 9, 10}));
        // The limits fill outputs 5 to 10 in the order they are read: output 5 gets 10.5 * 1 and
        // output 10 gets 10.5 * 6 = 63.
        for (WORD output = 5; output <= 10; ++output) EXPECT_FLOAT_EQ(rig.Float(output), 10.5f * (output - 4));
    }
}

TEST(PhidgetsAdvServo, OnlyTheSelectedServosReportsAreShownAndVelocityRunsTheStoppedCheck) {
    ServoRig rig(kServo, {2});
    rig.OpenAttached(130);
    void* h = rig.Handle();
    rig.fake.fireIndexDouble(h, "PositionChange", 1, 33);
    rig.fake.fireIndexDouble(h, "VelocityChange", 1, 5);
    rig.Drain();
    EXPECT_TRUE(rig.Sent().empty()) << "servo 1 while servo 0 is selected";
    // The dropped velocity report does not lead to a stopped check either.
    EXPECT_EQ(rig.Log(), "");

    // The fake now answers that servo 0 is stopped. The component learns this only when a velocity
    // report makes it ask.
    rig.fake.setValue(h, "CPhidgetAdvancedServo_getStopped/0", 1);
    rig.fake.fireIndexDouble(h, "PositionChange", 0, 45.25);
    EXPECT_TRUE(rig.Sent().empty()) << "outputs change on the main thread only";
    rig.Drain();
    EXPECT_EQ(rig.Sent(), (std::vector<WORD>{3})) << "no stopped check after a position";
    EXPECT_FLOAT_EQ(rig.Float(3), 45.25f);
    rig.fake.fireIndexDouble(h, "VelocityChange", 0, 0);
    rig.Drain();
    // The velocity goes out on output 4 first. Then the stopped state is read, and as it went from
    // false to true it follows on output 2.
    EXPECT_EQ(rig.Sent(), (std::vector<WORD>{3, 4, 2}));
    EXPECT_TRUE(rig.Bool(2));
    rig.fake.fireIndexDouble(h, "VelocityChange", 0, 0);
    rig.Drain();
    EXPECT_EQ(rig.Sent(), (std::vector<WORD>{3, 4, 2, 4})) << "an unchanged stopped state is not sent again";
    // Two reads for two velocity reports: the state is asked for each time, and only its sending
    // depends on a change.
    EXPECT_EQ(rig.Log(), "CPhidgetAdvancedServo_getStopped(h,0)\nCPhidgetAdvancedServo_getStopped(h,0)\n")
        << "read on the main thread";

    rig.ints[2] = 1;
    rig.Trigger(2);
    rig.fake.fireIndexDouble(h, "VelocityChange", 1, -2.5);
    // This report is fired last so that, if it were not dropped, its 9 would replace the -2.5 on
    // output 4.
    rig.fake.fireIndexDouble(h, "VelocityChange", 0, 9);
    rig.Drain();
    EXPECT_FLOAT_EQ(rig.Float(4), -2.5f) << "servo 0 is no longer selected";
    // No stopped value was set for servo 1, so the fake answers 0 and output 2 falls back to
    // false.
    EXPECT_FALSE(rig.Bool(2)) << "servo 1 reports moving";
}

TEST(PhidgetsAdvServo, AttachAndDetachReadTheMotorCount) {
    ServoRig rig(kServo);
    rig.Open();
    // The fake keeps its values by handle, so the count can be set only after Open has made one.
    rig.fake.setValue(rig.Handle(), "CPhidgetAdvancedServo_getMotorCount", 8);
    rig.sink->triggers.clear();
    rig.Attach(58);
    EXPECT_EQ(rig.Sent(), (std::vector<WORD>{0, 1}));
    EXPECT_EQ(rig.Int(1), 8);
    rig.Detach();
    // The detach sends both outputs again, the attached state first and then the motor count, in
    // the same order as the attach.
    EXPECT_EQ(rig.Sent(), (std::vector<WORD>{0, 1, 0, 1}));
}
