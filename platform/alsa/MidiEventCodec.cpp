/*
 * Turns events into message bytes and parses these one at a time, and in the other direction cuts
 * a message into events. Decode takes SysEx bytes straight from the event and others from the
 * codec, but both end in FeedByte. Its status, data count and SysEx buffer outlive a call, so a
 * message may start in one event and finish in a later one, and events must be fed in their order
 * of arrival. The encoder keeps nothing of a message but the event list and SysEx copy that its
 * caller is still reading.
 */
#include "platform/alsa/MidiEventCodec.h"

#include <algorithm>
#include <memory>
#include <new>

#include "platform/alsa/MidiDeviceErrors.h"

namespace {

// The decoder needs no buffer of its own; the longest event it writes (an NRPN) takes 12 bytes.
constexpr std::size_t kDecodedEventSize = 32;
// Encode passes at most three bytes at a time, and SysEx blocks go round the codec.
constexpr std::size_t kShortEncodeBuffer = 16;

bool IsRealTime(BYTE byte) { return byte >= 0xF8; }

}  // namespace

// Channel messages are told by the high nibble alone, system messages by the whole byte: 0x93
// gives 2, 0xC5 gives 1, 0xF2 gives 2. The argument must be a status byte, since a data byte such
// as 0x40 would also give 2.
int MidiDataByteCount(BYTE statusByte) {
    switch (statusByte & 0xF0) {
    case 0xC0:
    case 0xD0:
        return 1;
    case 0xF0:
        break;
    default:
        return 2;
    }
    switch (statusByte) {
    case 0xF1:
    case 0xF3:
        return 1;
    case 0xF2:
        return 2;
    default:
        return 0;
    }
}

// --- Input

MidiInputDecoder::MidiInputDecoder() {
    if (snd_midi_event_new(kShortEncodeBuffer, &m_codec) < 0) throw CMIDIInMemFailure();
    // Every decoded message starts with its status byte; running status is the parser's business.
    snd_midi_event_no_status(m_codec, 1);
    try {
        m_sysex.reserve(kSysexPieceSize);
    } catch (const std::bad_alloc&) {
        // The destructor does not run when the constructor throws, so the codec is freed here.
        snd_midi_event_free(m_codec);
        throw CMIDIInMemFailure();
    }
}

MidiInputDecoder::~MidiInputDecoder() { snd_midi_event_free(m_codec); }

void MidiInputDecoder::Reset() {
    snd_midi_event_reset_decode(m_codec);
    m_status = 0;
    m_dataCount = 0;
    m_sysex.clear();
    m_inSysex = false;
}

void MidiInputDecoder::Decode(const snd_seq_event_t& event, std::vector<MidiMessage>& messages) {
    if (event.type == SND_SEQ_EVENT_SYSEX) {
        // The codec would only copy the bytes, into a buffer as long as the event.
        if ((event.flags & SND_SEQ_EVENT_LENGTH_MASK) != SND_SEQ_EVENT_LENGTH_VARIABLE || !event.data.ext.ptr)
            return;
        Feed(static_cast<const BYTE*>(event.data.ext.ptr), event.data.ext.len, messages);
        return;
    }
    unsigned char bytes[kDecodedEventSize];
    const long count = snd_midi_event_decode(m_codec, bytes, sizeof bytes, &event);
    if (count > 0) Feed(bytes, static_cast<std::size_t>(count), messages);
}

void MidiInputDecoder::Feed(const BYTE* bytes, std::size_t count, std::vector<MidiMessage>& messages) {
    for (std::size_t i = 0; i < count; ++i) FeedByte(bytes[i], messages);
}

void MidiInputDecoder::FeedByte(BYTE byte, std::vector<MidiMessage>& messages) {
    if (IsRealTime(byte)) {
        // Allowed between any two bytes, even inside a SysEx; they touch no running status.
        messages.emplace_back().InitFromPacked(byte);
        return;
    }
    if (byte == 0xF7) {
        // An end byte without a SysEx is dropped and leaves running status as it was.
        if (!m_inSysex) return;
        m_sysex.push_back(byte);
        HandOnSysex(messages);
        m_inSysex = false;
        return;
    }
    if (byte & 0x80) {
        if (m_inSysex) {
            HandOnSysex(messages);
            m_inSysex = false;
        }
        // A new status byte discards a half-filled message: after 90 3C, an 80 forgets the 3C.
        m_dataCount = 0;
        if (byte == 0xF0) {
            // SysEx ends running status, so data bytes after its end are dropped until the next
            // status byte.
            m_status = 0;
            m_inSysex = true;
            m_sysex.push_back(byte);
            return;
        }
        m_status = byte;
        if (MidiDataByteCount(byte) == 0) {
            messages.emplace_back().InitFromPacked(byte);
            m_status = 0;
        }
        return;
    }
    if (m_inSysex) {
        m_sysex.push_back(byte);
        // m_inSysex stays set, so the next bytes start another piece: 2500 bytes, F0 and F7
        // included, arrive as 1000, 1000 and 500.
        if (m_sysex.size() == kSysexPieceSize) HandOnSysex(messages);
        return;
    }
    if (m_status == 0) return;
    m_data[m_dataCount++] = byte;
    if (m_dataCount < MidiDataByteCount(m_status)) return;
    // The status goes into the low byte: 90 3C 40 becomes 0x403C90.
    messages.emplace_back().InitFromPacked(static_cast<DWORD>(m_status) | static_cast<DWORD>(m_data[0]) << 8 |
                                           static_cast<DWORD>(m_dataCount > 1 ? m_data[1] : 0) << 16);
    // With the status kept, 90 3C 40 3E 40 gives two messages.
    m_dataCount = 0;
    // System common messages end running status; channel messages keep it.
    if (m_status >= 0xF0) m_status = 0;
}

void MidiInputDecoder::HandOnSysex(std::vector<MidiMessage>& messages) {
    // Nothing is left when a status byte cuts in just after a full piece.
    if (m_sysex.empty()) return;
    const auto length = static_cast<std::uint32_t>(m_sysex.size());
    auto block = std::make_unique_for_overwrite<BYTE[]>(length);
    std::copy(m_sysex.begin(), m_sysex.end(), block.get());
    messages.emplace_back().InitSysex(std::move(block), length);
    m_sysex.clear();
}

// --- Output

MidiOutputEncoder::MidiOutputEncoder() {
    if (snd_midi_event_new(kShortEncodeBuffer, &m_codec) < 0) throw CMIDIOutMemFailure();
}

MidiOutputEncoder::~MidiOutputEncoder() { snd_midi_event_free(m_codec); }

const std::vector<snd_seq_event_t>& MidiOutputEncoder::Encode(const MidiMessage& message) {
    m_events.clear();
    try {
        if (message.status == 0) {
            if (!message.sysex || message.sysexLength == 0) return m_events;
            // The codec keeps an unfinished SysEx back until its end byte, so blocks are cut into
            // events here: a block without end byte still goes out whole.
            m_sysexCopy.assign(message.sysex.get(), message.sysex.get() + message.sysexLength);
            for (std::size_t offset = 0; offset < m_sysexCopy.size(); offset += kSysexPieceSize) {
                const std::size_t length = std::min<std::size_t>(kSysexPieceSize, m_sysexCopy.size() - offset);
                snd_seq_event_t& event = m_events.emplace_back();
                snd_seq_ev_clear(&event);
                // The event holds only a pointer, so m_sysexCopy is filled completely before the
                // loop and must not change while the events are in use.
                snd_seq_ev_set_sysex(&event, static_cast<unsigned int>(length), m_sysexCopy.data() + offset);
            }
            return m_events;
        }
        if (message.sysex) return m_events;
        const BYTE statusByte = message.GetStatusByte();
        if (statusByte == 0xF0 || statusByte == 0xF7) return m_events;
        const unsigned char bytes[3] = {statusByte, message.data1, message.data2};
        // Clears what the codec remembers of the message before, so each one is encoded on its
        // own.
        snd_midi_event_reset_encode(m_codec);
        snd_seq_event_t event;
        snd_seq_ev_clear(&event);
        // Only the bytes the status calls for are passed: C0 takes two, and its data2 never
        // reaches the codec.
        const long used = snd_midi_event_encode(m_codec, bytes, 1 + MidiDataByteCount(statusByte), &event);
        if (used > 0 && event.type != SND_SEQ_EVENT_NONE) m_events.push_back(event);
    } catch (const std::bad_alloc&) {
        m_events.clear();
        throw CMIDIOutMemFailure();
    }
    return m_events;
}
