/*
 * Gives Ruby code a Midi class whose objects each hold one MidiMessage, either a short message or
 * a SysEx byte string. Ruby reaches it through constructor, readers, setters and Marshal hooks;
 * C++ goes through NewRubyMidi and RubyMidiMessage. SysEx travels as hexadecimal text, which
 * MidiSysexFromText parses and frames and MidiSysexToText writes. Short setters drop stored SysEx
 * bytes, so that a message does not keep both forms.
 */
#include "ruby/MidiClass.h"

#include <ruby.h>

#include <array>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <utility>

#include "platform/MidiMessage.h"
#include "platform/StringUtils.h"
#include "ruby/RubyValueConversion.h"

namespace {

// The message lives in memory of Ruby's allocator: its collector counts it, and what the never
// finalised interpreter still holds at exit is Ruby's, as a leak checker sees it.
void FreeMidi(void* message) {
    // The message was built by placement new in a ruby_xmalloc block, so the destructor is called
    // by hand and the block goes back to Ruby's allocator; delete would use the wrong heap.
    static_cast<MidiMessage*>(message)->~MidiMessage();
    ruby_xfree(message);
}

// What Ruby's memory statistics count for an object: the record plus its SysEx bytes.
std::size_t MidiSize(const void* message) {
    return sizeof(MidiMessage) + static_cast<const MidiMessage*>(message)->sysexLength;
}

const rb_data_type_t MidiType = {
    "Midi",
    {nullptr, FreeMidi, MidiSize, nullptr, {nullptr}},
    nullptr,
    nullptr,
    RUBY_TYPED_FREE_IMMEDIATELY,
};

// The message is constructed here and not in initialize, so the methods find a valid one even if
// initialize raised or never ran, as with _load.
VALUE AllocateMidi(VALUE klass) {
    void* memory = ruby_xmalloc(sizeof(MidiMessage));
    return TypedData_Wrap_Struct(klass, &MidiType, new (memory) MidiMessage());
}

// Raises a TypeError for an object of another type.
MidiMessage& Message(VALUE self) { return *static_cast<MidiMessage*>(rb_check_typeddata(self, &MidiType)); }

VALUE Integer(int value) { return INT2FIX(value); }

struct StatusWord {
    const char* word;
    int status;
};

// StatusArgument lower-cases its input and compares whole words, so entries must be in lower case.
constexpr StatusWord StatusWords[] = {
    {"noteon", 0x90},  {"on", 0x90},
    {"noteoff", 0x80}, {"off", 0x80},
    {"cc", 0xB0},      {"control", 0xB0},      {"controlchange", 0xB0},
    {"pb", 0xE0},      {"bend", 0xE0},         {"pitch", 0xE0},        {"pitchbend", 0xE0},
    {"at", 0xD0},      {"cp", 0xD0},           {"after", 0xD0},        {"touch", 0xD0},
    {"aftertouch", 0xD0}, {"channelpressure", 0xD0},
    {"pat", 0xA0},     {"pp", 0xA0},           {"pafter", 0xA0},       {"ptouch", 0xA0},
    {"paftertouch", 0xA0}, {"polypressure", 0xA0},
    {"pc", 0xC0},      {"program", 0xC0},      {"programchange", 0xC0},
};

// An Integer as it is; any other object through the interpreter's string conversion, looked up
// among the words (0 for an unknown one).
int StatusArgument(VALUE value) {
    if (RB_INTEGER_TYPE_P(value)) return NUM2INT(value);
    VALUE text = value;
    StringValue(text);
    CString word = RubyStringBytes(text);
    word.MakeLower();
    for (const StatusWord& entry : StatusWords)
        if (word == entry.word) return entry.status;
    return 0;
}

void SetSysex(MidiMessage& message, const CString& text) {
    std::uint32_t count = 0;
    std::unique_ptr<BYTE[]> bytes = MidiSysexFromText(text, count);
    message.InitSysex(std::move(bytes), count);
}

void DropSysex(MidiMessage& message) {
    message.sysex.reset();
    message.sysexLength = 0;
}

// A SysEx message is told by status 0 together with a non-empty buffer.
bool IsSysex(const MidiMessage& message) { return message.status == 0 && message.sysex && message.sysexLength > 0; }

// System messages are held as status 0xF0 with the low four bits plus one in the channel. Status
// 0xF0 with channel 9 is therefore shown as 0xF8, and ChannelAsShown reports 0 for it.
int StatusAsShown(const MidiMessage& message) {
    if (message.status != 0xF0) return message.status;
    return message.channel == 0 ? 0xF0 : 0xF0 | ((message.channel - 1) & 0x0F);
}

int ChannelAsShown(const MidiMessage& message) { return message.status == 0xF0 ? 0 : message.channel; }

CString SysexText(const MidiMessage& message) {
    return message.sysex ? MidiSysexToText(message.sysex.get(), message.sysexLength) : CString();
}

VALUE Initialize(int argc, VALUE* argv, VALUE self) {
    MidiMessage& message = Message(self);
    // A lone string is read as SysEx text, even if it is one of the status words; those count from
    // two arguments on.
    if (argc == 1 && RB_TYPE_P(argv[0], T_STRING)) {
        SetSysex(message, RubyStringBytes(argv[0]));
        return self;
    }
    // Every argument is converted before the message changes: a conversion may raise.
    if (argc >= 1 && argc <= 3) {
        const int status = StatusArgument(argv[0]);
        const int data1 = argc >= 2 ? NUM2INT(argv[1]) : 0;
        // A note-on without a velocity gets 127: ("noteon", 60) becomes status 0x90, channel 1,
        // data 60 and 127. Other statuses get 0.
        const int data2 = argc == 3 ? NUM2INT(argv[2]) : (status == 0x90 ? 127 : 0);
        // From 240 up the number is a whole system status byte and has no channel; below that
        // channel 1 is assumed.
        if (status > 239) {
            message.InitFromStatusByte(status, data1, data2);
        } else {
            message.InitShort(status, 1, data1, data2);
        }
    } else if (argc == 4) {
        const int status = StatusArgument(argv[0]);
        const int channel = NUM2INT(argv[1]);
        const int data1 = NUM2INT(argv[2]);
        const int data2 = NUM2INT(argv[3]);
        message.InitShort(status, channel, data1, data2);
    }
    return self;
}

VALUE InitializeCopy(VALUE self, VALUE other) {
    const MidiMessage& source = Message(other);
    MidiMessage& message = Message(self);
    if (&source != &message) message = source;
    return self;
}

VALUE Status(VALUE self) { return Integer(StatusAsShown(Message(self))); }
VALUE Channel(VALUE self) { return Integer(ChannelAsShown(Message(self))); }
VALUE Data1(VALUE self) { return Integer(Message(self).data1); }
VALUE Data2(VALUE self) { return Integer(Message(self).data2); }
VALUE Sysex(VALUE self) { return RubyStringFromText(SysexText(Message(self))); }
VALUE Bytes(VALUE self) { return UINT2NUM(Message(self).sysexLength); }

VALUE SetStatus(VALUE self, VALUE value) {
    MidiMessage& message = Message(self);
    const int byte = RubyArgToInt(value) & 0xFF;
    // SysEx start and end are no status to set.
    if (byte == 0xF0 || byte == 0xF7) return value;
    // For a channel message the low four bits are dropped and the channel stays: 0x93 sets 0x90.
    // For a system message they go into the channel: 0xF8 stores 0xF0 and channel 9, the form
    // StatusAsShown undoes.
    message.status = static_cast<BYTE>(byte & 0xF0);
    if (byte > 0xF0) message.channel = static_cast<BYTE>((byte & 0x0F) + 1);
    DropSysex(message);
    return value;
}

// One setter body for channel, data1 and data2, picked by member pointer. The low 8 bits are kept,
// so 300 is stored as 44.
template <BYTE MidiMessage::*Field>
VALUE SetField(VALUE self, VALUE value) {
    MidiMessage& message = Message(self);
    message.*Field = static_cast<BYTE>(RubyArgToInt(value) & 0xFF);
    DropSysex(message);
    return value;
}

VALUE SetSysexText(VALUE self, VALUE text) {
    SetSysex(Message(self), RubyArgToText(text));
    return text;
}

VALUE ToArray(VALUE self) {
    const MidiMessage& message = Message(self);
    // SysEx gives [text, byte count]; a short message gives [status, channel, data1, data2].
    if (IsSysex(message))
        return rb_ary_new_from_args(2, static_cast<VALUE>(RubyStringFromText(SysexText(message))),
                                    UINT2NUM(message.sysexLength));
    return rb_ary_new_from_args(4, Integer(StatusAsShown(message)), Integer(ChannelAsShown(message)),
                                Integer(message.data1), Integer(message.data2));
}

// Writes the stored fields, not the shown ones, followed by the SysEx text if there is some: a
// note-on may read "144:1:60:100:". Load depends on this layout. The depth argument that Marshal
// passes is not used.
VALUE Dump(VALUE self, VALUE) {
    const MidiMessage& message = Message(self);
    CString text;
    text.Format("%d:%d:%d:%d:", message.status, message.channel, message.data1, message.data2);
    text += SysexText(message);
    return RubyStringFromText(text);
}

VALUE Load(VALUE klass, VALUE data) {
    Check_Type(data, T_STRING);
    const CString whole = RubyStringBytes(data);
    const char* rest = whole.GetString();
    std::array<int, 4> fields{};
    for (int& field : fields) {
        // With no colon left the field stays 0 and the rest stays where it is, to be taken as
        // SysEx text below.
        const char* colon = std::strchr(rest, ':');
        if (!colon) continue;
        field = LeadingDecimalInteger(CString(rest, static_cast<int>(colon - rest)).GetString());
        rest = colon + 1;
    }
    const VALUE object = rb_obj_alloc(klass);
    MidiMessage& message = Message(object);
    // Text after the fourth colon decides for SysEx, and the four numbers are then ignored.
    if (*rest != '\0') {
        SetSysex(message, CString(rest));
    } else {
        message.InitShort(fields[0], fields[1], fields[2], fields[3]);
    }
    return object;
}

// The value of a hexadecimal digit; -1 for any other character.
constexpr std::array<signed char, 256> HexDigits = [] {
    std::array<signed char, 256> digits{};
    digits.fill(-1);
    for (int c = 0; c < 10; ++c) digits['0' + c] = static_cast<signed char>(c);
    for (int c = 0; c < 6; ++c) digits['A' + c] = digits['a' + c] = static_cast<signed char>(10 + c);
    return digits;
}();

// The cast keeps characters above 127 from becoming a negative index where char is signed.
int HexDigit(char c) { return HexDigits[static_cast<unsigned char>(c)]; }

// A hexadecimal number at the start of a pair, as "%X" reads it: white space, a sign, digits.
bool ReadHexPair(const char* pair, int& value) {
    // Two digits are the usual case and skip the slower reading below. That one takes " 7" as 7,
    // "-5" as -5 and "5G" as 5, but refuses "G5" and leaves value as it was.
    const int high = HexDigit(pair[0]);
    const int low = HexDigit(pair[1]);
    if (high >= 0 && low >= 0) {
        value = high * 16 + low;
        return true;
    }
    int k = 0;
    while (k < 2 && std::isspace(static_cast<unsigned char>(pair[k]))) ++k;
    bool negative = false;
    if (k < 2 && (pair[k] == '+' || pair[k] == '-')) negative = pair[k++] == '-';
    int digits = 0;
    int number = 0;
    for (; k < 2 && HexDigit(pair[k]) >= 0; ++k, ++digits) number = number * 16 + HexDigit(pair[k]);
    if (digits == 0) return false;
    value = negative ? -number : number;
    return true;
}

}  // namespace

// Adds a missing "F0" or "F7" in either letter case, then reads the text pair by pair: "7E"
// becomes F0 7E F7, and empty text becomes F0 F7. The result thus has at least two bytes, which
// the writes to the first and last byte rely on.
std::unique_ptr<BYTE[]> MidiSysexFromText(const CString& given, std::uint32_t& count) {
    const char* text = given.GetString();
    const std::size_t length = static_cast<std::size_t>(given.GetLength());
    auto upperIs = [](const char* pair, char a, char b) {
        return std::toupper(static_cast<unsigned char>(pair[0])) == a &&
               std::toupper(static_cast<unsigned char>(pair[1])) == b;
    };
    const bool framedAtStart = length >= 2 && upperIs(text, 'F', '0');
    // The end is looked at after the start was framed: "F0" alone gets its "F7".
    std::string framed;
    framed.reserve(length + 4);
    if (!framedAtStart) framed += "F0";
    framed.append(text, length);
    if (!upperIs(framed.data() + framed.size() - 2, 'F', '7')) framed += "F7";

    count = static_cast<std::uint32_t>(framed.size() / 2);
    auto bytes = std::make_unique<BYTE[]>(count);
    int previous = 0;
    // A pair that cannot be read repeats the value before it: "F07EXXF7" gives F0 7E 7E F7. A
    // negative value wraps to a byte, -5 to 0xFB.
    for (std::uint32_t j = 0; j < count; ++j) {
        int value = previous;
        if (ReadHexPair(framed.data() + 2 * j, value)) previous = value;
        bytes[j] = static_cast<BYTE>(value & 0xFF);
    }
    // Sets the frame bytes whatever the pairs gave. With an odd number of characters the pairs no
    // longer line up with the closing "F7": "F0123" is framed as "F0123F7", read as F0 12 3F, and
    // ends as F0 12 F7.
    bytes[0] = 0xF0;
    bytes[count - 1] = 0xF7;
    return bytes;
}

CString MidiSysexToText(const BYTE* bytes, std::uint32_t count) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    CString text;
    if (!bytes || count == 0) return text;
    // Two characters a byte, high half first; the length is given again on release, so no
    // terminator is searched for.
    char* out = text.GetBufferSetLength(static_cast<int>(count * 2));
    for (std::uint32_t j = 0; j < count; ++j) {
        out[2 * j] = kDigits[bytes[j] >> 4];
        out[2 * j + 1] = kDigits[bytes[j] & 0x0F];
    }
    text.ReleaseBuffer(static_cast<int>(count * 2));
    return text;
}

void DefineMidiClass(RubyInterpreterHost&) {
    const VALUE klass = rb_define_class("Midi", rb_cObject);
    // Besides new, both dup and the rb_obj_alloc call in Load go through this allocator.
    rb_define_alloc_func(klass, AllocateMidi);
    rb_define_method(klass, "initialize", RUBY_METHOD_FUNC(Initialize), -1);
    rb_define_method(klass, "initialize_copy", RUBY_METHOD_FUNC(InitializeCopy), 1);
    rb_define_method(klass, "status", RUBY_METHOD_FUNC(Status), 0);
    rb_define_method(klass, "channel", RUBY_METHOD_FUNC(Channel), 0);
    rb_define_method(klass, "data1", RUBY_METHOD_FUNC(Data1), 0);
    rb_define_method(klass, "data2", RUBY_METHOD_FUNC(Data2), 0);
    rb_define_method(klass, "sysex", RUBY_METHOD_FUNC(Sysex), 0);
    rb_define_method(klass, "bytes", RUBY_METHOD_FUNC(Bytes), 0);
    rb_define_method(klass, "status=", RUBY_METHOD_FUNC(SetStatus), 1);
    rb_define_method(klass, "channel=", RUBY_METHOD_FUNC(SetField<&MidiMessage::channel>), 1);
    rb_define_method(klass, "data1=", RUBY_METHOD_FUNC(SetField<&MidiMessage::data1>), 1);
    rb_define_method(klass, "data2=", RUBY_METHOD_FUNC(SetField<&MidiMessage::data2>), 1);
    rb_define_method(klass, "sysex=", RUBY_METHOD_FUNC(SetSysexText), 1);
    rb_define_method(klass, "to_array", RUBY_METHOD_FUNC(ToArray), 0);
    rb_define_method(klass, "_dump", RUBY_METHOD_FUNC(Dump), 1);
    rb_define_singleton_method(klass, "_load", RUBY_METHOD_FUNC(Load), 1);
}

RubyValue NewRubyMidi(const MidiMessage& message) {
    AssertOnRubyThread();
    const VALUE klass = static_cast<VALUE>(GetRubyInterpreterHost().GetClassObjects().midi);
    // Nil as long as the host has no Midi class object.
    if (NIL_P(klass)) return kRubyNil;
    // Skips the Ruby initialize: the message is assigned over the fresh default one.
    const VALUE object = AllocateMidi(klass);
    Message(object) = message;
    return object;
}

// Unlike Message, this answers null for a foreign object and does not raise. The pointer belongs
// to the Ruby object, so the caller must keep that object reachable while using it.
const MidiMessage* RubyMidiMessage(RubyValue value) {
    AssertOnRubyThread();
    const VALUE object = static_cast<VALUE>(value);
    if (!rb_typeddata_is_kind_of(object, &MidiType)) return nullptr;
    return static_cast<const MidiMessage*>(RTYPEDDATA_DATA(object));
}
