/*
 * Wraps the draw call to the components behind it in a temporary change of the clip. The call is
 * forwarded with its arguments unchanged on both paths; only the state of the graphics object
 * differs.
 */
#include "components/frontpanel/CInstDrawClip.h"

#include <optional>

#include "components/frontpanel/ViewValues.h"
#include "core/CClipScope.h"
#include "core/CConnectorIn.h"

namespace {

Gdiplus::CombineMode ClipCombineMode(std::int32_t mode) {
    if (mode <= 0) return Gdiplus::CombineModeIntersect;
    switch (mode) {
        case 1: return Gdiplus::CombineModeUnion;
        case 2: return Gdiplus::CombineModeComplement;
        case 3: return Gdiplus::CombineModeExclude;
        default: return Gdiplus::CombineModeXor;
    }
}

}  // namespace

void CInstDrawClip::L2R_Draw(TriggerId id, Gdiplus::Graphics* graphics, float zoom, float dx, float dy, WORD index,
                             const Gdiplus::RectF* clip) {
    const DrawCall call{id, graphics, zoom, dx, dy};
    // The area is pulled only when the call can draw.
    const auto area = call.CanDraw() ? PullArea(InputAt(1), id) : std::nullopt;
    if (!area) {
        CInstViewBase::L2R_Draw(id, graphics, zoom, dx, dy, index, clip);
        return;
    }
    CConnectorIn* modeInput = InputAt(2);
    const std::int32_t mode = modeInput ? modeInput->R2L_GetInt(id) : 0;
    // The scope must stay a named local: it has to live until the forwarded call below returns, or
    // the clip would be restored too early.
    CClipScope scope(graphics, call.ToPixels(*area), ClipCombineMode(mode));
    CInstViewBase::L2R_Draw(id, graphics, zoom, dx, dy, index, clip);
}
