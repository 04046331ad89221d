// The DC motor controller over the fake phidget21: the selected motor's velocity and limits, the
// digital inputs, sensors, encoder 0 and back-EMF reports, settings sent with the incoming
// trigger id, and nothing done while detached.
#include "components/io/devices/phidgets/CInstPhidgetsMotorControl.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/PhidgetsRig.h"

using namespace qm::test;

namespace {

using MotorRig = PhidgetsRig<CInstPhidgetsMotorControl>;
constexpr std::int16_t kMotor = CInstPhidgetsMotorControl::kTypeId;

}  // namespace

// Input 2 is not linked, so motor 0 is the selected one. The report of motor 1 neither sends a
// trigger nor changes the value shown on output 2.
TEST(PhidgetsMotorControl, AVelocityReportOfAnotherMotorChangesNothing) {
    MotorRig rig(kMotor);
    rig.OpenAttached(88);
    rig.fake.fireIndexDouble(rig.Handle(), "VelocityChange", 1, 55);
    rig.Drain();
    EXPECT_TRUE(rig.Sent().empty());
    EXPECT_FLOAT_EQ(rig.Float(2), 0);
    rig.fake.fireIndexDouble(rig.Handle(), "VelocityChange", 0, -40);
    rig.Drain();
    EXPECT_EQ(rig.Sent(), (std::vector<WORD>{2}));
    EXPECT_FLOAT_EQ(rig.Float(2), -40);
}

TEST(PhidgetsMotorControl, SelectingAMotorReadsItsVelocityAndAccelerationLimits) {
    MotorRig rig(kMotor, {2});
    rig.OpenAttached(89);
    rig.fake.setValue(rig.Handle(), "CPhidgetMotorControl_getVelocity/1", 12.5);
    rig.fake.setValue(rig.Handle(), "CPhidgetMotorControl_getAccelerationMin/1", 0.5);
    rig.fake.setValue(rig.Handle(), "CPhidgetMotorControl_getAccelerationMax/1", 100);
    // The new selection takes effect with the trigger of input 2, which reads the three values at
    // once and sends outputs 2 to 4 without a drain.
    rig.ints[2] = 1;
    rig.Trigger(2);
    EXPECT_EQ(rig.Log(), "CPhidgetMotorControl_getVelocity(h,1)\n"
                         "CPhidgetMotorControl_getAccelerationMin(h,1)\n"
                         "CPhidgetMotorControl_getAccelerationMax(h,1)\n");
    EXPECT_EQ(rig.Sent(), (std::vector<WORD>{2, 3, 4}));
    EXPECT_FLOAT_EQ(rig.Float(2), 12.5f);
    EXPECT_FLOAT_EQ(rig.Float(3), 0.5f);
    EXPECT_FLOAT_EQ(rig.Float(4), 100);
    // The same report would have shown on output 2 before the selection changed. Now it is ignored
    // and the 12.5 of motor 1 stays.
    rig.fake.fireIndexDouble(rig.Handle(), "VelocityChange", 0, 9);
    rig.Drain();
    EXPECT_FLOAT_EQ(rig.Float(2), 12.5f) << "motor 0 is no longer selected";
}

TEST(PhidgetsMotorControl, VelocityAndEncoderInputsAreStoredAndSentWithTheIncomingTriggerId) {
    MotorRig rig(kMotor, {2, 3, 4, 6, 7});
    // Input 2 is set but not triggered in this test. The velocity, acceleration and back-EMF calls
    // below still go to motor 1.
    rig.ints[2] = 1;
    rig.floats[3] = -75.5f;
    rig.floats[4] = 20;
    rig.ints[6] = 4321;
    rig.bools[7] = true;
    rig.OpenAttached(62);
    for (WORD input : {3, 6}) {
        rig.fake.Reset();
        rig.sink->triggers.clear();
        // The id is taken beforehand so that it can be compared with the one sent on. Input 3
        // answers on output 2 and input 6 on output 11, both during the call and without a drain.
        const TriggerId id = rig.component->NextTriggerId();
        rig.component->L2R_TriggerId(id, input);
        ASSERT_EQ(rig.sink->triggers.size(), 1u);
        EXPECT_EQ(rig.sink->triggers[0].index, input == 3 ? 2 : 11);
        EXPECT_EQ(rig.sink->triggers[0].id, id);
        EXPECT_EQ(rig.Log(), input == 3 ? "CPhidgetMotorControl_setVelocity(h,1,-75.5)\n"
                                        : "CPhidgetMotorControl_setEncoderPosition(h,0,4321)\n")
            << "the encoder position is always encoder 0's";
    }
    EXPECT_FLOAT_EQ(rig.Float(2), -75.5f);
    EXPECT_EQ(rig.Int(11), 4321);
    rig.fake.Reset();
    // These two settings also go to the selected motor, 1, unlike the encoder position, which goes
    // to encoder 0.
    rig.Trigger(4);
    rig.Trigger(7);
    EXPECT_EQ(rig.Log(), "CPhidgetMotorControl_setAcceleration(h,1,20)\nCPhidgetMotorControl_setBackEMFSensingState(h,1,1)\n");
}

TEST(PhidgetsMotorControl, InputSensorEncoderAndBackEmfReportsWithTheirBounds) {
    MotorRig rig(kMotor);
    rig.OpenAttached(88);
    void* h = rig.Handle();
    // There are four digital inputs and two sensors, so -1 and 4, and -1 and 2, lie just outside
    // on either side. The valid last ones are tried below: input 3 lands on output 8 and sensor 1
    // on output 10.
    for (int index : {-1, 4}) rig.fake.fireIndexInt(h, "InputChange", index, 1);
    for (int index : {-1, 2}) rig.fake.fireIndexInt(h, "SensorUpdate", index, 500);
    rig.fake.fireIndexIntInt(h, "EncoderPositionChange", 1, 8, 3);
    rig.Drain();
    EXPECT_TRUE(rig.Sent().empty());
    EXPECT_EQ(rig.Log(), "") << "encoder 1's report is dropped before reading anything";

    rig.fake.fireIndexInt(h, "InputChange", 3, 1);
    rig.fake.fireIndexInt(h, "SensorUpdate", 1, 777);
    // The stored position is far from the change of 3 in the event, so the two cannot be mistaken
    // for each other.
    rig.fake.setValue(h, "CPhidgetMotorControl_getEncoderPosition/0", -1234);
    rig.fake.fireIndexIntInt(h, "EncoderPositionChange", 0, 8, 3);
    // Motor 0 is selected here, yet the report of motor 1 reaches output 12. The selection filters
    // velocity reports but not these.
    rig.fake.fireIndexDouble(h, "BackEMFUpdate", 1, 2.25);
    EXPECT_TRUE(rig.Sent().empty());
    rig.Drain();
    EXPECT_EQ(rig.Sent(), (std::vector<WORD>{8, 10, 11, 12}));
    EXPECT_TRUE(rig.Bool(8));
    EXPECT_EQ(rig.Int(10), 777);
    EXPECT_EQ(rig.Int(11), -1234) << "the position is read, not summed from the change";
    EXPECT_FLOAT_EQ(rig.Float(12), 2.25f) << "back-EMF of any motor";
    // Of all the reports, only the encoder's needs a call to the library, made on its thread
    // before anything is queued. The rest arrive with their values.
    EXPECT_EQ(rig.Log(), "CPhidgetMotorControl_getEncoderPosition(h,0)@library\n");
}

TEST(PhidgetsMotorControl, NothingIsSentToADetachedBoard) {
    // Every setting input is linked, so a missing call cannot be put down to an unlinked input.
    MotorRig rig(kMotor, {2, 3, 4, 5, 6, 7});
    rig.Open();
    // The board is attached and then detached, so the component has been through a full attach and
    // must notice that the board is gone.
    rig.Attach(88);
    rig.Detach();
    rig.fake.Reset();
    rig.sink->triggers.clear();
    for (WORD input = 2; input <= 7; ++input) rig.Trigger(input);
    EXPECT_EQ(rig.Log(), "");
    EXPECT_TRUE(rig.Sent().empty());
}
