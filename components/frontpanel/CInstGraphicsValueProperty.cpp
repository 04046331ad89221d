/*
 * Frames the stored value of the derived classes: the property record comes first in the archive,
 * then the value, and loading must keep the order of saving. For an old record, nothing is read
 * and a flag defers the work to OnLoaded, which makes the value from the inputs.
 */
#include "components/frontpanel/CInstGraphicsValueProperty.h"

#include "core/CConnectorIn.h"
#include "platform/mfc/CArchive.h"

namespace {

constexpr std::int16_t kValueRecordVersion = 159;

}  // namespace

CInstGraphicsValueProperty::CInstGraphicsValueProperty(std::int16_t typeId, CSynth* synth, CInstCustom* parent,
                                                       WORD x, WORD y, UINT panelModule)
    : CInstProperty(typeId, synth, parent, x, y), m_panelModule(panelModule) {}

CInstGraphicsValueProperty::~CInstGraphicsValueProperty() = default;

void CInstGraphicsValueProperty::LoadData(CArchive& ar, std::int16_t version) {
    if (version < kValueRecordVersion) {
        m_recomputeAfterLoad = true;
        AddToAfterLoadList();
        return;
    }
    // Noted before the base class loads, so the handler can tell a link that was there already
    // from one made by this load.
    const bool hadLink = m_propertyLink != nullptr;
    CInstProperty::LoadData(ar, version);
    try {
        LoadValue(ar);
    } catch (...) {
        // Only a panel state new in this load is dropped; the error then goes on to the caller.
        if (!hadLink) DropPanelState();
        throw;
    }
}

void CInstGraphicsValueProperty::SaveData(CArchive& ar) {
    CInstProperty::SaveData(ar);
    SaveValue(ar);
}

void CInstGraphicsValueProperty::OnLoaded() {
    if (!m_recomputeAfterLoad) return;
    // Cleared first, so one old record causes one recompute.
    m_recomputeAfterLoad = false;
    Recompute(NextTriggerId());
}

void CInstGraphicsValueProperty::CreatePanelModule() { LoadPanelResource(m_panelModule); }

CString CInstGraphicsValueProperty::PulledString(CConnectorIn* input, TriggerId id) {
    return input ? input->R2L_GetString(id) : CString();
}
