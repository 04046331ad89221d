/*
 * Turns the array on input 0 into a Mem value on output 0. Each trigger pulls the array, copies it
 * into a new buffer and hands buffer and record together to m_mem, from which pulls are answered.
 * An empty, unlinked or too long array, or a failed allocation, replaces the old value with none,
 * and the output is still given its send.
 */
#include "components/values/CInstArrayToMem.h"

#include <bit>

#include "components/values/ArrayElement.h"
#include "core/CConnectorOut.h"

template <typename Element, typename Stored>
CInstArrayToMem<Element, Stored>::CInstArrayToMem(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x,
                                                  WORD y)
    : CInst(typeId, synth, parent, x, y) {
    AddToAfterLoadList();
}

template <typename Element, typename Stored>
void CInstArrayToMem<Element, Stored>::L2R_TriggerId(TriggerId id, WORD) {
    const std::vector<Element>* array = ArrayElement<Element>::PullArray(InputAt(0), id);
    SampleBuffer buffer;
    std::unique_ptr<MemData> mem;
    if (array && !array->empty() && array->size() <= static_cast<std::size_t>(INT32_MAX / 4)) {
        buffer.reset(AllocateSampleBuffer(array->size()));
        if (buffer) {
            // The buffer is typed float but may carry integer bits: integer 1 becomes 1.0f when
            // Stored is float, and the bit pattern 0x00000001 when it is an integer.
            for (std::size_t i = 0; i < array->size(); ++i)
                buffer[i] = std::bit_cast<float>(static_cast<Stored>((*array)[i]));
            mem = std::make_unique<MemData>(buffer.get(), static_cast<std::int32_t>(array->size() * 4), 1);
        }
    }
    TriggerId refreshed = id;
    RefreshTriggerId(refreshed);
    m_mem.Replace(std::move(buffer), std::move(mem), [&] {
        if (CConnectorOut* output = OutputAt(0)) output->Send(refreshed);
    });
}

template <typename Element, typename Stored>
MemData* CInstArrayToMem<Element, Stored>::R2L_GetMem(TriggerId, WORD) {
    return m_mem.Get();
}

template <typename Element, typename Stored>
void CInstArrayToMem<Element, Stored>::OnLoaded() {
    CInst::OnLoaded();
    L2R_TriggerId(NextTriggerId(), 0);
}

// The template bodies live in this source file, so each further pairing needs its own line here to
// link.
template class CInstArrayToMem<float, float>;
template class CInstArrayToMem<std::int32_t, float>;
template class CInstArrayToMem<std::int32_t, std::int32_t>;
