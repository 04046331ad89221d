#pragma once
// A left drag from empty space selects with a band: dragged to the right it takes the components
// it encloses, to the left those it touches; with Shift each one found flips its membership of
// the selection the press left. The components in the band stop following their synchronised
// copies until it ends.
#include <vector>

#include "editor/InstHandle.h"
#include "editor/gestures/SchematicGesture.h"
#include "platform/gdiplus/GdiplusTypes.h"

class RubberBandGesture : public SchematicGesture {
public:
    using SchematicGesture::SchematicGesture;

    CSchematicWnd::InteractionState Kind() const override { return CSchematicWnd::kRubberBand; }
    void Press(POINT point, UINT flags) override;
    void Move(POINT previous, POINT point, UINT flags) override;
    void Release(POINT point, UINT flags) override;
    // Under the selection: the components selected before the press, drawn again on top.
    void PaintOverlay(Gdiplus::Graphics* graphics, Layer layer) override;
    bool HasOverlay() const override { return true; }
    LPCSTR Cursor(POINT point, CString& helpBody) const override;
    void Cancel() override;

    // Schematic pixels; a negative width was dragged to the left.
    const Gdiplus::RectF& GetBand() const { return m_band; }

private:
    void SelectWithBand(POINT point, bool shift);

    Gdiplus::RectF m_band{};
    std::vector<InstHandle> m_initialSelection;
    // Whose synchronisation the band holds off.
    std::vector<InstHandle> m_suspended;
};
