/*
 * Flips a display preference on the press and redraws; Move does nothing and Release only ends the
 * gesture.
 */
#include "editor/gestures/ReadoutToggleGesture.h"

#include "core/CPreferences.h"

void ReadoutToggleGesture::Press(POINT point, UINT flags) {
    (void)point, (void)flags;
    Window().GetGestures().ShowUnderWay();
    // Changed before the redraw, so that the redraw finds the new unit. Cancel does not turn it
    // back.
    GetPreferences().m_showMeasurementsInPixels = !GetPreferences().m_showMeasurementsInPixels;
    Window().RedrawSelection();
}

void ReadoutToggleGesture::Move(POINT previous, POINT point, UINT flags) { (void)previous, (void)point, (void)flags; }

void ReadoutToggleGesture::Release(POINT point, UINT flags) {
    (void)point, (void)flags;
    Window().GetGestures().End();
}

LPCSTR ReadoutToggleGesture::Cursor(POINT point, CString& helpBody) const {
    (void)point, (void)helpBody;
    return nullptr;
}
