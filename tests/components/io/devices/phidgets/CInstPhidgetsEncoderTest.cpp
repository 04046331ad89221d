// The encoder board over the fake phidget21: the encoder shown, its position, change, time and
// index position, the digital inputs, the counts read after an attach.
#include "components/io/devices/phidgets/CInstPhidgetsEncoder.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/PhidgetsRig.h"

using namespace qm::test;

namespace {

using EncoderRig = PhidgetsRig<CInstPhidgetsEncoder>;
constexpr std::int16_t kEncoder = CInstPhidgetsEncoder::kTypeId;

}  // namespace

// The two counts are set between Open and Attach because the attach is what reads them. Both the
// trigger list and the call log are emptied first, so the expectations cover the attach alone and
// not the opening.
TEST(PhidgetsEncoder, TheAttachReadsTheCountsAndSendsOutputsOneAndTwo) {
    EncoderRig rig(kEncoder);
    rig.Open();
    rig.fake.setValue(rig.Handle(), "CPhidgetEncoder_getEncoderCount", 4);
    rig.fake.setValue(rig.Handle(), "CPhidgetEncoder_getInputCount", 4);
    rig.sink->triggers.clear();
    rig.fake.Reset();
    rig.Attach(79);
    EXPECT_EQ(rig.Sent(), (std::vector<WORD>{0, 1, 2}));
    EXPECT_EQ(rig.Int(1), 4);
    EXPECT_EQ(rig.Log(), "CPhidget_getDeviceID(h)\nCPhidgetEncoder_getEncoderCount(h)\nCPhidgetEncoder_getInputCount(h)\n");
    rig.sink->triggers.clear();
    // The list was cleared before the detach, so the second 0, 1, 2 comes from the detach and is
    // not left over from the attach.
    rig.Detach();
    EXPECT_EQ(rig.Sent(), (std::vector<WORD>{0, 1, 2})) << "after a detach too";
}

TEST(PhidgetsEncoder, APositionChangeShowsItsEncoderWithTheChangeAndTime) {
    // A time is shown up to and including 600000 and becomes 0 beyond it: 600000 stays as it is,
    // while 600001 and 700000 show 0. The change is passed on with its sign, as the -3 of encoder
    // 1 shows.
    const struct {
        int encoder, time, change;
        std::int32_t shownTime;
    } cases[] = {{0, 250, 5, 250}, {1, 700000, -3, 0}, {2, 600000, 1, 600000}, {3, 600001, 0, 0}};
    for (const auto& c : cases) {
        EncoderRig rig(kEncoder);
        rig.OpenAttached(75);
        // The part after the slash binds the value to one encoder index, so a read of a different
        // encoder would not give 1234 or 17.
        rig.fake.setValue(rig.Handle(), ("CPhidgetEncoder_getPosition/" + std::to_string(c.encoder)).c_str(), 1234);
        rig.fake.setValue(rig.Handle(), ("CPhidgetEncoder_getIndexPosition/" + std::to_string(c.encoder)).c_str(), 17);
        rig.fake.fireIndexIntInt(rig.Handle(), "PositionChange", c.encoder, c.time, c.change);
        // The report is only queued at this point. The outputs are sent when the main thread
        // drains its events.
        EXPECT_TRUE(rig.Sent().empty());
        rig.Drain();
        EXPECT_EQ(rig.Sent(), (std::vector<WORD>{2, 3, 4, 5, 6}));
        EXPECT_EQ(rig.Int(2), c.encoder) << "the encoder shown switches";
        EXPECT_EQ(rig.Int(3), 1234);
        EXPECT_EQ(rig.Int(4), c.change);
        EXPECT_EQ(rig.Int(5), c.shownTime) << "time " << c.time;
        EXPECT_EQ(rig.Int(6), 17);
    }
}

TEST(PhidgetsEncoder, SettingThePositionWritesItToTheNamedEncoderAndResetsTheChange) {
    // The list names the linked inputs: input 2 chooses encoder 1 and input 4 carries the position
    // 1000.
    EncoderRig rig(kEncoder, {2, 4});
    rig.ints[2] = 1;
    rig.ints[4] = 1000;
    rig.OpenAttached(128);
    // The value 55 is set as well, so the 0 expected on output 6 can come only from the result
    // code and not from a missing value.
    rig.fake.Script("CPhidgetEncoder_getIndexPosition", 9);  // not known yet
    rig.fake.setValue(rig.Handle(), "CPhidgetEncoder_getIndexPosition/1", 55);
    rig.fake.fireIndexIntInt(rig.Handle(), "PositionChange", 1, 10, 7);
    rig.Drain();
    EXPECT_EQ(rig.Int(6), 0) << "result code 9 shows 0";
    EXPECT_EQ(rig.Int(4), 7);
    // Code 9 no longer applies to the read that follows, while the 55 set earlier still does,
    // which is why output 6 changes from 0 to 55.
    rig.fake.Reset();
    rig.sink->triggers.clear();
    rig.Trigger(4);
    // The write has to come before the two reads, since outputs 3 and 6 show what the library
    // answers afterwards. The change is not read at all: it goes from 7 to 0 on output 4.
    EXPECT_EQ(rig.Log(), "CPhidgetEncoder_setPosition(h,1,1000)\n"
                         "CPhidgetEncoder_getPosition(h,1)\n"
                         "CPhidgetEncoder_getIndexPosition(h,1)\n");
    EXPECT_EQ(rig.Int(3), 1000);
    EXPECT_EQ(rig.Int(4), 0);
    EXPECT_EQ(rig.Int(6), 55);
    EXPECT_EQ(rig.Sent(), (std::vector<WORD>{2, 3, 4, 5, 6}));
}

TEST(PhidgetsEncoder, InputTwoNamesTheEncoderAndInputThreeEnablesIt) {
    EncoderRig rig(kEncoder, {2, 3});
    rig.OpenAttached(75);
    // A change of 7 is put on output 4 first, so the 0 at the end of the test proves a reset.
    rig.fake.fireIndexIntInt(rig.Handle(), "PositionChange", 1, 10, 7);
    rig.Drain();
    rig.ints[2] = 3;
    rig.bools[3] = true;
    rig.fake.Reset();
    rig.sink->triggers.clear();
    // Input 2 has not been triggered yet, but its new value 3 is already used for the enable call
    // and shown on output 2. Enabling by itself sends no trigger.
    rig.Trigger(3);
    EXPECT_EQ(rig.Log(), "CPhidgetEncoder_setEnabled(h,3,1)\n");
    EXPECT_TRUE(rig.Sent().empty());
    EXPECT_EQ(rig.Int(2), 3);
    rig.Trigger(2);
    EXPECT_EQ(rig.Sent(), (std::vector<WORD>{2, 3, 4, 5, 6}));
    EXPECT_EQ(rig.Int(4), 0);
}

TEST(PhidgetsEncoder, DigitalInputsZeroToThreeReachOutputsSevenToTenAndFourIsIgnored) {
    EncoderRig rig(kEncoder);
    rig.OpenAttached(75);
    // Input n lands on output 7 + n, so input 3 reaches output 10. Without the range check, 4
    // would land on output 11 and -1 on output 6, which shows the index position.
    for (int input : {0, 3, 4, -1}) rig.fake.fireIndexInt(rig.Handle(), "InputChange", input, 1);
    rig.Drain();
    EXPECT_EQ(rig.Sent(), (std::vector<WORD>{7, 10}));
    EXPECT_TRUE(rig.Bool(7));
    EXPECT_FALSE(rig.Bool(8));
    EXPECT_TRUE(rig.Bool(10));
    EXPECT_FALSE(rig.Bool(11));
}
