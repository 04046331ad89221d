/*
 * Round-trips bytes through the schematic container, which holds an archive either as a one-item
 * ZIP or as the plain bytes. Store writes through a container onto a memory file and Load reads
 * such bytes back, so a test can change the stored bytes in between. Python's zipfile and unzip
 * serve as independent readers, which keeps a matching mistake in both directions of the container
 * from passing unnoticed. The last part spoils a good ZIP in one way per table row and expects the
 * container to open without unpacking and its archive to fail on the first read.
 */
#include "modules/SchematicContainer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "platform/FileUtils.h"
#include "platform/Paths.h"
#include "support/MissingTool.h"
#include "support/TempFolder.h"
#include "TestPaths.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using qm::test::TempFolder;

CString Sys(const std::string& native) { return qm::FromNativePath(native); }

Bytes FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const std::string& path, const Bytes& bytes) {
    // The temporary stream closes at the end of this statement, so the bytes are in the file
    // before the function returns.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// Text-like bytes that DEFLATE shrinks, with enough variety to need real work.
Bytes Compressible(std::size_t size) {
    Bytes bytes(size);
    // The fixed seed gives the same bytes in every run. Three random bits choose among the letters
    // 'a' to 'h', so a byte carries about 3 bits in 8 and 300000 bytes cannot shrink much below
    // 112500.
    std::uint32_t state = 12345;
    for (std::size_t i = 0; i < size; ++i) {
        state = state * 214013 + 2531011;
        bytes[i] = static_cast<std::uint8_t>('a' + ((state >> 16) & 7));
    }
    return bytes;
}

// Xorshift output taken over the full byte range, which DEFLATE cannot shrink. The seed must not
// be zero, because shifts and XORs would then give zero forever.
Bytes Random(std::size_t size) {
    Bytes bytes(size);
    std::uint64_t state = 88172645463325252ull;
    for (auto& b : bytes) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        b = static_cast<std::uint8_t>(state >> 24);
    }
    return bytes;
}

Bytes Contents(const CMemFile& file) { return Bytes(file.GetData(), file.GetData() + file.GetLength()); }

// Stores the bytes as the archive through a container on a memory file; answers the target's bytes.
Bytes Store(const Bytes& archive, bool scrambled = false, bool* zipped = nullptr) {
    CMemFile target(100000);
    SchematicContainer container(&target, false, scrambled);
    // An empty vector may have a null data pointer, so nothing is written and the container closes
    // on an untouched archive.
    if (!archive.empty()) container.GetArchive().Write(archive.data(), static_cast<UINT>(archive.size()));
    // Close settles whether the target ends up with the ZIP or the plain archive, so the target
    // may be copied only after it.
    const bool taken = container.Close();
    if (zipped) *zipped = taken;
    return Contents(target);
}

// Loads through a container on a memory file; answers everything its archive reads.
Bytes Load(const Bytes& stored, bool scrambled = false, bool* unpacked = nullptr) {
    CMemFile source;
    if (!stored.empty()) source.Write(stored.data(), static_cast<UINT>(stored.size()));
    // Writing left the position at the end; without the rewind the container would start there and
    // find no data.
    source.SeekToBegin();
    SchematicContainer container(&source, true, scrambled);
    if (unpacked) *unpacked = container.IsUnpacked();
    Bytes read;
    // Read answers the number of bytes it got, so a short last piece is appended at its true
    // length and zero ends the loop.
    BYTE piece[4096];
    while (UINT got = container.GetArchive().Read(piece, sizeof piece)) read.insert(read.end(), piece, piece + got);
    return read;
}

// --- Independent readers: Python's zipfile and unzip

const char* const kPython = "/usr/bin/python3";
const char* const kUnzip = "/usr/bin/unzip";

std::string RunTool(const char* program, const std::vector<CString>& arguments) {
    return std::string(RunProcessCaptureOutput(program, arguments, CString(), false).View());
}

// The names, methods and CRC check as Python sees them; the first item's bytes go to extracted.
std::string PythonReads(const std::string& zip, const std::string& extracted) {
    // With -c the arguments start at sys.argv[1]. testzip gives None when the CRCs match and
    // otherwise the name of the first bad item, so a good file prints "schematic.vks:8 None",
    // where 8 is the ZIP method number of DEFLATE.
    const char* script =
        "import sys, zipfile\n"
        "z = zipfile.ZipFile(sys.argv[1])\n"
        "items = z.infolist()\n"
        "print(','.join('%s:%d' % (i.filename, i.compress_type) for i in items), z.testzip())\n"
        "open(sys.argv[2], 'wb').write(z.read(items[0]))\n";
    return RunTool(kPython, {"-c", script, Sys(zip), Sys(extracted)});
}

TEST(SchematicContainer, Store_WritesOneDeflateEntryThatOtherReadersAccept) {
    if (access(kPython, X_OK) != 0 || access(kUnzip, X_OK) != 0) QM_SKIP_OR_FAIL_WITHOUT_TOOL("python3 or unzip missing");
    TempFolder folder;
    const Bytes archive = Compressible(300000);
    bool zipped = false;
    const Bytes stored = Store(archive, false, &zipped);
    EXPECT_TRUE(zipped);
    // Stops the test here if the result is too short, since the next lines index into it.
    ASSERT_GE(stored.size(), 4u);
    EXPECT_EQ(stored[0], 'P');
    EXPECT_EQ(stored[1], 'K');
    EXPECT_LT(stored.size(), archive.size());

    const std::string zip = folder.Path() + "/stored.zip", extracted = folder.Path() + "/out.bin";
    WriteFile(zip, stored);
    EXPECT_EQ(PythonReads(zip, extracted), "schematic.vks:8 None\n");
    EXPECT_EQ(FileBytes(extracted), archive);
    EXPECT_NE(RunTool(kUnzip, {"-t", Sys(zip)}).find("No errors detected"), std::string::npos);
}

TEST(SchematicContainer, StoreToAPath_WritesTheZipFile) {
    if (access(kPython, X_OK) != 0) QM_SKIP_OR_FAIL_WITHOUT_TOOL("python3 missing");
    TempFolder folder;
    const std::string path = folder.Path() + "/module.vks", extracted = folder.Path() + "/out.bin";
    // Puts other contents at the path first, so the checks below also show that storing replaces
    // an existing file.
    WriteFile(path, {1, 2, 3});
    const Bytes archive = Compressible(5000);
    {
        // The inner block ends this container's life before the file is opened by other readers.
        SchematicContainer container(Sys(path), false);
        container.GetArchive().Write(archive.data(), static_cast<UINT>(archive.size()));
        EXPECT_TRUE(container.Close());
    }
    EXPECT_TRUE(IsZipFile(Sys(path)));
    EXPECT_EQ(PythonReads(path, extracted), "schematic.vks:8 None\n");
    EXPECT_EQ(FileBytes(extracted), archive);

    SchematicContainer reader(Sys(path), true);
    EXPECT_TRUE(reader.IsUnpacked());
    Bytes read(archive.size());
    reader.GetArchive().ReadExact(read.data(), read.size());
    EXPECT_EQ(read, archive);
}

TEST(SchematicContainer, ZipNotSmallerThanTheArchive_LeavesThePlainArchive) {
    // A ZIP with this item name needs at least 124 bytes besides the data: 30 + 13 for the local
    // header and name, 46 + 13 for the central one and 22 for the end record. Sizes 0, 1 and 40
    // are below that, and 5000 random bytes do not shrink.
    for (std::size_t size : {0, 1, 40, 5000}) {
        SCOPED_TRACE(size);
        const Bytes archive = Random(size);
        // Starts as true so that the check for false proves Close reported it.
        bool zipped = true;
        EXPECT_EQ(Store(archive, false, &zipped), archive);
        EXPECT_FALSE(zipped);
    }
}

TEST(SchematicContainer, StoreThenLoad_GivesTheArchiveBackAcrossPieceBoundaries) {
    const std::size_t piece = kContainerPieceSize;
    // One byte below, exactly at and one byte above the piece size catch off-by-one errors at the
    // boundary; two and a half pieces add a partial piece after full ones.
    for (std::size_t size : {std::size_t(2000), piece - 1, piece, piece + 1, 2 * piece + piece / 2}) {
        SCOPED_TRACE(size);
        const Bytes archive = Compressible(size);
        bool zipped = false, unpacked = false;
        const Bytes stored = Store(archive, false, &zipped);
        // If the plain archive had been kept, the load below would compare equal without any
        // unpacking having taken place.
        ASSERT_TRUE(zipped);
        EXPECT_EQ(Load(stored, false, &unpacked), archive);
        EXPECT_TRUE(unpacked);
    }
}

TEST(SchematicContainer, Scrambled_TheWholeZipIsScrambledAndOnlyAScrambledLoadReadsIt) {
    const Bytes archive = Compressible(20000);
    const Bytes plain = Store(archive);
    const Bytes scrambled = Store(archive, true);
    // Scrambling changes byte values but not the length.
    ASSERT_EQ(scrambled.size(), plain.size());
    Bytes undone = scrambled;
    // Undoes the scrambling in place from the first byte, which shows that the ZIP headers are
    // scrambled along with the data.
    UnscrambleBytes(undone.data(), undone.size(), kContainerRotations);
    EXPECT_EQ(undone, plain);
    EXPECT_NE(scrambled, plain);

    EXPECT_EQ(Load(scrambled, true), archive);
    bool unpacked = true;
    // Read without the flag, the bytes are not recognised as a ZIP, and the reader gets nothing
    // rather than scrambled data.
    EXPECT_TRUE(Load(scrambled, false, &unpacked).empty());
    EXPECT_FALSE(unpacked);
}

TEST(SchematicContainer, ZipMadeByTheZipTool_ItsFirstItemLoadsWhateverItsName) {
    const Bytes expected = FileBytes(QM_SOURCE_DIR "/tests/fixtures/zip/notes.bin");
    // FileBytes gives an empty vector for a file it cannot open, so a missing fixture is caught
    // here.
    ASSERT_EQ(expected.size(), 14800u);
    for (const char* name : {"other-first.zip", "stored-first.zip"}) {
        SCOPED_TRACE(name);
        const std::string path = std::string(QM_SOURCE_DIR "/tests/fixtures/zip/") + name;
        bool unpacked = false;
        EXPECT_EQ(Load(FileBytes(path), false, &unpacked), expected);
        EXPECT_TRUE(unpacked);
        SchematicContainer byPath(Sys(path), true);
        EXPECT_TRUE(byPath.IsUnpacked());
    }
}

// --- ZIPs that cannot be opened or extracted

struct BadZip {
    const char* name;
    // Edits a copy of a good ZIP in place; it may also resize or replace it.
    std::function<void(Bytes&)> spoil;
};

// Offsets in the ZIP this test stores: the local header of the one entry starts the file.
std::uint32_t U32(const Bytes& b, std::size_t at) {
    std::uint32_t v;
    // Copying avoids an unaligned read, as ZIP fields can lie at odd offsets. The value comes out
    // right on a little-endian host, which is the byte order of ZIP.
    std::memcpy(&v, b.data() + at, 4);
    return v;
}
void Put32(Bytes& b, std::size_t at, std::uint32_t v) { std::memcpy(b.data() + at, &v, 4); }
// The end record takes the last 22 bytes when the ZIP has no comment, and the directory's offset
// is at its byte 16. The buffer must therefore hold at least 22 bytes.
std::size_t CentralDirectory(const Bytes& b) { return U32(b, b.size() - 22 + 16); }

// In the central header, byte 8 holds the flags, 16 the CRC and 24 the uncompressed size; the
// local header has its flags at 6 and its CRC at 14. The CRC and encryption rows change both
// headers alike, so the two still agree with each other. The 4 GiB row stays below 0xFFFFFFFF,
// which would announce ZIP64 fields instead of a size.
const BadZip kBadZips[] = {
    {"empty", [](Bytes& b) { b.clear(); }},
    {"PK and nothing else", [](Bytes& b) { b = {'P', 'K'}; }},
    {"PK and garbage", [](Bytes& b) { b = Random(4000); b[0] = 'P'; b[1] = 'K'; }},
    {"cut before the end record", [](Bytes& b) { b.resize(b.size() - 10); }},
    {"cut inside the data", [](Bytes& b) { b.resize(60); }},
    {"compressed data changed", [](Bytes& b) {
         // The local header and the name take 43 bytes, so offset 60 is past them and the headers
         // stay intact.
         for (std::size_t i = 60; i < 90; ++i) b[i] ^= 0x5A;
     }},
    {"CRC does not match", [](Bytes& b) { Put32(b, CentralDirectory(b) + 16, U32(b, CentralDirectory(b) + 16) ^ 1); Put32(b, 14, U32(b, 14) ^ 1); }},
    {"uncompressed size larger than the data", [](Bytes& b) { Put32(b, CentralDirectory(b) + 24, U32(b, CentralDirectory(b) + 24) + 100); }},
    {"uncompressed size smaller than the data", [](Bytes& b) { Put32(b, CentralDirectory(b) + 24, U32(b, CentralDirectory(b) + 24) - 100); }},
    {"uncompressed size of 4 GiB", [](Bytes& b) { Put32(b, CentralDirectory(b) + 24, 0xFFFFFFF0); }},
    {"marked encrypted", [](Bytes& b) { b[CentralDirectory(b) + 8] |= 1; b[6] |= 1; }},
    {"central directory offset past the end", [](Bytes& b) { Put32(b, b.size() - 22 + 16, 0x7FFFFFFF); }},
    {"entry count zero", [](Bytes& b) { b[b.size() - 22 + 8] = 0; b[b.size() - 22 + 10] = 0; }},
};

TEST(SchematicContainer, BadZips_LeaveNothingToReadAndTheArchiveReadFails) {
    const Bytes archive = Compressible(3000);
    const Bytes good = Store(archive);
    // Shows that the unspoiled ZIP loads, so a failure below comes from the row's change alone.
    ASSERT_EQ(Load(good), archive);
    // The signature of a central header proves that CentralDirectory finds the right place;
    // otherwise the rows would alter unrelated bytes.
    ASSERT_EQ(U32(good, CentralDirectory(good)), 0x02014b50u);
    for (const BadZip& bad : kBadZips) {
        SCOPED_TRACE(bad.name);
        Bytes bytes = good;
        bad.spoil(bytes);
        CMemFile source;
        if (!bytes.empty()) source.Write(bytes.data(), static_cast<UINT>(bytes.size()));
        source.SeekToBegin();
        // Construction does not throw on a bad ZIP. The failure shows in IsUnpacked, and as an
        // archive exception once something is read.
        SchematicContainer container(&source, true, false);
        EXPECT_FALSE(container.IsUnpacked());
        short programs = 0;
        EXPECT_THROW(container.GetArchive() >> programs, CArchiveException);
    }
    SchematicContainer withoutStream(nullptr, true, false);
    EXPECT_FALSE(withoutStream.IsUnpacked());
    TempFolder folder;
    SchematicContainer missingPath(Sys(folder.Path() + "/missing.zip"), true);
    EXPECT_FALSE(missingPath.IsUnpacked());
}

}  // namespace
