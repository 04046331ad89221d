#include "core/CParsePath.h"

#include <gtest/gtest.h>

#include <string>

#include "core/CSynth.h"
#include "core/SynthSessionState.h"

namespace {

struct SplitCase {
    const char* text;
    const char* drive;
    const char* folder;
    const char* name;
    const char* extension;
    bool relative;
    const char* rebuilt;
};

TEST(CParsePath, SplitsIntoDriveFolderNameAndExtension) {
    const SplitCase cases[] = {
        {"data\\a.txt", "", "data\\", "a", "txt", true, "data\\a.txt"},
        {"a.txt", "", "", "a", "txt", false, "a.txt"},
        {"C:/data/a.txt", "C:", "\\data\\", "a", "txt", false, "C:\\data\\a.txt"},
        {"\"C:\\my files\\a.txt\"", "C:", "\\my files\\", "a", "txt", false, "C:\\my files\\a.txt"},
        {"C:notes\\a.txt", "C:", "notes\\", "a", "txt", true, "C:notes\\a.txt"},
        {"\\\\server\\share\\a.txt", "", "\\\\server\\share\\", "a", "txt", false, "\\\\server\\share\\a.txt"},
        {"archive.tar.gz", "", "", "archive.tar", "gz", false, "archive.tar.gz"},
        {"README", "", "", "README", "", false, "README"},
        {".profile", "", "", "", "", false, ""},
        {"/home/me/set.sfz", "", "\\home\\me\\", "set", "sfz", false, "\\home\\me\\set.sfz"},
    };
    for (const SplitCase& c : cases) {
        SCOPED_TRACE(c.text);
        CParsePath path(c.text);
        EXPECT_EQ(std::string(path.GetDrive()), c.drive);
        EXPECT_EQ(std::string(path.GetFolderLevel(-1)), c.folder);
        EXPECT_EQ(std::string(path.GetName()), c.name);
        EXPECT_EQ(std::string(path.GetExtension()), c.extension);
        EXPECT_EQ(path.IsRelative(), c.relative);
        EXPECT_EQ(std::string(path.GetPath()), c.rebuilt);
        EXPECT_EQ(std::string(path.GetPath(true)), c.text);
    }
}

TEST(CParsePath, MakeAbsoluteJoinsAndResolvesLevels) {
    EXPECT_EQ(std::string(CParsePath("data\\a.txt").MakeAbsolute("C:\\sets")), "C:\\sets\\data\\a.txt");
    EXPECT_EQ(std::string(CParsePath("data\\a.txt").MakeAbsolute("C:\\sets\\")), "C:\\sets\\data\\a.txt");
    EXPECT_EQ(std::string(CParsePath("..\\a.txt").MakeAbsolute("C:\\sets\\x")), "C:\\sets\\a.txt");
    EXPECT_EQ(std::string(CParsePath(".\\s\\..\\..\\..\\b.wav").MakeAbsolute("/tmp/x")), "\\b.wav");
    EXPECT_EQ(std::string(CParsePath("a.txt").MakeAbsolute("C:\\sets")), "");
    EXPECT_EQ(std::string(CParsePath("data\\a.txt").MakeAbsolute("")), "");
    const std::string longBase = "C:\\" + std::string(250, 'x');
    EXPECT_EQ(std::string(CParsePath("data\\a.txt").MakeAbsolute(longBase.c_str())), "");
}

TEST(CParsePath, FolderModeAndLevels) {
    CParsePath folder("C:\\data\\sets", true);
    EXPECT_EQ(std::string(folder.GetFolder()), "C:\\data\\sets\\");
    EXPECT_EQ(std::string(folder.GetFileName()), "");
    CParsePath absolute("C:\\data\\sets\\a.txt"), relative("data\\sets\\a.txt");
    for (CParsePath* path : {&absolute, &relative}) {
        EXPECT_EQ(std::string(path->GetFolderLevel(0)), "data");
        EXPECT_EQ(std::string(path->GetFolderLevel(1)), "sets");
        EXPECT_EQ(std::string(path->GetFolderLevel(2)), "");
    }
}

TEST(CParsePath, TextsOverTheLimitAreRefused) {
    const std::string longest = "C:\\" + std::string(CParsePath::kMaxPathLength - 3, 'a');
    EXPECT_EQ(std::string(CParsePath(longest.c_str()).GetPath()), longest);
    CParsePath tooLong((longest + "b").c_str());
    EXPECT_EQ(std::string(tooLong.GetPath()), "");
    EXPECT_FALSE(tooLong.IsRelative());
    EXPECT_EQ(std::string(ResolveSchematicPath(nullptr, (longest + "b").c_str())), "");
}

TEST(ResolveSchematicPath, RelativeAndBareNamesGoIntoTheSchematicFolder) {
    CSynth synth;
    synth.Session().SetSchematicPath("/work/sets/song.qm");
    EXPECT_EQ(std::string(ResolveSchematicPath(&synth, "a.wav")), "\\work\\sets\\a.wav");
    EXPECT_EQ(std::string(ResolveSchematicPath(&synth, "drums\\..\\kick.wav")), "\\work\\sets\\kick.wav");
    EXPECT_EQ(std::string(ResolveSchematicPath(&synth, "/elsewhere/b.wav")), "\\elsewhere\\b.wav");
    EXPECT_EQ(std::string(ResolveSchematicPath(nullptr, "a.wav")), "a.wav");
}

}  // namespace
