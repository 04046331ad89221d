#pragma once
// A left drag on a panel item moves the selected items, in grid units (Ctrl: eighths; Shift:
// onto the grid); they move live and the release records the offset.
#include "editor/InstHandle.h"
#include "editor/gestures/SchematicGesture.h"
#include "platform/gdiplus/GdiplusTypes.h"

class PanelMoveGesture : public SchematicGesture {
public:
    using SchematicGesture::SchematicGesture;

    CSchematicWnd::InteractionState Kind() const override { return CSchematicWnd::kPanelSelectionMove; }
    void Press(POINT point, UINT flags) override;
    void Move(POINT previous, POINT point, UINT flags) override;
    void Release(POINT point, UINT flags) override;
    LPCSTR Cursor(POINT point, CString& helpBody) const override;
    // The items go back where they were.
    void Cancel() override;

private:
    Gdiplus::PointF Moved() const;

    InstHandle m_module{nullptr};
    Gdiplus::RectF m_startBounds{};
    Gdiplus::PointF m_position{};
    Gdiplus::PointF m_grabOffset{};
    float m_zoom = 8;
};
