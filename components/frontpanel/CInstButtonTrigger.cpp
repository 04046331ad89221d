/*
 * Turns two kinds of press into a trigger on output 0: a mouse click, which gets a fresh id, and a
 * panel change, which keeps the panel's id.
 */
#include "components/frontpanel/CInstButtonTrigger.h"

#include "core/CConnectorOut.h"
#include "core/MouseMessage.h"

namespace {

constexpr std::int16_t kFirstRecordVersion = 59;
constexpr UINT kButtonPanelModule = 4002;

}  // namespace

void CInstButtonTrigger::LoadData(CArchive& ar, std::int16_t version) {
    // Reading anyway would eat bytes that belong to whatever follows in the archive.
    if (version >= kFirstRecordVersion) CInstProperty::LoadData(ar, version);
}

HitRecord* CInstButtonTrigger::HitTest(float x, float y) {
    // The far edges are outside: x = 1 hits, x = 3 misses.
    if (x < 1 || x >= 3 || y < 2 || y >= 4) return nullptr;
    m_hit.area = -1;
    return &m_hit;
}

void CInstButtonTrigger::HandleMouse(MouseMessage* message) {
    if (!message || message->code != MouseMessage::LeftDown) return;
    if (CConnectorOut* output = OutputAt(0)) output->Send(NextTriggerId());
}

void CInstButtonTrigger::CreatePanelModule() { LoadPanelResource(kButtonPanelModule); }

void CInstButtonTrigger::OnPanelChanged(TriggerId id) {
    if (!m_propertyLink) return;
    if (CConnectorOut* output = OutputAt(0)) output->Send(id);
}
