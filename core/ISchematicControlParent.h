#pragma once
// The window that shows a schematic, as components that own pop-up menus reach it: it runs a
// menu for them and hands out itself.
#include "window/WinUser.h"

class CMenu;
class CWnd;

class ISchematicControlParent {
public:
    virtual ~ISchematicControlParent() = default;
    // point: client coordinates. The chosen command id, 0 when the menu was dismissed.
    virtual UINT_PTR ShowContextMenu(POINT point, CMenu& menu) = 0;
    virtual CWnd* GetWnd() = 0;
};
