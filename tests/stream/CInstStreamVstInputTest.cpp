/*
 * Renders blocks through a section whose host input channels are linked to its output channels,
 * and compares what the host gets back with what it supplied. A test fills hostInputs, lets
 * RenderInto run a block, then reads the returned buffers, the sink's recorded lanes or the input
 * component's counters. Some tests skip RenderInto and drive the sink or the component directly.
 */
#include "stream/CInstStreamVstInput.h"
#include "core/SynthHostAudio.h"

#include <gtest/gtest.h>

#include <vector>

#include "asm/CompiledCodeUnit.h"
#include "streamcode/GlueSnippets.h"
#include "support/StreamSection.h"

using qm::test::Lanes;
using qm::test::StreamSection;

namespace {

// A section whose host input channels feed the host output channels one to one.
struct PassThrough {
    // The component is fetched from the stream after the inputs are connected, and the links are
    // made before Build, so that the built code contains them.
    explicit PassThrough(int channels) : section(channels) {
        for (int c = 0; c < channels; ++c) section.synth.HostAudio().ConnectHostAudioInput(nullptr, "In");
        input = static_cast<CInstStreamVstInput*>(section.synth.HostAudio().GetVstInputStream()->GetComponent());
        for (int c = 0; c < channels; ++c) section.LinkToSink(input, c, c);
        section.Build();
    }
    StreamSection section;
    CInstStreamVstInput* input = nullptr;
};

TEST(HostAudioInput, RunsItsCachedTextWithEveryConstantBound) {
    PassThrough pass(1);
    const CompiledCodeUnit* cached = FindCachedCode("CInstStreamVstInput");
    ASSERT_NE(cached, nullptr);
    EXPECT_FALSE(cached->IsFailed());
    std::vector<std::string> names;
    for (const CodeRelocation& relocation : pass.input->GetCodeUnit()->GetRelocations())
        names.emplace_back(relocation.name.GetString());
    // The names are collected first so that a missing constant is reported by its own name and the
    // others are still checked.
    for (const char* name : {"p_channels", "p_curIndex", "p_lastIndex", "p_buffers", "p_outOffsetArray"})
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
    EXPECT_EQ(pass.input->GetTypeId(), 207);
    EXPECT_EQ(pass.input->GetX(), 1);
    EXPECT_EQ(pass.input->GetY(), 10);
}

TEST(HostAudioInput, PassThroughReturnsTheInputInAllFourLanes) {
    PassThrough pass(2);
    pass.section.hostInputs = {{0.25f, -0.5f, 0.75f}, {1.0f, 2.0f, 3.0f}};
    const std::vector<std::vector<float>>& host = pass.section.RenderInto(3, true);
    EXPECT_EQ(host[0], pass.section.hostInputs[0]);
    EXPECT_EQ(host[1], pass.section.hostInputs[1]);
    ASSERT_EQ(pass.section.sink->lanes[1].size(), 3u);
    // The third sample of channel 1 is 3.0, repeated in the four lanes.
    EXPECT_EQ(pass.section.sink->lanes[1][2], (Lanes{3, 3, 3, 3}));
    EXPECT_EQ(pass.input->GetCurrentIndex(), 3);
}

TEST(HostAudioInput, ReadsAtMostSixtyFourChannels) {
    // One channel more than the limit: input 64 carries 9, so a read past the limit would show up
    // as 9 instead of 0 in host[64].
    PassThrough pass(65);
    pass.section.hostInputs.assign(65, std::vector<float>{0.5f});
    pass.section.hostInputs[64][0] = 9.0f;
    const std::vector<std::vector<float>>& host = pass.section.RenderInto(1, true);
    EXPECT_EQ(pass.input->GetChannelCount(), 64);
    EXPECT_EQ(host[63][0], 0.5f);
    EXPECT_EQ(host[64][0], 0.0f);
}

TEST(HostAudioInput, ChannelsBeyondTheHostsAreNotRead) {
    PassThrough pass(2);
    // Two inputs are connected but the host supplies one, so hostInputs holds a single buffer and
    // channel 1 must come out as silence.
    pass.section.synth.HostAudio().SetVstInputChannelCount(1);
    pass.section.hostInputs = {{4.0f}};
    const std::vector<std::vector<float>>& host = pass.section.RenderInto(1, true);
    EXPECT_EQ(host[0][0], 4.0f);
    EXPECT_EQ(host[1][0], 0.0f);
}

TEST(HostAudioInput, BlockOfNoSamplesConsumesNothing) {
    PassThrough pass(1);
    pass.section.hostInputs = {{1.0f, 2.0f}};
    pass.section.RenderInto(0, true);
    EXPECT_EQ(pass.input->GetCurrentIndex(), 0);
    EXPECT_EQ(pass.section.sink->GetSampleCounter(), 0u);
    // The empty block moved neither counter, so this block still starts at the first sample.
    EXPECT_EQ(pass.section.RenderInto(2, true)[0], (std::vector<float>{1.0f, 2.0f}));
}

TEST(HostAudioInput, BeforeAnyBlockTheCodeReadsNothing) {
    PassThrough pass(1);
    float* outputs[1] = {nullptr};
    // No block has been rendered, so the input has been given no host buffers. The sink is driven
    // by hand with a null output pointer, and its recorded lanes show the zeros.
    pass.section.sink->SetHostBuffers(outputs, true);
    pass.section.sink->ProcessSamples(0, 2, 0, true);
    EXPECT_EQ(pass.section.sink->lanes[0][1], (Lanes{0, 0, 0, 0}));
}

TEST(HostAudioInput, RegistersWhileStartedAndWithoutAnEngineMakesNoChannel) {
    PassThrough pass(1);
    CSynth& synth = pass.section.synth;
    // Stop withdraws the component from the host audio, and Start enters the same object again.
    pass.input->Stop();
    EXPECT_EQ(synth.HostAudio().GetVstInputStream(), nullptr);
    pass.input->Start();
    EXPECT_EQ(synth.HostAudio().GetVstInputStream(), pass.input);
    CInstStreamVstInput loose(207, nullptr, nullptr, 0, 0);
    EXPECT_EQ(loose.AddChannel(), nullptr);
    EXPECT_EQ(loose.GetCodeUnit(), nullptr);
}

}  // namespace
