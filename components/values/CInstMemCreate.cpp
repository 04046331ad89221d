/*
 * Keeps one block of memory and its record in m_mem, which triggers replace and a pull hands out.
 * Create and free both end in Publish, which gives the swap the send as a callback; the stereo
 * input swaps only the record. Loading fills m_mem without sending, and OnLoaded sends once
 * afterwards.
 */
#include "components/values/CInstMemCreate.h"

#include "components/values/ConnectorValues.h"
#include "platform/mfc/CArchive.h"
#include "platform/mfc/CException.h"

namespace {

// Below this version the bytes follow the length directly, and LoadData keeps one channel.
constexpr std::int16_t kChannelsStoredFrom = 106;

std::int32_t ChannelsOf(bool stereo) { return stereo ? 2 : 1; }

}  // namespace

CInstMemCreate::CInstMemCreate(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInst(typeId, synth, parent, x, y) {
    AddToAfterLoadList();
}

void CInstMemCreate::L2R_TriggerId(TriggerId id, WORD index) {
    switch (index) {
        case kCreate: {
            const std::int32_t size = PullInt(InputAt(kSize), NextTriggerId());
            // A refused size returns before Publish, so the current memory stays and nothing is
            // sent.
            if (!m_countLimit.Allows(size, "Mem create", "size in bytes", kMaxInputBytes)) return;
            SampleBuffer buffer;
            std::unique_ptr<MemData> mem;
            // A size of 0 or less, or a failed allocation, leaves both pointers null, and Publish
            // then replaces the old memory with nothing.
            if (size > 0) {
                const std::int32_t channels = ChannelsOf(PullBoolean(InputAt(kStereo), id));
                buffer = AllocateMemBytes(size);
                if (buffer) mem = std::make_unique<MemData>(buffer.get(), size, channels);
            }
            Publish(std::move(buffer), std::move(mem), id);
            return;
        }
        case kFree:
            Publish(nullptr, nullptr, id);
            return;
        case kStereo: {
            const MemData* current = m_mem.Get();
            if (!current) return;
            const std::int32_t channels = ChannelsOf(PullBoolean(InputAt(kStereo), id));
            // Points at the same bytes with the same length, so the samples survive: 800 bytes
            // stay 800 bytes, read as 200 mono or 100 stereo frames.
            auto mem = std::make_unique<MemData>(current->data, current->byteLength, channels);
            TriggerId refreshed = id;
            RefreshTriggerId(refreshed);
            m_mem.ReplaceRecord(std::move(mem), [&] { SendOn(OutputAt(0), refreshed); });
            return;
        }
        default:
            return;
    }
}

void CInstMemCreate::Publish(SampleBuffer buffer, std::unique_ptr<MemData> mem, TriggerId id) {
    TriggerId refreshed = id;
    RefreshTriggerId(refreshed);
    m_mem.Replace(std::move(buffer), std::move(mem), [&] { SendOn(OutputAt(0), refreshed); });
}

MemData* CInstMemCreate::R2L_GetMem(TriggerId, WORD) { return m_mem.Get(); }

void CInstMemCreate::OnLoaded() {
    CInst::OnLoaded();
    SendOn(OutputAt(0), NextTriggerId());
}

void CInstMemCreate::LoadData(CArchive& ar, std::int16_t version) {
    std::int32_t length = 0;
    ar >> length;
    // Must come before the casts below, which would turn a negative length into a huge unsigned
    // one.
    if (length < 0) throw CArchiveException(CArchiveException::badSchema);
    // SaveData writes a lone 0 when there is no memory, so nothing more may be read here, not even
    // a channel count.
    if (length == 0) {
        m_mem.Set(nullptr, nullptr);
        return;
    }
    std::int32_t channels = 1;
    if (version >= kChannelsStoredFrom) ar >> channels;
    // The length comes from the file: checked against what is left before anything is allocated.
    if (static_cast<ULONGLONG>(length) > ar.GetRemaining()) throw CArchiveException(CArchiveException::endOfFile);
    SampleBuffer buffer = AllocateMemBytes(length);
    if (!buffer) throw CArchiveException(CArchiveException::genericException);
    ar.ReadExact(buffer.get(), static_cast<std::size_t>(length));
    // The record has to take the pointer while buffer still owns the memory, before the move.
    auto mem = std::make_unique<MemData>(buffer.get(), length, channels);
    m_mem.Set(std::move(buffer), std::move(mem));
}

void CInstMemCreate::SaveData(CArchive& ar) {
    const MemData* mem = m_mem.Get();
    if (!mem) {
        ar << std::int32_t{0};
        return;
    }
    ar << mem->byteLength << mem->channels;
    ar.Write(mem->data, static_cast<UINT>(mem->byteLength));
}
