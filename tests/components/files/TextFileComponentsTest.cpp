/*
 * Runs the text load and text save components against real files in a temporary folder. A load
 * sets the path string, triggers the component and reads the text from its output; a save sets
 * path and text, triggers and looks for the completion trigger on output 0. Each component has its
 * own engine, and both are given the same schematic path, against which relative paths are
 * resolved. The free-space query is shared by all save components, so a test that replaces it
 * affects later ones until it is reset.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "components/files/CInstTextLoad.h"
#include "components/files/CInstTextSave.h"
#include "core/SynthSessionState.h"
#include "support/TempFolder.h"
#include "support/WiredComponent.h"

namespace {

namespace fs = std::filesystem;

enum { kLoadPath = 0, kLoad = 1 };
enum { kSaveText = 0, kSavePath = 1, kSave = 2 };

// Opened in binary so line ends arrive untouched. A missing file also reads as an empty string, so
// an empty result does not prove that the file exists.
std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// A schematic saved in <temp>/proj, a load and a save component in its engine.
class TextFileTest : public ::testing::Test {
protected:
    TextFileTest() : load(288), save(287) {
        fs::create_directory(Proj());
        for (CSynth* synth : {&load.synth, &save.synth})
            synth->Session().SetSchematicPath(CString((Proj() + "/song.qm").c_str()));
    }
    // Runs even when an assertion ends a test early, so a replaced query does not reach the next
    // test.
    ~TextFileTest() override { CInstTextSave::SetFreeSpaceQuery(nullptr); }

    std::string Proj() const { return folder.Path() + "/proj"; }
    // Loads the path; the text the output then holds.
    std::string Load(const std::string& path) {
        load.strings[kLoadPath] = CString(path.c_str());
        // Triggers of earlier loads are dropped, so the sink shows what this load alone sent.
        load.sink->triggers.clear();
        load.Trigger(kLoad);
        return std::string(load.component->R2L_GetString(0, 0));
    }
    // Saves the text; true when output 0 fired.
    bool Save(const std::string& path, const std::string& text) {
        save.strings[kSavePath] = CString(path.c_str());
        save.strings[kSaveText] = CString(std::string_view(text));
        save.sink->triggers.clear();
        save.Trigger(kSave);
        return save.SendsOn(0) == 1;
    }

    // Declared first, so the folder exists before the constructor body makes proj in it, and goes
    // last, after both components.
    qm::test::TempFolder folder;
    qm::test::WiredComponent<CInstTextLoad> load;
    qm::test::WiredComponent<CInstTextSave> save;
};

TEST_F(TextFileTest, LoadsRelativeParentAndAbsolutePathsByteForByte) {
    // The line ends and the bytes that are not valid UTF-8 would show up a text-mode read or a
    // character conversion.
    const std::string inProj = "one\r\ntwo\r\n\xE9\x80 end";
    WriteBytes(Proj() + "/notes.txt", inProj);
    WriteBytes(folder.Path() + "/notes.txt", "above\n");
    const struct {
        std::string path;
        std::string text;
    } cases[] = {
        {"notes.txt", inProj},
        {"..\\notes.txt", "above\n"},
        {"sub\\..\\notes.txt", inProj},
        {folder.Path() + "/notes.txt", "above\n"},
    };
    // The folder "sub" is never made, so "sub\\..\\" has to be folded away before the file is
    // opened.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(Load(c.path), c.text);
        // Output 0 fires before output 1, and each trigger has an id of its own.
        ASSERT_EQ(load.sink->triggers.size(), 2u);
        EXPECT_EQ(load.sink->triggers[0].index, 0);
        EXPECT_EQ(load.sink->triggers[1].index, 1);
        EXPECT_NE(load.sink->triggers[0].id, load.sink->triggers[1].id);
    }
}

TEST_F(TextFileTest, ASavedTextWritesTheSameBytesBack) {
    const std::string bytes = "line 1\r\nline 2\r\n\r\n\x96\xFF";
    WriteBytes(Proj() + "/in.txt", bytes);
    ASSERT_TRUE(Save("copy.txt", Load("in.txt")));
    EXPECT_EQ(ReadBytes(Proj() + "/copy.txt"), bytes);
}

TEST_F(TextFileTest, ASaveMakesMissingFoldersAndAnEmptyTextIsAnEmptyFile) {
    ASSERT_TRUE(Save("out\\sub\\a.txt", "x"));
    EXPECT_EQ(ReadBytes(Proj() + "/out/sub/a.txt"), "x");
    ASSERT_TRUE(Save("out\\sub\\a.txt", ""));
    EXPECT_TRUE(fs::exists(Proj() + "/out/sub/a.txt"));
    EXPECT_EQ(fs::file_size(Proj() + "/out/sub/a.txt"), 0u);
    // Only a.txt may be left, so saving over it leaves no helper file beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(Proj() + "/out/sub"), {}), 1);
}

TEST_F(TextFileTest, TriggersOnStringInputsDoNothing) {
    // Path and text are valid here, so nothing but the choice of input keeps the file from being
    // read or written.
    WriteBytes(Proj() + "/a.txt", "a");
    load.strings[kLoadPath] = "a.txt";
    load.Trigger(kLoadPath);
    EXPECT_EQ(std::string(load.component->R2L_GetString(0, 0)), "");
    save.strings[kSavePath] = "b.txt";
    save.strings[kSaveText] = "b";
    save.Trigger(kSaveText);
    save.Trigger(kSavePath);
    EXPECT_TRUE(load.sink->triggers.empty());
    EXPECT_TRUE(save.sink->triggers.empty());
    EXPECT_FALSE(fs::exists(Proj() + "/b.txt"));
}

TEST_F(TextFileTest, AFailedLoadEmptiesTheTextAndSendsNothing) {
    WriteBytes(Proj() + "/a.txt", "a");
    fs::create_directory(Proj() + "/folder");
    // A good load comes first, so the empty text afterwards shows that the old one was cleared.
    ASSERT_EQ(Load("a.txt"), "a");
    // 304 characters, above the 255 that common file systems allow for one name.
    const std::string tooLong = std::string(300, 'n') + ".txt";
    for (const std::string& path : {std::string("missing.txt"), std::string("C:\\proj\\a.txt"), std::string("folder"),
                                    std::string("folder\\"), std::string(""), tooLong}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(Load(path), "");
        EXPECT_TRUE(load.sink->triggers.empty());
    }
}

TEST_F(TextFileTest, AFullDiskOrAnUnwritablePathKeepsTheOldFile) {
    WriteBytes(Proj() + "/a.txt", "old");
    const std::string text(4500, 't');  // needs more than 4500 / 1000 + 1 = 5 free kilobytes
    // Static because a lambda without captures can still read it, which lets the answer change
    // between saves.
    static std::int32_t s_free = 0;
    CInstTextSave::SetFreeSpaceQuery([](const CString&, std::int32_t& kilobytes) {
        kilobytes = s_free;
        return true;
    });
    // Five kilobytes are exactly the computed need and are refused, since the free space must be
    // greater; six pass.
    s_free = 5;
    EXPECT_FALSE(Save("a.txt", text));
    EXPECT_EQ(ReadBytes(Proj() + "/a.txt"), "old");
    s_free = 6;
    EXPECT_TRUE(Save("a.txt", text));
    EXPECT_EQ(ReadBytes(Proj() + "/a.txt"), text);
    // A query that returns false gives no figure, and the save then goes ahead.
    CInstTextSave::SetFreeSpaceQuery([](const CString&, std::int32_t&) { return false; });
    EXPECT_TRUE(Save("a.txt", "asked nothing"));
    CInstTextSave::SetFreeSpaceQuery(nullptr);

    fs::create_directory(Proj() + "/folder");
    const std::string tooLong = std::string(300, 'n') + ".txt";
    for (const std::string& path : {std::string("folder"), std::string("C:\\proj\\a.txt"), tooLong, std::string("")}) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(Save(path, "new"));
    }
    EXPECT_EQ(ReadBytes(Proj() + "/a.txt"), "asked nothing");
    EXPECT_TRUE(fs::is_directory(Proj() + "/folder"));
    EXPECT_FALSE(fs::exists("C:"));
    // Just a.txt and the folder: the refused saves left nothing behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(Proj()), {}), 2);
}

}  // namespace
