#pragma once
// A schematic archive stored plain or inside a ZIP with the one entry "schematic.vks". Opened for
// loading, the container unpacks the ZIP's first item, whatever its name, into a memory file and
// its archive reads from there; opened for storing, the caller writes the archive and Close packs
// it. Callers tell a ZIP by its first bytes "PK" (IsZipStream, IsZipFile) before they open one.
#include <memory>

#include "modules/ByteScramble.h"
#include "platform/mfc/CArchive.h"
#include "platform/mfc/CFile.h"
#include "platform/mfc/CString.h"

// The rotation counts of a scrambled container.
extern const RotationTable kContainerRotations;
constexpr const char* kSchematicEntryName = "schematic.vks";
// The first item is unpacked in pieces of this size.
constexpr UINT kContainerPieceSize = 1000000;

class SchematicContainer {
public:
    // Loading reads the stream from its position to its length (callers rewind it first); storing
    // needs a memory file as the target. Without a stream a loading container reads nothing.
    SchematicContainer(CFile* stream, bool loading, bool scrambled);
    // A ZIP file; storing writes it under a temporary name and renames it into place.
    SchematicContainer(const CString& path, bool loading);
    // Stores, when storing and not yet closed; a failure is swallowed here, so call Close to see it.
    ~SchematicContainer();
    SchematicContainer(const SchematicContainer&) = delete;
    SchematicContainer& operator=(const SchematicContainer&) = delete;

    CArchive& GetArchive() { return *m_archive; }
    // Loading: true when the first item was unpacked whole. A ZIP that cannot be opened or
    // extracted leaves the memory file empty, so the archive's first read fails.
    bool IsUnpacked() const { return m_unpacked; }

    // Storing into a stream: the target then holds the ZIP when it is smaller than the archive,
    // else the archive itself; answers whether the ZIP was taken. Storing into a path: answers
    // whether the file was written. Loading: closes the archive; answers IsUnpacked.
    bool Close();

private:
    void Unpack(const BYTE* data, std::size_t size);
    bool StoreToTarget(const BYTE* archive, std::size_t size);
    bool StoreToPath(const BYTE* archive, std::size_t size);

    CString m_path;
    bool m_loading;
    bool m_scrambled;
    CFile* m_target = nullptr;
    std::unique_ptr<CMemFile> m_memory;
    std::unique_ptr<CArchive> m_archive;
    bool m_unpacked = false;
    bool m_closed = false;
};
