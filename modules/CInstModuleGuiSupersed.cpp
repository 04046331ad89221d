/*
 * Runs a module panel whose geometry travels over connectors. A trigger on input 1 or 2 makes the
 * panel pull its view position at once, while a placement change or relayout sends triggers from
 * outputs 1 and 2, and R2L_GetFloat answers pulls for the size from m_placement. The base class
 * therefore has to settle the placement before the triggers leave.
 */
#include "modules/CInstModuleGuiSupersed.h"

#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "core/IComponentEngine.h"
#include "core/SynthSessionState.h"
#include "modules/CInstCustom.h"

CInstModuleGuiSupersed::CInstModuleGuiSupersed(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x,
                                               WORD y)
    : CInstModuleGui(typeId, synth, parent, x, y, false), m_createdTypeId(typeId) {
    if (typeId == kPropertiesPanelTypeId) {
        m_width = 20;
        m_height = 8;
    }
    // The base was told not to register, so the module is handed the panel here, with its final
    // size and with virtual calls reaching this class.
    if (m_parent) m_parent->AddModuleGui(this);
}

bool CInstModuleGuiSupersed::IsPropertiesPanel() const { return m_createdTypeId == kPropertiesPanelTypeId; }

bool CInstModuleGuiSupersed::AcceptsMouseMoves() {
    const int switchInput = IsPropertiesPanel() ? 3 : 4;
    const CConnectorIn* input = InputAt(switchInput);
    if (input && !input->GetLinks().empty()) return PullBoolean(switchInput);
    return m_mouseMovesDefault != 0;
}

// Input 3 true takes the frame off a front panel; a properties panel stops before that pull,
// because its input 3 is the mouse-move switch.
bool CInstModuleGuiSupersed::HasFrame() { return IsPropertiesPanel() || !PullBoolean(3); }

void CInstModuleGuiSupersed::L2R_TriggerId(TriggerId, WORD index) {
    CConnectorIn* input = InputAt(index);
    if (!input || (index != 1 && index != 2)) return;
    const float value = input->R2L_GetFloat(NextTriggerId());
    if (index == 1)
        m_viewX = value;
    else
        m_viewY = value;
}

float CInstModuleGuiSupersed::R2L_GetFloat(TriggerId, WORD index) {
    if (index == 1) return m_placement.Width;
    if (index == 2) return m_placement.Height;
    return 0;
}

void CInstModuleGuiSupersed::SendViewSize() {
    IComponentEngine* synth = GetEngine();
    if (!synth || !synth->Session().AreGuiLayoutTriggersOn()) return;
    if (CConnectorOut* width = OutputAt(1)) width->Send(NextTriggerId());
    if (CConnectorOut* height = OutputAt(2)) height->Send(NextTriggerId());
}

void CInstModuleGuiSupersed::SetPlacement(const Gdiplus::RectF& rect, bool notify) {
    CInstModuleGui::SetPlacement(rect, notify);
    if (notify) SendViewSize();
}

void CInstModuleGuiSupersed::Relayout() {
    CInstModuleGui::Relayout();
    SendViewSize();
}
