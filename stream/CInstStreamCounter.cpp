/*
 * Counts samples in generated code that shares two things with the component through bound
 * addresses: a reset number it reads and a block a mono process writes its count to. A trigger
 * clears the block and raises the number. Building new data copies both back into the process,
 * which is how a count survives a rebuild.
 */
#include "stream/CInstStreamCounter.h"

#include <cstring>

#include "asm/CVar.h"
#include "asm/CompiledCodeUnit.h"
#include "streamcode/CMonoSoundProcess.h"

namespace {

static_assert(sizeof(std::atomic<std::int32_t>) == 4 && std::atomic<std::int32_t>::is_always_lock_free,
              "generated code reads the reset number as a plain int32");

// Lanes whose "seen" differs from the reset number start again at 0; only a mono process writes
// the count back to the component.
const char* kFloatText =
    "float count=0;float f_increment=1;int seen=0;__const p_resets;__const p_counter;"
    "mov rax,p_resets;movss xmm1,[rax];shufps xmm1,xmm1,0;movaps xmm0,seen;pcmpeqd xmm0,xmm1;movaps seen,xmm1;"
    "andps xmm0,count;movaps out0,xmm0;addps xmm0,f_increment;movaps count,xmm0;"
    "mov eax,_IS_POLY_PROCESS;test eax,eax;jne poly;mov rax,p_counter;movups [rax],xmm0;poly:";

}  // namespace

CInstStreamCounter::CInstStreamCounter(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInstStreamCounter(typeId, synth, parent, x, y, 16, "CInstStreamCounter", kFloatText) {}

CInstStreamCounter::CInstStreamCounter(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y,
                                       std::size_t laneBytes, const char* key, const std::string& text)
    : CInstStreamBase(typeId, synth, parent, x, y), m_blockBytes(laneBytes) {
    if (ObtainCode(key, text)) {
        // The code reads through these addresses on each sample, so both members must outlive its
        // last run.
        BindConstant("p_resets", &m_resets);
        BindConstant("p_counter", m_block.data());
    }
}

void CInstStreamCounter::L2R_TriggerId(TriggerId, WORD index) {
    if (index != 0) return;
    std::memset(m_block.data(), 0, m_block.size());
    // With seen at 4 and the number now 5, the lane mask is zero: the next sample sends 0, stores
    // count 1 and sets seen to 5, so the sample after it sends 1.
    m_resets.fetch_add(1);
}

void CInstStreamCounter::R2L_InitData(TriggerId passId, CMonoSoundProcess* process, WORD index) {
    CInstStreamBase::R2L_InitData(passId, process, index);
    CompiledCodeUnit* unit = GetCodeUnit();
    std::uint8_t* area = process ? process->GetDataArea() : nullptr;
    if (!unit || !area) return;
    const CVar* count = unit->FindVariable("count");
    const CVar* seen = unit->FindVariable("seen");
    if (!count || !seen) return;
    // This follows the base call, so it replaces whatever that put in count.
    std::memcpy(area + count->GetDataOffset(), m_block.data(), m_blockBytes);
    const std::int32_t resets = m_resets.load();
    // The seen lanes must equal the current reset number, or the first sample would take the
    // restored count for a stale one. With the number at 3 and seen left at 0, counting would
    // start again at 0.
    for (int lane = 0; lane < 4; ++lane) std::memcpy(area + seen->GetDataOffset() + 4 * lane, &resets, 4);
}
