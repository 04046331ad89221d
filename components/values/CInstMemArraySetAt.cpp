/*
 * Owns an array of wave slots that triggers fill, resize, empty or convert between mono and
 * stereo. Entries, buffers and m_frames run in parallel: the same index in each describes one
 * slot, and a change to one list must be matched in the others. Replaced waves move to a local
 * list that outlives the sends, since consumers may hold pointers to them until the trigger makes
 * them pull again. m_mode is the channel count of the array, 1 for mono and 2 for stereo, and
 * Store converts between the two to fit it. Loading builds new lists completely before swapping
 * them in.
 */
#include "components/values/CInstMemArraySetAt.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "components/values/ConnectorValues.h"
#include "platform/mfc/CArchive.h"
#include "platform/mfc/CException.h"

namespace {

constexpr std::int16_t kModeStoredFrom = 85;
constexpr std::int16_t kFramesStoredFrom = 88;

// A wave of `channels` channels (0: unspecified) as samples of the array's mode: a stereo wave into
// a mono array becomes the mean of each pair, a mono wave into a stereo one each sample twice, any
// other combination stays as it is. Null when there is nothing to store.
WaveFileSamples Converted(const float* values, std::int32_t count, std::int32_t channels, std::int32_t mode) {
    WaveFileSamples out;
    if (channels == 2 && mode == 1) {
        // A last value without a partner is dropped: 5 values make 2 means.
        out.valueCount = count / 2;
    } else if (channels == 1 && mode == 2) {
        // The limit keeps the doubled count, at 4 bytes a value, within a 32-bit byte length; a
        // longer wave gets a count of 0.
        out.valueCount = count <= INT32_MAX / 8 ? count * 2 : 0;
    } else {
        out.valueCount = count;
    }
    out.buffer.reset(AllocateSampleBuffer(static_cast<std::size_t>(out.valueCount)));
    if (!out.buffer) {
        out.valueCount = 0;
        return out;
    }
    float* to = out.buffer.get();
    for (std::int32_t k = 0; k < out.valueCount; ++k) {
        // The stereo pair 0.2, 0.4 becomes 0.3; the mono values 1, 2 become 1, 1, 2, 2, as k / 2
        // runs 0, 0, 1, 1.
        if (channels == 2 && mode == 1) to[k] = (values[2 * k] + values[2 * k + 1]) * 0.5f;
        else if (channels == 1 && mode == 2) to[k] = values[k / 2];
        else to[k] = values[k];
    }
    out.channels = mode;
    return out;
}

// Sets a slot's entry and buffer aside, to be destroyed after the sends.
void TakeSlot(OwnedWaveList& from, std::size_t i, OwnedWaveList& into) {
    // The slot is left null, so a wave has one owner at any time.
    into.entries.push_back(std::exchange(from.entries[i], nullptr));
    into.buffers.push_back(std::exchange(from.buffers[i], nullptr));
}

}  // namespace

CInstMemArraySetAt::CInstMemArraySetAt(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInst(typeId, synth, parent, x, y) {
    AddToAfterLoadList();
}

void CInstMemArraySetAt::L2R_TriggerId(TriggerId id, WORD index) {
    switch (index) {
        case kStore: Store(id); return;
        case kResize: Resize(id); return;
        case kEmpty: Empty(id); return;
        case kMono: {
            const bool mono = PullBoolean(InputAt(kMono), id);
            // Converts only when the mode really differs, so a repeated trigger with the same
            // setting sends nothing.
            if (mono && m_mode == 2) ConvertAll(id, 1);
            else if (!mono && m_mode == 1) ConvertAll(id, 2);
            return;
        }
        default: return;
    }
}

void CInstMemArraySetAt::Store(TriggerId id) {
    const MemData* wave = PullMem(InputAt(kWave), NextTriggerId());
    if (!wave) return;
    const std::int32_t at = PullInt(InputAt(kIndex), id);
    if (!IsSlot(at)) return;
    // The samples are copied before the old slot is taken, so the pulled wave may even be the one
    // in this very slot.
    WaveFileSamples samples = Converted(wave->data, wave->byteLength / 4, wave->channels, m_mode);
    const auto i = static_cast<std::size_t>(at);
    OwnedWaveList old;
    TakeSlot(m_slots, i, old);
    // Without a buffer the slot stays empty, and its frame count below becomes 0.
    if (samples.buffer) {
        m_slots.entries[i] = new MemData(samples.buffer.get(), ByteLengthOf(samples.valueCount), m_mode);
        m_slots.buffers[i] = samples.buffer.release();
    }
    // 1000 values in a stereo array are 500 frames.
    m_frames[i] = samples.valueCount / m_mode;
    TriggerId refreshed = id;
    RefreshTriggerId(refreshed);
    SendOn(OutputAt(kSlots), refreshed);
    SendOn(OutputAt(kFrames), refreshed);
}

void CInstMemArraySetAt::Resize(TriggerId id) {
    const std::int32_t asked = PullInt(InputAt(kCount), id);
    if (!m_countLimit.Allows(asked, "Mem array", "number of slots", kMaxInputSlots)) return;
    // A negative count that passes the limit is treated as 0 and removes all slots.
    const auto count = static_cast<std::size_t>(std::max(asked, 0));
    if (count == SlotCount()) return;
    // The removed slots are destroyed only after both sends.
    OwnedWaveList removed;
    if (count > SlotCount()) {
        m_slots.entries.resize(count, nullptr);
        m_slots.buffers.resize(count, nullptr);
        m_frames.resize(count, 0);
    } else {
        for (std::size_t i = count; i < SlotCount(); ++i) TakeSlot(m_slots, i, removed);
        m_slots.entries.resize(count);
        m_slots.buffers.resize(count);
    }
    SendOn(OutputAt(kSlots), NextTriggerId());
    // When shrinking, the frame counts are cut only after the slots were sent; when growing, they
    // were extended before. During the first send m_frames can thus be longer than the slot list,
    // but not shorter.
    m_frames.resize(count);
    TriggerId refreshed = id;
    RefreshTriggerId(refreshed);
    SendOn(OutputAt(kFrames), refreshed);
}

void CInstMemArraySetAt::Empty(TriggerId id) {
    const std::int32_t at = PullInt(InputAt(kIndex), id);
    if (!IsSlot(at)) return;
    const auto i = static_cast<std::size_t>(at);
    OwnedWaveList old;
    TakeSlot(m_slots, i, old);
    SendOn(OutputAt(kSlots), NextTriggerId());
    // During the first send the slot is already null while its old frame count still stands; the
    // second send announces the 0.
    m_frames[i] = 0;
    TriggerId refreshed = id;
    RefreshTriggerId(refreshed);
    SendOn(OutputAt(kFrames), refreshed);
}

// Rebuilds all slots in the other mode. m_frames is not touched, because frames do not depend on
// the channel count: 1000 stereo values and the 500 mono values made from them are both 500
// frames.
void CInstMemArraySetAt::ConvertAll(TriggerId id, std::int32_t mode) {
    OwnedWaveList converted;
    converted.entries.assign(SlotCount(), nullptr);
    converted.buffers.assign(SlotCount(), nullptr);
    for (std::size_t i = 0; i < SlotCount(); ++i) {
        const MemData* entry = m_slots.entries[i];
        if (!entry) continue;
        WaveFileSamples samples = Converted(entry->data, entry->byteLength / 4, m_mode, mode);
        if (!samples.buffer) continue;
        converted.entries[i] = new MemData(samples.buffer.get(), ByteLengthOf(samples.valueCount), mode);
        converted.buffers[i] = samples.buffer.release();
    }
    // The old slots go with `converted` when it leaves, after the sends.
    converted.entries.swap(m_slots.entries);
    converted.buffers.swap(m_slots.buffers);
    // Set before the sends, because a consumer of the channels output reads m_mode when it pulls.
    m_mode = mode;
    TriggerId refreshed = id;
    RefreshTriggerId(refreshed);
    SendOn(OutputAt(kSlots), refreshed);
    SendOn(OutputAt(kChannels), refreshed);
}

// Hands out the live list, not a copy, so later stores and resizes show through the same pointer.
std::vector<MemData*>* CInstMemArraySetAt::R2L_GetMemArray(TriggerId, WORD) { return &m_slots.entries; }

std::vector<std::int32_t>* CInstMemArraySetAt::R2L_GetIntArray(TriggerId, WORD index) {
    return index == kFrames ? &m_frames : nullptr;
}

std::int32_t CInstMemArraySetAt::R2L_GetInt(TriggerId, WORD index) { return index == kChannels ? m_mode : 0; }

CString CInstMemArraySetAt::R2L_GetString(TriggerId, WORD) {
    if (SlotCount() == 0) return CString("Empty wave array");
    CString text;
    text.Format("%d Waves\r\n", static_cast<int>(SlotCount()));
    text += "index\tbytes\tsamples\tchannels\r\n";
    for (std::size_t i = 0; i < SlotCount(); ++i) {
        CString line;
        line.Format("%d\t\t", static_cast<int>(i));
        text += line;
        if (const MemData* entry = m_slots.entries[i]) {
            // 4000 bytes in 2 channels are 4000 / (4 * 2) = 500 frames; a channel count of 0 gives
            // 0 instead of a division by zero.
            const std::int32_t frames = entry->channels > 0 ? entry->byteLength / (4 * entry->channels) : 0;
            line.Format("%d\t%d\t%d", entry->byteLength, frames, entry->channels);
            text += line;
        } else {
            text += "<empty>";
        }
        text += "\r\n";
    }
    return text;
}

void CInstMemArraySetAt::OnLoaded() {
    CInst::OnLoaded();
    // Tells consumers to pull the restored slots.
    SendOn(OutputAt(kSlots), NextTriggerId());
}

void CInstMemArraySetAt::LoadData(CArchive& ar, std::int16_t version) {
    // Records without a mode keep the one the component already has.
    std::int32_t mode = m_mode;
    if (version >= kModeStoredFrom) ar >> mode;
    std::int32_t count = 0;
    ar >> count;
    if (count < 1) {
        ClearWaveArray(m_slots.entries, m_slots.buffers);
        m_frames.clear();
        m_mode = mode;
        return;
    }
    // Every slot holds at least its float count (and its frames): a count beyond the bytes left is
    // refused before anything is allocated.
    const ULONGLONG perSlot = version >= kFramesStoredFrom ? 8 : 4;
    // From version 88 on, a count of 1000 needs at least 8000 bytes left. The product is 64 bits
    // wide and cannot overflow.
    if (static_cast<ULONGLONG>(count) * perSlot > ar.GetRemaining()) throw CArchiveException(CArchiveException::endOfFile);
    OwnedWaveList slots;
    std::vector<std::int32_t> frames;
    for (std::int32_t i = 0; i < count; ++i) {
        std::int32_t values = 0;
        ar >> values;
        SampleBuffer buffer = ReadStoredSamples(ar, values);
        slots.entries.push_back(buffer ? new MemData(buffer.get(), ByteLengthOf(values), mode) : nullptr);
        slots.buffers.push_back(buffer.release());
        // Worked out for records that do not store it: 1000 values in mode 2 give 500. A mode
        // below 1 gives 0, which avoids dividing by zero.
        std::int32_t slotFrames = mode >= 1 ? values / mode : 0;
        if (version >= kFramesStoredFrom) ar >> slotFrames;
        frames.push_back(slotFrames);
    }
    // A refused record leaves the slots as they were; the old ones leave with `slots`.
    slots.entries.swap(m_slots.entries);
    slots.buffers.swap(m_slots.buffers);
    m_frames = std::move(frames);
    m_mode = mode;
}

void CInstMemArraySetAt::SaveData(CArchive& ar) {
    // The order must match LoadData: mode, slot count, then samples and frame count for each slot.
    ar << m_mode << static_cast<std::int32_t>(SlotCount());
    for (std::size_t i = 0; i < SlotCount(); ++i) {
        const MemData* entry = m_slots.entries[i];
        // An empty slot is written too, with 0 values, so that the slots after it keep their
        // indices.
        WriteStoredSamples(ar, entry ? m_slots.buffers[i] : nullptr, entry ? entry->byteLength / 4 : 0);
        ar << m_frames[i];
    }
}
