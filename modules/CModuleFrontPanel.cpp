/*
 * Builds a chain of wireless input, panel GUI and wireless output for a module, joined by two
 * links, and switches it on and off without destroying the parts. SetOn and the two switch-off
 * methods share m_on and m_autoOff; the second flag tells a switch-off made for a user GUI from a
 * chosen one.
 */
#include "modules/CModuleFrontPanel.h"

#include "catalogue/ConnectorTypes.h"
#include "core/CLink.h"
#include "modules/AutomaticPanelParts.h"
#include "modules/CInstCustom.h"
#include "modules/CInstModuleGui.h"
#include "modules/CInstWirelessIn.h"
#include "modules/CInstWirelessOut.h"
#include "platform/mfc/CArchive.h"

using automatic_panel::KeepOffModuleList;

CModuleFrontPanel::CModuleFrontPanel(CInstCustom* module, bool on) : m_on(on ? 1 : 0), m_module(module) {
    CSynth* synth = module->GetSynth();
    // Registers at once; the module does not hold this panel yet, so its own GUI never switches it off.
    m_gui = std::make_unique<CInstModuleGui>(CInstModuleGui::kFrontPanelTypeId, synth, module, 0, 0, true);
    m_gui->m_mouseMovesDefault = 1;
    m_wirelessIn = std::make_unique<CInstWirelessIn>(CInstWirelessIn::kTypeId, synth, module, 0, 0);
    m_wirelessOut = std::make_unique<CInstWirelessOut>(CInstWirelessOut::kTypeId, synth, module, 0, 0);
    m_linkIn = automatic_panel::MakePartLink(*module, *m_wirelessIn, *m_gui);
    m_linkOut = automatic_panel::MakePartLink(*module, *m_gui, *m_wirelessOut);
    // Both wireless ends are fixed to View, which gives the output flags 1.
    m_wirelessOut->SetInputType(0, connector_types::kView);
    m_wirelessIn->SetOutputType(0, connector_types::kView);
}

CModuleFrontPanel::~CModuleFrontPanel() {
    // The links are disconnected while the parts at their ends still exist, and freed last.
    automatic_panel::DisconnectQuietly(m_linkIn.get());
    automatic_panel::DisconnectQuietly(m_linkOut.get());
    m_gui.reset();
    m_wirelessIn.reset();
    m_wirelessOut.reset();
    m_linkIn.reset();
    m_linkOut.reset();
}

void CModuleFrontPanel::SetOn(bool on) {
    // Asking for the present state still clears m_autoOff, so an automatic switch-off then counts
    // as a chosen one.
    if ((on ? 1 : 0) == m_on) {
        m_autoOff = 0;
        return;
    }
    if (!on) {
        SwitchOff();
        return;
    }
    m_gui->ReattachLinks();
    m_wirelessIn->ReattachLinks();
    m_wirelessOut->ReattachLinks();
    m_linkIn->Reattach();
    m_linkOut->Reattach();
    KeepOffModuleList(*m_module, m_linkIn.get());
    KeepOffModuleList(*m_module, m_linkOut.get());
    m_on = 1;
    m_autoOff = 0;
}

void CModuleFrontPanel::SwitchOff() {
    m_gui->DetachLinks();
    m_wirelessIn->DetachLinks();
    m_wirelessOut->DetachLinks();
    m_linkIn->Disconnect(true);
    m_linkOut->Disconnect(true);
    m_on = 0;
    m_autoOff = 0;
}

void CModuleFrontPanel::SwitchOffForUserGui() {
    // A panel that is already off keeps its m_autoOff, so a chosen switch-off is not turned into
    // an automatic one.
    if (!m_on) return;
    SwitchOff();
    m_autoOff = 1;
}

void CModuleFrontPanel::Load(CArchive& ar, std::int16_t version) {
    m_gui->LoadData(ar, version);
    // Save writes all three parts in this order. A version 60 record ends after the GUI, and one
    // of version 61 to 100 after the order.
    if (version >= 61) {
        std::int16_t order = 0;
        ar >> order;
        m_wirelessIn->SetOrder(order);
    }
    if (version >= 101) m_wirelessOut->LoadData(ar, version);
}

void CModuleFrontPanel::Save(CArchive& ar) {
    m_gui->SaveData(ar);
    ar << m_wirelessIn->GetOrder();
    m_wirelessOut->SaveData(ar);
}
