/*
 * Puts a counter test in front of the shared wave-read body, so that a frame is fetched only on
 * some samples. Triggers and relinks both end in Update, which refreshes the Mem and recomputes
 * the mask that the running code tests.
 */
#include "stream/CInstStreamWaveReadHop.h"

#include <algorithm>

#include "core/CConnectorIn.h"
#include "stream/CInstStreamWaveRead.h"

namespace {
constexpr std::int32_t kMaxHop = 12;
}

CInstStreamWaveReadHop::CInstStreamWaveReadHop(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInstStreamMemAccess(typeId, synth, parent, x, y, "CInstStreamWaveReadHop",
                           "memrefin mem;float fZERO = 0;int iTmp;__const p_hop;"
                           "mov rax,p_hop;mov eax,[rax];test eax,ecx;jnz hop_skip;" +
                               CInstStreamWaveRead::ReadBody() + "hop_skip:") {
    // The code holds the member's address and loads the mask on each run, so a new hop takes
    // effect without assembling again.
    BindConstant("p_hop", &m_hopMask);
}

void CInstStreamWaveReadHop::L2R_TriggerId(TriggerId id, WORD index) { Update(id, index); }

void CInstStreamWaveReadHop::L2R_ReLink(TriggerId id, WORD index) { Update(id, index); }

void CInstStreamWaveReadHop::Update(TriggerId id, WORD index) {
    if (index != 0 && index != 2) return;
    RefreshMem(id);
    CConnectorIn* hop = InputAt(2);
    const std::int32_t h = std::clamp(hop ? hop->R2L_GetInt(id) : 0, 0, kMaxHop);
    // h = 3 gives mask 7, so counters 0, 8 and 16 read; h = 0 gives mask 0 and every sample reads.
    m_hopMask = (std::int32_t{1} << h) - 1;
}
