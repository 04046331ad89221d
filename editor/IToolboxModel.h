#pragma once
// The editor's toolbox as the schematic window sees it. The toolbox attaches itself to a window;
// the window detaches it when it goes. What the window asks of it answers neutrally by default.
#include <cstdint>
#include <vector>

#include "editor/InstHandle.h"
#include "platform/mfc/CString.h"
#include "platform/win32/WindowTypes.h"

class CGOToolboxItem;
class CInst;
class CSchematicWnd;

class IToolboxModel {
public:
    virtual ~IToolboxModel() = default;
    // Null detaches it.
    virtual void SetSchematicWindow(CSchematicWnd* window) = 0;
    // Whether the toolbox's window lies under the pointer (screen coordinates).
    virtual bool IsPointerOverToolbox(POINT screenPoint) const { (void)screenPoint; return false; }
    // "Add to Toolbox": the modules join the toolbox's own list.
    virtual void AddModules(const std::vector<CInst*>& modules) { (void)modules; }
    // The toolbox list paints at once.
    virtual void RedrawNow() {}
    // The items the schematic's menu offers: list 0 the first item list, 1 those of the second
    // that pass their own menu test.
    virtual std::vector<const CGOToolboxItem*> GetMenuItems(int list) const { (void)list; return {}; }
    // The kinds of these components as items of their own, in place of the filtered list.
    virtual void ShowSelectionItems(const std::vector<InstHandle>& components) { (void)components; }
    virtual void ClearSelectionItems() {}
    virtual bool IsShowingSelectionItems() const { return false; }
    // The tag bar hides while selection items are shown.
    virtual void ResetFilter() {}
    virtual void AddRecentPrimitive(std::int16_t typeId) { (void)typeId; }
    // The item of a module of the "System" library by its caption; null when none.
    virtual const CGOToolboxItem* FindSystemModuleItem(const CString& caption) const {
        (void)caption;
        return nullptr;
    }
};
