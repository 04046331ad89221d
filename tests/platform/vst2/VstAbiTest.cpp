// Our VST 2 layout against a plug-in that someone else built: when our host reads its record,
// names and audio through our header, the layout is the real one.
#include "platform/vst2/VstAbi.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "support/FloatingPointState.h"
#include "support/VstTestHost.h"

using qm::test::VstTestHost;

namespace {

constexpr const char* kReferencePlugin = "/usr/lib/vst/PingPongPan-vst.so";

TEST(VstAbi, AReferencePluginReadsThroughOurLayout) {
    if (!std::filesystem::exists(kReferencePlugin)) GTEST_SKIP() << "scripts/setup installs dpf-plugins-vst";
    // The reference plug-in sets flush-to-zero on the thread that processes and leaves it set;
    // later tests in the same process must find the thread's own state.
    const qm::test::ScopedFloatingPointState keepThreadState(qm::test::CurrentX87ControlWord(), qm::test::CurrentMxcsr());
    VstTestHost host;
    ASSERT_TRUE(host.Open(kReferencePlugin)) << host.error;
    AEffect* effect = host.Create();
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->magic, kEffectMagic);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&effect->magic), 4), "PtsV");  // "VstP" read big-endian
    EXPECT_GT(effect->numParams, 0);
    EXPECT_EQ(effect->numInputs, 2);
    EXPECT_EQ(effect->numOutputs, 2);
    EXPECT_NE(effect->processReplacing, nullptr);
    EXPECT_FALSE(VstTestHost::Text(effect, effGetEffectName).empty());
    EXPECT_FALSE(VstTestHost::Text(effect, effGetParamName, 0).empty());
    EXPECT_EQ(VstTestHost::Dispatch(effect, effGetVstVersion), 2400);

    VstTestHost::Start(effect, 48000.0f, 64);
    host.ProcessReplacing(effect, 64, 0.5f);
    for (const auto& channel : host.outputs)
        for (float sample : channel) {
            EXPECT_TRUE(std::isfinite(sample));
            EXPECT_NE(sample, 12345.0f);
        }
    VstTestHost::Stop(effect);
    host.CloseAll();
}

}  // namespace
