#include "editor/gestures/ReadoutToggleGesture.h"

#include "core/CPreferences.h"

void ReadoutToggleGesture::Press(POINT point, UINT flags) {
    (void)point, (void)flags;
    Window().ShowGestureUnderWay();
    GetPreferences().m_showMeasurementsInPixels = !GetPreferences().m_showMeasurementsInPixels;
    Window().RedrawSelection();
}

void ReadoutToggleGesture::Move(POINT previous, POINT point, UINT flags) { (void)previous, (void)point, (void)flags; }

void ReadoutToggleGesture::Release(POINT point, UINT flags) {
    (void)point, (void)flags;
    Window().EndGesture();
}

LPCSTR ReadoutToggleGesture::Cursor(POINT point, CString& helpBody) const {
    (void)point, (void)helpBody;
    return nullptr;
}
