/*
 * Follows the mono note component through presses and releases and checks its three outputs:
 * current note, number of held notes and pitch as a fraction of half the sample rate. Messages are
 * played straight into the component; sinks count the triggers and the values are pulled from the
 * outputs. A second test runs it with no engine.
 */
#include "components/midiaudio/CInstMidiMono.h"

#include <vector>

#include "core/NoteFrequencyTable.h"
#include "support/MidiComponents.h"

namespace {

using namespace connector_types;

class MidiMono : public MidiComponentTest {};

TEST_F(MidiMono, MonoFollowsTheLastHeldNote) {
    auto* mono = Make<CInstMidiMono>(239);
    std::vector<ScriptedComponent*> outs = Sinks(*mono, 3, kInt);
    Play(*mono, 0x90, 1, 60, 100);
    Play(*mono, 0x90, 1, 64, 100);
    // 60 is still down, so it becomes current again.
    Play(*mono, 0x80, 1, 64, 0);
    EXPECT_EQ(mono->R2L_GetInt(0, 0), 60);
    EXPECT_EQ(mono->R2L_GetInt(0, 1), 1);
    Play(*mono, 0x90, 1, 60, 0);  // velocity 0 releases
    EXPECT_EQ(mono->R2L_GetInt(0, 0), 60) << "the released note stays current";
    EXPECT_EQ(mono->R2L_GetInt(0, 1), 0);
    // One trigger on each output for each of the four messages so far.
    EXPECT_EQ(Counts(outs), (std::vector<std::size_t>{4, 4, 4}));

    Play(*mono, 0x90, 1, 60, 100);
    // This repeat and the stray release below change nothing held, so the counts rise only by one,
    // to 5.
    Play(*mono, 0x90, 1, 60, 100);  // held already
    Play(*mono, 0x80, 1, 61, 0);    // never pressed
    EXPECT_EQ(mono->R2L_GetInt(0, 1), 1);
    EXPECT_EQ(Counts(outs), (std::vector<std::size_t>{5, 5, 5}));
    EXPECT_LT(outs[0]->triggers.back().id, outs[1]->triggers.back().id) << "in output order";
    EXPECT_LT(outs[1]->triggers.back().id, outs[2]->triggers.back().id);

    const float expected = GetNoteFrequencyTable()[60] / (synth.GetSampleRate() / 2.0f);
    EXPECT_FLOAT_EQ(mono->R2L_GetFloat(0, 2), expected);
    EXPECT_EQ(mono->R2L_GetInt(0, 2), 0);
    EXPECT_FALSE(mono->TriggersOnLinkChange(0));
}

TEST(MidiMonoAlone, HalfTheRateIs22050WithoutAnEngine) {
    CInstMidiMono mono(239, nullptr, nullptr, 0, 0);
    MidiMessage a4;
    a4.InitShort(0x90, 1, 69, 100);
    mono.L2R_Midi(1, &a4, 0);
    EXPECT_FLOAT_EQ(mono.R2L_GetFloat(0, 2), 440.0f / 22050.0f);
}

}  // namespace
