// The neutral tools of the schematic window, in place until the editor's own are built.
#include <cmath>

#include "editor/IToolTip.h"

void IToolTip::ShowAtRect(const CString& text, const Gdiplus::RectF& r) {
    const auto round = [](float v) { return LONG(std::lround(v)); };
    ShowAt(text, RECT{round(r.X), round(r.Y), round(r.X + r.Width), round(r.Y + r.Height)});
}
