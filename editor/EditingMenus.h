#pragma once
// The editor's right-button menus: which of the link menu's items apply to a hovered link.
#include "platform/gdiplus/GdiplusTypes.h"

class CMenu;
class LinkHandle;

namespace editing_menus {

// The link menu (resource 105) and its commands.
constexpr unsigned kLinkMenu = 105;
constexpr unsigned kAddBendPoint = 17013;
constexpr unsigned kToggleStraight = 17014;
constexpr unsigned kDeleteLink = 17015;
constexpr unsigned kRemoveBendPoint = 17016;
constexpr unsigned kRemoveAllBendPoints = 17017;

// At a point (schematic pixels): a bend point can be added where none lies within half a grid
// unit and removed where one does; straightening and removing all need bend points; the
// straight item is checked while the link curves.
void PrepareLinkMenu(CMenu& menu, const LinkHandle& link, Gdiplus::PointF point, float zoom);

}  // namespace editing_menus
