#pragma once
// A left drag from an output draws a new link; from an input with links it picks up the last one
// and re-routes it. The end snaps to an input the link may reach; with Ctrl over empty space a
// half-transparent picture shows the component a drop would make (Shift: a module output port).
// The release records the link (CSchematicWnd::CommitLinkDrag).
#include <memory>

#include "editor/InstHandle.h"
#include "editor/LinkHandle.h"
#include "editor/gestures/SchematicGesture.h"
#include "platform/gdiplus/GdiplusTypes.h"

namespace Gdiplus {
class Bitmap;
}

class LinkDragGesture : public SchematicGesture {
public:
    explicit LinkDragGesture(CSchematicWnd& window);
    ~LinkDragGesture() override;

    // False when no link can start at the point: no output, and no input with links.
    bool FindStart(POINT point);

    CSchematicWnd::InteractionState Kind() const override { return CSchematicWnd::kLinkDrag; }
    void Press(POINT point, UINT flags) override;
    void Move(POINT previous, POINT point, UINT flags) override;
    void Release(POINT point, UINT flags) override;
    // Over the selection: the dashed new link, or the picked-up link to the pointer, and the preview.
    void PaintOverlay(Gdiplus::Graphics* graphics, Layer layer) override;
    bool HasOverlay() const override { return true; }
    LPCSTR Cursor(POINT point, CString& helpBody) const override;
    void Cancel() override;

    void UpdatePreview(bool ctrl, bool shift);
    bool IsEndValid() const { return m_endValid; }
    Gdiplus::PointF GetEnd() const { return m_end; }
    const Gdiplus::Bitmap* GetPreview() const { return m_preview.get(); }
    bool IsPreviewShown() const { return m_previewShown; }

private:
    // The link picked up from the pressed input; null handle for a new link.
    LinkHandle PickedUpLink() const;
    // The output the drawn link comes from: the pressed one, or the picked-up link's source.
    bool Source(InstHandle& source, int& output) const;
    Gdiplus::RectF PreviewRect(Gdiplus::PointF end) const;

    Gdiplus::PointF m_start{};
    Gdiplus::PointF m_pressPoint{};
    Gdiplus::PointF m_end{};
    bool m_endValid = false;
    bool m_previewShown = false;
    bool m_previewShift = false;
    std::unique_ptr<Gdiplus::Bitmap> m_preview;
};
