/*
 * Checks how the bytes of an icon file become a group icon and how that group and its images are
 * written into a module's resources. Icon files are built in memory from three small images, then
 * handed straight to BuildGroupIcon or saved in a temporary folder for HasIconImages and
 * ReplaceModuleIcon. RecordingResourceWriter takes the place of a real resource update: it notes
 * the begin, update and end calls in order and can refuse one of them, so the tests can compare
 * what would have been written and see whether the update was committed.
 */
#include "modules/ModuleIcon.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "support/ArchiveBytes.h"
#include "support/IconFileBytes.h"
#include "support/TempFolder.h"

using qm::test::ArchiveBytes;
using qm::test::IconFile;
using qm::test::IconImage;

namespace {

// Width, height, bits per pixel and image bytes. The byte counts 3, 4 and 2 differ, so a size or
// image that lands in the wrong entry shows up in the comparisons.
const std::vector<IconImage> kThreeImages = {
    {16, 16, 32, {1, 2, 3}}, {32, 32, 32, {4, 5, 6, 7}}, {48, 48, 8, {8, 9}}};

class RecordingResourceWriter : public IResourceWriter {
public:
    struct Write {
        WORD type, id, language;
        std::vector<std::uint8_t> data;
    };
    bool Begin(const CString& modulePath) override {
        begun.push_back(modulePath);
        return beginAnswer;
    }
    bool Update(WORD type, WORD id, WORD language, std::span<const std::uint8_t> data) override {
        // Copies the bytes, because the span only borrows the caller's memory and the tests look
        // at them after the call has returned.
        writes.push_back({type, id, language, std::vector<std::uint8_t>(data.begin(), data.end())});
        // The write is stored before the answer is formed, so the size is the one-based number of
        // this call. A failAtWrite of 3 refuses the third write; 0 refuses none, as the size is at
        // least 1 here.
        return writes.size() != failAtWrite;
    }
    bool End(bool commit) override {
        ends.push_back(commit);
        return true;
    }
    bool beginAnswer = true;
    std::size_t failAtWrite = 0;
    std::vector<CString> begun;
    std::vector<Write> writes;
    std::vector<bool> ends;
};

TEST(ModuleIconTest, ThreeImagesMakeAGroupOfFourWithTheFirstImageTwice) {
    const std::vector<std::uint8_t> file = IconFile(kThreeImages);
    const std::optional<GroupIcon> group = BuildGroupIcon(file);
    ASSERT_TRUE(group);
    // A 6-byte header and four entries of 14 bytes: 6 + 4 * 14 = 62.
    ASSERT_EQ(group->resource.size(), 62u);
    ArchiveBytes expected;
    expected.U16(0).U16(1).U16(4);
    const int from[] = {0, 0, 1, 2};
    for (int j = 0; j < 4; ++j) {
        const IconImage& image = kThreeImages[static_cast<std::size_t>(from[j])];
        expected.U8(image.width).U8(image.height).U8(0).U8(0).U16(1).U16(image.bitsPerPixel);
        // The entry ends with a 2-byte id where an icon file has a 4-byte offset, which makes it
        // 14 bytes long instead of 16.
        expected.U32(static_cast<std::uint32_t>(image.bytes.size())).U16(static_cast<std::uint16_t>(j));
    }
    EXPECT_EQ(group->resource, expected.Get());
    ASSERT_EQ(group->images.size(), 4u);
    EXPECT_EQ(group->images[0].offset, group->images[1].offset);
    EXPECT_EQ(group->images[3].id, 3);
}

TEST(ModuleIconTest, ReplaceWritesTheGroupAndOneIconPerEntry) {
    qm::test::TempFolder folder;
    const std::string icon = folder.Path() + "/app.ico";
    const std::vector<std::uint8_t> file = IconFile(kThreeImages);
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the calls below open it.
    std::ofstream(icon, std::ios::binary).write(reinterpret_cast<const char*>(file.data()),
                                                static_cast<std::streamsize>(file.size()));
    EXPECT_TRUE(HasIconImages(icon.c_str()));
    RecordingResourceWriter writer;
    EXPECT_TRUE(ReplaceModuleIcon("exesrc.dll", icon.c_str(), writer));
    ASSERT_EQ(writer.begun, std::vector<CString>{"exesrc.dll"});
    ASSERT_EQ(writer.writes.size(), 5u);
    EXPECT_EQ(writer.writes[0].type, kResourceTypeGroupIcon);
    EXPECT_EQ(writer.writes[0].id, 128);
    EXPECT_EQ(writer.writes[0].language, 1033);
    EXPECT_EQ(writer.writes[0].data.size(), 62u);
    const int from[] = {0, 0, 1, 2};
    for (int j = 0; j < 4; ++j) {
        // Write 0 is the group, so icon j is write j + 1. Its id must equal the id in group entry
        // j, because the group finds its images by id.
        const RecordingResourceWriter::Write& write = writer.writes[static_cast<std::size_t>(j) + 1];
        EXPECT_EQ(write.type, kResourceTypeIcon);
        EXPECT_EQ(write.id, j);
        EXPECT_EQ(write.language, 0);
        EXPECT_EQ(write.data, kThreeImages[static_cast<std::size_t>(from[j])].bytes);
    }
    EXPECT_EQ(writer.ends, std::vector<bool>{true});
}

TEST(ModuleIconTest, IconFilesShorterThanTheirEntriesWriteNothing) {
    std::vector<std::uint8_t> whole = IconFile(kThreeImages);
    std::vector<std::uint8_t> lyingOffset = whole;
    // Skips the 6-byte header and one 16-byte entry, then 12 bytes into the second entry to the
    // low byte of its offset. That offset becomes at least 240, while header, entries and images
    // add up to 6 + 48 + 9 = 63 bytes.
    lyingOffset[6 + 16 + 12] = 0xF0;  // image 1 begins far past the end
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
    };
    // "entries cut" keeps two of the three entries the header announces, and "last image cut"
    // lacks a single byte, so a check that is off by one fails here.
    const Case cases[] = {
        {"empty", {}},
        {"header only", std::vector<std::uint8_t>(whole.begin(), whole.begin() + 6)},
        {"entries cut", std::vector<std::uint8_t>(whole.begin(), whole.begin() + 6 + 16 * 2)},
        {"last image cut", std::vector<std::uint8_t>(whole.begin(), whole.end() - 1)},
        {"offset past the end", lyingOffset},
        {"no images", IconFile({})},
    };
    qm::test::TempFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(BuildGroupIcon(c.bytes));
        const std::string icon = folder.Path() + "/bad.ico";
        std::ofstream(icon, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(c.bytes.data()), static_cast<std::streamsize>(c.bytes.size()));
        EXPECT_FALSE(HasIconImages(icon.c_str()));
        RecordingResourceWriter writer;
        EXPECT_FALSE(ReplaceModuleIcon("exesrc.dll", icon.c_str(), writer));
        // Not even Begin may run: the icon has to be checked before the module is opened for an
        // update.
        EXPECT_TRUE(writer.begun.empty());
    }
    EXPECT_FALSE(HasIconImages((folder.Path() + "/missing.ico").c_str()));
    RecordingResourceWriter writer;
    EXPECT_FALSE(ReplaceModuleIcon("exesrc.dll", (folder.Path() + "/missing.ico").c_str(), writer));
    EXPECT_TRUE(writer.begun.empty());
}

TEST(ModuleIconTest, AFailedResourceWriteDiscardsTheUpdate) {
    qm::test::TempFolder folder;
    const std::string icon = folder.Path() + "/app.ico";
    const std::vector<std::uint8_t> file = IconFile(kThreeImages);
    std::ofstream(icon, std::ios::binary).write(reinterpret_cast<const char*>(file.data()),
                                                static_cast<std::streamsize>(file.size()));
    RecordingResourceWriter writer;
    writer.failAtWrite = 3;
    EXPECT_FALSE(ReplaceModuleIcon("exesrc.dll", icon.c_str(), writer));
    // The group, icon 0 and the refused icon 1 make three writes. The remaining two are not tried,
    // and the single End call carries false.
    EXPECT_EQ(writer.writes.size(), 3u);
    EXPECT_EQ(writer.ends, std::vector<bool>{false});
    RecordingResourceWriter refusing;
    refusing.beginAnswer = false;
    EXPECT_FALSE(ReplaceModuleIcon("exesrc.dll", icon.c_str(), refusing));
    EXPECT_TRUE(refusing.writes.empty());
}

}  // namespace
