/*
 * Checks that a sysex message played into the component can be pulled from output 0 as upper-case
 * hex text without separators, while output 1 triggers once per sysex and a note on triggers
 * neither.
 */
#include "components/midiaudio/CInstMidiSysexToString.h"

#include "support/MidiComponents.h"

namespace {

using namespace connector_types;

class MidiSysexToString : public MidiComponentTest {};

TEST_F(MidiSysexToString, SysexAsHexText) {
    auto* text = Make<CInstMidiSysexToString>(505);
    ScriptedComponent* string = Sink(*text, 0, kString);
    ScriptedComponent* received = Sink(*text, 1, kTrigger);
    Play(*text, SysexMessage({0xF0, 0x01, 0xF7}));
    EXPECT_EQ(text->R2L_GetString(0, 0), CString("F001F7"));
    Play(*text, SysexMessage({0xF0, 0x0A, 0xF7}));
    EXPECT_EQ(text->R2L_GetString(0, 0), CString("F00AF7"));
    Play(*text, 0x90, 1, 60, 100);
    EXPECT_TRUE(string->triggers.empty()) << "the text output is only pulled";
    EXPECT_EQ(received->triggers.size(), 2u);
}

}  // namespace
