/*
 * Sits in a view chain as a pass-through: calls toward the drawing side leave through output 0,
 * calls toward the window go back through input 0, and a question with no connector to ask answers
 * null. Redraw requests take one of two paths: straight into the virtual Redraw, or into a pending
 * flag that Tick works off. A waiting redraw therefore needs the inherited 10 ms ticker to be
 * running. The immediate flag is only cached here; acting on it is left to subclasses.
 */
#include "core/CInstDrawRedraw.h"

#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "core/CSynth.h"
#include "core/ProcessGlobals.h"
#include "core/SynthSessionState.h"

CInstDrawRedraw::CInstDrawRedraw(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInstTicker10(typeId, synth, parent, x, y) {}

// Three requests during one external event set the same flag three times, so the next Tick calls
// Redraw once. While the engine's update depth is above 0 the request is dropped, and an earlier
// one still waiting is dropped with it.
void CInstDrawRedraw::RequestRedraw() {
    CSynth* synth = GetSynth();
    if (!synth || synth->GetUpdateDepth() > 0) {
        m_redrawPending = false;
        return;
    }
    if (ExternalEventInProgress) {
        m_redrawPending = true;
        return;
    }
    m_redrawPending = false;
    Redraw();
}

// Replaces the ticker's own Tick, so output 0 gets no trigger every 10 ms.
void CInstDrawRedraw::Tick() {
    if (!m_redrawPending) return;
    // Cleared before the tests and before Redraw: a redraw that cannot be shown now is dropped
    // instead of retried at each tick, and a request made from inside Redraw can set the flag
    // again for the next tick.
    m_redrawPending = false;
    CSynth* synth = GetSynth();
    // A plug-in whose editor is closed has nothing to draw on.
    if (synth && synth->GetUpdateDepth() == 0 && (IsEditingEnvironment() || IsStandaloneProgram() || synth->Session().IsEditorOpen())) Redraw();
}

// The base names input -1, so no connector is asked and the flag becomes false.
void CInstDrawRedraw::ReadImmediate() {
    CConnectorIn* connector = ImmediateInput() >= 0 ? InputAt(ImmediateInput()) : nullptr;
    m_immediate = connector && connector->R2L_GetBoolean(NextTriggerId());
}

void CInstDrawRedraw::OnLoaded() {
    CInstTicker10::OnLoaded();
    ReadImmediate();
}

void CInstDrawRedraw::OnInputLinksChanged(WORD index) {
    if (index == ImmediateInput()) ReadImmediate();
}

// False means the value came in on another input; the flag is then left as it was and the caller
// still has to handle the value.
bool CInstDrawRedraw::TookImmediateValue(WORD index) {
    if (index != ImmediateInput()) return false;
    ReadImmediate();
    return true;
}

// The connector index is ignored here and in the forwarders below, since there is one view path
// through the component.
void CInstDrawRedraw::L2R_Draw(TriggerId id, Gdiplus::Graphics* graphics, float zoom, float dx, float dy, WORD,
                               const Gdiplus::RectF* clip) {
    if (CConnectorOut* output = OutputAt(0)) output->L2R_Draw(id, graphics, zoom, dx, dy, clip);
}

void CInstDrawRedraw::L2R_MouseEvent(TriggerId id, MouseMessage* message, WORD) {
    if (CConnectorOut* output = OutputAt(0)) output->L2R_MouseEvent(id, message);
}

MousePositionInfo* CInstDrawRedraw::L2R_GetMousePositionInfo(TriggerId id, Gdiplus::PointF* point, WORD) {
    CConnectorOut* output = OutputAt(0);
    return output ? output->L2R_GetMousePositionInfo(id, point) : nullptr;
}

void CInstDrawRedraw::L2R_GetGuiItems(TriggerId id, std::vector<GuiViewTransformChain>& items, WORD) {
    if (CConnectorOut* output = OutputAt(0)) output->L2R_GetGuiItems(id, items);
}

void CInstDrawRedraw::L2R_GetWirelessOuts(TriggerId id, std::vector<CInstWirelessOut*>& outputs, WORD) {
    if (CConnectorOut* output = OutputAt(0)) output->L2R_GetWirelessOuts(id, outputs);
}

void CInstDrawRedraw::L2R_ViewAreaChanged(TriggerId id, WORD) {
    if (CConnectorOut* output = OutputAt(0)) output->L2R_ViewAreaChanged(id);
}

void CInstDrawRedraw::R2L_SetMouseCapture(TriggerId id, CLink*, WORD) {
    if (CConnectorIn* input = InputAt(0)) input->R2L_SetMouseCapture(id);
}

void CInstDrawRedraw::R2L_ReleaseMouseCapture(TriggerId id, WORD) {
    if (CConnectorIn* input = InputAt(0)) input->R2L_ReleaseMouseCapture(id);
}

void CInstDrawRedraw::R2L_Redraw(TriggerId id, WORD) {
    if (CConnectorIn* input = InputAt(0)) input->R2L_Redraw(id);
}

void CInstDrawRedraw::R2L_RedrawArea(TriggerId id, Gdiplus::RectF* area, WORD) {
    if (CConnectorIn* input = InputAt(0)) input->R2L_RedrawArea(id, area);
}

Gdiplus::RectF* CInstDrawRedraw::R2L_GetViewArea(TriggerId id, WORD) {
    CConnectorIn* input = InputAt(0);
    return input ? input->R2L_GetViewArea(id) : nullptr;
}

CSchematicControlArea* CInstDrawRedraw::R2L_GetWndArea(TriggerId id, Gdiplus::RectF* area, float zoom, WORD) {
    CConnectorIn* input = InputAt(0);
    return input ? input->R2L_GetWndArea(id, area, zoom) : nullptr;
}

CInstModuleGui* CInstDrawRedraw::R2L_GetView(TriggerId id, WORD) {
    CConnectorIn* input = InputAt(0);
    return input ? input->R2L_GetView(id) : nullptr;
}
