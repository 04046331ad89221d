/*
 * Holds the toolbox items and connects the filter, the list, the library files and the schematic
 * window. ApplyFilter is the centre: search, tags, buttons and added modules change the record or
 * the items and then call it to rebuild the list. The list and the recent items hold plain
 * pointers to items owned elsewhere in the model, so both must let go of an item before it is
 * freed. Insertion goes through the attached schematic window and yields an empty handle without
 * one.
 */
#include "editor/toolbox/ToolboxModel.h"

#include <algorithm>
#include <utility>

#include "catalogue/CGOToolboxItem.h"
#include "catalogue/IToolboxModuleEntry.h"
#include "catalogue/ComponentCreation.h"
#include "catalogue/SymbolTable.h"
#include "core/CInst.h"
#include "core/CPreferences.h"
#include "core/DirectoryWatcherSet.h"
#include "editor/CModule.h"
#include "editor/CSchematicWnd.h"
#include "editor/toolbox/ToolboxFiles.h"
#include "modules/CInstCustom.h"
#include "platform/FileUtils.h"
#include "platform/StringUtils.h"
#include "platform/win32/MessageSink.h"
#include "platform/win32/Time.h"

namespace {

constexpr DWORD kAddModulePauseMs = 250;
const char* const kUserLibrary = "User";
const char* const kNewModuleName = "New Module";

}  // namespace

// Stops the directory watchers while the toolbox writes its own files, so those writes are not
// taken for outside changes. A nested scope finds the watchers inactive and leaves the restart to
// the outer one; a null set is allowed.
class ToolboxModel::WatchersPaused {
public:
    explicit WatchersPaused(DirectoryWatcherSet* watchers) : m_watchers(watchers) {
        if (!m_watchers) return;
        m_wasActive = m_watchers->IsActive();
        m_watchers->StopAll();
    }
    ~WatchersPaused() {
        if (m_watchers && m_wasActive) m_watchers->RestartAll();
    }
    WatchersPaused(const WatchersPaused&) = delete;
    WatchersPaused& operator=(const WatchersPaused&) = delete;

private:
    DirectoryWatcherSet* m_watchers;
    bool m_wasActive = false;
};

ToolboxModel::ToolboxModel(DirectoryWatcherSet* watchers)
    : m_list(this), m_tagBar(this), m_filterPane(this), m_watchers(watchers), m_pause(&::Sleep) {
    m_searchBox.SetChangeHandler([this](const CString& text) {
        m_filter.text = text;
        ApplyFilter(true);
    });
}

ToolboxModel::~ToolboxModel() {
    // The member is cleared before the window is told, so a call back into the model finds no
    // window; the comparison leaves a window alone that has since taken another model.
    if (CSchematicWnd* window = std::exchange(m_window, nullptr))
        if (window->GetToolboxModel() == this) window->SetToolboxModel(nullptr);
    // The list must drop its pointers before the items they point to are destroyed with the
    // members.
    m_list.SetItems({});
}

std::unique_ptr<CGOToolboxItem> ToolboxModel::MakeModuleItem(std::unique_ptr<CModule> module) {
    return std::make_unique<CGOToolboxItem>(this, std::unique_ptr<IToolboxModuleEntry>(std::move(module)));
}

// --- Filtering

void ToolboxModel::ApplyFilter(bool scrollToTop) {
    TakeChangedModuleFiles();
    const std::vector<std::string> words = SplitSearchWords(m_filter.text);
    std::vector<CGOToolboxItem*> source;
    if (m_filter.mode == kToolboxRecentItems) {
        source = m_recentItems;
    } else {
        // Selection items, while there are any, stand in for the whole catalogue, except in the
        // recent view.
        const auto& owned = m_selectionItems.empty() ? m_items : m_selectionItems;
        source.reserve(owned.size());
        for (const auto& item : owned) source.push_back(item.get());
    }

    struct Taken {
        CGOToolboxItem* item;
        int score;
        CString caption;
    };
    std::vector<Taken> taken;
    ToolboxScoreBuffers buffers;
    for (CGOToolboxItem* item : source) {
        if (!m_filter.Passes(*item)) continue;
        int score = 0;
        // Reset first, so an item the scoring turns down does not keep a score from an earlier
        // search.
        item->SetMatchScore(0);
        if (!ScoreToolboxItem(*item, words, score, buffers)) continue;
        item->SetMatchScore(score);
        taken.push_back({item, score, item->GetCaption()});
    }
    // The order of CompareToolboxItems, with each caption fetched once.
    const bool haveWords = !words.empty();
    // Without words each score is 0 and the caption alone decides. Items equal in both keys may
    // land in either order, as std::sort is not stable.
    std::sort(taken.begin(), taken.end(), [haveWords](const Taken& a, const Taken& b) {
        if (haveWords && a.score != b.score) return a.score > b.score;
        return CompareNoCaseCp1252(std::string_view(a.caption.GetString(), std::size_t(a.caption.GetLength())),
                                   std::string_view(b.caption.GetString(), std::size_t(b.caption.GetLength()))) < 0;
    });

    std::vector<CGOToolboxItem*> shown;
    shown.reserve(taken.size());
    for (const Taken& entry : taken) shown.push_back(entry.item);
    m_list.SetItems(std::move(shown));
    // A new filter selects the first entry, the best match; a refresh hands the list its old
    // offset again and selects nothing itself.
    if (scrollToTop) {
        if (m_list.GetItems().empty())
            m_list.SetScroll(0);
        else
            m_list.SelectItem(m_list.GetItems().front(), false);
    } else {
        m_list.SetScroll(m_list.GetScrollOffset());
    }
    m_list.RedrawNow();
}

void ToolboxModel::ClearFilter() {
    m_filter.text.Empty();
    m_filter.tags.clear();
    m_filter.connectorTypes.clear();
    m_filter.kindMask = 0;
    m_searchBox.Clear(false);
    m_filterPane.ReleaseButtons(true);
    m_tagBar.ClearSelection();
    ApplyFilter(true);
}

void ToolboxModel::SetChosenTags(const std::vector<CString>& tags) {
    m_filter.tags = tags;
    ApplyFilter(true);
}

void ToolboxModel::ResetFilter() {
    ClearFilter();
    CPreferences& preferences = GetPreferences();
    // While selection items are shown the tag bar is hidden, and m_tagBarSuspended remembers that
    // it was on; once they are gone the bar comes back. A bar that was already off does not set
    // the flag and so stays off.
    if (!m_selectionItems.empty() && preferences.m_showTagBar) {
        preferences.m_tagBarSuspended = true;
        SetTagBarShown(false);
    } else if (m_selectionItems.empty() && preferences.m_tagBarSuspended) {
        SetTagBarShown(true);
        preferences.m_tagBarSuspended = false;
    }
}

void ToolboxModel::SetTagBarShown(bool shown) {
    CPreferences& preferences = GetPreferences();
    if (preferences.m_showTagBar == shown) return;
    preferences.m_showTagBar = shown;
    preferences.Save();
    m_tagBar.Layout(false, false);
    // Chosen tags are dropped in both directions, since the user could not see a filter on tags
    // while the bar is hidden.
    m_filter.tags.clear();
    ApplyFilter(true);
    m_tagBar.ClearSelection();
    LayoutPanes();
}

// --- Selection items

void ToolboxModel::ShowSelectionItems(const std::vector<InstHandle>& components) {
    // Empties the list too; the new items appear at the next ApplyFilter, which this method leaves
    // to the caller.
    ClearSelectionItems();
    for (const InstHandle& component : components) {
        if (component.IsEnterableModule()) {
            auto module = std::make_unique<CModule>(component.GetLabel(), static_cast<CInstCustom*>(component.Get()));
            module->SetPinned(true);
            m_selectionItems.push_back(MakeModuleItem(std::move(module)));
        } else if (GetSymbol(component.GetTypeId())) {
            if (std::unique_ptr<CInst> prototype = CreateComponentForToolbox(component.GetTypeId()))
                m_selectionItems.push_back(std::make_unique<CGOToolboxItem>(this, std::move(prototype)));
        }
    }
}

void ToolboxModel::ClearSelectionItems() {
    m_list.SetItems({});
    // Inserting a selection item's module puts that item among the recent ones, so the pointer is
    // taken out there before the item is freed.
    for (const auto& item : m_selectionItems) std::erase(m_recentItems, item.get());
    m_selectionItems.clear();
    m_list.SetScroll(0);
}

// --- Adding modules

void ToolboxModel::AddModules(const std::vector<CInst*>& components) {
    for (CInst* component : components) {
        const InstHandle handle(component);
        if (handle.IsEnterableModule()) {
            CString name = handle.GetLabel();
            if (name.IsEmpty()) name = kNewModuleName;
            auto module = std::make_unique<CModule>(name, static_cast<CInstCustom*>(component));
            CModule* entry = module.get();
            entry->SetPinned(true);
            std::unique_ptr<CGOToolboxItem> item = MakeModuleItem(std::move(module));
            AddItem(std::move(item));
            entry->SetPinned(false);
        }
        // Runs after non-modules as well, so four components hold up the calling thread for at
        // least a second with the default Sleep.
        m_pause(kAddModulePauseMs);
    }
    WriteTagFiles();
    RefreshTagBar();
    if (m_list.GetSafeHwnd()) m_list.SetFocus();
    m_list.RedrawNow();
}

void ToolboxModel::AddItem(std::unique_ptr<CGOToolboxItem> item) {
    if (!item || !GetToolboxModule(*item)) return;
    // Chosen tags stay in force, so the new item takes them over in order to pass MatchesTags; the
    // text, connector types and kinds that could hide it are cleared below.
    if (!m_filter.tags.empty()) item->SetTags(m_filter.tags);
    CGOToolboxItem* added = item.get();
    m_items.push_back(std::move(item));
    m_filter.text.Empty();
    m_filter.connectorTypes.clear();
    m_filter.kindMask = 0;
    m_searchBox.Clear(false);
    m_filterPane.ReleaseButtons(true);
    ApplyFilter(true);
    m_list.SelectItem(added, false);
    // The item is already in the toolbox at this point and stays there if the save fails.
    SaveModuleItem(*added, kUserLibrary);
}

void ToolboxModel::WriteTagFiles() {
    const WatchersPaused paused(m_watchers);
    ::WriteTagFiles(m_items);
}

bool ToolboxModel::SaveModuleItem(CGOToolboxItem& item, const CString& library) {
    CModule* module = GetToolboxModule(item);
    if (!module) return false;
    bool saved = false;
    {
        // The inner scope ends before the message box opens, so watchers that were active run
        // again while it waits for the user.
        const WatchersPaused paused(m_watchers);
        saved = module->Save(GetNewModuleFilePath(item.GetCaption(), library));
    }
    if (!saved)
        AfxMessageBox(FormatString("The module \"%s\" could not be saved into the \"%s\" module library.",
                                   item.GetCaption().GetString(), library.GetString()),
                      MB_OK | MB_ICONWARNING);
    return saved;
}

// --- Look-ups

const CGOToolboxItem* ToolboxModel::FindSystemModuleItem(const CString& caption) const {
    for (const auto& item : m_items)
        if (item->IsSystemModule() && item->GetCaption() == caption) return item.get();
    return nullptr;
}

int ToolboxModel::FindItemByTypeId(std::int16_t typeId) const {
    for (std::size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i]->GetPrototype() && m_items[i]->GetTypeId() == typeId) return int(i);
    return -1;
}

namespace {

bool SamePathIgnoringCase(const CString& a, const CString& b) {
    // Lower-casing and the slash change both keep the length, so texts of different length cannot
    // match. "C:/Lib/A" and "c:\lib\a" both become "c:\lib\a"; the comparison is textual and
    // resolves no relative paths.
    if (a.GetLength() != b.GetLength()) return false;
    std::string x;
    std::string y;
    LowerCp1252(std::string_view(a.GetString(), std::size_t(a.GetLength())), x);
    LowerCp1252(std::string_view(b.GetString(), std::size_t(b.GetLength())), y);
    std::replace(x.begin(), x.end(), '/', '\\');
    std::replace(y.begin(), y.end(), '/', '\\');
    return x == y;
}

}  // namespace

int ToolboxModel::FindItemByModulePath(const CString& path) const {
    for (std::size_t i = 0; i < m_items.size(); ++i)
        if (const CModule* module = GetToolboxModule(*m_items[i]))
            if (SamePathIgnoringCase(module->GetPath(), path)) return int(i);
    return -1;
}

void ToolboxModel::CollectFavourites(std::vector<CGOToolboxItem*>& out) const {
    for (const auto& item : m_items)
        if (item->GetFavoriteButton().IsPressed()) out.push_back(item.get());
}

std::vector<const CGOToolboxItem*> ToolboxModel::GetMenuItems(int list) const {
    std::vector<const CGOToolboxItem*> items;
    // List 0 is the recent items, unchecked, and list 1 the favourites that pass CanInsertItem;
    // another number gives an empty list.
    if (list == 0) {
        items.assign(m_recentItems.begin(), m_recentItems.end());
    } else if (list == 1) {
        std::vector<CGOToolboxItem*> favourites;
        CollectFavourites(favourites);
        for (const CGOToolboxItem* item : favourites)
            if (CanInsertItem(*item)) items.push_back(item);
    }
    return items;
}

// --- The schematic window

void ToolboxModel::SetSchematicWindow(CSchematicWnd* window) {
    if (m_window != window) {
        CSchematicWnd* previous = std::exchange(m_window, window);
        if (previous && previous->GetToolboxModel() == this) previous->SetToolboxModel(nullptr);
    }
    if (m_window) m_window->SetToolboxModel(this);
}

bool ToolboxModel::CanInsertItem(const CGOToolboxItem& item) const {
    return m_window && m_window->GetModifier().CanInsertTypeHere(static_cast<std::int16_t>(item.GetTypeId())) != 0;
}

InstHandle ToolboxModel::InsertItemAt(CGOToolboxItem& item, Gdiplus::PointF windowPoint) {
    if (!m_window) return InstHandle(nullptr);
    CSchematicModifier& view = m_window->GetModifier();
    InstHandle placed(nullptr);
    if (IToolboxModuleEntry* entry = item.GetModuleEntry()) {
        CInstCustom* target = view.GetShownModule();
        if (!target) return InstHandle(nullptr);
        // The module entry gets the point with the scroll offset added, while InsertComponentAt
        // below takes the plain window point.
        const Gdiplus::PointF offset = view.GetScrollOffset();
        placed = InstHandle(entry->InstantiateInto(*target, Gdiplus::PointF(windowPoint.X + offset.X, windowPoint.Y + offset.Y),
                                                   view.GetZoom()));
        if (!placed.IsEmpty()) placed.RebuildParentConnectors();
    } else if (item.GetPrototype()) {
        placed = m_window->GetInsertion().InsertComponentAt(windowPoint, item.GetTypeId(), nullptr);
    }
    if (placed.IsEmpty()) return placed;
    // Both kinds reach the insertion record, but module items alone join the recent ones.
    m_window->GetInsertion().RecordInsertedItems({placed});
    if (item.GetModuleEntry()) AddRecentItems({&item});
    return placed;
}

InstHandle ToolboxModel::InsertMenuItem(int list, std::size_t index) {
    if (!m_window) return InstHandle(nullptr);
    const std::vector<const CGOToolboxItem*> entries = GetMenuItems(list);
    if (index >= entries.size()) return InstHandle(nullptr);
    // Finds the owning entry, which also turns away a recent item that belongs to the selection
    // items and not to the catalogue.
    const auto owned = std::find_if(m_items.begin(), m_items.end(), [&](const auto& item) { return item.get() == entries[index]; });
    if (owned == m_items.end() || !CanInsertItem(**owned)) return InstHandle(nullptr);
    // The insertion point is kept in grid units; the placement takes window pixels.
    CSchematicModifier& view = m_window->GetModifier();
    const Gdiplus::PointF at = view.GetInsertionPoint();
    const Gdiplus::PointF offset = view.GetScrollOffset();
    const float zoom = view.GetZoom();
    // InsertItemAt adds the offset back for modules: at.X 40, zoom 1.5 and offset 20 give 60 - 20
    // = 40 here and 60 again there.
    return InsertItemAt(**owned, Gdiplus::PointF(at.X * zoom - offset.X, at.Y * zoom - offset.Y));
}

bool ToolboxModel::IsPointerOverToolbox(POINT screenPoint) const {
    if (!m_hWnd || !IsWindowVisible()) return false;
    RECT r;
    GetWindowRect(&r);
    // GetWindowRect's right and bottom lie just outside the window, hence the strict comparison.
    return screenPoint.x >= r.left && screenPoint.x < r.right && screenPoint.y >= r.top && screenPoint.y < r.bottom;
}
