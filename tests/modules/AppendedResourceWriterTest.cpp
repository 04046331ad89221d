/*
 * Takes an AppendedResourceWriter through two committed updates and a discarded one, then checks
 * the entries it adds to an AppendedFileList: names made of type and id, holding the bytes
 * committed last.
 */
#include "modules/AppendedResourceWriter.h"

#include <gtest/gtest.h>

#include <vector>

#include "modules/AppendedFileList.h"
#include "platform/mfc/CFile.h"

namespace {

// Rewinds first, since the stream may stand anywhere, and skips the read for an empty entry.
std::vector<std::uint8_t> Bytes(const AppendedFileEntry& entry) {
    std::vector<std::uint8_t> bytes(entry.size);
    entry.stream->SeekToBegin();
    if (entry.size) entry.stream->Read(bytes.data(), entry.size);
    return bytes;
}

TEST(AppendedResourceWriter, CommittedUpdatesBecomeNamedEntriesAndADiscardedUpdateLeavesNone) {
    AppendedResourceWriter writer;
    const std::vector<std::uint8_t> group{1, 2}, first{3}, second{4, 5}, again{6};
    EXPECT_FALSE(writer.Update(3, 1, 0, first)) << "outside an update";
    ASSERT_TRUE(writer.Begin("program"));
    EXPECT_FALSE(writer.Begin("program")) << "one update at a time";
    writer.Update(14, 128, 1033, group);
    writer.Update(3, 1, 0, first);
    EXPECT_TRUE(writer.End(true));

    ASSERT_TRUE(writer.Begin("program"));
    // Both changes must vanish with End(false): id 2 gets no entry, and the 6 does not show up
    // under id 1.
    writer.Update(3, 1, 0, again);
    writer.Update(3, 2, 0, second);
    EXPECT_TRUE(writer.End(false));

    ASSERT_TRUE(writer.Begin("program"));
    writer.Update(3, 1, 0, second);
    // Empty data still makes an entry, of size 0.
    writer.Update(3, 9, 0, {});
    writer.End(true);

    AppendedFileList list("template", "work");
    writer.AddTo(list);
    ASSERT_EQ(list.Entries().size(), 3u);
    EXPECT_EQ(list.Entries()[0].name, "res/14/128");
    EXPECT_EQ(Bytes(list.Entries()[0]), group);
    EXPECT_EQ(list.Entries()[1].name, "res/3/1");
    EXPECT_EQ(Bytes(list.Entries()[1]), second) << "a later commit replaces the same type and id";
    EXPECT_EQ(list.Entries()[2].name, "res/3/9");
    EXPECT_TRUE(Bytes(list.Entries()[2]).empty());
}

}  // namespace
