// The editing application's schematic files: the ZIP it writes and the plain archive it also
// reads, a save of a read file byte for byte the same as the file, and damaged files refused
// with the file's name and the engine's reason.
#include "app/SchematicDocument.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "core/CSynth.h"
#include "modules/CInstCustom.h"
#include "modules/SchematicContainer.h"
#include "platform/mfc/CArchive.h"
#include "platform/mfc/CFile.h"
#include "support/ScopedRunMode.h"
#include "support/TempFolder.h"
#include "tools/DemoSchematic.h"

namespace {

// A file that cannot be opened gives an empty vector rather than an error, so callers that depend
// on the contents check the size first.
std::vector<char> Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const std::string& path, const std::vector<char>& bytes) {
    // Opening truncates, so a longer file from an earlier case leaves no tail behind. The
    // temporary stream closes at the end of this statement, and the bytes can be read back
    // straight away.
    std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

// The demo synth as the example writer saves it: zipped, or as the plain archive.
void WriteDemo(const std::string& path, bool zipped) {
    qm::pluginbuild::PluginSchematic schematic;
    qm::demo::BuildDemoSynth(*schematic.module);
    if (zipped) {
        SchematicContainer container(CString(path.c_str()), false);
        SchematicDocument::WriteArchive(*schematic.module, container.GetArchive());
        // A fatal assertion returns from this helper only; the calling test carries on and then
        // fails on the file itself.
        ASSERT_TRUE(container.Close());
        return;
    }
    CFile file;
    ASSERT_TRUE(file.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite | CFile::typeBinary));
    CArchive ar(&file, CArchive::store);
    SchematicDocument::WriteArchive(*schematic.module, ar);
    // The archive buffers its output, so it has to be closed while the file is still open; the
    // other order would lose the tail.
    ar.Close();
    file.Close();
}

class SchematicDocumentTest : public ::testing::Test {
protected:
    std::string At(const char* name) const { return folder.Path() + "/" + name; }
    qm::test::ScopedRunMode editor{0};
    qm::test::TempFolder folder;
};

TEST_F(SchematicDocumentTest, ASavedSchematicReadsBackAndSavesToTheSameBytes) {
    // Both passes use the same three names, so the plain pass overwrites the files of the zipped
    // one.
    for (const bool zipped : {true, false}) {
        SCOPED_TRACE(zipped ? "zipped" : "plain archive");
        const std::string first = At("first.qms"), second = At("second.qms"), third = At("third.qms");
        WriteDemo(first, zipped);
        CString error;
        std::unique_ptr<SchematicDocument> opened = SchematicDocument::Open(first.c_str(), error);
        ASSERT_TRUE(opened) << error.GetString();
        EXPECT_FALSE(opened->IsModified());
        EXPECT_EQ(opened->GetTopModule().GetParent(), opened->GetSynth().GetRootModule());
        EXPECT_GT(opened->GetTopModule().GetContents().GetComponentCount(), 10);
        ASSERT_TRUE(opened->Save(second.c_str(), error)) << error.GetString();
        EXPECT_EQ(opened->GetPath(), CString(second.c_str()));
        const std::vector<char> saved = Bytes(second);
        // Guards the two-byte read below against a short or missing file.
        ASSERT_GE(saved.size(), 2u);
        EXPECT_EQ(std::string(saved.data(), 2), "PK") << "the application writes the ZIP";

        std::unique_ptr<SchematicDocument> reopened = SchematicDocument::Open(second.c_str(), error);
        ASSERT_TRUE(reopened) << error.GetString();
        ASSERT_TRUE(reopened->Save(third.c_str(), error));
        // The second file is compared with the third, not with the first: in the plain pass the
        // first is no ZIP, so its bytes could not match a save. Anything that varies between saves
        // would break this equality.
        EXPECT_EQ(Bytes(third), saved);
    }
}

TEST_F(SchematicDocumentTest, DamagedFilesAreRefusedWithTheFileNameAndTheReason) {
    const std::string good = At("good.qms");
    WriteDemo(good, false);
    const std::vector<char> archive = Bytes(good);
    const std::string zipped = At("zipped.qms");
    WriteDemo(zipped, true);
    const std::vector<char> zip = Bytes(zipped);

    std::vector<char> random(4096);
    // The fixed seed gives the same bytes on each run, so a failure can be repeated.
    std::mt19937 generator(7);
    for (char& c : random) c = char(generator());
    // Without a leading 'P' the bytes cannot pass for a ZIP. The version is read low byte first,
    // so 'x' (120) also keeps it from equalling the valid 160 used below.
    random[0] = 'x';
    // The format version the engine writes, then a type id that names no component type.
    const std::vector<char> unknownType{char(160), 0, char(0xFF), char(0xFF)};
    // The bytes 10, 0 make version 10, the number the expected message quotes.
    const std::vector<char> oldVersion{10, 0, 1, 0};

    struct Case {
        const char* name;
        std::vector<char> bytes;
        // Text the message must contain; an empty string is found in any message, which leaves the
        // length check below to show that a reason was given.
        const char* reason;
    };
    const Case cases[] = {
        {"truncated archive", std::vector<char>(archive.begin(), archive.begin() + archive.size() / 2), ""},
        {"truncated zip", std::vector<char>(zip.begin(), zip.begin() + zip.size() / 2), "ZIP"},
        {"random bytes", random, "format version"},
        {"unknown type id", unknownType, "Schematic Load: Type (-1) not found"},
        {"version too old", oldVersion, "format version 10"},
        {"empty", {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = At("damaged.qms");
        WriteBytes(path, c.bytes);
        // Fresh for each case, so the message of an earlier one cannot satisfy the checks.
        CString error;
        EXPECT_FALSE(SchematicDocument::Open(path.c_str(), error));
        const std::string text = error.GetString();
        // Position 0 means that the message starts with this sentence.
        EXPECT_EQ(text.find("The schematic file " + path + " could not be read."), 0u) << text;
        EXPECT_NE(text.find(c.reason), std::string::npos) << text;
        EXPECT_GT(text.size(), ("The schematic file " + path + " could not be read.").size()) << "a reason follows";
        EXPECT_EQ(Bytes(path), c.bytes) << "nothing written";
    }
    CString error;
    EXPECT_FALSE(SchematicDocument::Open(At("missing.qms").c_str(), error));
    EXPECT_NE(std::string(error.GetString()).find("does not exist"), std::string::npos);
}

TEST_F(SchematicDocumentTest, ASaveThatCannotBeWrittenLeavesTheOldFileAndSaysWhy) {
    std::unique_ptr<SchematicDocument> document = SchematicDocument::MakeNew();
    // Set beforehand so that the check after the failed save shows the flag was kept.
    document->SetModified(true);
    // The parent folder is never created, so the file cannot be opened for writing.
    const std::string path = At("missing-folder/new.qms");
    CString error;
    EXPECT_FALSE(document->Save(path.c_str(), error));
    EXPECT_NE(std::string(error.GetString()).find(path), std::string::npos) << error.GetString();
    EXPECT_TRUE(document->IsModified());
    EXPECT_TRUE(document->GetPath().IsEmpty());
    EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace
