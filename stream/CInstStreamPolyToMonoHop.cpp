/*
 * Chooses the packed or folded hop text and turns input 1 into the mask that the code reads
 * through the bound address of m_hopMask. A new hop length therefore needs no new code.
 */
#include "stream/CInstStreamPolyToMonoHop.h"

#include <bit>

#include "core/CConnectorIn.h"
#include "core/ProcessGlobals.h"
#include "platform/win32/Sync.h"
#include "stream/PolyToMonoTexts.h"
#include "streamcode/CMonoSoundProcess.h"

using namespace PolyToMonoTexts;

CInstStreamPolyToMonoHop::CInstStreamPolyToMonoHop(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x,
                                                   WORD y)
    : CInstStreamPolyToMonoBase(typeId, synth, parent, x, y) {
    if (typeId == 1176) ObtainUnit("CInstStreamPolyToPackedMonoHop", kHopHead + kHopTail);
    else ObtainUnit("CInstStreamPolyToMonoHop", kHopHead + kSumFold + kHopTail);
    m_hopMask = 0;
    BindConstant("p_hopSamples", &m_hopMask);
}

std::int32_t CInstStreamPolyToMonoHop::HopMaskFor(std::int32_t length) {
    constexpr std::uint32_t kLongest = 4096;
    if (length < 1) return 0;
    if (length == 1) return 1;
    // Length 5 rounds up to 8 and gives mask 7; length 5000 rounds up to 8192, is capped at 4096
    // and gives 4095.
    const std::uint32_t hop = std::min(std::bit_ceil(static_cast<std::uint32_t>(length)), kLongest);
    return static_cast<std::int32_t>(hop - 1);
}

void CInstStreamPolyToMonoHop::L2R_TriggerId(TriggerId id, WORD index) {
    if (index != 1 || !GetSynth() || m_inputs.size() < 2) return;
    // The running code reads the mask, so it is changed under the audio lock.
    CSingleLock audio(&AudioMutex, true);
    m_hopMask = HopMaskFor(m_inputs[1]->R2L_GetInt(id));
}
