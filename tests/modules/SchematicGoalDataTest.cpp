/*
 * Checks how goal entries are read from a schematic, first from archive bytes built in memory and
 * then from files on disk. A goal comes out as one comma-separated string of its text, its
 * completed value and, in one case only, a time. The file tests put the same bytes into a plain
 * file and into a ZIP, so both ways of storage must lead to the same strings.
 */
#include "modules/SchematicGoalData.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "modules/SchematicContainer.h"
#include "platform/FileUtils.h"
#include "platform/mfc/CArchive.h"
#include "platform/mfc/CException.h"
#include "support/ArchiveBytes.h"
#include "support/TempFolder.h"

namespace {

using qm::test::ArchiveBytes;
using qm::test::LoadFromBytes;

std::vector<CString> Read(const ArchiveBytes& bytes) {
    std::vector<CString> goals;
    LoadFromBytes(bytes.Get(), [&](CArchive& ar) { goals = ReadGoalDataFromArchive(ar); });
    return goals;
}

// Writes the version, the goal count and then the goals. The first has completed value 1 and so is
// followed by its time, 95; the second has 0 and ends there.
ArchiveBytes TwoGoals(std::uint16_t version) {
    ArchiveBytes bytes;
    bytes.U16(version).I32(2).ShortString("Find the filter").I32(1).I32(95).ShortString("Add a knob").I32(0);
    return bytes;
}

TEST(ReadGoalDataFromArchive, EntriesCarryTheTimeOnlyWhenCompleted) {
    const auto goals = Read(TwoGoals(140));
    ASSERT_EQ(goals.size(), 2u);
    EXPECT_STREQ(goals[0], "Find the filter,1,95");
    EXPECT_STREQ(goals[1], "Add a knob,0");
}

TEST(ReadGoalDataFromArchive, VersionsBelow136HaveNoGoalsAndOver5000CountLess5000) {
    struct Case {
        std::uint16_t stored;
        std::size_t goals;
    };
    // 5140 counts as 140 and gives both goals, while 5135 counts as 135, just below the first
    // version with goals, and gives none.
    for (const Case& c : {Case{135, 0}, Case{136, 2}, Case{5140, 2}, Case{5135, 0}}) {
        EXPECT_EQ(Read(TwoGoals(c.stored)).size(), c.goals) << c.stored;
    }
}

TEST(ReadGoalDataFromArchive, ACompletedValueOtherThanOneHasNoTime) {
    ArchiveBytes bytes;
    bytes.U16(150).I32(1).ShortString("x").I32(2);
    const auto goals = Read(bytes);
    ASSERT_EQ(goals.size(), 1u);
    EXPECT_STREQ(goals[0], "x,2");
}

TEST(ReadGoalDataFromArchive, TruncatedDataRaisesTheArchiveError) {
    ArchiveBytes bytes;
    // Announces two goals but ends after the first one's completed value, so already the time that
    // must follow is missing.
    bytes.U16(140).I32(2).ShortString("only one").I32(1);
    EXPECT_THROW(Read(bytes), CArchiveException);
}

TEST(ReadSchematicGoalData, ReadsAPlainFileAndGivesNothingForAMissingOne) {
    qm::test::TempFolder folder;
    const std::string path = folder.Path() + "/lesson.qms";
    {
        std::ofstream out(path, std::ios::binary);
        const std::vector<std::uint8_t> bytes = TwoGoals(160).Get();
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    const auto goals = ReadSchematicGoalData(CString(path.c_str()));
    ASSERT_EQ(goals.size(), 2u);
    EXPECT_STREQ(goals[1], "Add a knob,0");
    EXPECT_TRUE(ReadSchematicGoalData(CString((folder.Path() + "/missing.qms").c_str())).empty());
    EXPECT_TRUE(ReadSchematicGoalData(CString(folder.Path().c_str())).empty()) << "a folder cannot be read";
}

TEST(ReadSchematicGoalData, ReadsTheArchiveInsideAZipFile) {
    qm::test::TempFolder folder;
    const std::string path = folder.Path() + "/lesson.qms";
    const std::vector<std::uint8_t> bytes = TwoGoals(160).Get();
    {
        SchematicContainer container(CString(path.c_str()), false);
        container.GetArchive().Write(bytes.data(), static_cast<UINT>(bytes.size()));
        // These 45 bytes are fewer than the headers of a ZIP, yet a container on a path is
        // expected to store a ZIP here. Without one the read below would only repeat the
        // plain-file case.
        ASSERT_TRUE(container.Close());
    }
    ASSERT_TRUE(IsZipFile(CString(path.c_str())));
    const auto goals = ReadSchematicGoalData(CString(path.c_str()));
    ASSERT_EQ(goals.size(), 2u);
    EXPECT_STREQ(goals[0], "Find the filter,1,95");

    // Starts like a ZIP without being one. This raises an error, unlike a missing file, which
    // gives an empty list.
    std::ofstream(path, std::ios::binary) << "PK broken";
    EXPECT_THROW(ReadSchematicGoalData(CString(path.c_str())), CArchiveException);
}

}  // namespace
