/*
 * Keeps four lists of equal length: the Mem entries, the sample buffers they are built on, the
 * sample rates and the frame counts. Triggers resize the list, load or clear one slot, clear all
 * slots or convert all of them between mono and stereo. Consumers pull the lists by pointer, so an
 * operation changes the members first, then sends on the outputs, and lets the replaced memory go
 * only when it returns. Loading and saving go through the archive in matching order.
 */
#include "components/midiaudio/CInstWaveFileArray.h"

#include <algorithm>
#include <memory>

#include "components/midiaudio/CAbstractAudioFileReader.h"
#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "core/CParsePath.h"
#include "platform/mfc/CArchive.h"
#include "platform/mfc/CException.h"

namespace {
enum Input {
    kSizeIn = 0,
    kSetSizeIn = 1,
    kClearOneIn = 2,
    kIndexIn = 3,
    kPathIn = 4,
    kLoadIn = 5,
    kMonoIn = 6,
    kClearAllIn = 7,
    kOmitSamplesIn = 8
};
}  // namespace

CInstWaveFileArray::CInstWaveFileArray(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInst(typeId, synth, parent, x, y) {
    AddToAfterLoadList();
}

CInstWaveFileArray::~CInstWaveFileArray() = default;

bool CInstWaveFileArray::TriggersOnLinkChange(WORD) { return false; }

std::int32_t CInstWaveFileArray::R2L_GetInt(TriggerId, WORD index) { return index == 3 ? m_mode : 0; }

std::vector<std::int32_t>* CInstWaveFileArray::R2L_GetIntArray(TriggerId, WORD index) {
    if (index == 1) return &m_sampleRates;
    if (index == 2) return &m_frameCounts;
    return nullptr;
}

// Hands out the member itself, not a copy, so the consumer sees later changes in place, and the
// pointers in it are valid only until their slot is replaced.
std::vector<MemData*>* CInstWaveFileArray::R2L_GetMemArray(TriggerId, WORD) { return &m_list.entries; }

// Size, index, path and the omit switch are only read when an operation needs them; a trigger on
// one of those inputs does nothing here.
void CInstWaveFileArray::L2R_TriggerId(TriggerId id, WORD index) {
    switch (index) {
    case kSetSizeIn: SetSize(id); break;
    case kClearOneIn: ClearEntry(id); break;
    case kLoadIn: LoadEntry(id); break;
    case kMonoIn: {
        CConnectorIn* mono = InputAt(kMonoIn);
        const bool wantMono = mono && mono->R2L_GetBoolean(id);
        // Converts only when the wanted mode differs from the present one, so a repeated trigger
        // with the same value costs nothing. An unlinked input counts as false and asks for
        // stereo.
        if (wantMono && m_mode == 2) ConvertList(id, 1);
        else if (!wantMono && m_mode == 1) ConvertList(id, 2);
        break;
    }
    case kClearAllIn: ClearAll(id); break;
    default: break;
    }
}

void CInstWaveFileArray::SendLists(TriggerId id) {
    if (CConnectorOut* output = OutputAt(1)) output->Send(id);
    if (CConnectorOut* output = OutputAt(2)) output->Send(id);
}

void CInstWaveFileArray::SetSize(TriggerId id) {
    CConnectorIn* sizeInput = InputAt(kSizeIn);
    const std::int32_t asked = sizeInput ? sizeInput->R2L_GetInt(id) : 0;
    // A refused size leaves the list as it was and sends nothing.
    if (!m_countLimit.Allows(asked, "Wave file array", "size", kMaxInputSlots)) return;
    // A negative size is taken as 0 and empties the list.
    const std::size_t size = static_cast<std::size_t>(std::max(0, asked));
    const std::size_t current = GetSize();
    if (size == current) return;
    // Growing lengthens all four lists before the sends; shrinking cuts the rates and frame counts
    // only after the entries were sent, and frees the removed entries last.
    OwnedWaveList removed;
    if (size > current) {
        m_list.entries.resize(size, nullptr);
        m_list.buffers.resize(size, nullptr);
        m_sampleRates.resize(size, 0);
        m_frameCounts.resize(size, 0);
    } else {
        // The tail is copied to removed before the lists are cut, which hands over ownership:
        // resizing a vector of raw pointers frees nothing by itself.
        removed.entries.assign(m_list.entries.begin() + static_cast<std::ptrdiff_t>(size), m_list.entries.end());
        removed.buffers.assign(m_list.buffers.begin() + static_cast<std::ptrdiff_t>(size), m_list.buffers.end());
        m_list.entries.resize(size);
        m_list.buffers.resize(size);
    }
    if (CConnectorOut* output = OutputAt(0)) output->Send(NextTriggerId());
    // Changes nothing after growing, since both lists already have the new length.
    m_sampleRates.resize(size, 0);
    m_frameCounts.resize(size, 0);
    SendLists(id);
}

void CInstWaveFileArray::ClearEntry(TriggerId id) {
    CConnectorIn* indexInput = InputAt(kIndexIn);
    const std::int32_t i = indexInput ? indexInput->R2L_GetInt(id) : -1;
    // With no index link i is -1, so the clear is dropped here, as it is for an index at or past
    // the end.
    if (i < 0 || static_cast<std::size_t>(i) >= GetSize()) return;
    // These two owners keep the old entry and its samples alive through the sends below, while a
    // consumer may still hold the pointer.
    std::unique_ptr<MemData> oldEntry(m_list.entries[i]);
    SampleBuffer oldBuffer(m_list.buffers[i]);
    m_list.entries[i] = nullptr;
    m_list.buffers[i] = nullptr;
    if (CConnectorOut* output = OutputAt(0)) output->Send(NextTriggerId());
    m_sampleRates[i] = 0;
    m_frameCounts[i] = 0;
    SendLists(id);
}

// Reads and converts the file completely before it touches the slot, so a path that cannot be
// opened, a file without samples or a failed conversion leaves the old entry in place.
void CInstWaveFileArray::LoadEntry(TriggerId id) {
    CConnectorIn* pathInput = InputAt(kPathIn);
    CConnectorIn* indexInput = InputAt(kIndexIn);
    const CString text = pathInput ? pathInput->R2L_GetString(id) : CString();
    const std::int32_t i = indexInput ? indexInput->R2L_GetInt(id) : -1;
    if (i < 0 || static_cast<std::size_t>(i) >= GetSize()) return;
    std::unique_ptr<AudioFile::CAbstractAudioFileReader> reader =
        CreateAudioFileReader(ResolveSchematicPath(GetSynth(), text));
    if (!reader) return;
    WaveFileSamples samples = ReadWholeFile(*reader);
    if (!samples.buffer || !ConvertToChannelMode(samples, m_mode) || samples.valueCount == 0) return;
    // Built while samples still owns the buffer, so nothing leaks if the allocation throws. The
    // releases below then hand both parts to the lists.
    auto entry = std::make_unique<MemData>(samples.buffer.get(), ByteLengthOf(samples.valueCount), m_mode);
    std::unique_ptr<MemData> oldEntry(m_list.entries[i]);
    SampleBuffer oldBuffer(m_list.buffers[i]);
    m_list.entries[i] = entry.release();
    m_list.buffers[i] = samples.buffer.release();
    m_sampleRates[i] = samples.sampleRate;
    // The value count covers all channels: 88200 values in mode 2 are 44100 frames.
    m_frameCounts[i] = samples.valueCount / m_mode;
    if (CConnectorOut* output = OutputAt(0)) output->Send(id);
    SendLists(id);
}

void CInstWaveFileArray::ClearAll(TriggerId id) {
    // Takes over the old pointers and frees them after the sends. The number of slots stays the
    // same; only their contents go.
    OwnedWaveList removed;
    removed.entries.swap(m_list.entries);
    removed.buffers.swap(m_list.buffers);
    m_list.entries.assign(removed.entries.size(), nullptr);
    m_list.buffers.assign(removed.buffers.size(), nullptr);
    std::fill(m_sampleRates.begin(), m_sampleRates.end(), 0);
    std::fill(m_frameCounts.begin(), m_frameCounts.end(), 0);
    if (CConnectorOut* output = OutputAt(0)) output->Send(NextTriggerId());
    SendLists(id);
}

// Builds a complete second list and swaps it in at the end, so a failure halfway returns with the
// old list and mode untouched. Rates and frame counts are left alone, which is why only the
// entries and the mode are sent.
void CInstWaveFileArray::ConvertList(TriggerId id, std::int32_t mode) {
    OwnedWaveList converted;
    converted.entries.assign(GetSize(), nullptr);
    converted.buffers.assign(GetSize(), nullptr);
    for (std::size_t i = 0; i < GetSize(); ++i) {
        const MemData* entry = m_list.entries[i];
        // An empty slot stays null in the converted list, so indexes keep their meaning.
        if (!entry || !entry->data) continue;
        // The entry's bytes hold frames of the old mode.
        WaveFileSamples samples;
        samples.channels = m_mode;
        // Each value is a 4-byte float, so 8000 bytes are 2000 values, or 1000 stereo frames.
        samples.valueCount = entry->byteLength / 4;
        // Conversion works on a copy because the list must keep its own samples until every slot
        // has succeeded.
        SampleBuffer copy(AllocateSampleBuffer(static_cast<std::size_t>(samples.valueCount)));
        if (samples.valueCount > 0 && !copy) return;
        std::copy(entry->data, entry->data + samples.valueCount, copy.get());
        samples.buffer = std::move(copy);
        if (!ConvertToChannelMode(samples, mode)) return;
        if (samples.valueCount == 0) continue;
        converted.entries[i] = new MemData(samples.buffer.get(), ByteLengthOf(samples.valueCount), mode);
        converted.buffers[i] = samples.buffer.release();
    }
    // After the swap converted holds the old entries and buffers, and frees them once both sends
    // are done.
    converted.entries.swap(m_list.entries);
    converted.buffers.swap(m_list.buffers);
    m_mode = mode;
    if (CConnectorOut* output = OutputAt(0)) output->Send(id);
    if (CConnectorOut* output = OutputAt(3)) output->Send(id);
}

void CInstWaveFileArray::OnLoaded() {
    CInst::OnLoaded();
    if (CConnectorOut* output = OutputAt(0)) output->Send(NextTriggerId());
}

void CInstWaveFileArray::LoadData(CArchive& ar, std::int16_t version) {
    ClearWaveArray(m_list.entries, m_list.buffers);
    m_sampleRates.clear();
    m_frameCounts.clear();
    std::int32_t mode = 2;
    // Data from before version 85 carries no mode and is taken as stereo.
    if (version >= 85) ar >> mode;
    std::int32_t count = 0;
    ar >> count;
    // The least an entry can take up: 4 bytes for its value count and, from version 88, 8 more for
    // rate and frame count.
    const ULONGLONG perEntry = version >= 88 ? 12 : 4;
    if (count < 0) throw CArchiveException(CArchiveException::badSchema);
    // Checked before anything is reserved, so a damaged count cannot ask for huge memory: 1000
    // entries at version 88 need at least 12000 bytes still in the archive.
    if (ULONGLONG(count) * perEntry > ar.GetRemaining()) throw CArchiveException(CArchiveException::endOfFile);
    // Filled as a local so that an exception while reading frees what was read so far and leaves
    // the member lists empty but equal in length.
    OwnedWaveList list;
    std::vector<std::int32_t> rates, frames;
    list.entries.reserve(static_cast<std::size_t>(count));
    list.buffers.reserve(static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i) {
        std::int32_t values = 0;
        ar >> values;
        SampleBuffer buffer = ReadStoredSamples(ar, values);
        list.entries.push_back(buffer ? new MemData(buffer.get(), ByteLengthOf(values), mode) : nullptr);
        list.buffers.push_back(buffer.release());
        // Older data has no stored frame count, so it is worked out: 2000 values in mode 2 give
        // 1000 frames. The rate stays 0. The test on mode avoids a division by zero.
        std::int32_t rate = 0, frameCount = mode >= 1 ? values / mode : 0;
        if (version >= 88) ar >> rate >> frameCount;
        rates.push_back(rate);
        frames.push_back(frameCount);
    }
    list.entries.swap(m_list.entries);
    list.buffers.swap(m_list.buffers);
    m_sampleRates = std::move(rates);
    m_frameCounts = std::move(frames);
    m_mode = mode;
}

// Writes the layout that LoadData reads from version 88 on: mode, entry count, then samples, rate
// and frame count for each entry. The order must match on both sides.
void CInstWaveFileArray::SaveData(CArchive& ar) {
    CConnectorIn* omitInput = InputAt(kOmitSamplesIn);
    const bool omitSamples = omitInput && omitInput->R2L_GetBoolean(NextTriggerId());
    ar << m_mode << static_cast<std::int32_t>(GetSize());
    for (std::size_t i = 0; i < GetSize(); ++i) {
        const MemData* entry = m_list.entries[i];
        // With samples omitted each entry is still written, with zeros, so the list keeps its
        // length after loading.
        const float* values = omitSamples || !entry ? nullptr : m_list.buffers[i];
        WriteStoredSamples(ar, values, values ? entry->byteLength / 4 : 0);
        ar << (omitSamples ? 0 : m_sampleRates[i]) << (omitSamples ? 0 : m_frameCounts[i]);
    }
}
