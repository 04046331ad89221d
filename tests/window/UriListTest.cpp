/*
 * Tests how a URI list becomes file names. Each line that is neither empty nor a comment gives one
 * optional entry, holding a Windows-1252 path if the line is a file URI for this machine and no
 * value otherwise, so a refused line still keeps its place. The table covers single URIs; the
 * other tests cover the host name and line splitting.
 */
#include "window/UriList.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <string>

namespace {

struct UriCase {
    const char* uri;
    const char* name;  // Windows-1252; null: the entry names no readable local file
};

// Escapes are decoded once to bytes, and those are read as UTF-8 and converted: %C3%A9 becomes the
// single byte E9, and %25 a plain percent sign. Entries are refused for broken escapes, a zero
// byte, a backslash, bytes that are not UTF-8 (%FF), and characters Windows-1252 lacks
// (%E4%B8%AD).
const UriCase kUris[] = {
    {"file:///home/user/Song.qms", "/home/user/Song.qms"},
    {"file://localhost/tmp/a.hom", "/tmp/a.hom"},
    {"FILE://LocalHost/tmp/a.hom", "/tmp/a.hom"},
    {"file:/tmp/a.rmo", "/tmp/a.rmo"},
    {"file:///tmp/My%20Song.qms", "/tmp/My Song.qms"},
    {"file:///tmp/caf%C3%A9.png", "/tmp/caf\xE9.png"},
    {"file:///tmp/caf%c3%a9.png", "/tmp/caf\xE9.png"},
    {"file:///tmp/caf\xC3\xA9.png", "/tmp/caf\xE9.png"},
    {"file:///tmp/%E2%82%AC.txt", "/tmp/\x80.txt"},
    {"file:///tmp/100%25.txt", "/tmp/100%.txt"},
    {"file:///tmp/bad%G1.txt", nullptr},
    {"file:///tmp/cut%4", nullptr},
    {"file:///tmp/cut%", nullptr},
    {"file:///tmp/a%00b.txt", nullptr},
    {"file:///tmp/%E4%B8%AD.txt", nullptr},
    {"file:///tmp/%FF.txt", nullptr},
    {"file:///tmp/back%5Cslash.txt", nullptr},
    {"http://example.com/a.png", nullptr},
    {"file://otherhost/tmp/a.png", nullptr},
    {"file://localhost", nullptr},
    {"file:relative/a.png", nullptr},
    {"relative/a.png", nullptr},
    {"/tmp/a.png", nullptr},
};

TEST(UriListTest, FileUrisGiveTheirDecodedLocalPathsAndAnythingElseNoName) {
    for (const UriCase& c : kUris) {
        const std::vector<std::optional<CString>> names = FileNamesOfUriList(c.uri);
        ASSERT_EQ(names.size(), 1u) << c.uri;
        if (c.name) {
            ASSERT_TRUE(names[0].has_value()) << c.uri;
            EXPECT_EQ(std::string(names[0]->View()), c.name) << c.uri;
        } else {
            // The streamed message is evaluated only when the check fails, which is when names[0]
            // does hold a value to read.
            EXPECT_FALSE(names[0].has_value()) << c.uri << " gave " << std::string(names[0]->View());
        }
    }
}

TEST(UriListTest, ThisMachinesHostNameCountsAsLocalInAnyCase) {
    char host[HOST_NAME_MAX + 1] = {};
    // One byte less than the buffer is offered, so the last zero stays in place even if a cut-off
    // name comes back without a terminator.
    ASSERT_EQ(gethostname(host, sizeof host - 1), 0);
    std::string upper(host);
    for (char& c : upper) c = char(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    for (const std::string& name : {std::string(host), upper}) {
        const std::vector<std::optional<CString>> names = FileNamesOfUriList("file://" + name + "/tmp/a%20b.hom");
        ASSERT_EQ(names.size(), 1u);
        ASSERT_TRUE(names[0].has_value()) << name;
        EXPECT_EQ(std::string(names[0]->View()), "/tmp/a b.hom");
    }
    // One extra letter makes it another host, so the whole name must match and not just its start.
    EXPECT_FALSE(FileNamesOfUriList("file://" + std::string(host) + "x/tmp/a.hom")[0].has_value());
}

TEST(UriListTest, LinesSplitOnCrLfOrLfAndCommentsEmptyLinesAndTheTailAfterAZeroGiveNoEntry) {
    // The zero is appended as a char because inside a literal it would end the string there.
    const std::string list = std::string("# dragged from a file manager\r\n") + "file:///tmp/a.hom\r\n" + "\r\n" +
                             "http://example.com/x\n" + "file:///tmp/b.rmo\n" + "\n" + "file:///tmp/c.png" + '\0' +
                             "file:///tmp/after-zero.png\r\n";
    const std::vector<std::optional<CString>> names = FileNamesOfUriList(list);
    // The four are a.hom, the refused http line, b.rmo and c.png, which counts although no line
    // break follows it.
    ASSERT_EQ(names.size(), 4u);
    EXPECT_EQ(std::string(names[0].value().View()), "/tmp/a.hom");
    EXPECT_FALSE(names[1].has_value());
    EXPECT_EQ(std::string(names[2].value().View()), "/tmp/b.rmo");
    EXPECT_EQ(std::string(names[3].value().View()), "/tmp/c.png");
    EXPECT_TRUE(FileNamesOfUriList("").empty());
    EXPECT_TRUE(FileNamesOfUriList("\r\n# only a comment\r\n").empty());
}

}  // namespace
