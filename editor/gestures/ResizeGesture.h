#pragma once
// A left drag on the resize corner of the one selected component resizes its body in whole grid
// units, growing only once the pointer is past the body's far edge; the release records the
// change as one action.
#include "editor/InstHandle.h"
#include "editor/gestures/SchematicGesture.h"
#include "platform/gdiplus/GdiplusTypes.h"

class ResizeGesture : public SchematicGesture {
public:
    using SchematicGesture::SchematicGesture;

    CSchematicWnd::InteractionState Kind() const override { return CSchematicWnd::kResizingSelection; }
    void Press(POINT point, UINT flags) override;
    void Move(POINT previous, POINT point, UINT flags) override;
    void Release(POINT point, UINT flags) override;
    LPCSTR Cursor(POINT point, CString& helpBody) const override;
    // The body goes back to its size at the press.
    void Cancel() override;

private:
    InstHandle m_component{nullptr};
    Gdiplus::Rect m_start{};
};
