/*
 * Checks the pitch bend component: a message sends only when its 14-bit value differs from the
 * stored one, and changing the links of the MIDI input resets that value silently.
 */
#include "components/midiaudio/CInstMidiPitchBend.h"

#include "support/MidiComponents.h"

namespace {

using namespace connector_types;

class MidiPitchBend : public MidiComponentTest {};

TEST_F(MidiPitchBend, PitchBendCentreAndLinks) {
    auto* bend = Make<CInstMidiPitchBend>(228);
    ScriptedComponent* out = Sink(*bend, 0, kInt);
    Play(*bend, 0xE0, 1, 0, 64);
    EXPECT_TRUE(out->triggers.empty()) << "8192 is already stored";
    EXPECT_EQ(bend->R2L_GetInt(0, 0), 8192);
    // 127 * 128 + 127 = 16383, the highest value.
    Play(*bend, 0xE0, 1, 127, 127);
    EXPECT_EQ(out->triggers.size(), 1u);
    EXPECT_EQ(bend->R2L_GetInt(0, 0), 16383);

    Source(*bend, 0, kMidi);
    InputOf(*bend, 0).NotifyLinksChanged();
    EXPECT_EQ(bend->R2L_GetInt(0, 0), 8192) << "linked";
    Unlink(lastLink);
    EXPECT_EQ(bend->R2L_GetInt(0, 0), 0) << "unlinked";
    // The one trigger is from the bend; both resets only show when pulled.
    EXPECT_EQ(out->triggers.size(), 1u) << "neither sends";
}

}  // namespace
