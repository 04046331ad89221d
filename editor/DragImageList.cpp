/*
 * Shows a picture beside the pointer through the window back end: BeginDrag puts it up, DragMove
 * shifts it and EndDrag takes it down. The m_dragging flag ties them together, so a move or an end
 * without a begun drag does nothing.
 */
#include "editor/DragImageList.h"

#include <utility>

#include "platform/gdiplus/Gdiplus.h"
#include "window/WindowBackend.h"

DragImageList::DragImageList(std::unique_ptr<Gdiplus::Bitmap> image) { SetImage(std::move(image)); }

DragImageList::~DragImageList() { EndDrag(); }

void DragImageList::SetImage(std::unique_ptr<Gdiplus::Bitmap> image) {
    EndDrag();
    m_image = std::move(image);
    m_width = m_image ? m_image->GetWidth() : 0;
    m_height = m_image ? m_image->GetHeight() : 0;
}

// With the pointer at screen (300, 200) and a hotspot of (10, 5), the picture's corner goes to
// (290, 195).
POINT DragImageList::ScreenTopLeft(POINT point) const {
    if (m_owner && m_owner->GetSafeHwnd()) m_owner->ClientToScreen(&point);
    return POINT{point.x - m_hotspot.x, point.y - m_hotspot.y};
}

void DragImageList::BeginDrag(CWnd* owner, POINT hotspot, POINT point) {
    if (!m_image || m_width == 0 || m_height == 0) return;
    // Owner and hotspot are set before ScreenTopLeft reads them.
    m_owner = owner;
    m_hotspot = hotspot;
    GetWindowBackend().ShowDragImage(m_image->SourceSurface(), ScreenTopLeft(point));
    m_dragging = true;
}

// Gated on the drag, not the owner: a drag on the desktop has no owner and must still follow
// the pointer and end.
void DragImageList::DragMove(POINT point) {
    if (!m_dragging) return;
    GetWindowBackend().MoveDragImage(ScreenTopLeft(point));
}

void DragImageList::EndDrag() {
    if (!m_dragging) return;
    GetWindowBackend().HideDragImage();
    m_owner = nullptr;
    m_dragging = false;
}
