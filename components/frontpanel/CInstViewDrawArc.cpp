#include "components/frontpanel/CInstViewDrawArc.h"

#include "components/frontpanel/ViewValues.h"
#include "platform/gdiplus/Graphics.h"
#include "platform/gdiplus/Pen.h"

void CInstViewDrawArc::Paint(const DrawCall& call) {
    const auto area = PullArea(InputAt(1), call.id);
    if (!area) return;
    const auto pen = PullPen(InputAt(2), call.id, call.step);
    if (!pen) return;
    // The angles come after the pen, which is the primitive's own copy by now.
    const auto start = PullFloat(InputAt(3), call.id);
    const auto sweep = PullFloat(InputAt(4), call.id);
    if (!start || !sweep) return;
    call.graphics->DrawArc(pen.get(), call.ToPixels(*area), *start, *sweep);
}
