/*
 * Pins down how note names become MIDI numbers, first through the static parser alone and then
 * through a wired component that pulls its text from a linked source, stores the parsed number and
 * passes triggers on.
 */
#include "components/midiaudio/CInstNoteNameToInt.h"

#include "support/MidiComponents.h"

namespace {

using namespace connector_types;

struct NameCase {
    const char* text;
    int note;
};

TEST(NoteNameToInt, Names) {
    // A name gives 12 * (octave + 1) + semitone, so a#3 is 48 + 10 = 58. Only a small b is a flat
    // (EB4 stays E4), the minus in C-1 is passed over (24), and G#45 uses just the 4 (68).
    const NameCase cases[] = {
        {" a#3 ", 58}, {"Cb4", 59}, {"X5", 72}, {"C-1", 24}, {"C9", 0},  {"C", 0},   {"C4", 60},
        {"A4", 69},    {"D#4", 63}, {"Eb4", 63}, {"EB4", 64}, {"G#45", 68}, {"", 0}, {"B8", 119},
    };
    for (const NameCase& c : cases)
        EXPECT_EQ(CInstNoteNameToInt::ParseNoteName(c.text), c.note) << '"' << c.text << '"';
}

class NoteNameComponent : public MidiComponentTest {
protected:
    NoteNameComponent() {
        names = Make<CInstNoteNameToInt>(267);
        text = Source(*names, 0, kString);
        textLink = lastLink;
        out = Sink(*names, 0, kInt);
    }
    CInstNoteNameToInt* names = nullptr;
    ScriptedComponent* text = nullptr;
    CLink* textLink = nullptr;
    ScriptedComponent* out = nullptr;
};

TEST_F(NoteNameComponent, PassesEachIdOnceAndParsesOnTheFirstPull) {
    text->stringValue = "A4";
    EXPECT_EQ(names->R2L_GetInt(1, 0), 69);
    text->stringValue = "C4";
    EXPECT_EQ(names->R2L_GetInt(2, 0), 69) << "later pulls give the stored value";

    // A new id makes it parse again, so the next pull gives 60 instead of the stored 69.
    names->L2R_TriggerId(500, 0);
    ASSERT_EQ(out->triggers.size(), 1u);
    EXPECT_EQ(names->R2L_GetInt(3, 0), 60);
    const TriggerId sent = out->triggers[0].id;
    names->L2R_TriggerId(sent, 0);
    EXPECT_EQ(out->triggers.size(), 1u) << "the id it sent comes back: nothing";
}

TEST_F(NoteNameComponent, UnlinkingTheTextGivesZero) {
    text->stringValue = "A4";
    names->L2R_TriggerId(500, 0);
    ASSERT_EQ(names->R2L_GetInt(1, 0), 69);
    Unlink(textLink);
    EXPECT_EQ(names->R2L_GetInt(2, 0), 0);
}

}  // namespace
