#pragma once
// A left drag on an edge of the panel's client area, of a selected module in panel edit mode,
// moves that edge in whole grid units; the release records the new client area.
#include "editor/InstHandle.h"
#include "editor/gestures/SchematicGesture.h"
#include "platform/gdiplus/GdiplusTypes.h"

class PanelClientResizeGesture : public SchematicGesture {
public:
    // edge: 0 left, 1 top, 2 right, 3 bottom.
    PanelClientResizeGesture(CSchematicWnd& window, int edge) : SchematicGesture(window), m_edge(edge) {}
    explicit PanelClientResizeGesture(CSchematicWnd& window) : SchematicGesture(window) {}

    CSchematicWnd::InteractionState Kind() const override { return CSchematicWnd::kPanelClientResize; }
    void Press(POINT point, UINT flags) override;
    void Move(POINT previous, POINT point, UINT flags) override;
    void Release(POINT point, UINT flags) override;
    LPCSTR Cursor(POINT point, CString& helpBody) const override;
    // The client area goes back to its size at the press.
    void Cancel() override;

    // Schematic pixels, for the pointer.
    Gdiplus::RectF ClientAreaFor(POINT point) const;

private:
    InstHandle m_module{nullptr};
    int m_edge = -1;
    Gdiplus::PointF m_pressPoint{};
    Gdiplus::RectF m_rectAtPress{};
    float m_zoom = 8;
};
