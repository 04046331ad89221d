#pragma once
// The editor's right-button menus: the resources they are loaded from, which of the link menu's
// items apply to a hovered link, and the schematic menu's lists from the toolbox.
#include "platform/gdiplus/GdiplusTypes.h"

class CMenu;
class IToolboxModel;
class InstHandle;
class LinkHandle;

namespace editing_menus {

// Menu resources; the window shows the first submenu of each.
constexpr unsigned kSchematicMenu = 103;
constexpr unsigned kComponentMenu = 104;
constexpr unsigned kLinkMenu = 105;
constexpr unsigned kPanelMenu = 106;

// The link menu's commands.
constexpr unsigned kAddBendPoint = 17013;
constexpr unsigned kToggleStraight = 17014;
constexpr unsigned kDeleteLink = 17015;
constexpr unsigned kRemoveBendPoint = 17016;
constexpr unsigned kRemoveAllBendPoints = 17017;

// The component menu's export commands, which the application runs on the one selected module.
constexpr unsigned kCreateStandalone = 17034;
constexpr unsigned kCreateVst = 17035;
// The component menu's start of the synchronise mode with the one selected module as its source;
// the application passes it on to the window.
constexpr unsigned kSynchroniseCopies = 17217;

// The schematic menu's toolbox items: entry i of the toolbox's first list is command 18000 + i in
// submenu 1, entry i of its second list 18100 + i in submenu 0, the first 99 of each.
constexpr unsigned kFirstListCommand = 18000;
constexpr unsigned kSecondListCommand = 18100;
constexpr int kMaxListItems = 99;

// At a point (schematic pixels): a bend point can be added where none lies within half a grid
// unit and removed where one does; straightening and removing all need bend points; the
// straight item is checked while the link curves.
void PrepareLinkMenu(CMenu& menu, const LinkHandle& link, Gdiplus::PointF point, float zoom);

// The export commands and the synchronise mode apply to a module that can be entered.
void PrepareComponentMenu(CMenu& menu, const InstHandle& component);

// The shown submenu of the schematic menu: a list that is not empty replaces the stand-in item of
// its submenu.
void FillSchematicMenu(CMenu& menu, const IToolboxModel& toolbox);

}  // namespace editing_menus
