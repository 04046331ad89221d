/*
 * Fits the right-button menus to what they apply to: a link's bend points, whether a component can
 * be entered, and the toolbox's two lists. Each function works on the menu it is given and keeps
 * nothing between calls.
 */
#include "editor/EditingMenus.h"

#include <vector>

#include "catalogue/CGOToolboxItem.h"
#include "editor/IToolboxModel.h"
#include "editor/InstHandle.h"
#include "editor/LinkHandle.h"
#include "window/CMenu.h"

namespace editing_menus {

namespace {

// Ids stay the entry's position in its list, so the main window finds the entry from the command.
void Refill(CMenu* submenu, const std::vector<const CGOToolboxItem*>& items, unsigned firstCommand) {
    // Without entries the submenu stays as it was, its first item included.
    if (!submenu || items.empty()) return;
    // Needs a freshly loaded submenu: on a second call this would remove the first list entry, and
    // the whole list would be appended again.
    submenu->DeleteMenu(0, MF_BYPOSITION);
    // A null entry is skipped but uses up its number. The last possible id of the first list is
    // 18098, clear of the second list's 18100.
    for (std::size_t i = 0; i < items.size() && i < std::size_t(kMaxListItems); ++i)
        if (items[i]) submenu->AppendMenu(MF_STRING, firstCommand + unsigned(i), items[i]->GetCaption());
}

}  // namespace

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

void PrepareComponentMenu(CMenu& menu, const InstHandle& component) {
    const UINT enable = MF_BYCOMMAND | (component.IsEnterableModule() ? MF_ENABLED : MF_GRAYED);
    menu.EnableMenuItem(kCreateVst, enable);
    menu.EnableMenuItem(kCreateStandalone, enable);
    menu.EnableMenuItem(kSynchroniseCopies, enable);
}

void FillSchematicMenu(CMenu& menu, const IToolboxModel& toolbox) {
    Refill(menu.GetSubMenu(1), toolbox.GetMenuItems(0), kFirstListCommand);
    Refill(menu.GetSubMenu(0), toolbox.GetMenuItems(1), kSecondListCommand);
}

}  // namespace editing_menus
