#pragma once
// Ctrl and a left press on the panel's coordinate readout switch its unit between grid squares
// and pixels (a preference, not an editing action); the gesture then waits for the release.
#include "editor/gestures/SchematicGesture.h"

class ReadoutToggleGesture : public SchematicGesture {
public:
    using SchematicGesture::SchematicGesture;

    CSchematicWnd::InteractionState Kind() const override { return CSchematicWnd::kReadoutUnitToggle; }
    void Press(POINT point, UINT flags) override;
    void Move(POINT previous, POINT point, UINT flags) override;
    void Release(POINT point, UINT flags) override;
    LPCSTR Cursor(POINT point, CString& helpBody) const override;
    void Cancel() override {}
};
