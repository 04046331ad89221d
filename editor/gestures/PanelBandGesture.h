#pragma once
// A left drag over empty panel space selects panel items with a band, as the schematic's rubber
// band does components: to the right enclosed, to the left touched, Shift toggling against the
// items selected before. Nothing is recorded.
#include <vector>

#include "modules/GuiViewTransformChain.h"
#include "editor/gestures/SchematicGesture.h"
#include "platform/gdiplus/GdiplusTypes.h"

class PanelBandGesture : public SchematicGesture {
public:
    using SchematicGesture::SchematicGesture;

    CSchematicWnd::InteractionState Kind() const override { return CSchematicWnd::kPanelRubberBand; }
    void Press(POINT point, UINT flags) override;
    void Move(POINT previous, POINT point, UINT flags) override;
    void Release(POINT point, UINT flags) override;
    void PaintOverlay(Gdiplus::Graphics* graphics, Layer layer) override;
    bool HasOverlay() const override { return true; }
    LPCSTR Cursor(POINT point, CString& helpBody) const override;
    void Cancel() override {}

    // Schematic pixels; a negative width was dragged to the left.
    const Gdiplus::RectF& GetBand() const { return m_band; }

private:
    void SelectWithBand(POINT point, bool shift);

    Gdiplus::PointF m_pressPoint{};
    Gdiplus::RectF m_band{};
    std::vector<GuiViewTransformChain> m_initialItems;
};
