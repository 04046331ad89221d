// The bridge board over the fake phidget21: data rate, gain codes, channel values.
#include "components/io/devices/phidgets/CInstPhidgetsBridge.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/PhidgetsRig.h"

using namespace qm::test;

namespace {

using BridgeRig = PhidgetsRig<CInstPhidgetsBridge>;

}  // namespace

TEST(PhidgetsBridge, DataRatesAndGainCodes) {
    // A rate is rounded up to a multiple of 8 and held to 8..1000: 12 gives 16 and 100 gives 104.
    // The smallest int must give 8 too, so the rounding may not overflow on it. It is written as a
    // difference because 2147483648 does not fit an int.
    const struct {
        std::int32_t value;
        int rate;
    } rates[] = {{0, 8}, {-5, 8}, {5, 8}, {100, 104}, {1100, 1000}, {1000, 1000}, {12, 16}, {-2147483647 - 1, 8}};
    for (const auto& c : rates) EXPECT_EQ(CInstPhidgetsBridge::DataRateFor(c.value), c.rate) << c.value;
    // The cases sit on both sides of each step. The code rises at 5, 12, 24, 48 and 96, so 11
    // still gives 2 and 12 gives 3.
    const struct {
        std::int32_t gain;
        int code;
    } gains[] = {{-7, 1}, {1, 1}, {4, 1}, {5, 2}, {11, 2}, {12, 3}, {23, 3}, {24, 4}, {47, 4},
                 {48, 5}, {95, 5}, {96, 6}, {127, 6}, {200, 6}, {2147483647, 6}};
    for (const auto& c : gains) EXPECT_EQ(CInstPhidgetsBridge::GainCodeFor(c.gain), c.code) << c.gain;
}

TEST(PhidgetsBridge, InputsReachTheirChannelsWhileAttached) {
    BridgeRig rig(CInstPhidgetsBridge::kTypeId, {2, 5, 10});
    rig.ints[2] = 100;
    rig.bools[5] = true;
    rig.ints[10] = 12;
    rig.Open();
    rig.fake.Reset();
    rig.Attach(59);
    // The raw 100 and 12 arrive as the rate 104 and the gain code 3, so the attach uses the same
    // conversions as above.
    EXPECT_EQ(rig.Log(), "CPhidget_getDeviceID(h)\n"
                         "CPhidgetBridge_setDataRate(h,104)\n"
                         "CPhidgetBridge_setEnabled(h,1,1)\n"
                         "CPhidgetBridge_setGain(h,3,3)\n");
}

TEST(PhidgetsBridge, ChannelValuesReachOutputsOneToFour) {
    BridgeRig rig(CInstPhidgetsBridge::kTypeId);
    rig.OpenAttached(59);
    // Channel n goes to output n + 1. Channels 4 and -1 lie outside the four and are dropped at no
    // cost to the others.
    for (int channel : {0, 3, 4, -1}) rig.fake.fireIndexDouble(rig.Handle(), "BridgeData", channel, 0.5 + channel);
    rig.Drain();
    EXPECT_EQ(rig.Sent(), (std::vector<WORD>{1, 4}));
    EXPECT_EQ(rig.Float(1), 0.5f);
    EXPECT_EQ(rig.Float(4), 3.5f);
    EXPECT_EQ(rig.Float(2), 0);
}
