// The stepper controller over the fake phidget21: selecting a motor reads and sends all its
// values, 64-bit positions in 32 bits, reports of the selected motor only, the digital inputs,
// zeroing the position, and nothing done while detached.
#include "components/io/devices/phidgets/CInstPhidgetsStepper.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "support/PhidgetsRig.h"

using namespace qm::test;

namespace {

using StepperRig = PhidgetsRig<CInstPhidgetsStepper>;
constexpr std::int16_t kStepper = CInstPhidgetsStepper::kTypeId;

// The fake keeps one value per function and motor under a key such as
// "CPhidgetStepper_getStopped/1". Tests can thus give two motors different values and see which
// one was read.
void SetAt(StepperRig& rig, const char* function, int motor, double value) {
    rig.fake.setValue(rig.Handle(), (std::string("CPhidgetStepper_") + function + "/" + std::to_string(motor)).c_str(), value);
}

}  // namespace

TEST(PhidgetsStepper, SelectingMotorOneSendsOutputsTwoToTwelveWithItsValues) {
    StepperRig rig(kStepper, {2});
    rig.OpenAttached(123);
    // The order matches outputs 4 to 10, so entry i is expected at output i + 4.
    const char* floats[] = {"getVelocity",        "getVelocityMin", "getVelocityMax", "getAccelerationMin",
                            "getAccelerationMax", "getCurrentMin",  "getCurrentMax"};
    // Motor 0 gets values of its own, so a read from the wrong motor fails. For motor 1 the
    // velocity is 1 * 1.5 + 100 = 101.5, which the check on output 4 reckons as (4 - 3) * 1.5 +
    // 100.
    for (int motor : {0, 1}) {
        SetAt(rig, "getStopped", motor, motor);
        SetAt(rig, "getCurrentPosition", motor, 1000 + motor);
        for (int i = 0; i < 7; ++i) SetAt(rig, floats[i], motor, (i + 1) * 1.5 + motor * 100);
        SetAt(rig, "getPositionMin", motor, -500 - motor);
        SetAt(rig, "getPositionMax", motor, 500 + motor);
    }
    rig.ints[2] = 1;
    rig.Trigger(2);
    EXPECT_EQ(rig.Sent(), (std::vector<WORD>{2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
    EXPECT_TRUE(rig.Bool(2));
    EXPECT_EQ(rig.Int(3), 1001);
    for (WORD output = 4; output <= 10; ++output) EXPECT_FLOAT_EQ(rig.Float(output), (output - 3) * 1.5f + 100);
    EXPECT_EQ(rig.Int(11), -501);
    EXPECT_EQ(rig.Int(12), 501);
    const std::string log = rig.Log();
    // The values alone would not reveal a needless read of the other motor, but the log does.
    EXPECT_EQ(log.find("(h,0)"), std::string::npos) << log;
    EXPECT_NE(log.find("CPhidgetStepper_getPositionMax(h,1)\n"), std::string::npos);
}

// Position limits are clamped to the 32-bit range, while the current position is cut to its low 32
// bits. The limits include the first values outside the range on each side and INT_MAX itself.
TEST(PhidgetsStepper, SixtyFourBitPositionsAreShownInThirtyTwoBits) {
    const struct {
        double limit;
        std::int32_t shown;
    } limits[] = {{5e9, INT_MAX}, {-5e9, INT_MIN}, {2147483648.0, INT_MAX}, {-2147483649.0, INT_MIN},
                  {2147483647.0, INT_MAX}, {-123456, -123456}};
    for (const auto& c : limits) {
        StepperRig rig(kStepper);
        rig.OpenAttached(122);
        SetAt(rig, "getPositionMin", 0, c.limit);
        SetAt(rig, "getPositionMax", 0, c.limit);
        // Input 2 is not linked, so motor 0 stays selected; the trigger serves to read its values
        // again.
        rig.Trigger(2);
        EXPECT_EQ(rig.Int(11), c.shown) << c.limit;
        EXPECT_EQ(rig.Int(12), c.shown) << c.limit;
    }
    // The current position keeps its low 32 bits, read or reported.
    StepperRig rig(kStepper);
    rig.OpenAttached(122);
    SetAt(rig, "getCurrentPosition", 0, 4294967301.0);  // 2^32 + 5
    rig.Trigger(2);
    EXPECT_EQ(rig.Int(3), 5);
    // 2^32 + 77 leaves 77 in the low half. The later -3 shows that those bits are read as a signed
    // number.
    rig.fake.fireIndexInt64(rig.Handle(), "PositionChange", 0, (1LL << 32) + 77);
    rig.Drain();
    EXPECT_EQ(rig.Int(3), 77);
    rig.fake.fireIndexInt64(rig.Handle(), "PositionChange", 0, -3);
    rig.Drain();
    EXPECT_EQ(rig.Int(3), -3);
}

// A position report sends output 3 alone. A velocity report sends output 4, then asks the library
// whether the motor has stopped and sends that answer as output 2.
TEST(PhidgetsStepper, OnlyTheSelectedMotorsReportsCountAndVelocityRunsTheStoppedCheck) {
    StepperRig rig(kStepper);
    rig.OpenAttached(123);
    void* h = rig.Handle();
    rig.fake.fireIndexInt64(h, "PositionChange", 1, 10);
    rig.fake.fireIndexDouble(h, "VelocityChange", 1, 3);
    rig.Drain();
    EXPECT_TRUE(rig.Sent().empty()) << "motor 1 while motor 0 is selected";

    rig.fake.fireIndexInt64(h, "PositionChange", 0, 10);
    rig.Drain();
    EXPECT_EQ(rig.Sent(), (std::vector<WORD>{3}));
    EXPECT_EQ(rig.Log(), "") << "no stopped check after a position";
    // The stopped state comes from this getter and is not derived from the reported velocity, so
    // the fake must hold it before the event is drained.
    SetAt(rig, "getStopped", 0, 1);
    rig.fake.fireIndexDouble(h, "VelocityChange", 0, 0);
    rig.Drain();
    EXPECT_EQ(rig.Sent(), (std::vector<WORD>{3, 4, 2}));
    EXPECT_TRUE(rig.Bool(2));
    EXPECT_EQ(rig.Log(), "CPhidgetStepper_getStopped(h,0)\n");
    SetAt(rig, "getStopped", 0, 0);
    rig.fake.fireIndexDouble(h, "VelocityChange", 0, 12.5);
    rig.Drain();
    EXPECT_EQ(rig.Sent(), (std::vector<WORD>{3, 4, 2, 4, 2}));
    EXPECT_FALSE(rig.Bool(2));
    EXPECT_FLOAT_EQ(rig.Float(4), 12.5f);
}

// Input index i goes to output 13 + i. Unchecked, index -1 would land on output 12, which shows
// the maximum position, and index 4 would be output 17, past the last input.
TEST(PhidgetsStepper, DigitalInputsZeroToThreeAreShownOthersDropped) {
    StepperRig rig(kStepper);
    rig.OpenAttached(123);
    for (int index : {-1, 4, 100}) rig.fake.fireIndexInt(rig.Handle(), "InputChange", index, 1);
    rig.Drain();
    EXPECT_TRUE(rig.Sent().empty());
    for (int index = 0; index < 4; ++index) rig.fake.fireIndexInt(rig.Handle(), "InputChange", index, index % 2);
    rig.Drain();
    EXPECT_EQ(rig.Sent(), (std::vector<WORD>{13, 14, 15, 16}));
    for (WORD output = 13; output <= 16; ++output) EXPECT_EQ(rig.Bool(output), output % 2 == 0) << output;
}

TEST(PhidgetsStepper, ZeroingSendsThePositionWithTheIncomingTriggerId) {
    StepperRig rig(kStepper, {2});
    // Set before the attach, which re-applies the linked input and so selects motor 1. The report
    // of 400 below then counts, and the later 0 is a real change.
    rig.ints[2] = 1;
    rig.OpenAttached(123);
    rig.fake.fireIndexInt64(rig.Handle(), "PositionChange", 1, 400);
    rig.Drain();
    rig.fake.Reset();
    rig.sink->triggers.clear();
    // The trigger is sent by hand because the test must know its id: the position has to go out
    // with that same id and not a new one.
    const TriggerId id = rig.component->NextTriggerId();
    rig.component->L2R_TriggerId(id, 8);
    EXPECT_EQ(rig.Log(), "CPhidgetStepper_setCurrentPosition(h,1,0)\n");
    ASSERT_EQ(rig.Sent(), (std::vector<WORD>{3}));
    EXPECT_EQ(rig.sink->triggers[0].id, id);
    EXPECT_EQ(rig.Int(3), 0);
}

// Inputs 2 to 8 make no library call while the board is only opened. The attach then applies the
// linked ones in ascending order, so input 2 selects motor 1 before the settings are sent to it.
TEST(PhidgetsStepper, SettingsActOnTheSelectedMotorWhileAttachedOnly) {
    StepperRig rig(kStepper, {2, 3, 4, 5, 6, 7});
    rig.ints[2] = 1;
    rig.bools[3] = true;
    rig.ints[4] = -20000;
    rig.floats[5] = 1000;
    rig.floats[6] = 250;
    rig.floats[7] = 0.75f;
    rig.Open();
    rig.fake.Reset();
    for (WORD input = 2; input <= 8; ++input) rig.Trigger(input);
    EXPECT_EQ(rig.Log(), "") << "not attached";
    rig.Attach(123);
    const std::string log = rig.Log();
    // The calls are searched for as one block, which fixes their order and adjacency while
    // allowing other calls before and after.
    EXPECT_NE(log.find("CPhidgetStepper_setEngaged(h,1,1)\n"
                       "CPhidgetStepper_setTargetPosition(h,1,-20000)\n"
                       "CPhidgetStepper_setVelocityLimit(h,1,1000)\n"
                       "CPhidgetStepper_setAcceleration(h,1,250)\n"
                       "CPhidgetStepper_setCurrentLimit(h,1,0.75)\n"
                       "CPhidgetStepper_getMotorCount(h)\n"),
              std::string::npos)
        << "the attach re-applies the linked inputs, then reads the count:\n"
        << log;
}
