/*
 * Builds module files in memory, writes them to a temporary folder and reads them back through
 * ReadAppendedDirectory and ReadAppendedFiles. ModuleBytes lays out a well-formed file, ReadBack
 * puts it on disk and offers both readers, and the tests look at which entries become schematic
 * streams, loaded images or nothing. The test of bad directories spoils a fresh copy of one good
 * file per case, and its helper offsets fit that file's last record only.
 */
#include "modules/AppendedFiles.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "modules/AppendedFileList.h"
#include "platform/Paths.h"
#include "platform/mfc/CFile.h"
#include "support/PeImageBuilder.h"
#include "support/TempFolder.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using qm::test::TempFolder;

CString Sys(const std::string& native) { return qm::FromNativePath(native); }

// The stream is a temporary, so the file is flushed and closed when the statement ends, before a
// reader opens it. An empty vector still creates a file, which the "empty file" case needs.
void WriteFile(const std::string& path, const Bytes& bytes) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

void Append32(Bytes& b, std::uint32_t v) {
    const auto* p = reinterpret_cast<const std::uint8_t*>(&v);
    b.insert(b.end(), p, p + 4);
}

// A module file written byte by byte: a template, the payloads as given (not scrambled), and the
// directory records in list order.
struct ModuleBytes {
    struct Entry {
        std::string name;  // stored bytes, NULs included
        Bytes payload;
    };
    Bytes head = Bytes(100, 0xEE);
    std::vector<Entry> entries;

    // Writes head, payloads, records, count and magic in that order. A record is offset, size,
    // name, name length; with the length last, the directory can be walked backwards from the end
    // of the file. The fixture with payloads of 16 and 8 bytes puts them at 100 and 116, the two
    // 19-byte records at 124 and 143, the count at 162 and the magic at 166, 170 bytes in all.
    Bytes Build() const {
        Bytes b = head;
        std::vector<std::uint32_t> offsets;
        for (const Entry& e : entries) {
            offsets.push_back(static_cast<std::uint32_t>(b.size()));
            b.insert(b.end(), e.payload.begin(), e.payload.end());
        }
        for (std::size_t i = 0; i < entries.size(); ++i) {
            Append32(b, offsets[i]);
            Append32(b, static_cast<std::uint32_t>(entries[i].payload.size()));
            b.insert(b.end(), entries[i].name.begin(), entries[i].name.end());
            Append32(b, static_cast<std::uint32_t>(entries[i].name.size()));
        }
        Append32(b, static_cast<std::uint32_t>(entries.size()));
        b.insert(b.end(), {'Z', 'R', 'V', 'X'});
        return b;
    }
};

// Takes a copy because ScrambleBytes works in place, so the caller keeps the plain bytes to
// compare with what the reader unscrambles.
Bytes Scrambled(Bytes bytes) {
    ScrambleBytes(bytes.data(), bytes.size(), kAppendedPayloadRotations);
    return bytes;
}

// The exported function returns 7, which lets a test prove by a call that the image was really
// mapped.
Bytes SmallDll() {
    qm::test::PeImageBuilder builder;
    builder.imageBase = 0xffff800000000000ull;  // never free: the image is always relocated
    const int text = builder.AddSection(".text", qm::test::PeImageBuilder::kCode, {0xB8, 7, 0, 0, 0, 0xC3});
    builder.AddExport("Seven", text, 0);
    return builder.Build();
}

// The folder has to be declared before the path, whose initialiser uses it. Several tests use a
// temporary ReadBack, so the contents they keep must stand without it.
struct ReadBack {
    TempFolder folder;
    std::string path = folder.Path() + "/module.so";
    explicit ReadBack(const Bytes& bytes) { WriteFile(path, bytes); }
    AppendedContents Contents() const { return ReadAppendedFiles(Sys(path)); }
    // False means that the file did not open or that the directory was rejected; in the first case
    // the entries stay as the caller passed them.
    bool Directory(std::vector<AppendedFileEntry>& entries) const {
        CFile file;
        if (!file.Open(Sys(path), CFile::modeRead)) return false;
        return ReadAppendedDirectory(file, entries);
    }
};

TEST(AppendedFiles, EntryKind_IsTheLastFourCharactersCaseSensitively) {
    struct Case {
        const char* name;
        bool schematic;
        bool image;
    };
    const Case cases[] = {
        {"mod.qms", true, false},       {"x.QMS", false, false},         {".qms", true, false},
        {"qms", false, false},          {"lib.dll", false, true},        {"C:\\Plugins\\Lib.dll", false, true},
        {"lib.DLL", false, false},      {"lib.Dll", false, false},       {"notes.inf", false, false},
        {"readme.txt", false, false},   {"", false, false},              {"mod.qms.bak", false, false},
    };
    const Bytes dll = SmallDll();
    const Bytes schematic = {1, 2, 3, 4, 5};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string lower = c.name;
        for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        ModuleBytes module;
        // The payload is picked by the lower-cased name, so "lib.DLL" carries a loadable image. If
        // it is missing from the result, the spelling of the name was the cause and not the
        // payload.
        module.entries.push_back({c.name, lower.find(".dll") != std::string::npos ? dll : Scrambled(schematic)});
        AppendedContents contents = ReadBack(module.Build()).Contents();
        EXPECT_EQ(contents.schematicStreams.size(), c.schematic ? 1u : 0u);
        if (c.schematic) {
            // The length has to match before memcmp, which would otherwise read past a shorter
            // stream.
            ASSERT_EQ(contents.schematicStreams[0]->GetLength(), schematic.size());
            EXPECT_EQ(std::memcmp(contents.schematicStreams[0]->GetData(), schematic.data(), schematic.size()), 0);
        }
        EXPECT_EQ(contents.memoryModules.size(), c.image ? 1u : 0u);
        if (c.image) {
            MappedModule* image = contents.memoryModules[c.name].get();
            ASSERT_NE(image, nullptr);
            // The image holds Windows code, so the call must use the Windows calling convention.
            auto seven = reinterpret_cast<int(__attribute__((ms_abi)) *)()>(image->GetProcAddress("Seven"));
            ASSERT_NE(seven, nullptr);
            EXPECT_EQ(seven(), 7);
        }
    }
}

TEST(AppendedFiles, DllEntryThatDoesNotLoad_IsKeptAsNull) {
    ModuleBytes module;
    module.entries.push_back({"broken.dll", {'M', 'Z', 0, 0}});
    AppendedContents contents = ReadBack(module.Build()).Contents();
    // The key is counted first, because operator[] below would itself insert a null for a missing
    // name and hide the loss.
    ASSERT_EQ(contents.memoryModules.count("broken.dll"), 1u);
    EXPECT_EQ(contents.memoryModules["broken.dll"], nullptr);
}

TEST(AppendedFiles, NulInsideAStoredName_EndsTheName) {
    ModuleBytes module;
    // The explicit length is needed, as a plain literal would stop at the NUL: 7 characters, the
    // NUL and 4 more make 12.
    module.entries.push_back({std::string("mod.qms\0junk", 12), Scrambled({9, 8, 7})});
    ReadBack file(module.Build());
    std::vector<AppendedFileEntry> entries;
    ASSERT_TRUE(file.Directory(entries));
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].name, "mod.qms");
    EXPECT_EQ(entries[0].size, 3u);
    // The stored bytes end in "junk", so a stream appears only if the name is cut before its kind
    // is decided.
    EXPECT_EQ(file.Contents().schematicStreams.size(), 1u);
}

TEST(AppendedFiles, EmptySchematicPayload_GivesNoStream) {
    ModuleBytes module;
    module.entries.push_back({"mod.qms", {}});
    module.entries.push_back({"two.qms", Scrambled({1})});
    AppendedContents contents = ReadBack(module.Build()).Contents();
    ASSERT_EQ(contents.schematicStreams.size(), 1u);
    EXPECT_EQ(contents.schematicStreams[0]->GetLength(), 1u);
}

// --- Directories that lie

struct BadDirectory {
    const char* name;
    std::function<void(Bytes&)> spoil;
};

// The fixture's file: 100 bytes of template, "mod.qms" with 16 bytes, "lib.dll" with 8 bytes.
constexpr std::size_t kFixtureRecordBytes = 12 + 7;
// Position n bytes before the end; n must not exceed the size. In the fixture 4 is the magic, 8
// the count, 12 the last name length, 27 the last record's offset field and 23 its size field.
std::size_t Back(const Bytes& b, std::size_t n) { return b.size() - n; }
void Put32(Bytes& b, std::size_t at, std::uint32_t v) { std::memcpy(b.data() + at, &v, 4); }

// With count 3, a third record would take its name length from the last payload bytes, 0x04040404,
// far beyond the file. The name length just past the start is 170 - 12 - 8 + 1 = 151, where 150
// bytes are left for a name. The cut file keeps its last 30 bytes: count, magic, the whole second
// record and 3 bytes of the first.
const BadDirectory kBadDirectories[] = {
    {"empty file", [](Bytes& b) { b.clear(); }},
    {"only the magic", [](Bytes& b) { b = {'Z', 'R', 'V', 'X'}; }},
    {"wrong magic", [](Bytes& b) { b.back() = 'Y'; }},
    {"magic in lower case", [](Bytes& b) { std::memcpy(b.data() + Back(b, 4), "zrvx", 4); }},
    {"count 0", [](Bytes& b) { Put32(b, Back(b, 8), 0); }},
    {"negative count", [](Bytes& b) { Put32(b, Back(b, 8), 0xFFFFFFFF); }},
    {"count too large for the file", [](Bytes& b) { Put32(b, Back(b, 8), 0x7FFFFFFF); }},
    {"count one more than the records", [](Bytes& b) { Put32(b, Back(b, 8), 3); }},
    {"negative name length", [](Bytes& b) { Put32(b, Back(b, 12), 0x80000000); }},
    {"name length past the start", [](Bytes& b) { Put32(b, Back(b, 12), 0x7FFFFFF0); }},
    {"name length just past the start", [](Bytes& b) { Put32(b, Back(b, 12), static_cast<std::uint32_t>(b.size() - 12 - 8 + 1)); }},
    {"payload offset past the end", [](Bytes& b) { Put32(b, Back(b, 8 + kFixtureRecordBytes), 0xFFFFFFF0); }},
    {"payload size past the end", [](Bytes& b) { Put32(b, Back(b, 8 + kFixtureRecordBytes - 4), 0x7FFFFFFF); }},
    {"payload just past the end", [](Bytes& b) {
         // Offset 166 with size 5 ends at 171, one byte past the 170 in the file.
         Put32(b, Back(b, 8 + kFixtureRecordBytes), static_cast<std::uint32_t>(b.size() - 4));
         Put32(b, Back(b, 8 + kFixtureRecordBytes - 4), 5);
     }},
    {"file cut inside the records", [](Bytes& b) { b.erase(b.begin(), b.end() - 30); }},
};

TEST(AppendedFiles, LyingDirectories_LoadNothing) {
    ModuleBytes module;
    module.entries.push_back({"mod.qms", Scrambled(Bytes(16, 3))});
    module.entries.push_back({"lib.dll", Bytes(8, 4)});
    const Bytes good = module.Build();
    {
        // The unspoiled file must read well first, or the rejections below would prove nothing.
        ReadBack file(good);
        std::vector<AppendedFileEntry> entries;
        ASSERT_TRUE(file.Directory(entries));
        ASSERT_EQ(entries.size(), 2u);
    }
    for (const BadDirectory& bad : kBadDirectories) {
        SCOPED_TRACE(bad.name);
        Bytes bytes = good;
        bad.spoil(bytes);
        ReadBack file(bytes);
        // Starts with one element, so the reader has to clear the list and not just return false.
        std::vector<AppendedFileEntry> entries(1);
        EXPECT_FALSE(file.Directory(entries));
        EXPECT_TRUE(entries.empty());
        AppendedContents contents = file.Contents();
        EXPECT_TRUE(contents.schematicStreams.empty());
        EXPECT_TRUE(contents.memoryModules.empty());
    }
}

TEST(AppendedFiles, ModuleThatCannotBeOpened_GivesEmptyContents) {
    TempFolder folder;
    AppendedContents contents = ReadAppendedFiles(Sys(folder.Path() + "/missing.so"));
    EXPECT_TRUE(contents.schematicStreams.empty());
    EXPECT_TRUE(contents.memoryModules.empty());
    EXPECT_TRUE(ReadAppendedFiles(Sys(folder.Path())).schematicStreams.empty());
}

}  // namespace
