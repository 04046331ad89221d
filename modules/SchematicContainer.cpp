/*
 * Moves a schematic archive between a CArchive and its packed form. When loading, a constructor
 * reads the whole stream or file, unscrambles it if asked, and Unpack inflates the first ZIP item
 * into a memory file from which the archive then reads. When storing, the archive fills the memory
 * file, and Close takes the bytes out, has them packed by ZipArchive and writes them to the target
 * stream or the path. Unpacking has to be finished before the CArchive is made, and the storing
 * work is done by the first Close only.
 */
#include "modules/SchematicContainer.h"

#include <minizip/unzip.h>
#include <minizip/zip.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "modules/MemoryZipStream.h"
#include "platform/AtomicFileWriter.h"
#include "platform/Paths.h"

// The same counts scramble and unscramble, so changing them makes containers stored earlier
// unreadable.
const RotationTable kContainerRotations = {3, 6, 1, 4};

namespace {

constexpr UINT kMemoryGrowBytes = 2000000;
constexpr int kDeflateLevel = Z_DEFAULT_COMPRESSION;
// The memory file counts in 32 bits.
constexpr ZPOS64_T kMaxUnpackedSize = 0x7FFFFFFF;

// The library's handles closed on every way out.
class UnzipHandle {
public:
    explicit UnzipHandle(unzFile file) : m_file(file) {}
    ~UnzipHandle() {
        if (m_file) unzClose(m_file);
    }
    UnzipHandle(const UnzipHandle&) = delete;
    UnzipHandle& operator=(const UnzipHandle&) = delete;
    unzFile Get() const { return m_file; }

private:
    unzFile m_file;
};

class ZipHandle {
public:
    explicit ZipHandle(zipFile file) : m_file(file) {}
    ~ZipHandle() {
        if (m_file) zipClose(m_file, nullptr);
    }
    ZipHandle(const ZipHandle&) = delete;
    ZipHandle& operator=(const ZipHandle&) = delete;
    zipFile Get() const { return m_file; }
    // True when the central directory was written.
    bool Finish() {
        // The handle is given up before zipClose, so the destructor cannot close it a second time,
        // whatever the result.
        zipFile file = m_file;
        m_file = nullptr;
        return file && zipClose(file, nullptr) == ZIP_OK;
    }

private:
    zipFile m_file;
};

// A ZIP of the archive as the one entry "schematic.vks", in memory of at most limit bytes; empty
// when it does not fit or the library fails.
std::vector<BYTE> ZipArchive(const BYTE* archive, std::size_t size, std::size_t limit) {
    MemoryZipStream stream = MemoryZipStream::ForWriting(limit);
    zlib_filefunc64_def functions{};
    stream.FillFunctions(functions);
    // Declared after the stream, so an early return closes the ZIP while the stream behind its
    // callbacks still exists.
    ZipHandle zip(zipOpen2_64("memory", APPEND_STATUS_CREATE, nullptr, &functions));
    if (!zip.Get()) return {};
    // A fixed date keeps the bytes of an export the same for the same schematic.
    zip_fileinfo info{};
    // 1980 is the first year a ZIP's DOS date can hold; the month stays 0, which is January here.
    info.tmz_date.tm_year = 1980;
    info.tmz_date.tm_mday = 1;
    if (zipOpenNewFileInZip64(zip.Get(), kSchematicEntryName, &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                              kDeflateLevel, 0) != ZIP_OK)
        return {};
    if (size > 0 && zipWriteInFileInZip(zip.Get(), archive, static_cast<unsigned>(size)) != ZIP_OK) return {};
    if (zipCloseFileInZip(zip.Get()) != ZIP_OK) return {};
    // The central directory comes last in a ZIP, so the stream is complete only after Finish.
    if (!zip.Finish()) return {};
    return stream.Written();
}

}  // namespace

SchematicContainer::SchematicContainer(CFile* stream, bool loading, bool scrambled)
    : m_loading(loading), m_scrambled(scrambled), m_target(stream), m_memory(std::make_unique<CMemFile>(kMemoryGrowBytes)) {
    if (loading && stream) {
        const ULONGLONG length = stream->GetLength();
        std::vector<BYTE> bytes(static_cast<std::size_t>(std::min<ULONGLONG>(length, 0xFFFFFFFFull)));
        const UINT got = bytes.empty() ? 0 : stream->Read(bytes.data(), static_cast<UINT>(bytes.size()));
        // A short read cuts the buffer to the bytes that arrived, so Unpack does not take the
        // zeros behind them for data.
        bytes.resize(got);
        if (scrambled) UnscrambleBytes(bytes.data(), bytes.size(), kContainerRotations);
        Unpack(bytes.data(), bytes.size());
    }
    m_archive = std::make_unique<CArchive>(m_memory.get(), loading ? CArchive::load : CArchive::store, 4096);
}

SchematicContainer::SchematicContainer(const CString& path, bool loading)
    : m_path(path), m_loading(loading), m_scrambled(false), m_memory(std::make_unique<CMemFile>(kMemoryGrowBytes)) {
    if (loading) {
        CFile file;
        if (file.Open(path, CFile::modeRead | CFile::shareDenyWrite)) {
            try {
                std::vector<BYTE> bytes(static_cast<std::size_t>(std::min<ULONGLONG>(file.GetLength(), 0xFFFFFFFFull)));
                bytes.resize(bytes.empty() ? 0 : file.Read(bytes.data(), static_cast<UINT>(bytes.size())));
                Unpack(bytes.data(), bytes.size());
            } catch (const CException&) {
                // A read error ends like a ZIP that cannot be unpacked: an empty memory file and
                // m_unpacked still false.
                m_memory->SetLength(0);
            }
        }
    }
    m_archive = std::make_unique<CArchive>(m_memory.get(), loading ? CArchive::load : CArchive::store, 4096);
}

SchematicContainer::~SchematicContainer() {
    try {
        Close();
    } catch (...) {
    }
}

// Each return before the first Write leaves the memory file empty and m_unpacked false; only the
// last line reports success.
void SchematicContainer::Unpack(const BYTE* data, std::size_t size) {
    MemoryZipStream stream = MemoryZipStream::ForReading(data, size);
    zlib_filefunc64_def functions{};
    stream.FillFunctions(functions);
    UnzipHandle zip(unzOpen2_64("memory", &functions));
    if (!zip.Get()) return;
    unz_global_info64 global{};
    if (unzGetGlobalInfo64(zip.Get(), &global) != UNZ_OK || global.number_entry == 0) return;
    if (unzGoToFirstFile(zip.Get()) != UNZ_OK) return;
    unz_file_info64 info{};
    if (unzGetCurrentFileInfo64(zip.Get(), &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) return;
    // Bit 0: encrypted, which a schematic never is.
    if ((info.flag & 1) || info.uncompressed_size > kMaxUnpackedSize) return;
    if (unzOpenCurrentFile(zip.Get()) != UNZ_OK) return;
    // No bigger than the item: a plug-in reads its schematic at every instance, and clearing a
    // whole piece for a few kilobytes cost more than the inflating.
    const UINT pieceSize = static_cast<UINT>(std::clamp<ZPOS64_T>(info.uncompressed_size, 1, kContainerPieceSize));
    std::vector<BYTE> piece(pieceSize);
    ZPOS64_T total = 0;
    bool failed = false;
    for (;;) {
        const int got = unzReadCurrentFile(zip.Get(), piece.data(), pieceSize);
        if (got < 0) {
            failed = true;
            break;
        }
        if (got == 0) break;
        total += static_cast<ZPOS64_T>(got);
        // The size in the item's header is a hard bound: data beyond it stops the loop before the
        // surplus piece is written, so the memory file does not outgrow the limit checked above.
        if (total > info.uncompressed_size) {
            failed = true;
            break;
        }
        m_memory->Write(piece.data(), static_cast<UINT>(got));
    }
    // Closing the item checks its CRC once it was read whole.
    if (unzCloseCurrentFile(zip.Get()) != UNZ_OK) failed = true;
    // An item shorter than its header says fails too. The pieces already written are dropped, so
    // the archive cannot read half a schematic.
    if (failed || total != info.uncompressed_size) {
        m_memory->SetLength(0);
        m_memory->SeekToBegin();
        return;
    }
    m_memory->SeekToBegin();
    m_unpacked = true;
}

bool SchematicContainer::Close() {
    if (m_closed) return m_loading ? m_unpacked : false;
    // Set before the work, so that the destructor does not try again after a Close that threw.
    m_closed = true;
    if (m_loading) {
        m_archive->Close();
        return m_unpacked;
    }
    // The archive buffers its output, so it must be flushed before the memory file's length is
    // taken.
    m_archive->Flush();
    m_archive->Close();
    const std::size_t size = static_cast<std::size_t>(m_memory->GetLength());
    std::vector<BYTE> archive(m_memory->GetData(), m_memory->GetData() + size);
    // The bytes are copied out by now; dropping the memory file keeps one copy less in memory
    // while packing. The archive must not be used from here on.
    m_memory.reset();
    return m_target ? StoreToTarget(archive.data(), size) : m_path.IsEmpty() ? false : StoreToPath(archive.data(), size);
}

bool SchematicContainer::StoreToTarget(const BYTE* archive, std::size_t size) {
    // The plain archive goes in first, so a ZIP that fails or does not pay leaves a complete
    // archive in the target. An equal size does not pay: for 1000 bytes a ZIP of 999 is taken, one
    // of 1000 is not.
    m_target->SetLength(0);
    m_target->SeekToBegin();
    if (size > 0) m_target->Write(archive, static_cast<UINT>(size));
    std::vector<BYTE> zip = ZipArchive(archive, size, size);
    if (zip.empty() || zip.size() >= size) return false;
    // Only the ZIP is scrambled; an archive kept plain stays readable as it is.
    if (m_scrambled) ScrambleBytes(zip.data(), zip.size(), kContainerRotations);
    m_target->SetLength(0);
    m_target->SeekToBegin();
    m_target->Write(zip.data(), static_cast<UINT>(zip.size()));
    return true;
}

bool SchematicContainer::StoreToPath(const BYTE* archive, std::size_t size) {
    // The largest size_t as limit means no limit: a file gets the ZIP even when that is bigger
    // than the archive.
    std::vector<BYTE> zip = ZipArchive(archive, size, static_cast<std::size_t>(-1));
    if (zip.empty()) return false;
    qm::AtomicFileWriter file(qm::ToNativePath(m_path));
    return file.Write(zip.data(), zip.size()) && file.Commit();
}
