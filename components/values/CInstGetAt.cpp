#include "components/values/CInstFloatGetAt.h"

#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "platform/mfc/CArchive.h"

namespace {

constexpr std::int16_t kValueStoredFrom = 94;

}  // namespace

CInstFloatGetAt::CInstFloatGetAt(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInst(typeId, synth, parent, x, y) {
    AddToAfterLoadList();
}

void CInstFloatGetAt::L2R_TriggerId(TriggerId id, WORD index) {
    TriggerId refreshed = id;
    RefreshTriggerId(refreshed);
    if (index != 2) return;
    Take();
    for (int output : {0, 1})
        if (CConnectorOut* connector = OutputAt(output)) connector->Send(refreshed);
}

void CInstFloatGetAt::Take() {
    CConnectorIn* arrayInput = InputAt(0);
    CConnectorIn* indexInput = InputAt(1);
    const std::vector<float>* array = arrayInput ? arrayInput->R2L_GetFloatArray(NextTriggerId()) : nullptr;
    const std::int32_t at = indexInput ? indexInput->R2L_GetInt(NextTriggerId()) : 0;
    m_value = array && at >= 0 && static_cast<std::size_t>(at) < array->size() ? (*array)[static_cast<std::size_t>(at)]
                                                                                 : 0.0f;
}

float CInstFloatGetAt::R2L_GetFloat(TriggerId, WORD) { return m_value; }

void CInstFloatGetAt::OnLoaded() {
    CInst::OnLoaded();
    if (!m_takeAfterLoad) return;
    m_takeAfterLoad = false;
    Take();
}

void CInstFloatGetAt::LoadData(CArchive& ar, std::int16_t version) {
    m_takeAfterLoad = version < kValueStoredFrom;
    if (!m_takeAfterLoad) ar >> m_value;
}

void CInstFloatGetAt::SaveData(CArchive& ar) { ar << m_value; }
