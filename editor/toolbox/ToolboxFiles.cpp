/*
 * Writes the toolbox's files as archives that are built in memory and then put in place in one go.
 * The tag files are made anew from the modules in the catalogue and from the symbol table, and
 * files whose tag is no longer used are removed afterwards.
 */
#include "editor/toolbox/ToolboxFiles.h"

#include <unistd.h>

#include <set>
#include <string>
#include <string_view>

#include "catalogue/CGOToolboxItem.h"
#include "catalogue/CPrimitiveSymbol.h"
#include "catalogue/SymbolTable.h"
#include "core/ProcessGlobals.h"
#include "editor/CModule.h"
#include "editor/toolbox/ToolboxFilter.h"
#include "platform/AtomicFileWriter.h"
#include "platform/FileUtils.h"
#include "platform/mfc/CArchive.h"
#include "platform/mfc/CException.h"
#include "platform/mfc/CFile.h"

namespace {

constexpr int kArchiveBufferSize = 4096;
constexpr UINT kFileGrowBytes = 4096;
constexpr int kLastTypeId = 1199;
constexpr BYTE kHeaderRecord = 2;
constexpr BYTE kModuleRecord = 2;
constexpr BYTE kPrimitiveRecord = 1;
constexpr BYTE kEndRecord = 0;

// No copy is made, so the view is good only as long as the text lives and stays unchanged.
std::string_view View(const CString& text) { return std::string_view(text.GetString(), std::size_t(text.GetLength())); }

// Byte-wise, case-sensitive.
struct ByteOrder {
    bool operator()(const CString& a, const CString& b) const { return View(a) < View(b); }
};

}  // namespace

CString GetRecentItemsFilePath() { return GetUserDataFolder() + "\\recent.dat"; }

CString GetTagsFolder() { return GetUserDataFolder() + "\\Tags"; }

// The target is not touched until the whole content is in memory, so an archive error in the
// callback returns false and leaves the old file as it was. The missing folders of the path are
// created first.
bool WriteArchiveFileAtomically(const CString& path, const std::function<void(CArchive&)>& write) {
    CreateFolderPath(GetFolderPart(path));
    CMemFile memory(kFileGrowBytes);
    try {
        CArchive ar(&memory, CArchive::store, kArchiveBufferSize);
        write(ar);
        // Flushes the archive's buffer; without it the last bytes would be missing from the memory
        // file.
        ar.Close();
    } catch (const CException&) {
        return false;
    }
    qm::AtomicFileWriter file(qm::ToNativePath(path));
    // Commit is reached only after a complete write.
    return file.IsOpen() && file.Write(memory.GetData(), std::size_t(memory.GetLength())) && file.Commit();
}

std::vector<CString> CollectToolboxTags(const std::vector<std::unique_ptr<CGOToolboxItem>>& items) {
    // The set drops repeated tags and gives them in byte order, with "Zoo" before "amp".
    std::set<CString, ByteOrder> tags;
    for (const auto& item : items)
        if (item->GetModuleEntry())
            for (const CString& tag : item->GetTags())
                if (!tag.IsEmpty()) tags.insert(tag);
    // Tags of components come from the symbol table, not from the items; ids without a symbol are
    // skipped.
    for (int typeId = 0; typeId <= kLastTypeId; ++typeId)
        if (const CPrimitiveSymbol* symbol = GetSymbol(typeId))
            for (const CString& tag : symbol->m_tags)
                if (!tag.IsEmpty()) tags.insert(tag);
    return std::vector<CString>(tags.begin(), tags.end());
}

void WriteTagFiles(const std::vector<std::unique_ptr<CGOToolboxItem>>& items) {
    const std::vector<CString> tags = CollectToolboxTags(items);

    const CString folder = GetTagsFolder();
    // Begins as every ".tag" file in the folder and loses the name of each current tag; what is
    // left at the end is deleted. The extension must match in case, so other files are left alone.
    std::set<CString, ByteOrder> stale;
    for (const CString& name : ListFilesInFolder(folder)) {
        CString stem = name;
        if (SplitOffExtension(stem) == ".tag") stale.insert(name);
    }

    for (const CString& tag : tags) {
        // The safe name may differ from the tag, so the header record carries the tag itself.
        const CString name = MakeSafeFileName(tag + ".tag");
        // Linux names are case-sensitive: only the file of exactly this name is this tag's.
        stale.erase(name);
        // The name has already left the stale set, so if this write fails the tag's old file is
        // kept.
        WriteArchiveFileAtomically(folder + "\\" + name, [&](CArchive& ar) {
            ar << WORD(SchematicFormatVersion()) << kHeaderRecord << (CString("tag:") + tag);
            for (const auto& item : items) {
                const CModule* module = GetToolboxModule(*item);
                if (module && item->HasTag(tag)) ar << kModuleRecord << module->GetPath();
            }
            // Components are stored by type id, after the modules, which are stored by path.
            for (int typeId = 0; typeId <= kLastTypeId; ++typeId)
                if (const CPrimitiveSymbol* symbol = GetSymbol(typeId); symbol && symbol->HasTag(tag))
                    ar << kPrimitiveRecord << WORD(typeId);
            ar << kEndRecord;
        });
    }
    for (const CString& name : stale) ::unlink(qm::ToNativePath(folder + "\\" + name).c_str());
}
