// MIDI from the host through an allocator into a poly section and out of the host output.
#include <gtest/gtest.h>

#include <vector>

#include "components/midiaudio/CInstMidiToVoices.h"
#include "components/midiaudio/CInstMidiVstInput.h"
#include "core/NoteFrequencyTable.h"
#include "support/MidiComponents.h"
#include "support/PolySection.h"

namespace {

using qm::test::PolySection;

// host MIDI -> MIDI to voices -> voices to poly (note frequency) -> sum poly to mono -> host out
class HostNotesToPoly : public ::testing::Test {
protected:
    HostNotesToPoly() {
        synth().Midi().ConnectHostMidiInput(nullptr, "MIDI In");
        allocator = poly.AddType(365);
        CInst* sum = poly.AddType(8);
        poly.Link(synth().Midi().GetVstMidiInput(), 0, allocator, 0);
        poly.Link(allocator, 0, poly.voices, 0);
        poly.Link(poly.voices, 0, sum, 0);
        poly.section.LinkToSink(sum, 0);
        poly.section.Build();
    }
    CSynth& synth() { return poly.section.synth; }
    // Renders one block of 8 frames; each MIDI message arrives from the host at its frame, as a
    // host that splits its block at the events does.
    std::vector<float> Block(const std::vector<std::pair<int, MidiMessage>>& events) {
        std::vector<float> out(8, -1.0f);
        float* outputs[] = {out.data()};
        int at = 0;
        for (const auto& [frame, message] : events) {
            synth().RenderBlock(nullptr, outputs, at, frame - at, true);
            synth().Midi().ReceiveHostMidi(message);
            at = frame;
        }
        synth().RenderBlock(nullptr, outputs, at, 8 - at, true);
        return out;
    }
    static float Frequency(int note) { return GetNoteFrequencyTable()[note] / 22050.0f; }

    PolySection poly;
    CInst* allocator = nullptr;
};

TEST_F(HostNotesToPoly, NotesSoundFromTheirFrameAddUpAndEndAfterTheReleaseBlock) {
    const float a = Frequency(69);
    EXPECT_NEAR(a, 0.0199546f, 1e-7f);
    EXPECT_EQ(Block({{3, ShortMessage(0x90, 1, 69, 100)}}), (std::vector<float>{0, 0, 0, a, a, a, a, a}));
    const float both = a + Frequency(76);
    EXPECT_EQ(Block({{5, ShortMessage(0x90, 1, 76, 90)}}), (std::vector<float>{a, a, a, a, a, both, both, both}));
    // A released voice sounds to the end of its piece of the block (each piece between host events
    // is rendered on its own) and is gone after it.
    const float e = Frequency(76);
    EXPECT_EQ(Block({{2, ShortMessage(0x80, 1, 69, 0)}, {4, ShortMessage(0x80, 1, 76, 0)}}),
              (std::vector<float>{both, both, both, both, e, e, e, e}));
    EXPECT_EQ(Block({}), std::vector<float>(8, 0.0f));
    EXPECT_TRUE(poly.voices->GetVoices().GetActive().empty());
    // The poly side told the allocator of both ends.
    EXPECT_TRUE(static_cast<CInstMidiToVoices*>(allocator)->GetVoices().empty());
}

TEST_F(HostNotesToPoly, DeletedAllocatorLeavesNoVoiceBehind) {
    Block({{0, ShortMessage(0x90, 1, 69, 100)}, {1, ShortMessage(0x90, 1, 72, 100)}});
    ASSERT_EQ(poly.voices->GetVoices().GetActive().size(), 1u);
    poly.section.Root()->GetContents().RemoveComponent(allocator).reset();
    EXPECT_TRUE(poly.voices->GetVoices().GetActive().empty());
    EXPECT_EQ(Block({}), std::vector<float>(8, 0.0f));
}

}  // namespace
