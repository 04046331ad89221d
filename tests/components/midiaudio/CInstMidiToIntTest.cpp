/*
 * Checks that the fields of a short MIDI message come out as numbers, status first, and that all
 * five outputs trigger for each such message, even an unchanged one.
 */
#include "components/midiaudio/CInstMidiToInt.h"

#include <vector>

#include "support/MidiComponents.h"

namespace {

using namespace connector_types;

class MidiToInt : public MidiComponentTest {};

TEST_F(MidiToInt, MessageFieldsInOutputOrder) {
    auto* fields = Make<CInstMidiToInt>(235);
    std::vector<ScriptedComponent*> outs = Sinks(*fields, 5, kInt);
    MidiMessage clock;
    // Status 0xF8 is 248 in decimal, the value expected from output 0.
    clock.InitFromStatusByte(0xF8, 0, 0);
    Play(*fields, clock);
    EXPECT_EQ(fields->R2L_GetInt(0, 0), 248);
    EXPECT_EQ(fields->R2L_GetInt(0, 1), 0);
    EXPECT_EQ(Counts(outs), (std::vector<std::size_t>{1, 1, 1, 1, 1}));
    // Rising trigger ids show that the outputs fire in order from 0 to 4.
    for (int i = 0; i + 1 < 5; ++i) EXPECT_LT(outs[i]->triggers[0].id, outs[i + 1]->triggers[0].id);

    Play(*fields, 0x90, 3, 60, 99);
    Play(*fields, 0x90, 3, 60, 99);  // unchanged still sends
    EXPECT_EQ(fields->R2L_GetInt(0, 0), 0x90);
    EXPECT_EQ(fields->R2L_GetInt(0, 1), 3);
    EXPECT_EQ(fields->R2L_GetInt(0, 2), 60);
    EXPECT_FLOAT_EQ(fields->R2L_GetFloat(0, 3), 99.0f);
    // Neither the sysex nor the empty message triggers, so the counts stay at 3.
    Play(*fields, SysexMessage({0xF0, 0x01, 0xF7}));
    Play(*fields, MidiMessage());  // status 0
    EXPECT_EQ(Counts(outs), (std::vector<std::size_t>{3, 3, 3, 3, 3}));
}

}  // namespace
