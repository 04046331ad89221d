/*
 * Checks how a path text is cut into drive, folder, name and extension, joined to a base folder
 * and put back together. CParsePath keeps the parts and GetPath rebuilds the text from them with
 * backslashes, so reading a rebuilt text again must give the same text; tables and 20000 generated
 * texts test that. The same class splits a command line into switch records when asked.
 * ResolveSchematicPath takes its base folder from the synth's session, and CanonicalizePath must
 * likewise leave its own result unchanged.
 */
#include "core/CParsePath.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>
#include <vector>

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
    // The extension starts after the last dot, so archive.tar.gz gives archive.tar and gz. A text
    // with nothing before its one dot, such as .profile, leaves no parts and rebuilds to nothing.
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
        // With the second argument true the text comes back as it was given, with its quotes and
        // forward slashes.
        EXPECT_EQ(std::string(path.GetPath(false, true)), c.text);
    }
}

TEST(CParsePath, MakeAbsoluteJoinsAndResolvesLevels) {
    EXPECT_EQ(std::string(CParsePath("data\\a.txt").MakeAbsolute("C:\\sets")), "C:\\sets\\data\\a.txt");
    EXPECT_EQ(std::string(CParsePath("data\\a.txt").MakeAbsolute("C:\\sets\\")), "C:\\sets\\data\\a.txt");
    EXPECT_EQ(std::string(CParsePath("..\\a.txt").MakeAbsolute("C:\\sets\\x")), "C:\\sets\\a.txt");
    // The folder s and the first .. cancel, and the next two remove x and tmp, which leaves the
    // root.
    EXPECT_EQ(std::string(CParsePath(".\\s\\..\\..\\..\\b.wav").MakeAbsolute("/tmp/x")), "\\b.wav");
    // A bare name does not count as relative, so it is not joined and the result is empty.
    EXPECT_EQ(std::string(CParsePath("a.txt").MakeAbsolute("C:\\sets")), "");
    EXPECT_EQ(std::string(CParsePath("data\\a.txt").MakeAbsolute("")), "");
    // The base has 253 characters and \data\a.txt adds 11; at 264 the result is refused, not cut
    // short.
    const std::string longBase = "C:\\" + std::string(250, 'x');
    EXPECT_EQ(std::string(CParsePath("data\\a.txt").MakeAbsolute(longBase.c_str())), "");
}

TEST(CParsePath, FolderModeAndLevels) {
    CParsePath folder("C:\\data\\sets", true);
    EXPECT_EQ(std::string(folder.GetFolder()), "C:\\data\\sets\\");
    EXPECT_EQ(std::string(folder.GetFileName()), "");
    // A bare name in folder mode gets a separator on both sides; with no folder typed it is not relative.
    CParsePath bare("sub", true);
    EXPECT_EQ(std::string(bare.GetFolder()), "\\sub\\");
    EXPECT_FALSE(bare.IsRelative());
    EXPECT_EQ(std::string(bare.MakeAbsolute("/data")), "");
    CParsePath below("data\\sub", true);
    EXPECT_EQ(std::string(below.GetFolder()), "data\\sub\\");
    EXPECT_TRUE(below.IsRelative());
    CParsePath absolute("C:\\data\\sets\\a.txt"), relative("data\\sets\\a.txt");
    // Level 0 is the first folder after the drive or root, so both texts number their levels
    // alike; a level past the last is empty.
    for (CParsePath* path : {&absolute, &relative}) {
        EXPECT_EQ(std::string(path->GetFolderLevel(0)), "data");
        EXPECT_EQ(std::string(path->GetFolderLevel(1)), "sets");
        EXPECT_EQ(std::string(path->GetFolderLevel(2)), "");
    }
}

TEST(CParsePath, TextsOverTheLimitAreRefused) {
    // The 3 characters of the drive and root are taken off the limit, so this text is exactly as
    // long as allowed and one more letter is refused.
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
    // A bare name gets the schematic's folder here, although MakeAbsolute alone would refuse it;
    // song.qm itself is dropped from the base.
    EXPECT_EQ(std::string(ResolveSchematicPath(&synth, "a.wav")), "\\work\\sets\\a.wav");
    EXPECT_EQ(std::string(ResolveSchematicPath(&synth, "drums\\..\\kick.wav")), "\\work\\sets\\kick.wav");
    EXPECT_EQ(std::string(ResolveSchematicPath(&synth, "/elsewhere/b.wav")), "\\elsewhere\\b.wav");
    EXPECT_EQ(std::string(ResolveSchematicPath(nullptr, "a.wav")), "a.wav");
    // A Windows path keeps its text form; the file system later finds no such file.
    EXPECT_EQ(std::string(ResolveSchematicPath(&synth, "C:\\data\\a.txt")), "C:\\data\\a.txt");
}

TEST(ResolveSchematicPath, APathThatCannotBeMadeAbsoluteOrNamesNoFileResolvesToNothing) {
    CSynth synth;
    synth.Session().SetSchematicPath(("/" + std::string(250, 's') + "/song.qm").c_str());
    EXPECT_EQ(std::string(ResolveSchematicPath(&synth, "data\\a.txt")), "");
    for (const char* text : {"", "\"\"", "data\\", ".profile"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(std::string(ResolveSchematicPath(&synth, text)), "");
    }
}

TEST(CParsePath, AnEmptyOrRefusedTextClearsThePreviousParts) {
    // The length is given so that the string keeps the zero byte after its first 9 characters;
    // without it the text would end there.
    const std::string withZero("C:\\data\\a\0b.txt", 15);
    for (const CString& next : {CString(""), CString("\"\""), CString(std::string_view(withZero))}) {
        CParsePath path("C:\\data\\a.txt /v", false, true);
        path.SetPath(next);
        EXPECT_EQ(std::string(path.GetPath(true)), "");
        EXPECT_FALSE(path.IsRelative());
        EXPECT_EQ(std::string(path.GetFolderLevel(0)), "");
    }
}

// Quotes come off in outer pairs: """ loses two and keeps one, and "a" "b" loses just the first
// and the last. A final dot with nothing after it stays in the text, so song. does not turn into
// song on the rebuild.
TEST(CParsePath, ARebuiltTextReadsBackAsItself) {
    // text, its first rebuild; reading the rebuild again gives the rebuild.
    const std::pair<const char*, const char*> cases[] = {
        {"song...", "song..."},
        {"song.", "song."},
        {"...", "..."},
        {"a\\b.c.", "a\\b.c."},
        {"sets/take.2.", "sets\\take.2."},
        {"archive.tar.gz", "archive.tar.gz"},
        {".profile", ""},
        {"\"\"a.txt\"\"", "a.txt"},
        {"\"\"\"", "\""},
        {"\"a\" \"b\"", "a\" \"b"},
        {"C:/x/", "C:\\x\\"},
        {"C:", "C:"},
        {"/:x/..", "\\:x\\.."},
    };
    for (const auto& [text, rebuilt] : cases) {
        SCOPED_TRACE(text);
        const CString once = CParsePath(text).GetPath();
        EXPECT_EQ(std::string(once), rebuilt);
        EXPECT_EQ(std::string(CParsePath(once).GetPath()), rebuilt);
    }
}

// Random texts over the characters that mean something to the parser.
std::vector<std::string> RandomPathTexts() {
    static const char alphabet[] = "ab.\\/:\" C";
    // The fixed seed gives the same texts on each run, so a failure can be repeated.
    std::mt19937 random(20261217);
    std::vector<std::string> texts;
    for (int i = 0; i < 20000; ++i) {
        std::string text(random() % 12, ' ');
        for (char& ch : text) ch = alphabet[random() % (sizeof alphabet - 1)];
        texts.push_back(std::move(text));
    }
    return texts;
}

TEST(CParsePath, ReadingARebuiltTextAgainChangesNothing) {
    for (const std::string& text : RandomPathTexts()) {
        for (const bool folder : {false, true}) {
            SCOPED_TRACE("[" + text + "] folder " + std::to_string(folder));
            const CParsePath first(text.c_str(), folder);
            const CParsePath second(first.GetPath(), folder);
            // The first reading may change the text, for one by turning slashes, so the comparison
            // starts with its rebuild.
            ASSERT_EQ(std::string(second.GetPath()), std::string(first.GetPath()));
            ASSERT_EQ(second.IsRelative(), first.IsRelative());
            const CParsePath third(second.GetPath(), folder);
            ASSERT_EQ(std::string(third.GetPath()), std::string(second.GetPath()));
        }
    }
}

TEST(CanonicalizePath, IsIdempotent) {
    const std::pair<const char*, const char*> cases[] = {
        {"\\..\\:..", "\\:.."},
        {"/:x", "\\:x"},
        {"\\:..\\a", "\\:..\\a"},
        {"x\\..\\a:..", ".\\a:.."},
        {"C:\\a\\..\\b\\", "C:\\b\\"},
        {"a\\.", "a"},
    };
    for (const auto& [text, canonical] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(std::string(CanonicalizePath(text)), canonical);
        EXPECT_EQ(std::string(CanonicalizePath(canonical)), canonical);
    }
    for (const std::string& text : RandomPathTexts()) {
        SCOPED_TRACE("[" + text + "]");
        const CString once = CanonicalizePath(text.c_str());
        ASSERT_EQ(std::string(CanonicalizePath(once)), std::string(once));
    }
}

struct ArgumentCase {
    const char* text;
    const char* path;
    std::vector<std::array<std::string, 3>> records;  // separator, name, value
};

TEST(CParsePath, ArgumentsSplitIntoSwitchesAndValues) {
    // A second word after a switch gets a record of its own with an empty name and the last
    // separator: -b x y gives b with x, then an unnamed y. Before the first switch the separator
    // is /, and an empty pair of quotes adds no record.
    const ArgumentCase cases[] = {
        {"prog.exe /in \"a b.txt\" -v", "prog.exe", {{"/", "in", "a b.txt"}, {"-", "v", ""}}},
        {"prog.exe /in a.txt -v", "prog.exe", {{"/", "in", "a.txt"}, {"-", "v", ""}}},
        {"\"C:\\my files\\p.exe\" -a -b x y", "C:\\my files\\p.exe", {{"-", "a", ""}, {"-", "b", "x"}, {"-", "", "y"}}},
        {"p.exe   /x   ", "p.exe", {{"/", "x", ""}}},
        {"p.exe", "p.exe", {}},
        // An unclosed quote ends the arguments with the records found so far.
        {"p.exe -o out.txt \"a b", "p.exe", {{"-", "o", "out.txt"}}},
        {"p.exe \"", "p.exe", {}},
        {"p.exe x \"\" /y", "p.exe", {{"/", "", "x"}, {"/", "y", ""}}},
    };
    for (const ArgumentCase& c : cases) {
        SCOPED_TRACE(c.text);
        CParsePath path(c.text, false, true);
        EXPECT_EQ(std::string(path.GetPath()), c.path);
        const auto& records = path.GetArguments();
        ASSERT_EQ(records.size(), c.records.size());
        for (std::size_t i = 0; i < records.size(); ++i) {
            EXPECT_EQ(std::string(1, records[i].separator), c.records[i][0]);
            EXPECT_EQ(std::string(records[i].name), c.records[i][1]);
            EXPECT_EQ(std::string(records[i].value), c.records[i][2]);
            EXPECT_EQ(std::string(path.GetArgument(static_cast<int>(i), true)), c.records[i][1]);
            EXPECT_EQ(std::string(path.GetArgument(static_cast<int>(i))), c.records[i][2]);
        }
        EXPECT_EQ(std::string(path.GetArgument(static_cast<int>(records.size()))), "");
    }
}

TEST(CParsePath, EmptiedArgumentTextIsRebuiltFromTheRecords) {
    CParsePath path("prog.exe /in \"a b.txt\" -v", false, true);
    EXPECT_EQ(std::string(path.GetArgument(-1)), "/in \"a b.txt\" -v");
    // The records hold a b.txt without quotes, so the rebuild has to put them back around a value
    // with a space.
    path.ClearArgumentText();
    EXPECT_EQ(std::string(path.GetArgument(-1)), "/in \"a b.txt\" -v");
    EXPECT_EQ(std::string(path.GetPath(true)), "prog.exe /in \"a b.txt\" -v");
    // Called with the text alone, SetPath reads all of it as a path: no records are made, the old
    // ones are gone, and the slash of the switch turns into a backslash.
    path.SetPath("prog.exe /in x");
    EXPECT_EQ(std::string(path.GetArgument(-1)), "");
    EXPECT_EQ(std::string(path.GetPath()), "prog.exe \\in x");
}

}  // namespace
