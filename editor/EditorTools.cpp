// The neutral tools of the schematic window, in place until the editor's own are built.
#include <cmath>

#include "editor/IDropTargetRegistration.h"
#include "editor/IToolTip.h"

namespace {

class RefusingDropTarget : public IDropTargetRegistration {
public:
    bool Register() override { return true; }
    void Revoke() override {}
};

}  // namespace

void IToolTip::ShowAtRect(const CString& text, const Gdiplus::RectF& r) {
    const auto round = [](float v) { return LONG(std::lround(v)); };
    ShowAt(text, RECT{round(r.X), round(r.Y), round(r.X + r.Width), round(r.Y + r.Height)});
}

// PENDING(editor tools): file drops through the X11 drag-and-drop protocol.
std::unique_ptr<IDropTargetRegistration> MakeDropTargetRegistration(CWnd&) { return std::make_unique<RefusingDropTarget>(); }
