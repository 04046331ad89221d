/*
 * Builds a GUI, a wireless View output and the link between them, and keeps all three alive while
 * the panel is off. Switching only detaches and reattaches them, so Load and Save work in either
 * state. The m_on and m_autoOff marks are not in the record that Load and Save handle.
 */
#include "modules/CModulePropertiesPanel.h"

#include "catalogue/ConnectorTypes.h"
#include "core/CLink.h"
#include "modules/AutomaticPanelParts.h"
#include "modules/CInstCustom.h"
#include "modules/CInstModuleGui.h"
#include "modules/CInstWirelessOut.h"
#include "platform/mfc/CArchive.h"

CModulePropertiesPanel::CModulePropertiesPanel(CInstCustom* module, bool on) : m_on(on ? 1 : 0), m_module(module) {
    CSynth* synth = module->GetSynth();
    m_gui = std::make_unique<CInstModuleGui>(CInstModuleGui::kPropertiesPanelTypeId, synth, module, 0, 0, true);
    m_gui->m_mouseMovesDefault = 1;
    m_wirelessOut = std::make_unique<CInstWirelessOut>(CInstWirelessOut::kTypeId, synth, module, 0, 0);
    m_link = automatic_panel::MakePartLink(*module, *m_gui, *m_wirelessOut);
    m_wirelessOut->SetInputType(0, connector_types::kView);
    m_wirelessOut->SetLabel("Properties");
}

CModulePropertiesPanel::~CModulePropertiesPanel() {
    // The link is disconnected while both of its ends still exist; only then are the parts freed,
    // the link object last.
    automatic_panel::DisconnectQuietly(m_link.get());
    m_gui.reset();
    m_wirelessOut.reset();
    m_link.reset();
}

void CModulePropertiesPanel::SetOn(bool on) {
    if ((on ? 1 : 0) == m_on) {
        m_autoOff = 0;
        return;
    }
    if (!on) {
        SwitchOff();
        return;
    }
    m_gui->ReattachLinks();
    m_wirelessOut->ReattachLinks();
    m_link->Reattach();
    // Reattached, the link must still stay out of the module's own link list.
    automatic_panel::KeepOffModuleList(*m_module, m_link.get());
    m_on = 1;
    m_autoOff = 0;
}

void CModulePropertiesPanel::SwitchOff() {
    m_gui->DetachLinks();
    m_wirelessOut->DetachLinks();
    m_link->Disconnect(true);
    m_on = 0;
    m_autoOff = 0;
}

void CModulePropertiesPanel::SwitchOffForUserGui() {
    if (!m_on) return;
    SwitchOff();
    // Set after SwitchOff, which clears the mark. A panel that was already off returns earlier and
    // gets no mark.
    m_autoOff = 1;
}

void CModulePropertiesPanel::Load(CArchive& ar, std::int16_t version) {
    m_gui->LoadData(ar, version);
    // With an older record the output keeps the View type and the label set in the constructor.
    if (version >= 101) m_wirelessOut->LoadData(ar, version);
}

void CModulePropertiesPanel::Save(CArchive& ar) {
    m_gui->SaveData(ar);
    m_wirelessOut->SaveData(ar);
}
