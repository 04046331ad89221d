/*
 * Checks the MIDI codec in both directions: raw bytes or ALSA sequencer events go into
 * MidiInputDecoder and come out as MidiMessage values, and MidiOutputEncoder turns such values
 * into sequencer events. Most expected results are packed numbers with the status in the low byte
 * and the data bytes above it, so 90 3C 64 reads 0x643C90. A decoder keeps state between calls,
 * namely running status and a begun SysEx. Tests that need a clean start therefore build a new
 * one, and tests of that state pass several inputs through the same one.
 */
#include <gtest/gtest.h>

#include <alsa/asoundlib.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/MidiMessage.h"
#include "platform/alsa/MidiEventCodec.h"
#include "support/SysexBlock.h"

namespace {

using Bytes = std::vector<BYTE>;

// Feeds all bytes in one call to a new decoder, so no state comes over from an earlier case. A
// SysEx still open at the end of the bytes is missing from the result, because the decoder hands
// one on only when it ends, is cut off or fills a piece.
std::vector<MidiMessage> Parse(const Bytes& bytes) {
    MidiInputDecoder decoder;
    std::vector<MidiMessage> messages;
    decoder.Feed(bytes.data(), bytes.size(), messages);
    return messages;
}

// Short messages as their packed form; a SysEx piece as its length with bit 31 set.
std::vector<DWORD> Summary(const std::vector<MidiMessage>& messages) {
    std::vector<DWORD> summary;
    // The two kinds cannot collide, as a packed short message needs only the lower 24 bits. The
    // length counts the framing bytes too: F0 01 F7 gives 0x80000003.
    for (const MidiMessage& message : messages)
        summary.push_back(message.sysex ? 0x80000000u | message.sysexLength : message.ToShortMsg());
    return summary;
}

// Gives an empty result for a short message, whose block pointer is null, so callers need no check
// of their own.
Bytes SysexBytes(const MidiMessage& message) {
    return message.sysex ? Bytes(message.sysex.get(), message.sysex.get() + message.sysexLength) : Bytes();
}

// F0, data bytes counting up, F7: `length` bytes in all.
MidiMessage Packed(DWORD packed) {
    MidiMessage message;
    message.InitFromPacked(packed);
    return message;
}

// Sets the pieces end to end in the order they arrived, so comparing with the dump catches a byte
// lost, doubled or swapped at a piece boundary.
Bytes Joined(const std::vector<MidiMessage>& messages) {
    Bytes joined;
    for (const MidiMessage& message : messages) {
        const Bytes piece = SysexBytes(message);
        joined.insert(joined.end(), piece.begin(), piece.end());
    }
    return joined;
}

// --- The byte stream

struct StreamCase {
    // Becomes part of the test's name, so it must be unique among the rows and hold only
    // characters gtest accepts there.
    const char* name;
    Bytes bytes;
    std::vector<DWORD> expected;
};

class MidiByteStream : public testing::TestWithParam<StreamCase> {};

TEST_P(MidiByteStream, GivesThePackedMessages) {
    EXPECT_EQ(Summary(Parse(GetParam().bytes)), GetParam().expected);
}

// Under running status, data without a status byte reuses the last channel status: after 90 3C 64,
// the bytes 3E 65 give 0x653E90. Real-time bytes such as F8 may stand inside another message; they
// come out at once, ahead of the message they interrupt, and leave it intact. System common and
// SysEx bytes end running status, so the data bytes after F6 or F7 in those rows give nothing.
const StreamCase kStreamCases[] = {
    {"NoteOn", {0x90, 0x3C, 0x64}, {0x643C90}},
    {"ProgramChangeHasOneDataByte", {0xC5, 0x07, 0xC5, 0x08}, {0x07C5, 0x08C5}},
    {"PitchBendCentre", {0xE0, 0x00, 0x40}, {0x4000E0}},
    {"Clock", {0xF8}, {0xF8}},
    {"SongPosition", {0xF2, 0x10, 0x20}, {0x2010F2}},
    {"SongSelectHasOneDataByte", {0xF3, 0x05}, {0x05F3}},
    {"TuneRequestStandsAlone", {0xF6}, {0xF6}},
    {"RunningStatus", {0x90, 0x3C, 0x64, 0x3E, 0x65, 0x40, 0x00}, {0x643C90, 0x653E90, 0x004090}},
    {"RunningStatusWithOneDataByte", {0xD3, 0x10, 0x20}, {0x10D3, 0x20D3}},
    {"RealTimeInsideAMessage", {0x90, 0x3C, 0xF8, 0x64}, {0xF8, 0x643C90}},
    {"RealTimeKeepsRunningStatus", {0x90, 0x3C, 0x64, 0xFE, 0x3E, 0x65}, {0x643C90, 0xFE, 0x653E90}},
    {"SystemCommonEndsRunningStatus", {0xB0, 0x07, 0x7F, 0xF6, 0x07, 0x7F}, {0x7F07B0, 0xF6}},
    {"SysexEndsRunningStatus", {0x90, 0x3C, 0x64, 0xF0, 0x01, 0xF7, 0x3E, 0x65}, {0x643C90, 0x80000003}},
    {"DataBeforeAnyStatusIsDropped", {0x3C, 0x64, 0x90, 0x3C, 0x64}, {0x643C90}},
    {"StatusCutsAMessageShort", {0x90, 0x3C, 0xB0, 0x07, 0x7F}, {0x7F07B0}},
    {"EndByteOutsideSysexIsIgnored", {0xF7, 0xF8}, {0xF8}},
    {"SysexWithoutEndByteHandedOnAtTheNextStatus", {0xF0, 0x7E, 0x01, 0x02, 0x90, 0x3C, 0x64}, {0x80000004, 0x643C90}},
    {"SysexWithoutEndByteHandedOnAtTheNextSysex", {0xF0, 0x01, 0xF0, 0x02, 0xF7}, {0x80000002, 0x80000003}},
    {"RealTimeInsideSysexComesFirst", {0xF0, 0x01, 0xF8, 0x02, 0xF7}, {0xF8, 0x80000004}},
};

INSTANTIATE_TEST_SUITE_P(Cases, MidiByteStream, testing::ValuesIn(kStreamCases),
                         [](const testing::TestParamInfo<StreamCase>& info) { return std::string(info.param.name); });

// 2500 bytes fill two blocks of 1000 and leave 500, the last of which is the end byte.
TEST(MidiSysexPieces, ALongDumpArrivesInPiecesOfAThousandInOrder) {
    const Bytes dump = SysexDump(2500);
    const std::vector<MidiMessage> messages = Parse(dump);
    EXPECT_EQ(Summary(messages), (std::vector<DWORD>{0x80000000u | 1000, 0x80000000u | 1000, 0x80000000u | 500}));
    EXPECT_EQ(Joined(messages), dump);
    // Continuation pieces keep status 0 as well, so a receiver must tell SysEx by its block and
    // not by a status of F0.
    for (const MidiMessage& message : messages) EXPECT_EQ(message.status, 0);
}

// At 1000 bytes the F7 still fits as the last byte and no empty piece follows; at 1001 it is left
// over as a piece of length 1.
TEST(MidiSysexPieces, BoundariesOfAPiece) {
    // A full buffer is handed on at once; the end byte that did not fit comes alone.
    EXPECT_EQ(Summary(Parse(SysexDump(1000))), (std::vector<DWORD>{0x80000000u | 1000}));
    EXPECT_EQ(Summary(Parse(SysexDump(1001))), (std::vector<DWORD>{0x80000000u | 1000, 0x80000000u | 1}));
    const std::vector<MidiMessage> pieces = Parse(SysexDump(1001));
    EXPECT_EQ(SysexBytes(pieces.back()), Bytes{0xF7});
}

// A SysEx may be spread over several Feed calls. The first three bytes stay inside the decoder,
// and the F7 in the second call releases all five as one message.
TEST(MidiSysexPieces, AnUnfinishedDumpWaitsForItsEnd) {
    MidiInputDecoder decoder;
    std::vector<MidiMessage> messages;
    const Bytes start{0xF0, 0x01, 0x02};
    decoder.Feed(start.data(), start.size(), messages);
    EXPECT_TRUE(messages.empty());
    const Bytes end{0x03, 0xF7};
    decoder.Feed(end.data(), end.size(), messages);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(SysexBytes(messages[0]), (Bytes{0xF0, 0x01, 0x02, 0x03, 0xF7}));
}

// The note was complete before Reset and stays in the list. Afterwards 3E 65 would be a second
// note under running status, and F7 would close the begun SysEx; with both forgotten these bytes
// are dropped. The first new message is B0 07 10, packed as 0x1007B0.
TEST(MidiDecoderReset, ForgetsRunningStatusAndABegunSysex) {
    MidiInputDecoder decoder;
    std::vector<MidiMessage> messages;
    const Bytes before{0x90, 0x3C, 0x64, 0xF0, 0x01, 0x02};
    decoder.Feed(before.data(), before.size(), messages);
    decoder.Reset();
    const Bytes after{0x3E, 0x65, 0xF7, 0xB0, 0x07, 0x10};
    decoder.Feed(after.data(), after.size(), messages);
    EXPECT_EQ(Summary(messages), (std::vector<DWORD>{0x643C90, 0x1007B0}));
}

// --- Sequencer events in: ALSA's codec decides the bytes

snd_seq_event_t Event() {
    snd_seq_event_t event;
    // Zeroes the whole event, so fields that a setter does not touch, such as source and
    // destination, are still defined.
    snd_seq_ev_clear(&event);
    return event;
}

// The library's setters are macros that name their event more than once.
snd_seq_event_t NoteOn(int channel, int key, int velocity) {
    snd_seq_event_t event = Event();
    // ALSA counts channels from 0, so channel 2 ends up as status byte 0x92.
    snd_seq_ev_set_noteon(&event, channel, key, velocity);
    return event;
}

snd_seq_event_t NoteOff(int channel, int key, int velocity) {
    snd_seq_event_t event = Event();
    snd_seq_ev_set_noteoff(&event, channel, key, velocity);
    return event;
}

snd_seq_event_t Controller(int channel, int number, int value) {
    snd_seq_event_t event = Event();
    snd_seq_ev_set_controller(&event, channel, number, value);
    return event;
}

// The value is signed around a centre of 0, from -8192 to 8191, whereas the MIDI bytes carry 0 to
// 16383.
snd_seq_event_t PitchBend(int channel, int value) {
    snd_seq_event_t event = Event();
    snd_seq_ev_set_pitchbend(&event, channel, value);
    return event;
}

snd_seq_event_t ProgramChange(int channel, int value) {
    snd_seq_event_t event = Event();
    snd_seq_ev_set_pgmchange(&event, channel, value);
    return event;
}

// Sets only the type and the fixed length; an event that carries data needs its data fields filled
// by the test.
snd_seq_event_t OfType(snd_seq_event_type_t type) {
    snd_seq_event_t event = Event();
    snd_seq_ev_set_fixed(&event);
    event.type = type;
    return event;
}

// The event keeps the pointer and not the bytes, so the caller's buffer must outlive it. The
// const_cast is there because the event's pointer field is not const.
snd_seq_event_t SysexEvent(const BYTE* bytes, std::size_t length) {
    snd_seq_event_t event = Event();
    snd_seq_ev_set_sysex(&event, static_cast<unsigned int>(length), const_cast<BYTE*>(bytes));
    return event;
}

// One decoder takes all the events in turn, so state left by one can show in the next; the SysEx
// test below depends on this.
std::vector<DWORD> Decoded(const std::vector<snd_seq_event_t>& events) {
    MidiInputDecoder decoder;
    std::vector<MidiMessage> messages;
    for (const snd_seq_event_t& event : events) decoder.Decode(event, messages);
    return Summary(messages);
}

// Bend values are moved up by 8192 and split into seven-bit halves, low half first: 0 becomes
// 0x2000 and so 00 40, -8192 becomes 00 00, and 8191 becomes 0x3FFF and so 7F 7F.
TEST(MidiEventDecoding, ChannelAndSystemEventsBecomePackedMessages) {
    const std::vector<snd_seq_event_t> events{NoteOn(2, 60, 100), NoteOff(0, 60, 64),   Controller(1, 7, 127),
                                              PitchBend(0, 0),     PitchBend(0, -8192), PitchBend(15, 8191),
                                              ProgramChange(3, 5), OfType(SND_SEQ_EVENT_CLOCK)};
    EXPECT_EQ(Decoded(events), (std::vector<DWORD>{0x643C92, 0x403C80, 0x7F07B1, 0x4000E0, 0x0000E0, 0x7F7FEF,
                                                   0x05C3, 0xF8}));
}

TEST(MidiEventDecoding, EveryMessageCarriesItsStatusAcrossASysex) {
    // With running status a note after a SysEx would come without status byte and be lost.
    const Bytes dump{0xF0, 0x01, 0xF7};
    const std::vector<snd_seq_event_t> events{NoteOn(0, 60, 100), SysexEvent(dump.data(), dump.size()),
                                              NoteOn(0, 62, 100)};
    EXPECT_EQ(Decoded(events), (std::vector<DWORD>{0x643C90, 0x80000003, 0x643E90}));
}

// The value 0x1234 splits into 0x1234 >> 7 = 0x24 and 0x1234 & 0x7F = 0x34. The high half goes out
// first on controller 7, the low half on 7 + 32 = 39, which is 0x27.
TEST(MidiEventDecoding, AFourteenBitControllerBecomesTwoControllers) {
    std::vector<snd_seq_event_t> events{OfType(SND_SEQ_EVENT_CONTROL14)};
    events[0].data.control.channel = 0;
    events[0].data.control.param = 7;
    events[0].data.control.value = 0x1234;
    EXPECT_EQ(Decoded(events), (std::vector<DWORD>{0x2407B0, 0x3427B0}));
}

// Announcements about ports and clients have no MIDI bytes, so the decoder must pass over them
// without adding a message.
TEST(MidiEventDecoding, EventsWithoutMidiGiveNothing) {
    const std::vector<snd_seq_event_t> events{OfType(SND_SEQ_EVENT_PORT_SUBSCRIBED),
                                              OfType(SND_SEQ_EVENT_CLIENT_START)};
    EXPECT_TRUE(Decoded(events).empty());
}

TEST(MidiEventDecoding, SysexEventsOfAnySizeArriveInPiecesOfAThousand) {
    const Bytes dump = SysexDump(2500);
    std::vector<snd_seq_event_t> events;
    // Gives nine events of 256 bytes and one of 196. No event ends at byte 1000 or 2000, so the
    // decoder has to gather its pieces across event boundaries.
    for (std::size_t offset = 0; offset < dump.size(); offset += 256) {
        const std::size_t length = std::min<std::size_t>(256, dump.size() - offset);
        events.push_back(SysexEvent(dump.data() + offset, length));
    }
    MidiInputDecoder decoder;
    std::vector<MidiMessage> messages;
    for (const snd_seq_event_t& event : events) decoder.Decode(event, messages);
    EXPECT_EQ(Summary(messages), (std::vector<DWORD>{0x80000000u | 1000, 0x80000000u | 1000, 0x80000000u | 500}));
    EXPECT_EQ(Joined(messages), dump);
}

// --- Messages out

TEST(MidiEventEncoding, ShortMessagesBecomeTheirEvents) {
    MidiOutputEncoder encoder;
    MidiMessage note;
    // InitShort counts channels from 1, so 3 becomes 2 in the event. The packed form below holds
    // the wire channel, so E1 gives channel 1.
    note.InitShort(0x90, 3, 60, 100);
    const std::vector<snd_seq_event_t> noteEvents = encoder.Encode(note);
    ASSERT_EQ(noteEvents.size(), 1u);
    EXPECT_EQ(noteEvents[0].type, SND_SEQ_EVENT_NOTEON);
    EXPECT_EQ(noteEvents[0].data.note.channel, 2);
    EXPECT_EQ(noteEvents[0].data.note.note, 60);
    EXPECT_EQ(noteEvents[0].data.note.velocity, 100);

    const std::vector<snd_seq_event_t> bendEvents = encoder.Encode(Packed(0x4000E1));
    ASSERT_EQ(bendEvents.size(), 1u);
    EXPECT_EQ(bendEvents[0].type, SND_SEQ_EVENT_PITCHBEND);
    EXPECT_EQ(bendEvents[0].data.control.channel, 1);
    // The data bytes 00 40 join to 0x2000, which less 8192 is the event's centre, 0.
    EXPECT_EQ(bendEvents[0].data.control.value, 0);

    const std::vector<snd_seq_event_t> clockEvents = encoder.Encode(Packed(0xF8));
    ASSERT_EQ(clockEvents.size(), 1u);
    EXPECT_EQ(clockEvents[0].type, SND_SEQ_EVENT_CLOCK);
}

TEST(MidiEventEncoding, MessagesComeBackUnchangedThroughTheDecoder) {
    // 0x003C90 is a note on with velocity 0; it must come back as that and not as a note off. One
    // encoder and one decoder serve the whole list, so a message that left state behind would
    // disturb the next.
    const DWORD packed[] = {0x643C90, 0x003C90, 0x403C8F, 0x7F07B0, 0x05C3, 0x20D4, 0x3445A0,
                            0x4000E0, 0x7F7FEF, 0x2010F2, 0x05F3, 0x15F1, 0xF6, 0xF8, 0xFA, 0xFC, 0xFE, 0xFF};
    MidiOutputEncoder encoder;
    MidiInputDecoder decoder;
    for (DWORD message : packed) {
        SCOPED_TRACE(testing::Message() << std::hex << message);
        std::vector<MidiMessage> decoded;
        for (const snd_seq_event_t& event : encoder.Encode(Packed(message))) decoder.Decode(event, decoded);
        ASSERT_EQ(decoded.size(), 1u);
        EXPECT_EQ(decoded[0], Packed(message));
    }
}

TEST(MidiEventEncoding, ALongSysexGoesOutInEventsOfItsOwnCopy) {
    const Bytes dump = SysexDump(2500);
    MidiOutputEncoder encoder;
    std::vector<snd_seq_event_t> events;
    {
        // The message is overwritten and then destroyed before the events are read, so an event
        // pointing into its block would be caught. The encoder is declared outside this scope and
        // is still alive when the bytes are compared.
        MidiMessage message = Sysex(dump);
        events = encoder.Encode(message);
        // What the sender does with its block afterwards does not reach the events.
        std::memset(message.sysex.get(), 0, message.sysexLength);
    }
    ASSERT_EQ(events.size(), 3u);
    Bytes sent;
    for (const snd_seq_event_t& event : events) {
        EXPECT_EQ(event.type, SND_SEQ_EVENT_SYSEX);
        // Only with the variable length flag does ALSA follow the event's pointer to the bytes.
        EXPECT_EQ(event.flags & SND_SEQ_EVENT_LENGTH_MASK, SND_SEQ_EVENT_LENGTH_VARIABLE);
        const auto* bytes = static_cast<const BYTE*>(event.data.ext.ptr);
        sent.insert(sent.end(), bytes, bytes + event.data.ext.len);
    }
    EXPECT_EQ(events[0].data.ext.len, 1000u);
    EXPECT_EQ(events[2].data.ext.len, 500u);
    EXPECT_EQ(sent, dump);
}

// The encoder neither waits for an F7 nor adds one: three bytes go in and one event of length 3
// comes out.
TEST(MidiEventEncoding, ASysexWithoutEndByteStillGoesOut) {
    MidiOutputEncoder encoder;
    const std::vector<snd_seq_event_t> events = encoder.Encode(Sysex({0xF0, 0x01, 0x02}));
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].data.ext.len, 3u);
}

// Refused are a message with neither status nor block, a channel status that also carries a block,
// and a status of F0 with no block. The answer in each case is an empty list.
TEST(MidiEventEncoding, MessagesThatCannotBeSentGiveNoEvents) {
    MidiOutputEncoder encoder;
    EXPECT_TRUE(encoder.Encode(MidiMessage()).empty());
    MidiMessage shortWithBlock = Sysex({0xF0, 0xF7});
    shortWithBlock.status = 0x90;
    shortWithBlock.channel = 1;
    EXPECT_TRUE(encoder.Encode(shortWithBlock).empty());
    MidiMessage sysexStatusAlone;
    sysexStatusAlone.InitFromStatusByte(0xF0, 0, 0);
    EXPECT_TRUE(encoder.Encode(sysexStatusAlone).empty());
    // Nothing was left half encoded for the next message.
    EXPECT_EQ(encoder.Encode(Packed(0x643C90)).size(), 1u);
}

}  // namespace
