/*
 * Turns the Mem pulled from the attached input into a block and copies it to the data area in one
 * piece. The block has no lanes of its own, so lane 0 carries all of it and WriteData simply
 * forwards to that lane. The two frame helpers also serve CVarMemArrayRef, which keeps both kinds
 * of reference to the same limits.
 */
#include "asm/CVarMemRef.h"

#include <cmath>
#include <cstring>

#include "asm/CodeInputPulls.h"
#include "asm/MemData.h"
#include "platform/mfc/CArchive.h"

std::int64_t MemFrameCount(const MemData& mem) {
    if (mem.byteLength <= 0) return 0;
    // The shift drops an incomplete last frame: 12 bytes with two channels count as one frame.
    return mem.channels > 1 ? mem.byteLength >> 3 : mem.byteLength >> 2;
}

float MemLastFrameIndex(std::int64_t frames) {
    const auto last = static_cast<float>(frames - 1);
    // Above 2^24 a float cannot hold every integer. For 16777220 frames the last index 16777219
    // rounds up to 16777220, and the step towards zero gives 16777218.
    return static_cast<std::int64_t>(last) > frames - 1 ? std::nextafter(last, 0.0f) : last;
}

CVarMemRef::CVarMemRef(CompiledCodeUnit* owner, const CString& name) : CVar(owner, name, CVarKindMemRef) {}

CVarMemRef::CVarMemRef(CompiledCodeUnit* owner, const CString& name, CVarKind kind) : CVar(owner, name, kind) {}

void CVarMemRef::WriteLane(TriggerId id, std::uint8_t* const& dataArea, int lane) {
    if (lane != 0) return;
    MemRefBlock block{};
    CConnectorBase* connector = GetConnector();
    MemData* mem = PullCodeInputMem(connector, id);
    const std::int64_t frames = mem && mem->data ? MemFrameCount(*mem) : 0;
    if (frames > 0) {
        block.addr = reinterpret_cast<std::uintptr_t>(mem->data);
        block.bytes = mem->byteLength;
        block.nrfloats = static_cast<std::uint64_t>(block.bytes) >> 2;
        block.channels = mem->channels;
        const float limit = MemLastFrameIndex(frames);
        for (float& value : block.limit) value = limit;
    }
    std::memcpy(DataStart(dataArea), &block, sizeof(block));
}

void CVarMemRef::WriteData(TriggerId id, std::uint8_t* const& dataArea) { WriteLane(id, dataArea, 0); }

void CVarMemRef::Save(CArchive& ar) {
    SaveKindAndName(ar);
    ar << static_cast<int>(GetDataOffset());
    SaveReferences(ar);
    ar << static_cast<int>(m_inputIndex);
}

// The fields come back in the order Save wrote them, starting at the name because the kind is
// consumed before this call.
void CVarMemRef::Load(CArchive& ar, int version) {
    LoadName(ar);
    int offset = 0;
    ar >> offset;
    SetDataOffset(offset);
    LoadReferences(ar, version);
    int index = -1;
    ar >> index;
    m_inputIndex = index;
}

std::unique_ptr<CVar> CVarMemRef::Clone(CompiledCodeUnit* target) const {
    auto clone = std::make_unique<CVarMemRef>(target, GetName());
    clone->SetDataOffset(GetDataOffset());
    CopyReferencesTo(*clone);
    return clone;
}

CString CVarMemRef::GetText() const { return GetName() + "\r\n" + GetReferencesText(); }
