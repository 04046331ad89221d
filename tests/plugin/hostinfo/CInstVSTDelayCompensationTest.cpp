/*
 * Checks how a delay value is pulled from an input, kept and reported to the plug-in's host,
 * across run modes and without an engine.
 */
#include "plugin/hostinfo/CInstVSTDelayCompensation.h"

#include <gtest/gtest.h>

#include "support/PresetRig.h"
#include "support/ScopedRunMode.h"
#include "support/SynthDoubles.h"
#include "core/SynthHostWrapper.h"

using namespace qm::test;

namespace {

TEST(DelayCompensation, PullsItsInputUntilAValueArrivesAndTellsOnlyAPluginsHost) {
    for (int mode : {0, 1, 2, 3}) {
        SCOPED_TRACE(mode);
        ScopedRunMode runMode(mode);
        PresetRig rig;
        FakeVstPlugin plugin;
        rig.synth.HostWrapper().SetPluginWrapper(&plugin);
        auto* delay = rig.Add<CInstVSTDelayCompensation>(453);
        ScriptedComponent* samples = rig.Source(*delay, 0, kIntType);
        samples->intValue = 128;
        EXPECT_EQ(delay->GetDelay(), 128);
        samples->intValue = 64;
        EXPECT_EQ(delay->GetDelay(), 64);
        samples->intValue = 256;
        // The trigger fixes the value at 256, so the 512 set below is no longer pulled. In mode 0
        // the host double keeps its -1.
        delay->L2R_TriggerId(7, 0);
        EXPECT_EQ(plugin.latency, mode == 0 ? -1 : 256);
        samples->intValue = 512;
        EXPECT_EQ(delay->GetDelay(), 256);
    }
}

TEST(DelayCompensation, WithoutAnEngineStoresTheValueAndTellsNobody) {
    ScopedRunMode runMode(2);
    CInstVSTDelayCompensation delay(453, nullptr, nullptr, 0, 0);
    // With no link to pull from, the trigger stores 0, and it must cope without a host wrapper.
    delay.L2R_TriggerId(1, 0);
    EXPECT_EQ(delay.GetDelay(), 0);
}

}  // namespace
