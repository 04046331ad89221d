// The toolbox's recent list and its file "recent.dat": the format version, one entry per recent
// item that the catalogue holds (its catalogue position, its kind, then the module's path or the
// type id), and -1.
#include <algorithm>

#include "catalogue/CGOToolboxItem.h"
#include "core/CPreferences.h"
#include "core/ProcessGlobals.h"
#include "editor/CModule.h"
#include "editor/toolbox/ToolboxFiles.h"
#include "editor/toolbox/ToolboxModel.h"
#include "platform/FileUtils.h"
#include "platform/mfc/CArchive.h"
#include "platform/mfc/CException.h"
#include "platform/mfc/CFile.h"

namespace {

// An upper bound on the user's setting: 250 gives 100, while 0 or a negative number gives an empty
// list.
constexpr std::size_t kMostRecentItems = 100;
constexpr std::int32_t kModuleEntry = 0;
constexpr std::int32_t kPrimitiveEntry = 1;
// Stands where an entry's catalogue position would be; positions start at 0, so the two cannot be
// confused.
constexpr std::int32_t kEndMarker = -1;
constexpr int kArchiveBufferSize = 4096;

}  // namespace

std::size_t ToolboxModel::GetRecentItemsLimit() {
    const std::int32_t size = GetPreferences().m_recentToolboxItemsSize;
    // The sign is tested before the cast, since a negative number would turn into a huge unsigned
    // one.
    return size <= 0 ? 0 : std::min(std::size_t(size), kMostRecentItems);
}

void ToolboxModel::AddRecentItems(const std::vector<CGOToolboxItem*>& items) {
    // An item already listed moves to the front instead of showing twice: adding C to A, B, C
    // gives C, A, B. The trimming below then drops the oldest at the end.
    for (CGOToolboxItem* item : items) std::erase(m_recentItems, item);
    m_recentItems.insert(m_recentItems.begin(), items.begin(), items.end());
    if (m_recentItems.size() > GetRecentItemsLimit()) m_recentItems.resize(GetRecentItemsLimit());
    WriteRecentToolboxItems(*this);
    if (m_filter.mode == kToolboxRecentItems) ApplyFilter(true);
}

void ToolboxModel::AddRecentByTypeId(std::int16_t typeId) {
    const int position = FindItemByTypeId(typeId);
    if (position >= 0) AddRecentItems({m_items[std::size_t(position)].get()});
}

// The position must be a valid index into m_items; WriteRecentToolboxItems calls this only after a
// successful lookup.
void ToolboxModel::WriteRecentEntry(CArchive& ar, int position) const {
    const CGOToolboxItem& item = *m_items[std::size_t(position)];
    ar << std::int32_t(position);
    if (const CModule* module = GetToolboxModule(item))
        ar << kModuleEntry << module->GetPath();
    else
        ar << kPrimitiveEntry << std::int32_t(std::int16_t(item.GetTypeId()));
}

bool WriteRecentToolboxItems(const ToolboxModel& model) {
    return WriteArchiveFileAtomically(GetRecentItemsFilePath(), [&](CArchive& ar) {
        ar << WORD(SchematicFormatVersion());
        for (const CGOToolboxItem* item : model.GetRecentItems()) {
            // Items are looked up by path or type id, and one that the catalogue no longer holds
            // is left out of the file.
            int position = -1;
            if (const CModule* module = GetToolboxModule(*item))
                position = model.FindItemByModulePath(module->GetPath());
            else if (item->GetPrototype())
                position = model.FindItemByTypeId(std::int16_t(item->GetTypeId()));
            if (position >= 0) model.WriteRecentEntry(ar, position);
        }
        ar << kEndMarker;
    });
}

void ToolboxModel::ReadRecentItems() {
    std::vector<CGOToolboxItem*> found;
    CFile file;
    // A file that cannot be opened leaves the present list as it is; otherwise the list is
    // replaced only at the end, once reading has stopped.
    if (!file.Open(GetRecentItemsFilePath(), CFile::modeRead | CFile::shareDenyWrite | CFile::typeBinary)) return;
    try {
        CArchive ar(&file, CArchive::load, kArchiveBufferSize);
        // Read only to get past it; the entries are read the same way for every version.
        WORD version = 0;
        ar >> version;
        for (;;) {
            std::int32_t stored = 0;
            std::int32_t kind = 0;
            // Serves only to spot the end marker. The item is found again by path or type id,
            // because catalogue positions shift as modules come and go.
            ar >> stored;
            if (stored == kEndMarker) break;
            ar >> kind;
            int position = -1;
            if (kind == kModuleEntry) {
                CString path;
                ar >> path;
                position = FindItemByModulePath(path);
            } else if (kind == kPrimitiveEntry) {
                std::int32_t typeId = 0;
                ar >> typeId;
                // Refuses an id that does not fit 16 bits: 70000 would be cut to 4464 and name
                // another component.
                if (typeId == std::int16_t(typeId)) position = FindItemByTypeId(std::int16_t(typeId));
            } else {
                // The length of an unknown kind of entry is not known, so nothing after it can be
                // read; the entries found so far are kept.
                break;
            }
            if (position < 0) continue;
            CGOToolboxItem* item = m_items[std::size_t(position)].get();
            // A repeated entry keeps its first, more recent place.
            if (std::find(found.begin(), found.end(), item) == found.end()) found.push_back(item);
        }
    } catch (const CException&) {
        // A cut or broken file: the entries read before the damage stand.
    }
    if (found.size() > GetRecentItemsLimit()) found.resize(GetRecentItemsLimit());
    m_recentItems = std::move(found);
}
