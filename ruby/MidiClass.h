#pragma once
// The Ruby class Midi: one MIDI message per object, owned by it; status words, SysEx as
// hexadecimal text and the text form Marshal stores. Interpreter thread.
#include <cstdint>
#include <memory>

#include "platform/mfc/CString.h"
#include "platform/win32/Types.h"
#include "ruby/RubyInterpreterHost.h"
#include "ruby/RubyValue.h"

class MidiMessage;

// Two hexadecimal digits per byte, framed by F0 and F7 whatever the text says (at least those
// two bytes); a pair that does not read repeats the previous byte (0 before the first).
std::unique_ptr<BYTE[]> MidiSysexFromText(const CString& text, std::uint32_t& count);
// Upper-case digits, two per byte.
CString MidiSysexToText(const BYTE* bytes, std::uint32_t count);

void DefineMidiClass(RubyInterpreterHost& host);
// A new Midi object holding a copy of the message (SysEx bytes included); nil before the class
// is defined.
RubyValue NewRubyMidi(const MidiMessage& message);
// The message a Midi object wraps; null for any other value.
const MidiMessage* RubyMidiMessage(RubyValue value);
