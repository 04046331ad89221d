#include "editor/EditingMenus.h"

#include "editor/LinkHandle.h"
#include "window/CMenu.h"

namespace editing_menus {

void PrepareLinkMenu(CMenu& menu, const LinkHandle& link, Gdiplus::PointF point, float zoom) {
    Gdiplus::PointF found;
    const bool onBend = link.HitTestBendPoint(point, zoom / 2, zoom, found) >= 0;
    const bool bends = link.HasBendPoints();
    const auto enable = [&](unsigned id, bool on) { menu.EnableMenuItem(id, MF_BYCOMMAND | (on ? MF_ENABLED : MF_GRAYED)); };
    enable(kAddBendPoint, !onBend);
    enable(kRemoveBendPoint, onBend);
    enable(kToggleStraight, bends);
    enable(kRemoveAllBendPoints, bends);
    menu.CheckMenuItem(kToggleStraight, MF_BYCOMMAND | (link.IsStraight() ? MF_UNCHECKED : MF_CHECKED));
}

}  // namespace editing_menus
