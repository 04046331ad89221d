#pragma once
// The resource writer of programs without a resource section (ELF): each update becomes an entry
// "res/<type>/<id>" of the directory appended to the exported program, kept here until the
// exporter adds it to its list. The appended-file reader acts on entry names ending in ".qms" or
// ".dll" only, so these entries never load as schematics or libraries.
#include <cstdint>
#include <memory>
#include <vector>

#include "modules/ModuleIcon.h"

class AppendedFileList;
class CMemFile;

class AppendedResourceWriter : public IResourceWriter {
public:
    AppendedResourceWriter();
    ~AppendedResourceWriter() override;
    AppendedResourceWriter(const AppendedResourceWriter&) = delete;
    AppendedResourceWriter& operator=(const AppendedResourceWriter&) = delete;

    bool Begin(const CString& modulePath) override;
    // A later update of the same type and id replaces the earlier one; the language is not kept.
    bool Update(WORD type, WORD id, WORD language, std::span<const std::uint8_t> data) override;
    bool End(bool commit) override;

    // The committed resources as stream entries, in the order first written; the list reads them
    // when it writes the module, so this writer outlives that.
    void AddTo(AppendedFileList& list);
    static CString EntryName(WORD type, WORD id);

private:
    struct Resource {
        WORD type;
        WORD id;
        std::unique_ptr<CMemFile> bytes;
    };
    static void Put(std::vector<Resource>& resources, WORD type, WORD id, std::span<const std::uint8_t> data);

    std::vector<Resource> m_committed;
    std::vector<Resource> m_pending;
    bool m_updating = false;
};
