#pragma once
// A left drag on a selected component moves the selection, kept inside the schematic. Dragged
// over the toolbox, selected modules go back where they were and a picture of them follows the
// pointer; released there they join the toolbox. Otherwise the release records the move as one
// action, then the links automatic linking made meanwhile. The dragged components stop following
// their synchronised copies until it ends.
#include <memory>
#include <vector>

#include "editor/DragImageList.h"
#include "editor/InstHandle.h"
#include "editor/gestures/SchematicGesture.h"
#include "platform/gdiplus/GdiplusTypes.h"

namespace Gdiplus {
class Bitmap;
}

class SelectionMoveGesture : public SchematicGesture {
public:
    explicit SelectionMoveGesture(CSchematicWnd& window);
    ~SelectionMoveGesture() override;

    CSchematicWnd::InteractionState Kind() const override { return CSchematicWnd::kMovingSelection; }
    void Press(POINT point, UINT flags) override;
    void Move(POINT previous, POINT point, UINT flags) override;
    void Release(POINT point, UINT flags) override;
    LPCSTR Cursor(POINT point, CString& helpBody) const override;
    // The components go back where they were and the links made meanwhile are taken back.
    void Cancel() override;

    const std::vector<InstHandle>& GetDragged() const { return m_dragged; }
    bool IsMovedBackOverToolbox() const { return m_movedBackOverToolbox; }
    void SetMovedBackOverToolbox(bool on) { m_movedBackOverToolbox = on; }
    // Null until the pointer first reached the toolbox.
    const Gdiplus::Bitmap* GetDragImage() const { return m_dragImage ? m_dragImage->GetImage() : nullptr; }

private:
    // The pointer kept where the selection stays inside the schematic.
    POINT ClampTarget(POINT point) const;
    bool IsPointerOverToolbox(POINT point) const;
    void BuildDragImage();
    // At the pointer (client pixels).
    void ShowDragImageAt(POINT point);

    POINT m_pressPoint{};
    float m_zoomAtPress = 0;
    std::vector<InstHandle> m_dragged;
    Gdiplus::RectF m_startBounds{};
    Gdiplus::PointF m_grabOffset{};
    // What the move has applied (window pixels).
    Gdiplus::PointF m_displacement{};
    bool m_movedBackOverToolbox = false;
    // Built once, when the pointer first reaches the toolbox; its drag ends off the toolbox.
    std::unique_ptr<DragImageList> m_dragImage;
    POINT m_dragImageHotSpot{};
};
