#pragma once
// A left drag on a link moves one of its bend points: the one pressed, else one made where the
// press was. The selection is cleared first; the release records the link's new points as one
// action.
#include <vector>

#include "editor/LinkHandle.h"
#include "editor/gestures/SchematicGesture.h"
#include "platform/gdiplus/GdiplusTypes.h"

class CInstCustom;

class BendGesture : public SchematicGesture {
public:
    BendGesture(CSchematicWnd& window, const LinkHandle& link) : SchematicGesture(window), m_link(link) {}
    // The state alone, with no link.
    explicit BendGesture(CSchematicWnd& window) : SchematicGesture(window) {}

    CSchematicWnd::InteractionState Kind() const override { return CSchematicWnd::kBendDrag; }
    void Press(POINT point, UINT flags) override;
    void Move(POINT previous, POINT point, UINT flags) override;
    void Release(POINT point, UINT flags) override;
    // Over the selection: the link drawn again with a mark on each bend point.
    void PaintOverlay(Gdiplus::Graphics* graphics, Layer layer) override;
    bool HasOverlay() const override { return true; }
    LPCSTR Cursor(POINT point, CString& helpBody) const override;
    // The link gets its points back.
    void Cancel() override;

    int GetBendIndex() const { return m_index; }

private:
    LinkHandle m_link;
    CInstCustom* m_module = nullptr;
    std::vector<Gdiplus::PointF> m_oldPoints;
    float m_zoom = 8;
    int m_index = -1;
};
