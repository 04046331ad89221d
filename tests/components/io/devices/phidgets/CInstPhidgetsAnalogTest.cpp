// The analog output board over the fake phidget21.
#include "components/io/devices/phidgets/CInstPhidgetsAnalog.h"

#include <gtest/gtest.h>

#include "support/PhidgetsRig.h"

using namespace qm::test;

TEST(PhidgetsAnalog, EachChannelIsEnabledAndItsVoltageLimitedToTenVolts) {
    // The inputs come in pairs for each channel: the even one, 2 + 2n, enables channel n, and the
    // odd one, 3 + 2n, sets its voltage. So 8 and 9 both reach channel 3. Voltages are held to
    // -10..10, which turns 12.5 into 10 and -11 into -10, while values inside pass unchanged.
    const struct {
        WORD input;
        float voltage;
        bool enabled;
        const char* log;
    } cases[] = {
        {2, 0, true, "CPhidgetAnalog_setEnabled(h,0,1)\n"},
        {3, 12.5f, false, "CPhidgetAnalog_setVoltage(h,0,10)\n"},
        {5, -11, false, "CPhidgetAnalog_setVoltage(h,1,-10)\n"},
        {7, 2.5f, false, "CPhidgetAnalog_setVoltage(h,2,2.5)\n"},
        {8, 0, false, "CPhidgetAnalog_setEnabled(h,3,0)\n"},
        {9, -3.25f, false, "CPhidgetAnalog_setVoltage(h,3,-3.25)\n"},
    };
    for (const auto& c : cases) {
        PhidgetsRig<CInstPhidgetsAnalog> rig(CInstPhidgetsAnalog::kTypeId, {c.input});
        rig.floats[c.input] = c.voltage;
        rig.bools[c.input] = c.enabled;
        rig.OpenAttached(55);
        rig.Trigger(c.input);
        EXPECT_EQ(rig.Log(), c.log) << "input " << c.input;
    }
    PhidgetsRig<CInstPhidgetsAnalog> detached(CInstPhidgetsAnalog::kTypeId, {3});
    detached.floats[3] = 5;
    detached.Open();
    detached.fake.Reset();
    detached.Trigger(3);
    EXPECT_EQ(detached.Log(), "");
    // The value triggered while detached is not lost: the attach reads the linked input and sends
    // its 5 volts, after the device id query.
    detached.Attach(55);
    EXPECT_EQ(detached.Log(), "CPhidget_getDeviceID(h)\nCPhidgetAnalog_setVoltage(h,0,5)\n") << "applied at the attach";
}
