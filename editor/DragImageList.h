#pragma once
// The picture that follows the pointer while components are dragged out of the schematic window,
// shown by the window back end above every window. The picture is a 32-bit ARGB image whose
// transparent ground shows what lies below; the hotspot is the pointer's offset inside it.
#include <memory>

#include "window/CWnd.h"

namespace Gdiplus {
class Bitmap;
}

class DragImageList {
public:
    explicit DragImageList(std::unique_ptr<Gdiplus::Bitmap> image = nullptr);
    ~DragImageList();
    DragImageList(const DragImageList&) = delete;
    DragImageList& operator=(const DragImageList&) = delete;

    // Ends a drag in progress first: the shown picture would outlive the image it shows.
    void SetImage(std::unique_ptr<Gdiplus::Bitmap> image);
    const Gdiplus::Bitmap* GetImage() const { return m_image.get(); }
    unsigned GetWidth() const { return m_width; }
    unsigned GetHeight() const { return m_height; }

    // Points are the owner's client pixels, screen pixels without an owner. Without a picture, or
    // with an empty one, nothing is shown and no drag begins.
    void BeginDrag(CWnd* owner, POINT hotspot, POINT point);
    void DragMove(POINT point);
    void EndDrag();
    bool IsDragging() const { return m_dragging; }
    POINT GetHotspot() const { return m_hotspot; }

private:
    POINT ScreenTopLeft(POINT point) const;

    std::unique_ptr<Gdiplus::Bitmap> m_image;
    CWnd* m_owner = nullptr;
    unsigned m_width = 0;
    unsigned m_height = 0;
    POINT m_hotspot{};
    bool m_dragging = false;
};
