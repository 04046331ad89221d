// The Ruby class Midi: construction from numbers, words and SysEx text, the setters, the array
// and Marshal forms, and the SysEx text conversions.
#include "ruby/MidiClass.h"

#include <gtest/gtest.h>

#include <ruby.h>

#include <string>

#include "platform/MidiMessage.h"
#include "support/OnRubyThread.h"
#include "support/RubyEditRecord.h"

namespace {

// The inspected value of the expression, or the class of what it raised.
std::string Ruby(const std::string& expression) {
    std::string text;
    // Evaluation and inspection both happen on the interpreter thread; only the finished
    // std::string leaves it, through the captured reference.
    qm::test::OnRubyThread([&] {
        int state = 0;
        // The protected form returns a nonzero state when the code raises, where an unprotected
        // exception would jump out through the C++ frames.
        const VALUE value = rb_eval_string_protect(expression.c_str(), &state);
        if (state != 0) {
            text = std::string("raised ") + rb_obj_classname(rb_errinfo());
            // Clears the pending exception, which would otherwise remain visible as $! to code
            // evaluated later.
            rb_set_errinfo(Qnil);
            return;
        }
        text = qm::test::RubyInspect(value);
    });
    return text;
}

// to_array gives status, channel, first and second data byte, or the text and byte count for
// SysEx. With a status word or number, two or three arguments mean status and data on channel 1;
// four put the channel second. A lone String is SysEx text instead.
TEST(MidiClass, ConstructionFromNumbersWordsAndText) {
    struct Case {
        const char* expression;
        const char* result;
    };
    // Channels wrap within 1 to 16, so 17 becomes 1 and 0 becomes 16, and data bytes keep 7 bits:
    // 200 - 128 = 72. Status 145 is 0x91; its low four bits are dropped, leaving 144, but the
    // second data byte stays 0 because the argument was not 144 itself. In SysEx text a missing F0
    // or F7 is added, so '41' counts 3 bytes, and a lone last digit is dropped.
    const Case cases[] = {
        {"Midi.new.to_array", "[0, 16, 0, 0]"},
        {"Midi.new('NoteOn', 60).to_array", "[144, 1, 60, 127]"},
        {"Midi.new('noTEON', 60, 5).to_array", "[144, 1, 60, 5]"},
        {"Midi.new('off', 60).to_array", "[128, 1, 60, 0]"},
        {"Midi.new('ChannelPressure', 3).status", "208"},
        {"Midi.new('pp', 3).status", "160"},
        {"Midi.new('pitchbend', 3).status", "224"},
        {"Midi.new('pc', 3).status", "192"},
        {"Midi.new('cc', 7, 100).to_array", "[176, 1, 7, 100]"},
        {"Midi.new('gibberish', 3).status", "0"},
        // A channel in the status byte is dropped, and the default 127 needs exactly 144.
        {"Midi.new(145, 60).to_array", "[144, 1, 60, 0]"},
        {"m = Midi.new(248); [m.status, m.channel, m._dump(0)]", "[248, 0, \"240:9:0:0:\"]"},
        {"Midi.new(144, 17, 200, 64).to_array", "[144, 1, 72, 64]"},
        {"Midi.new(144, 0, 1, 2).channel", "16"},
        {"Midi.new(144, 60.7).to_array", "[144, 1, 60, 127]"},
        {"Midi.new(144.0, 60)", "raised TypeError"},
        {"m = Midi.new('4110'); [m.sysex, m.bytes, m.status, m.channel]", "[\"F04110F7\", 4, 0, 0]"},
        {"Midi.new('F041F7').sysex", "\"F041F7\""},
        {"Midi.new('f041f7').sysex", "\"F041F7\""},
        {"Midi.new('').sysex", "\"F0F7\""},
        {"Midi.new('F0').sysex", "\"F0F7\""},
        {"Midi.new('F0123').sysex", "\"F012F7\""},
        {"Midi.new('F0ZZ41F7').sysex", "\"F0F041F7\""},
        {"Midi.new('F0 5-1F7').sysex", "\"F005FFF7\""},
        {"Midi.new('41').to_array", "[\"F041F7\", 3]"},
        {"Midi.new('4110').sysex.encoding.to_s", "\"Windows-1252\""},
        {"Midi.new(1, 2, 3, 4, 5).to_array", "[0, 16, 0, 0]"},
        {"Midi.new(:on)", "raised TypeError"},
        {"Midi.new('on', nil)", "raised TypeError"},
        {"Midi.new('on', 1, 2, 'x')", "raised TypeError"},
    };
    for (const Case& c : cases) EXPECT_EQ(Ruby(c.expression), c.result) << c.expression;
}

// A SysEx message and a short message exclude each other: setting sysex switches to_array to the
// text form, and setting data1 on a SysEx message empties its text and byte count.
TEST(MidiClass, SettersCopiesArraysAndMarshalForms) {
    struct Case {
        const char* expression;
        const char* result;
    };
    // Assigning status 0xF0 or 0xF7 is ignored, since SysEx is set through its text. 0x83 becomes
    // 128 and leaves the channel at 1. Status 248 is stored as 240 with channel 9, because 248 is
    // 240 + 8 and stored channels start at 1. _load takes a text without colons as SysEx. The last
    // row sends five kinds of message through both text forms.
    const Case cases[] = {
        {"m = Midi.new('on', 60); m.status = 0xF7; m.status = 0xF0; m.to_array", "[144, 1, 60, 127]"},
        {"m = Midi.new('on', 60); m.status = 0xF8; [m.status, m.channel, m._dump(0)]", "[248, 0, \"240:9:60:127:\"]"},
        {"m = Midi.new('on', 60); m.status = 0x83; m.to_array", "[128, 1, 60, 127]"},
        {"m = Midi.new('4110'); m.data1 = 300; [m.bytes, m.sysex, m.data1]", "[0, \"\", 44]"},
        {"m = Midi.new; m.channel = 'x'; m.channel", "0"},
        {"m = Midi.new('on', 1); m.sysex = '55'; m.to_array", "[\"F055F7\", 3]"},
        {"a = Midi.new('4110'); b = a.clone; a.sysex = '55'; [a.sysex, b.sysex]", "[\"F055F7\", \"F04110F7\"]"},
        {"Midi.new('on', 60, 100)._dump(-1)", "\"144:1:60:100:\""},
        {"Midi.new('4110')._dump(0)", "\"0:0:0:0:F04110F7\""},
        {"Midi._load('4110').sysex", "\"F04110F7\""},
        {"Midi._load('176:3:7:').to_array", "[176, 3, 7, 0]"},
        {"Midi._load('144:17:200:300:').to_array", "[144, 1, 72, 44]"},
        {"Midi._load(5)", "raised TypeError"},
        {"Class.new(Midi)._load('144:1:2:3:').class.superclass", "Midi"},
        {"[Midi.new, Midi.new('on', 60, 100), Midi.new(248), Midi.new('4110'), Midi.new(176, 3, 7, 100)].all? { |m|"
         " n = Midi._load(m._dump(0)); n.to_array == m.to_array && n._dump(0) == m._dump(0) &&"
         " Marshal.load(Marshal.dump(m))._dump(0) == m._dump(0) }",
         "true"},
    };
    for (const Case& c : cases) EXPECT_EQ(Ruby(c.expression), c.result) << c.expression;
}

TEST(MidiClass, SysexTextOfAMegabyteRoundTrips) {
    std::string text = "F0";
    // 512 * 1024 - 2 data bytes plus F0 and F7 make 524288 bytes, or 1048576 hexadecimal digits.
    for (int k = 0; k < 512 * 1024 - 2; ++k) text += "7A";
    text += "F7";
    std::uint32_t count = 0;
    const auto bytes = MidiSysexFromText(CString(text.c_str()), count);
    // Has to stop the test on a wrong count: the count is unsigned, so with 0 the index count - 2
    // below would wrap far past the buffer.
    ASSERT_EQ(count, 512u * 1024u);
    EXPECT_EQ(bytes[1], 0x7A);
    // The last data byte, just before F7; together with bytes[1] it checks both ends of the
    // conversion.
    EXPECT_EQ(bytes[count - 2], 0x7A);
    EXPECT_EQ(std::string(MidiSysexToText(bytes.get(), count).View()), text);
}

}  // namespace
