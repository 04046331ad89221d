// The LED board over the fake phidget21: the selected LED's brightness, the LED count after an
// attach only, nothing done while detached (the clamps are in CInstPhidgetsActuatorTablesTest).
#include "components/io/devices/phidgets/CInstPhidgetsLED.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/PhidgetsRig.h"

using namespace qm::test;

namespace {

using LedRig = PhidgetsRig<CInstPhidgetsLED>;
constexpr std::int16_t kLed = CInstPhidgetsLED::kTypeId;

}  // namespace

TEST(PhidgetsLED, SelectingAnLedReadsItsBrightnessShownAsAnInt) {
    LedRig rig(kLed, {2});
    rig.OpenAttached(74);
    // The fraction shows how the value becomes an integer: 42.7 is cut to 42 and not rounded to
    // 43.
    rig.fake.setValue(rig.Handle(), "CPhidgetLED_getBrightness/5", 42.7);
    rig.ints[2] = 5;
    // The id is kept so that the trigger on output 2 can be shown to carry the incoming id and not
    // a new one. No drain is needed, since the output is sent while the input is handled.
    const TriggerId id = rig.component->NextTriggerId();
    rig.component->L2R_TriggerId(id, 2);
    EXPECT_EQ(rig.Log(), "CPhidgetLED_getBrightness(h,5)\n");
    ASSERT_EQ(rig.Sent(), (std::vector<WORD>{2}));
    EXPECT_EQ(rig.sink->triggers[0].id, id);
    EXPECT_EQ(rig.Int(2), 42);
    rig.fake.Reset();
    // Input 3 is linked only now. The brightness goes to LED 5, which the component remembers from
    // the earlier trigger of input 2.
    rig.ints[3] = 60;
    rig.Link(3);
    rig.Trigger(3);
    EXPECT_EQ(rig.Log(), "CPhidgetLED_setBrightness(h,5,60)\n") << "on the selected LED";
}

TEST(PhidgetsLED, TheCountIsReadAfterAnAttachOnly) {
    LedRig rig(kLed);
    rig.Open();
    // The count is set after Open and before Attach, because the attach is what reads it.
    rig.fake.setValue(rig.Handle(), "CPhidgetLED_getLEDCount", 64);
    rig.fake.Reset();
    rig.sink->triggers.clear();
    rig.Attach(76);
    EXPECT_EQ(rig.Sent(), (std::vector<WORD>{0, 1}));
    EXPECT_EQ(rig.Int(1), 64);
    rig.fake.Reset();
    rig.Detach();
    // The list was not cleared after the attach: 0 and 1 come from the attach and the last 0 from
    // the detach. A second 1 would mean that the count had been read or sent again.
    EXPECT_EQ(rig.Sent(), (std::vector<WORD>{0, 1, 0}));
    EXPECT_EQ(rig.Log(), "");
    // The handle is still that of the opened device, so these triggers are held back because
    // nothing is attached.
    rig.Trigger(3);
    rig.Trigger(4);
    EXPECT_EQ(rig.Log(), "") << "detached";
}
