// The RFID reader over the fake phidget21: the tag text and its loss, the antenna sent at once
// whether attached or not and read back after an attach, the LED and digital outputs.
#include "components/io/devices/phidgets/CInstPhidgetsRFID.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/PhidgetsRig.h"

using namespace qm::test;

namespace {

using RfidRig = PhidgetsRig<CInstPhidgetsRFID>;
constexpr std::int16_t kRfid = CInstPhidgetsRFID::kTypeId;

}  // namespace

// Tag events are queued and reach the outputs only at the drain: output 2 says whether a tag is
// present, output 3 carries its text. Each byte becomes two lowercase hex digits, so 0x01 gives
// "01" and 0x00 gives "00" rather than ending the text. The array holds seven bytes so that the
// cut after the fifth shows.
TEST(PhidgetsRFID, ATagIsShownAsItsFirstFiveBytesAndItsLossClearsIt) {
    RfidRig rig(kRfid);
    rig.OpenAttached(48);
    unsigned char tag[] = {0xab, 0x01, 0x00, 0xff, 0x7c, 0x99, 0x98};
    rig.fake.fireTag(rig.Handle(), "Tag2", tag);
    EXPECT_TRUE(rig.Sent().empty()) << "only after the main thread's drain";
    rig.Drain();
    EXPECT_EQ(rig.Sent(), (std::vector<WORD>{2, 3}));
    EXPECT_TRUE(rig.Bool(2));
    EXPECT_EQ(rig.component->R2L_GetString(0, 3), CString("ab0100ff7c"));
    // The loss arrives with the same bytes, yet the text must become empty. The sink is not
    // cleared in between, so the expected list repeats the first pair.
    rig.fake.fireTag(rig.Handle(), "TagLost2", tag);
    rig.Drain();
    EXPECT_EQ(rig.Sent(), (std::vector<WORD>{2, 3, 2, 3}));
    EXPECT_FALSE(rig.Bool(2));
    EXPECT_EQ(rig.component->R2L_GetString(0, 3), CString());
    rig.fake.fireTag(rig.Handle(), "Tag2", nullptr);
    rig.Drain();
    EXPECT_EQ(rig.Sent().size(), 4u) << "a tag without data is dropped";
}

// Without a handle the trigger still updates output 1 but makes no library call. Once opened, the
// call goes out even though no board is attached.
TEST(PhidgetsRFID, TheAntennaInputIsSentAtOnceAttachedOrNot) {
    RfidRig rig(kRfid, {2});
    rig.bools[2] = true;
    rig.Trigger(2);
    EXPECT_EQ(rig.Sent(), (std::vector<WORD>{1})) << "before any open";
    EXPECT_TRUE(rig.Bool(1));
    EXPECT_EQ(rig.fake.Calls(), "");
    rig.Open();
    rig.fake.Reset();
    rig.sink->triggers.clear();
    rig.bools[2] = false;
    rig.Trigger(2);
    EXPECT_EQ(rig.Log(), "CPhidgetRFID_setAntennaOn(h,0)\n") << "opened, not attached";
    EXPECT_EQ(rig.Sent(), (std::vector<WORD>{1}));
    EXPECT_FALSE(rig.Bool(1));
}

TEST(PhidgetsRFID, AfterAnAttachTheAntennaOutputShowsTheReadersState) {
    for (int reader : {0, 1}) {
        RfidRig rig(kRfid, {2});
        rig.bools[2] = true;
        rig.Open();
        rig.fake.setValue(rig.Handle(), "CPhidgetRFID_getAntennaOn", reader);
        rig.fake.Reset();
        rig.sink->triggers.clear();
        // Output 0 comes from the attach, the first 1 from the re-applied input and the second
        // from the read-back. The input is true in both rounds, so with reader 0 only the
        // read-back can make output 1 false.
        rig.Attach(49);
        EXPECT_EQ(rig.Log(), "CPhidget_getDeviceID(h)\nCPhidgetRFID_setAntennaOn(h,1)\nCPhidgetRFID_getAntennaOn(h)\n")
            << "the linked input is re-applied first";
        EXPECT_EQ(rig.Sent(), (std::vector<WORD>{0, 1, 1}));
        EXPECT_EQ(rig.Bool(1), reader == 1);
    }
}

TEST(PhidgetsRFID, TheLedAndDigitalOutputsArePassedOn) {
    RfidRig rig(kRfid, {3, 4, 5});
    rig.bools[3] = true;
    rig.bools[5] = true;
    rig.Open();
    rig.fake.Reset();
    rig.sink->triggers.clear();
    // Input 3 drives the LED, while inputs 4 and 5 drive digital outputs 0 and 1. Input 4 was
    // given no value and is passed on as 0.
    for (WORD input = 3; input <= 5; ++input) rig.Trigger(input);
    EXPECT_EQ(rig.Log(), "CPhidgetRFID_setLEDOn(h,1)\nCPhidgetRFID_setOutputState(h,0,0)\nCPhidgetRFID_setOutputState(h,1,1)\n");
    EXPECT_TRUE(rig.Sent().empty());
}
