/*
 * Exports payloads onto the end of a template library and checks the resulting bytes, the
 * read-back and what failures leave behind. Streams and files are registered in an
 * AppendedFileList, and WriteToModule builds the result from the template through a copy in the
 * work folder before it reaches the target. The finished file holds the template, the payloads in
 * the order they were added, and a directory that ReadAppendedDirectory and ReadAppendedFiles use
 * to find them again. The list refers to a stream without taking it over, so the stream must live
 * until the write is done.
 */
#include "modules/AppendedFileList.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "modules/AppendedFiles.h"
#include "platform/Paths.h"
#include "platform/mfc/CFile.h"
#include "support/ChildProcess.h"
#include "support/TempFolder.h"
#include "TestPaths.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using qm::test::TempFolder;

CString Sys(const std::string& native) { return qm::FromNativePath(native); }

// A file that cannot be opened gives an empty vector, so callers compare sizes before they index
// into the result.
Bytes FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Replaces existing content. The temporary stream closes at the end of the statement, so the bytes
// are in the file on return.
void WriteFile(const std::string& path, const Bytes& bytes) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// Repeatable bytes that differ by seed. 131 is odd, so i * 131 alone would repeat every 256 bytes;
// the i >> 7 term adds 2 per 256, so byte 256 differs from byte 0 and a payload shifted by 256
// would not pass as correct.
Bytes Pattern(std::size_t size, unsigned seed) {
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>((i * 131 + seed * 17 + (i >> 7)) & 0xFF);
    return bytes;
}

std::unique_ptr<CMemFile> StreamOf(const Bytes& bytes) {
    auto stream = std::make_unique<CMemFile>();
    stream->Write(bytes.data(), static_cast<UINT>(bytes.size()));
    stream->SeekToBegin();
    return stream;
}

// Copies the bytes because directory fields can sit at unaligned positions. The value is read in
// the host's byte order, and at + 4 must lie within the vector.
std::uint32_t U32At(const Bytes& b, std::size_t at) {
    std::uint32_t v;
    std::memcpy(&v, b.data() + at, 4);
    return v;
}

// The shift runs in int and the cast drops what passes bit 7: 0x81 rotated by 1 is 0x102 | 0x01,
// cut to 0x03.
std::uint8_t RotateLeft(std::uint8_t v, unsigned n) {
    n &= 7;
    return static_cast<std::uint8_t>(n ? (v << n) | (v >> (8 - n)) : v);
}

std::vector<std::string> FolderEntries(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    return names;
}

// A template, a work folder and a target in a temporary folder.
struct ExportFolders {
    // Stays first, since the paths below are initialised from it.
    TempFolder root;
    std::string templatePath = root.Path() + "/template.so";
    std::string work = root.Path() + "/work";
    std::string target = root.Path() + "/out.so";
    Bytes templateBytes = Pattern(5000, 1);

    ExportFolders() {
        fs::create_directory(work);
        WriteFile(templatePath, templateBytes);
    }
    AppendedFileList List() const { return AppendedFileList(Sys(templatePath), Sys(work)); }
};

TEST(AppendedFileList, OneSchematicEntry_IsFollowedByATwentySevenByteDirectory) {
    ExportFolders folders;
    const Bytes schematic = Pattern(406334, 2);
    auto stream = StreamOf(schematic);
    AppendedFileList list = folders.List();
    ASSERT_TRUE(list.AddStream(stream.get(), "mod.qms"));
    ASSERT_EQ(list.WriteToModule(Sys(folders.target)), kAppendedWriteOk);

    const Bytes out = FileBytes(folders.target);
    const std::size_t t = folders.templateBytes.size();
    ASSERT_EQ(out.size(), t + schematic.size() + 27);
    EXPECT_TRUE(std::equal(folders.templateBytes.begin(), folders.templateBytes.end(), out.begin()));
    // With a 5000-byte template the directory starts at 5000 + 406334 = 411334. Its 27 bytes are
    // offset 4, size 4, name 7 without a terminator, name length 4, count 4 and tag 4.
    const std::size_t d = t + schematic.size();
    EXPECT_EQ(U32At(out, d), t);                           // offset
    EXPECT_EQ(U32At(out, d + 4), schematic.size());        // size
    EXPECT_EQ(std::string(out.begin() + d + 8, out.begin() + d + 15), "mod.qms");
    // The length comes after the name, which lets a reader start at the tag and work backwards
    // through the directory.
    EXPECT_EQ(U32At(out, d + 15), 7u);                     // name length
    EXPECT_EQ(U32At(out, d + 19), 1u);                     // count
    EXPECT_EQ(std::string(out.end() - 4, out.end()), "ZRVX");
}

TEST(AppendedFileList, StreamPayloadsAreScrambled_FilePayloadsStayRaw) {
    ExportFolders folders;
    const Bytes schematic = Pattern(1000, 3);
    const Bytes info = Pattern(300, 4);
    const std::string infoPath = folders.root.Path() + "/notes.inf";
    WriteFile(infoPath, info);
    auto stream = StreamOf(schematic);
    AppendedFileList list = folders.List();
    ASSERT_TRUE(list.AddStream(stream.get(), "mod.qms"));
    ASSERT_EQ(list.AddFile(Sys(infoPath)), 1);
    ASSERT_EQ(list.WriteToModule(Sys(folders.target)), kAppendedWriteOk);

    const Bytes out = FileBytes(folders.target);
    const std::size_t t = folders.templateBytes.size();
    // The rotation depends on the byte's place within its payload, cycling through four amounts,
    // so the same source byte can be stored in different forms.
    for (std::size_t k = 0; k < schematic.size(); ++k) {
        ASSERT_EQ(out[t + k], RotateLeft(schematic[k], kAppendedPayloadRotations[k % 4])) << k;
    }
    EXPECT_TRUE(std::equal(info.begin(), info.end(), out.begin() + t + schematic.size()));
    // Guards the loop above: with rotations of 0 it would pass on unscrambled data.
    EXPECT_NE(Bytes(out.begin() + t, out.begin() + t + 16), Bytes(schematic.begin(), schematic.begin() + 16));

    AppendedContents contents = ReadAppendedFiles(Sys(folders.target));
    // Just the .qms entry comes back as a schematic stream, with the rotation undone; the .inf
    // entry is not among them.
    ASSERT_EQ(contents.schematicStreams.size(), 1u);
    CMemFile& read = *contents.schematicStreams[0];
    EXPECT_EQ(read.GetPosition(), 0u);
    ASSERT_EQ(read.GetLength(), schematic.size());
    EXPECT_EQ(std::memcmp(read.GetData(), schematic.data(), schematic.size()), 0);
}

TEST(AppendedFileList, EntriesWrittenABC_AreReadCBA_AndStartUpKeepsTheLastWritten) {
    ExportFolders folders;
    const Bytes a = Pattern(10, 5), b = Pattern(20, 6), c = Pattern(30, 7);
    auto sa = StreamOf(a), sb = StreamOf(b), sc = StreamOf(c);
    AppendedFileList list = folders.List();
    list.AddStream(sa.get(), "a.qms");
    list.AddStream(sb.get(), "b.qms");
    list.AddStream(sc.get(), "c.qms");
    ASSERT_EQ(list.WriteToModule(Sys(folders.target)), kAppendedWriteOk);

    CFile file;
    ASSERT_TRUE(file.Open(Sys(folders.target), CFile::modeRead));
    std::vector<AppendedFileEntry> entries;
    ASSERT_TRUE(ReadAppendedDirectory(file, entries));
    ASSERT_EQ(entries.size(), 3u);
    // The directory is read from its end, so the last entry written comes first. The sizes 10, 20
    // and 30 tell the payloads apart, and a, written first, starts right where the template ends.
    EXPECT_EQ(entries[0].name, "c.qms");
    EXPECT_EQ(entries[1].name, "b.qms");
    EXPECT_EQ(entries[2].name, "a.qms");
    EXPECT_EQ(entries[2].offset, folders.templateBytes.size());
    EXPECT_EQ(entries[0].size, 30u);

    AppendedContents contents = ReadAppendedFiles(Sys(folders.target));
    ASSERT_EQ(contents.schematicStreams.size(), 3u);
    EXPECT_EQ(contents.schematicStreams[0]->GetLength(), c.size());
    EXPECT_EQ(std::memcmp(contents.schematicStreams[0]->GetData(), c.data(), c.size()), 0);
    EXPECT_EQ(contents.schematicStreams[2]->GetLength(), a.size());
}

TEST(AppendedFileList, StreamNotRewound_IsWrittenWholeAndReadsBack) {
    ExportFolders folders;
    const Bytes schematic = Pattern(100, 8);
    auto stream = StreamOf(schematic);
    stream->Seek(60, CFile::begin);
    AppendedFileList list = folders.List();
    ASSERT_TRUE(list.AddStream(stream.get(), "mod.qms"));
    // The position is 60 when the stream is added and 100 when it is written. All 100 bytes must
    // still arrive, so neither step may depend on where the stream stands.
    stream->SeekToEnd();
    ASSERT_EQ(list.WriteToModule(Sys(folders.target)), kAppendedWriteOk);
    const Bytes out = FileBytes(folders.target);
    ASSERT_EQ(out.size(), folders.templateBytes.size() + schematic.size() + 27);

    AppendedContents contents = ReadAppendedFiles(Sys(folders.target));
    ASSERT_EQ(contents.schematicStreams.size(), 1u);
    CMemFile& read = *contents.schematicStreams[0];
    ASSERT_EQ(read.GetLength(), schematic.size());
    EXPECT_EQ(std::memcmp(read.GetData(), schematic.data(), schematic.size()), 0);
}

// --- The finished module is still the template library

TEST(AppendedFileList, AppendedToARealSharedObject_ItStillLoadsAndTheDirectoryReadsBack) {
    TempFolder root;
    const std::string work = root.Path() + "/work", target = root.Path() + "/exported.so";
    fs::create_directory(work);
    const Bytes schematic = Pattern(2048, 9);
    auto stream = StreamOf(schematic);
    AppendedFileList list(Sys(QM_TEST_EXTERNAL_DLL), Sys(work));
    list.AddStream(stream.get(), "mod.qms");
    ASSERT_EQ(list.WriteToModule(Sys(target)), kAppendedWriteOk);

    // The loader finds its way from the headers at the front of the file, so bytes after the
    // library do not disturb it. RTLD_NOW resolves symbols at once, so a damaged library shows up
    // here and not at the call.
    void* library = dlopen(target.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    auto answer = reinterpret_cast<int (*)()>(dlsym(library, "qm_fixture_answer"));
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer(), 42);
    dlclose(library);

    AppendedContents contents = ReadAppendedFiles(Sys(target));
    ASSERT_EQ(contents.schematicStreams.size(), 1u);
    EXPECT_EQ(std::memcmp(contents.schematicStreams[0]->GetData(), schematic.data(), schematic.size()), 0);
}

// --- Results of writing, and what a failure leaves behind

// A stream whose reads fail as a broken disk would.
class FailingStream : public CMemFile {
public:
    // Writing and the length still work, so the failure appears when the payload is being copied
    // and not in an earlier size check.
    UINT Read(void*, UINT) override { throw CFileException(CFileException::hardIO, 5); }
};

TEST(AppendedFileList, WriteResults_OnFailureTheWorkCopyGoesAndTheTargetStays) {
    struct Case {
        const char* name;
        int expected;
    };
    const Case cases[] = {
        {"empty list", kAppendedWriteEmptyList},
        {"template missing", kAppendedWriteCopyFailed},
        {"work folder missing", kAppendedWriteCopyFailed},
        {"no work folder", kAppendedWriteCopyFailed},
        {"file entry gone before writing", kAppendedWriteSourceUnreadable},
        {"file entry shrank before writing", kAppendedWriteSourceUnreadable},
        {"stream shrank before writing", kAppendedWriteSourceUnreadable},
        {"stream read fails while appending", kAppendedWriteNotWritable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExportFolders folders;
        const Bytes oldTarget = Pattern(77, 10);
        WriteFile(folders.target, oldTarget);
        const std::string dllPath = folders.root.Path() + "/lib.dll";
        WriteFile(dllPath, Pattern(64, 11));
        auto stream = StreamOf(Pattern(64, 12));
        FailingStream failing;
        failing.Write("xy", 2);

        AppendedFileList list = folders.List();
        // The case name selects the setup below, so a new name needs a matching branch. A replaced
        // list must be assigned before entries are added, or they would be lost with the old one.
        const std::string name = c.name;
        if (name == "template missing") fs::remove(folders.templatePath);
        if (name == "work folder missing") list = AppendedFileList(Sys(folders.templatePath), Sys(folders.work + "/none"));
        if (name == "no work folder") list = AppendedFileList(Sys(folders.templatePath), CString());
        if (name != "empty list") list.AddStream(stream.get(), "mod.qms");
        if (name == "file entry gone before writing") {
            // AddFile needs an existing file and records its size, so the file is removed after it
            // has been added.
            ASSERT_EQ(list.AddFile(Sys(dllPath)), 1);
            fs::remove(dllPath);
        }
        if (name == "file entry shrank before writing") {
            ASSERT_EQ(list.AddFile(Sys(dllPath)), 1);
            fs::resize_file(dllPath, 10);
        }
        if (name == "stream shrank before writing") stream->SetLength(10);
        // Added second, so mod.qms has already gone into the work copy when the read throws, and a
        // partly written copy has to be cleaned up.
        if (name == "stream read fails while appending") list.AddStream(&failing, "more.qms");

        EXPECT_EQ(list.WriteToModule(Sys(folders.target)), c.expected);
        EXPECT_EQ(FileBytes(folders.target), oldTarget);
        EXPECT_TRUE(FolderEntries(folders.work).empty());
    }
}

TEST(AppendedFileList, DiskRefusingTheAppend_GivesNotWritableAndLeavesTheTarget) {
    ExportFolders folders;
    const Bytes oldTarget = Pattern(77, 13);
    WriteFile(folders.target, oldTarget);
    // The limit applies to the whole process and an ordinary process cannot raise a lowered hard
    // limit again, so it is set in a child. With SIGXFSZ ignored, an oversized write fails instead
    // of killing the process. The limit is 5100 bytes, so the 1000-byte payload crosses it after
    // 100.
    const int code = qm::test::RunInChildProcess([&] {
        // The template still fits under the limit; the appended payload does not.
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit{folders.templateBytes.size() + 100, folders.templateBytes.size() + 100};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 90;
        auto stream = StreamOf(Pattern(1000, 14));
        AppendedFileList list = folders.List();
        list.AddStream(stream.get(), "mod.qms");
        return list.WriteToModule(Sys(folders.target));
    });
    EXPECT_EQ(code, kAppendedWriteNotWritable);
    EXPECT_EQ(FileBytes(folders.target), oldTarget);
    EXPECT_TRUE(FolderEntries(folders.work).empty());
}

TEST(AppendedFileList, PayloadStartingAtFourGibibytes_IsRefused) {
    TempFolder root;
    const std::string path = root.Path() + "/sparse";
    CFile file;
    ASSERT_TRUE(file.Open(Sys(path), CFile::modeCreate | CFile::modeReadWrite));
    // The directory stores offsets in 32 bits, which end at 0xFFFFFFFF; this position would be
    // stored as 0. Seeking there takes no disk space, and WriteAppendedFiles is called directly,
    // so no template is copied.
    file.Seek(0x100000000ll, CFile::begin);
    auto stream = StreamOf(Pattern(10, 15));
    AppendedFileList list(Sys(path), Sys(root.Path()));
    list.AddStream(stream.get(), "mod.qms");
    EXPECT_EQ(list.WriteAppendedFiles(file), kAppendedWriteNotWritable);
}

TEST(AppendedFileList, AddingEntries) {
    TempFolder root;
    AppendedFileList list(Sys(root.Path() + "/t"), Sys(root.Path()));
    EXPECT_FALSE(list.AddStream(nullptr, "mod.qms"));
    EXPECT_EQ(list.AddFile(Sys(root.Path() + "/missing.dll")), 0);
    EXPECT_EQ(list.AddFile(Sys(root.Path())), 0);  // a folder
    WriteFile(root.Path() + "/lib.dll", Pattern(123, 16));
    EXPECT_EQ(list.AddFile(Sys(root.Path() + "/lib.dll")), 1);
    // The three refused additions above left no entry behind.
    ASSERT_EQ(list.Entries().size(), 1u);
    EXPECT_EQ(list.Entries()[0].name, Sys(root.Path() + "/lib.dll"));
    EXPECT_EQ(list.Entries()[0].size, 123u);
    EXPECT_EQ(list.Entries()[0].stream, nullptr);
}

TEST(AppendedFileList, TwoExportsAtOnce_KeepTheirOwnWorkCopies) {
    ExportFolders folders;
    std::vector<Bytes> schematics = {Pattern(300000, 20), Pattern(300000, 21)};
    std::vector<std::string> targets = {folders.root.Path() + "/one.so", folders.root.Path() + "/two.so"};
    std::vector<int> results(2, -1);
    auto exportMany = [&](int i) {
        // Both threads share the template, the work folder and the entry name, so a common work
        // file would mix their payloads. Repeated rounds give them more chances to overlap. A
        // result above zero ends the rounds and is kept for the checks after the joins. Each
        // thread writes its own element of results, so no lock is needed.
        for (int round = 0; round < 5 && results[i] <= 0; ++round) {
            auto stream = StreamOf(schematics[i]);
            AppendedFileList list = folders.List();
            list.AddStream(stream.get(), "mod.qms");
            results[i] = list.WriteToModule(Sys(targets[i]));
        }
    };
    std::thread a(exportMany, 0), b(exportMany, 1);
    a.join();
    b.join();
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(results[i], kAppendedWriteOk);
        AppendedContents contents = ReadAppendedFiles(Sys(targets[i]));
        ASSERT_EQ(contents.schematicStreams.size(), 1u);
        EXPECT_EQ(std::memcmp(contents.schematicStreams[0]->GetData(), schematics[i].data(), schematics[i].size()), 0);
    }
    EXPECT_TRUE(FolderEntries(folders.work).empty());
}

}  // namespace
