/*
 * Checks how the output component, the sink of a section, writes a block into the host's buffers.
 * A test links sources to the sink's channels, builds the section and renders with a replace flag
 * and a value that is already in the buffers, so that overwriting, adding and leaving alone can be
 * told apart. Links take effect through Build, which is why it follows each change of them before
 * the next block. The last tests cover relinking and the sink's registration with the engine.
 */
#include "stream/CInstStreamVstOutput.h"
#include "core/SynthHostAudio.h"

#include <gtest/gtest.h>

#include <vector>

#include "catalogue/ComponentCreation.h"
#include "core/CSynth.h"
#include "stream/CInstStreamVstInput.h"
#include "support/ScriptedComponent.h"
#include "support/StreamSection.h"

using qm::test::StreamSection;

namespace {

constexpr ConnectorTypeId kFloat = 2;

TEST(HostAudioOutput, ReplacingOverwritesAccumulatingAddsAndAnUnlinkedChannelWritesNothing) {
    struct Case {
        bool replace;
        float linked, unlinked;
    };
    // The linked channel plays 1.5; the host left 7 in its buffers.
    const Case cases[] = {{true, 1.5f, 0.0f}, {false, 8.5f, 7.0f}};
    // When replacing, 1.5 overwrites the 7 and the unlinked channel is cleared to 0. When
    // accumulating, 7 + 1.5 gives 8.5 and the unlinked channel keeps its 7.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.replace);
        StreamSection section(2);
        CInst* source = section.AddText("HostOutputTest:constant", "float v=1.5;movaps xmm0,v;movaps out0,xmm0;");
        section.LinkToSink(source, 0, 0);
        section.Build();
        const std::vector<std::vector<float>>& host = section.RenderInto(3, c.replace, 7.0f);
        EXPECT_EQ(host[0], std::vector<float>(3, c.linked));
        EXPECT_EQ(host[1], std::vector<float>(3, c.unlinked));
    }
}

// The writes of a piece are worked out at its first sample: every piece follows its own buffers,
// its own mode and the last link.
TEST(HostAudioOutput, EachPieceWritesWithItsOwnBuffersModeAndLink) {
    StreamSection section(2);
    CInst* source = section.AddText("HostOutputTest:constant", "float v=1.5;movaps xmm0,v;movaps out0,xmm0;");
    section.LinkToSink(source, 0, 0);
    section.Build();
    // Channel 1 has no link yet: replacing clears it, and the next block, which accumulates,
    // leaves the 7 there.
    EXPECT_EQ(section.RenderInto(2, true, 7.0f)[1], std::vector<float>(2, 0.0f));
    EXPECT_EQ(section.RenderInto(2, false, 7.0f)[1], std::vector<float>(2, 7.0f));
    // The same source output now feeds channel 1 as well, so both channels add 1.5 to the 7 after
    // the rebuild.
    section.LinkToSink(source, 0, 1);
    section.Build();
    const std::vector<std::vector<float>>& host = section.RenderInto(3, false, 7.0f);
    EXPECT_EQ(host[0], std::vector<float>(3, 8.5f));
    EXPECT_EQ(host[1], std::vector<float>(3, 8.5f));
    EXPECT_EQ(section.RenderInto(1, true, 7.0f)[1], std::vector<float>(1, 1.5f));
}

TEST(HostAudioOutput, TwoHostInputsLinkedToOneChannelAreSummed) {
    StreamSection section(1);
    section.synth.HostAudio().ConnectHostAudioInput(nullptr, "L");
    section.synth.HostAudio().ConnectHostAudioInput(nullptr, "R");
    CInst* input = section.synth.HostAudio().GetVstInputStream()->GetComponent();
    // Both links end at the sink's first channel, so the samples add up: 0.25 + 0.5 = 0.75 and 1 -
    // 3 = -2.
    section.LinkToSink(input, 0);
    section.LinkToSink(input, 1);
    section.Build();
    section.hostInputs = {{0.25f, 1.0f}, {0.5f, -3.0f}};
    EXPECT_EQ(section.RenderInto(2, true)[0], (std::vector<float>{0.75f, -2.0f}));
}

TEST(HostAudioOutput, AudioStopAndCodeNotReadyClearTheOutputs) {
    StreamSection section(1);
    CInst* source = section.AddText("HostOutputTest:constant", "float v=1.5;movaps xmm0,v;movaps out0,xmm0;");
    section.LinkToSink(source, 0);
    // Not built yet.
    EXPECT_EQ(section.RenderInto(2, false, 7.0f)[0], std::vector<float>(2, 0.0f));
    section.Build();
    // Accumulating gives 7 + 1.5 once the code is built. The zeros before the build and during the
    // update therefore show that the buffer is cleared even in accumulating mode.
    EXPECT_EQ(section.RenderInto(2, false, 7.0f)[0], std::vector<float>(2, 8.5f));
    section.synth.BeginUpdate(false, true, false);
    EXPECT_EQ(section.RenderInto(2, false, 7.0f)[0], std::vector<float>(2, 0.0f));
    // Closes the update opened above, so that the section is not torn down in the middle of one.
    section.synth.EndUpdate(false, true, false, false);
}

// The first sound of the engine: the host's input through a multiplication by a value.
TEST(HostAudioOutput, GainOfAMathsPrimitiveScalesTheInput) {
    StreamSection section(1);
    section.synth.HostAudio().ConnectHostAudioInput(nullptr, "In");
    CInst* input = section.synth.HostAudio().GetVstInputStream()->GetComponent();
    CInst* gain = section.Root()->GetContents().AddComponent(CreateComponent(20, &section.synth, section.Root(), 50, 10));
    auto* level = section.Add<ScriptedComponent>();
    level->AddOutput(kFloat);
    level->floatValue = 0.5f;
    // Input 0 of the gain takes the signal and input 1 the factor 0.5, so each sample comes out
    // halved.
    section.Link(input, 0, gain, 0);
    section.Link(level, 0, gain, 1);
    section.LinkToSink(gain, 0);
    section.Build();
    section.hostInputs = {{0.5f, -1.0f, 0.25f}};
    EXPECT_EQ(section.RenderInto(3, true)[0], (std::vector<float>{0.25f, -0.5f, 0.125f}));
}

TEST(HostAudioOutput, RelinkKeepsTheDataAndRunsOncePerPass) {
    StreamSection section(1);
    // The init code adds 10, every sample 1.
    CInst* counter = section.AddText("HostOutputTest:counter",
                                     "float n=0;float one=1;float ten=10;stage0;movaps xmm0,n;addps xmm0,ten;movaps n,xmm0;"
                                     "stage2;movaps xmm0,n;addps xmm0,one;movaps n,xmm0;movaps out0,xmm0;");
    section.LinkToSink(counter, 0);
    section.Build();
    // Init brings n to 10, then the two samples give 11 and 12.
    EXPECT_EQ(section.Run(2)[1][0], 12.0f);
    // Both calls carry the same id, so they count as one pass and the init code runs once more on
    // the kept data: 12 + 10 + 1 = 23. A second run would give 33, and cleared data 11.
    section.sink->L2R_StreamReLink(5151, 0);
    section.sink->L2R_StreamReLink(5151, 0);
    EXPECT_EQ(section.Run(1)[0][0], 23.0f);
    // The relink does not restart the sample counter: two samples before it and one after make 3.
    EXPECT_EQ(section.sink->GetSampleCounter(), 3u);
}

TEST(HostAudioOutput, RegistersAsTheEnginesOutputUntilDetached) {
    StreamSection section(1);
    CSynth& synth = section.synth;
    EXPECT_EQ(synth.HostAudio().GetVstOutputStream(), section.sink);
    EXPECT_EQ(synth.GetActiveAudioOutput(), section.sink);
    // Detaching takes the sink out of the host audio, and reattaching registers the same object
    // again.
    section.sink->DetachLinks();
    EXPECT_EQ(synth.HostAudio().GetVstOutputStream(), nullptr);
    section.sink->ReattachLinks();
    EXPECT_EQ(synth.HostAudio().GetVstOutputStream(), section.sink);
    EXPECT_TRUE(section.sink->L2R_StreamIsActive(1, 0));
    // Without an engine or a parent module there is nothing to add a channel to, so the call
    // yields null.
    CInstStreamVstOutput loose(332, nullptr, nullptr, 0, 0);
    EXPECT_EQ(loose.AddChannel(), nullptr);
}

}  // namespace
