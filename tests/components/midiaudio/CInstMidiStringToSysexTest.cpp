/*
 * Checks how hex text becomes a SysEx block and how the component sends it. The table test calls
 * the static parser directly, and the second test runs the component with a scripted text and a
 * sink. Text without the framing bytes gets F0 in front and F7 behind, then is read two characters
 * at a time.
 */
#include "components/midiaudio/CInstMidiStringToSysex.h"

#include <vector>

#include "support/MidiComponents.h"

namespace {

using namespace connector_types;

std::vector<int> Bytes(const MidiMessage& message) {
    return std::vector<int>(message.sysex.get(), message.sysex.get() + message.sysexLength);
}

struct SysexCase {
    const char* text;
    std::vector<int> bytes;
};

TEST(MidiStringToSysex, TextsAreFramedAndReadPairwise) {
    // In "F0 7E F7" the pairs are "F0", " 7", "E " and "F7", so the blanks turn one byte 7E into
    // 07 and 0E.
    const SysexCase cases[] = {
        {"7E01", {0xF0, 0x7E, 0x01, 0xF7}},
        {"f07e01f7", {0xF0, 0x7E, 0x01, 0xF7}},
        {"ABC", {0xF0, 0xAB, 0xF7}},           // F0ABCF7: the odd 7 is dropped, the last byte forced
        {"", {0xF0, 0xF7}},
        {"F0 7E F7", {0xF0, 0x07, 0x0E, 0xF7}},  // blanks split the pairs
        {"F0ZZ12F7", {0xF0, 0xF0, 0x12, 0xF7}},  // no number: the byte before again
        {"F01GZZF7", {0xF0, 0x01, 0x01, 0xF7}},  // digits up to the first that is not one
    };
    for (const SysexCase& c : cases) {
        // The parser returns the block and reports its size through this reference.
        std::uint32_t length = 0;
        const auto block = CInstMidiStringToSysex::ParseSysex(c.text, length);
        EXPECT_EQ(std::vector<int>(block.get(), block.get() + length), c.bytes) << '"' << c.text << '"';
    }
}

class StringToSysexComponent : public MidiComponentTest {};

TEST_F(StringToSysexComponent, Input1SendsTheBlockWithAFreshId) {
    auto* sysex = Make<CInstMidiStringToSysex>(506);
    ScriptedComponent* text = Source(*sysex, 0, kString);
    ScriptedComponent* out = Sink(*sysex, 0, kMidi);
    text->stringValue = "7E01";
    // A trigger on input 0, the text, sends nothing; the block goes out on the trigger at input 1.
    sysex->L2R_TriggerId(42, 0);
    EXPECT_TRUE(out->midiPushes.empty());
    sysex->L2R_TriggerId(42, 1);
    ASSERT_EQ(out->midiPushes.size(), 1u);
    // 42 was the incoming id; the push must carry one of its own.
    EXPECT_NE(out->midiPushes[0].id, 42u);
    const MidiMessage& sent = out->midiPushes[0].message;
    EXPECT_EQ(sent.status, 0);
    EXPECT_EQ(sent.channel, 0);
    EXPECT_EQ(Bytes(sent), (std::vector<int>{0xF0, 0x7E, 0x01, 0xF7}));
}

}  // namespace
