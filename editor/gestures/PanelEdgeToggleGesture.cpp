/*
 * Flips one edge's alignment through an action on the press, after which Move does nothing and
 * Release only ends the gesture.
 */
#include "editor/gestures/PanelEdgeToggleGesture.h"

#include "editor/IEditActionFactory.h"
#include "modules/CInstModuleGui.h"

void PanelEdgeToggleGesture::Press(POINT point, UINT flags) {
    (void)point, (void)flags;
    CSchematicWnd& window = Window();
    window.GetGestures().ShowUnderWay();
    // An item without a gui counts as not aligned, so the action is then asked to align it;
    // otherwise it is asked for the opposite of the current state.
    const bool aligned = m_item.gui && m_item.gui->TestEdgeFlags(std::uint8_t(m_marker));
    window.PerformAction(window.GetActionFactory().ToggleGuiItemEdgeAlignement(&window.GetModifier(), m_item, m_marker, !aligned));
    window.RedrawSelection();
}

void PanelEdgeToggleGesture::Move(POINT previous, POINT point, UINT flags) { (void)previous, (void)point, (void)flags; }

void PanelEdgeToggleGesture::Release(POINT point, UINT flags) {
    (void)point, (void)flags;
    Window().GetGestures().End();
}

LPCSTR PanelEdgeToggleGesture::Cursor(POINT point, CString& helpBody) const {
    (void)point, (void)helpBody;
    return nullptr;
}
