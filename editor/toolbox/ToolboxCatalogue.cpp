// The toolbox's catalogue: built from the component types and the module files, and kept in step
// with what the folder watchers report.
#include <algorithm>

#include "catalogue/CGOToolboxItem.h"
#include "catalogue/ComponentCreation.h"
#include "core/DirectoryWatcherSet.h"
#include "editor/CModule.h"
#include "editor/toolbox/ToolboxModel.h"
#include "modules/CLoadProgress.h"
#include "platform/FileUtils.h"
#include "platform/StringUtils.h"
#include "platform/mfc/CException.h"
#include "platform/win32/MessageSink.h"

namespace {

constexpr int kLastTypeId = 1199;
const char* const kDeletedModules = "Deleted Modules";

bool IsModuleFileName(const CString& name) {
    // A copy, because SplitOffExtension cuts the extension off the string it is given. Case does
    // not matter, so "A.HOM" counts as well.
    CString stem = name;
    return SplitOffExtension(stem).CompareNoCase(".hom") == 0;
}

bool IsInDeletedModules(const CString& path) {
    // The folder name must match as a whole path component: "C:\M\Deleted Modules\a.hom" is
    // inside, "C:\M\Deleted Modules Old\a.hom" is not. The case must match, and forward slashes
    // are turned round first. A path that ends with the name counts too, and that test comes first
    // so that no character past the end is read.
    const CString marker = CString("\\") + kDeletedModules;
    CString unified = path;
    unified.Replace('/', '\\');
    const int at = unified.Find(marker);
    if (at < 0) return false;
    const int end = at + marker.GetLength();
    return end == unified.GetLength() || unified[end] == '\\';
}

// The module files below the folder (the folder itself included), byte-wise in path order.
void CollectModuleFiles(const CString& folder, std::vector<CString>& files) {
    // Starts with the folder itself, so files directly in it are found too; CollectSubfolders adds
    // those below. The depths are only there because that call asks for them.
    std::vector<CString> folders{folder};
    std::vector<std::int32_t> depths;
    std::int32_t depth = 0;
    CollectSubfolders(folder, folders, depths, depth);
    for (const CString& each : folders) {
        if (IsInDeletedModules(each)) continue;
        for (const CString& name : ListFilesInFolder(each))
            if (IsModuleFileName(name)) files.push_back(each + "\\" + name);
    }
}

// The entry of the file's header; null, with one line on the debug output, when it cannot be read.
std::unique_ptr<CModule> ReadModuleHeader(const CString& path) {
    auto module = std::make_unique<CModule>();
    std::int16_t version = 0;
    CString reason;
    // A load can fail by returning false, by throwing a CString or by throwing a CException. Each
    // way ends in a reason and a null result, so one bad file costs only its own entry and not the
    // whole catalogue.
    try {
        if (module->Load(path, true, version)) return module;
        reason = FormatString("cannot be opened or has version %d", int(version));
    } catch (const CString& text) {
        reason = text;
    } catch (const CException& error) {
        reason = error.what();
    }
    OutputDebugString(FormatString("Toolbox: module file %s left out: %s\n", path.GetString(), reason.GetString()));
    return nullptr;
}

}  // namespace

std::vector<CString> ToolboxModel::DefaultModuleFolders() { return {GetAppModulesFolder(), GetUserModulesFolder()}; }

// The list and the recent items hold plain pointers to items that m_items owns, so both are
// emptied before the old items are destroyed. The recent list stays empty until it is read again.
void ToolboxModel::ReplaceCatalogue(std::vector<std::unique_ptr<CGOToolboxItem>> items) {
    m_list.SetItems({});
    m_recentItems.clear();
    m_items = std::move(items);
}

void ToolboxModel::LoadCatalogue(const std::vector<CString>& moduleFolders) {
    ReplaceCatalogue({});
    m_moduleFolders = moduleFolders;
    m_list.SetProgress(0);

    std::vector<CString> files;
    for (const CString& folder : moduleFolders)
        if (!folder.IsEmpty()) CollectModuleFiles(folder, files);
    // Sorting puts equal paths side by side, which std::unique needs; a file reached through two
    // overlapping folders is then listed once.
    std::sort(files.begin(), files.end(), [](const CString& a, const CString& b) { return a.Compare(b) < 0; });
    files.erase(std::unique(files.begin(), files.end()), files.end());

    // One step for each type id and each file, whether or not it gives an item: 50 files make 1249
    // steps.
    CLoadProgress progress(nullptr, kLastTypeId + std::int32_t(files.size()));
    const auto step = [&] {
        progress.Step(false);
        m_list.SetProgress(float(progress.GetCurrent()) / float(progress.GetTotal()));
    };
    // Components come before modules in the catalogue, and an id without a component leaves no
    // gap.
    for (int typeId = 1; typeId <= kLastTypeId; ++typeId) {
        if (std::unique_ptr<CInst> prototype = CreateComponentForToolbox(std::int16_t(typeId)))
            m_items.push_back(std::make_unique<CGOToolboxItem>(this, std::move(prototype)));
        step();
    }
    for (const CString& path : files) {
        if (std::unique_ptr<CModule> module = ReadModuleHeader(path)) m_items.push_back(MakeModuleItem(std::move(module)));
        step();
    }
    progress.Finish();
    m_list.SetProgress(1);
}

bool ToolboxModel::IsInModuleFolders(const CString& path) const {
    CString unified = path;
    unified.Replace('/', '\\');
    for (CString folder : m_moduleFolders) {
        folder.Replace('/', '\\');
        // The folder must be followed by a backslash: "C:\Modules" holds "C:\Modules\a.hom" but
        // neither "C:\Modules2\a.hom" nor itself. Comparing lengths first keeps the index below in
        // range. Only the part after the folder is searched for the deleted modules, so the
        // location of the folder itself does not matter.
        if (unified.GetLength() > folder.GetLength() && unified.Left(folder.GetLength()) == folder &&
            unified[folder.GetLength()] == '\\')
            return !IsInDeletedModules(unified.Mid(folder.GetLength()));
    }
    return false;
}

// The pointer in the recent list goes before the item does. The caller must empty m_list first,
// and positions behind the removed one move down by one.
void ToolboxModel::RemoveItem(std::size_t position) {
    CGOToolboxItem* item = m_items[position].get();
    std::erase(m_recentItems, item);
    m_items.erase(m_items.begin() + std::ptrdiff_t(position));
}

// Brings the catalogue in step with the reported paths, which may name folders, new files, changed
// files or files that are gone. New modules go to the end, and a changed one is replaced inside
// its existing item, so pointers to that item stay valid.
void ToolboxModel::TakeChangedModuleFiles() {
    if (!m_watchers) return;
    const std::vector<CString> changed = m_watchers->TakeChangedPaths();
    if (changed.empty()) return;
    for (const CString& path : changed) {
        if (FolderExists(path)) {
            std::vector<CString> files;
            CollectModuleFiles(path, files);
            // A new or renamed folder may be reported by its own path only, so its files are
            // looked for here; those already in the catalogue are passed over.
            for (const CString& file : files)
                if (FindItemByModulePath(file) < 0 && IsInModuleFolders(file))
                    if (std::unique_ptr<CModule> module = ReadModuleHeader(file))
                        m_items.push_back(MakeModuleItem(std::move(module)));
            continue;
        }
        // Looked up afresh for each path, since an earlier removal may have shifted the positions.
        const int position = FindItemByModulePath(path);
        if (position < 0) {
            // The path must still exist: a file that came and went between two calls is ignored.
            if (IsModuleFileName(GetFileNamePart(path)) && IsInModuleFolders(path) && FileExists(path))
                if (std::unique_ptr<CModule> module = ReadModuleHeader(path))
                    m_items.push_back(MakeModuleItem(std::move(module)));
            continue;
        }
        if (!FileExists(path)) {
            // The filtering that follows lists the items again; none may point at it meanwhile.
            m_list.SetItems({});
            RemoveItem(std::size_t(position));
            continue;
        }
        // A file that cannot be read now (half written) keeps the entry read before.
        if (std::unique_ptr<CModule> reread = ReadModuleHeader(path))
            m_items[std::size_t(position)]->ReplaceModuleEntry(std::move(reread));
    }
}
