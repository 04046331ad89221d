#pragma once
// The toolbox pane of the editing environment: the catalogue of what can be placed (one item per
// component type the toolbox may create and one per module file of the module libraries), the
// filter the pane's controls set, the temporary items of the schematic's selection and the recent
// list. It filters, scores and orders the items for its list window, adds modules of the schematic
// to the "User" library ("Add to Toolbox") and answers the schematic window it is attached to.
//
// The folder watchers (not owned, may be null) are stopped while the toolbox writes into the
// folders they watch, so its own files are never reported back; a path they did report is read
// again at the next filtering. GUI thread only.
#include <cstdint>
#include <memory>
#include <vector>

#include "catalogue/IToolboxItemHost.h"
#include "editor/IToolboxModel.h"
#include "editor/toolbox/ToolboxFilter.h"
#include "editor/toolbox/ToolboxFilterPane.h"
#include "editor/toolbox/ToolboxSearchBox.h"
#include "editor/toolbox/ToolboxTagBar.h"
#include "editor/toolbox/ToolboxWnd.h"
#include "window/CWnd.h"

class CArchive;
class CGOToolboxItem;
class CModule;
class CSchematicWnd;
class DirectoryWatcherSet;

class ToolboxModel;
// Writes the recent list to "recent.dat" in the per-user data folder; false when it cannot be
// written (the file before stays).
bool WriteRecentToolboxItems(const ToolboxModel& model);

class ToolboxModel : public CWnd, public IToolboxModel, public IToolboxItemHost {
public:
    using PauseFunction = void (*)(DWORD ms);

    explicit ToolboxModel(DirectoryWatcherSet* watchers = nullptr);
    // Detaches from the schematic window first.
    ~ToolboxModel() override;

    // The pane and its four windows (search box, tag bar, filter pane, list) inside the parent.
    BOOL Create(HWND parent, const RECT& rect);
    // Places the four windows, moving the tag bar's width and the filter pane's height towards
    // their targets in up to 16 passes, with up to 50 waiting messages handled between passes.
    void LayoutPanes();
    // One pass with the pass index n (15 down to 0; 0 arrives at once); true when both arrived.
    bool LayoutPanesPass(int n);
    // The tag bar's buttons from the catalogue's tags.
    void RefreshTagBar();
    // The tags chosen in the tag bar; filters again.
    void SetChosenTags(const std::vector<CString>& tags);
    ToolboxSearchBox& GetSearchBox() { return m_searchBox; }
    ToolboxTagBar& GetTagBar() { return m_tagBar; }
    ToolboxFilterPane& GetFilterPane() { return m_filterPane; }

    // --- The catalogue
    // The application's and the user's module folders.
    static std::vector<CString> DefaultModuleFolders();
    // Replaces the catalogue: a prototype item per type the toolbox may create, then an item per
    // module file (".hom", any case) found below the folders, read header-only. A file that cannot
    // be read is left out with one line on the debug output. The list window's progress runs to 1.
    void LoadCatalogue(const std::vector<CString>& moduleFolders);
    // Replaces the catalogue by prepared items (their host this model); the recent list empties.
    void ReplaceCatalogue(std::vector<std::unique_ptr<CGOToolboxItem>> items);
    const std::vector<std::unique_ptr<CGOToolboxItem>>& GetItems() const { return m_items; }
    const std::vector<std::unique_ptr<CGOToolboxItem>>& GetSelectionItems() const { return m_selectionItems; }
    // Most recent first; they point into the catalogue (or the selection items).
    const std::vector<CGOToolboxItem*>& GetRecentItems() const { return m_recentItems; }

    // --- The recent list (at most "Recent Toolbox Items Size", at most 100), rewritten to
    // "recent.dat" at every change
    // Moves the items (of the catalogue) to the front, in their order.
    void AddRecentItems(const std::vector<CGOToolboxItem*>& items);
    // The catalogue's item of the type; nothing for a type without one.
    void AddRecentByTypeId(std::int16_t typeId);
    void AddRecentPrimitive(std::int16_t typeId) override { AddRecentByTypeId(typeId); }
    // One entry for the catalogue item at the position.
    void WriteRecentEntry(CArchive& ar, int position) const;
    // The list "recent.dat" holds, as far as its entries name catalogue items (by kind and module
    // path ignoring case, or type id); reading stops at the first entry it cannot read.
    void ReadRecentItems();
    static std::size_t GetRecentItemsLimit();

    // The tag files from the catalogue, with the watchers stopped.
    void WriteTagFiles();

    // --- Filtering
    ToolboxFilter& GetFilter() { return m_filter; }
    // Filters, scores and sorts the source (the recent items in the recent view, else the
    // selection items while there are any, else the catalogue) and hands it to the list window.
    // scrollToTop makes the first item current; otherwise the scroll offset is kept.
    void ApplyFilter(bool scrollToTop);
    // Empties text, tags and connector types and clears the kind mask (the view stays), then
    // filters from the top.
    void ClearFilter();
    void ResetFilter() override;
    void SetTagBarShown(bool shown);

    // --- Selection items
    void ShowSelectionItems(const std::vector<InstHandle>& components) override;
    void ClearSelectionItems() override;
    bool IsShowingSelectionItems() const override { return !m_selectionItems.empty(); }

    // --- Adding modules
    // "Add to Toolbox": every enterable module among them becomes an item of the "User" library
    // (unlabelled ones "New Module"), with a pause of 250 ms after every component.
    void AddModules(const std::vector<CInst*>& components) override;
    // Takes a module item into the catalogue (other items are dropped), with the chosen tags,
    // shows it and saves it into "User".
    void AddItem(std::unique_ptr<CGOToolboxItem> item);
    // Writes the item's module to a new file of the library; a failure is shown.
    bool SaveModuleItem(CGOToolboxItem& item, const CString& library);
    // How the pauses of AddModules wait (tests count them); ::Sleep by default.
    void SetPause(PauseFunction pause) { m_pause = pause; }

    // --- Look-ups
    const CGOToolboxItem* FindSystemModuleItem(const CString& caption) const override;
    // Catalogue positions; -1 when none.
    int FindItemByTypeId(std::int16_t typeId) const;
    // Paths compared ignoring case, either separator.
    int FindItemByModulePath(const CString& path) const;
    void CollectFavourites(std::vector<CGOToolboxItem*>& out) const;
    // List 0: the recent items; list 1: the favourites that may go into the shown module.
    std::vector<const CGOToolboxItem*> GetMenuItems(int list) const override;

    // --- The schematic window
    void SetSchematicWindow(CSchematicWnd* window) override;
    CSchematicWnd* GetSchematicWindow() const { return m_window; }
    bool CanInsertItem(const CGOToolboxItem& item) const;
    // Places the item in the attached window's shown module at a point of the window, recorded as
    // one drop: a module's copy at the point divided by the zoom (the item first in the recent
    // list), a component type as the window inserts one. The null handle when nothing was placed.
    InstHandle InsertItemAt(CGOToolboxItem& item, Gdiplus::PointF windowPoint);
    // The schematic menu's choice: entry index of the menu list (GetMenuItems) placed as
    // InsertItemAt places it, at the window's insertion point; nothing for an entry out of range
    // or an item the shown module refuses.
    InstHandle InsertMenuItem(int list, std::size_t index);
    bool IsPointerOverToolbox(POINT screenPoint) const override;
    void RedrawNow() override { m_list.RedrawNow(); }

    // --- IToolboxItemHost
    const CGOToolboxItem* GetSelectedItem() const override { return m_list.GetCurrentItem(); }
    int GetSelectionCount() const override { return m_list.GetCurrentItem() ? m_list.GetInsertCounter() : 0; }
    bool CanInsert(const CGOToolboxItem& item) const override { return CanInsertItem(item); }

    ToolboxWnd& GetList() { return m_list; }

protected:
    void OnSize(UINT type, int width, int height) override;

private:
    // Stops the watchers for its life and restarts those that ran.
    class WatchersPaused;

    std::unique_ptr<CGOToolboxItem> MakeModuleItem(std::unique_ptr<CModule> module);
    // Reads again what the watchers reported: changed entries, new files, removed files.
    void TakeChangedModuleFiles();
    bool IsInModuleFolders(const CString& path) const;
    void RemoveItem(std::size_t position);

    ToolboxWnd m_list;
    ToolboxSearchBox m_searchBox;
    ToolboxTagBar m_tagBar;
    ToolboxFilterPane m_filterPane;
    CSchematicWnd* m_window = nullptr;
    DirectoryWatcherSet* m_watchers;
    ToolboxFilter m_filter;
    std::vector<std::unique_ptr<CGOToolboxItem>> m_items;
    std::vector<std::unique_ptr<CGOToolboxItem>> m_selectionItems;
    std::vector<CGOToolboxItem*> m_recentItems;
    std::vector<CString> m_moduleFolders;
    PauseFunction m_pause;
};
