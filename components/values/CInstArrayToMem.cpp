#include "components/values/CInstFloatArrayToFloatMem.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"

CInstFloatArrayToFloatMem::CInstFloatArrayToFloatMem(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x,
                                                     WORD y)
    : CInst(typeId, synth, parent, x, y) {
    AddToAfterLoadList();
}

CInstFloatArrayToFloatMem::~CInstFloatArrayToFloatMem() { m_mem.reset(); }

void CInstFloatArrayToFloatMem::L2R_TriggerId(TriggerId id, WORD) {
    CConnectorIn* input = InputAt(0);
    const std::vector<float>* array = input ? input->R2L_GetFloatArray(id) : nullptr;
    SampleBuffer buffer;
    std::unique_ptr<MemData> mem;
    if (array && !array->empty() && array->size() <= static_cast<std::size_t>(INT32_MAX / 4)) {
        buffer.reset(AllocateSampleBuffer(array->size()));
        if (buffer) {
            std::copy(array->begin(), array->end(), buffer.get());
            mem = std::make_unique<MemData>(buffer.get(), static_cast<std::int32_t>(array->size() * 4), 1);
        }
    }
    // Consumers pulling during the send see the new value; holders of the old one are told after it.
    SampleBuffer oldBuffer = std::exchange(m_buffer, std::move(buffer));
    std::unique_ptr<MemData> oldMem = std::exchange(m_mem, std::move(mem));
    TriggerId refreshed = id;
    RefreshTriggerId(refreshed);
    if (CConnectorOut* output = OutputAt(0)) output->Send(refreshed);
    oldMem.reset();
    oldBuffer.reset();
}

MemData* CInstFloatArrayToFloatMem::R2L_GetMem(TriggerId, WORD) { return m_mem.get(); }

void CInstFloatArrayToFloatMem::OnLoaded() {
    CInst::OnLoaded();
    L2R_TriggerId(NextTriggerId(), 0);
}
