/*
 * Checks the lookup of embedded resources by type and name or number, and the parser for the
 * string table. Embedded bytes are compared with the source files they come from. String loading
 * is tested by id, and the parser separately on a table written out in the test.
 */
#include "platform/ResourceTable.h"
#include "TestPaths.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace {

using qm::resources::FindResourceData;
using qm::resources::LoadResourceString;
using qm::resources::ParseStringTable;
using qm::resources::ResourceBytes;

// A file that cannot be opened yields an empty string, so the caller checks for that before
// comparing.
std::string SourceFile(const char* relative) {
    std::ifstream in(std::string(QM_SOURCE_DIR) + "/" + relative, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Uses the stored size, so zero bytes inside the data are kept and the one after a text resource
// is left out.
std::string Bytes(const ResourceBytes& r) { return {reinterpret_cast<const char*>(r.data), r.size}; }

TEST(ResourceTable, BinaryResourcesHoldTheFilesBytes) {
    const std::string probe = SourceFile("tests/resources/TEST/7.bin");
    ASSERT_FALSE(probe.empty());
    const auto byName = FindResourceData("TEST", "7");
    ASSERT_TRUE(byName);
    EXPECT_EQ(Bytes(*byName), probe);

    const auto byId = FindResourceData("TEST", 7u);
    ASSERT_TRUE(byId);
    // The same address shows that number 7 and name "7" reach one entry, not two equal ones.
    EXPECT_EQ(byId->data, byName->data);
    EXPECT_EQ(byId->size, byName->size);

    const auto strings = FindResourceData("STRINGS", "strings");
    ASSERT_TRUE(strings);
    EXPECT_EQ(Bytes(*strings), SourceFile("resources/strings.txt"));
    // Reads one byte past the size: the terminator is present but not counted.
    EXPECT_EQ(strings->data[strings->size], 0) << "text resources end in a zero byte";
}

TEST(ResourceTable, TypeAndNameMatchWithoutCase) {
    const auto exact = FindResourceData("STRINGS", "strings");
    const auto folded = FindResourceData("Strings", "STRINGS");
    ASSERT_TRUE(exact && folded);
    EXPECT_EQ(exact->data, folded->data);
}

// Near misses such as 70, "7x" and "TES" show that the whole type and name must match, not just a
// prefix. A null type or name finds nothing.
TEST(ResourceTable, MissingResourcesAreEmpty) {
    EXPECT_FALSE(FindResourceData("TEST", "8"));
    EXPECT_FALSE(FindResourceData("TEST", 8u));
    EXPECT_FALSE(FindResourceData("TEST", 70u));
    EXPECT_FALSE(FindResourceData("TEST", "7x"));
    EXPECT_FALSE(FindResourceData("TES", "7"));
    EXPECT_FALSE(FindResourceData("NOSUCHTYPE", "strings"));
    EXPECT_FALSE(FindResourceData(nullptr, "7"));
    EXPECT_FALSE(FindResourceData("TEST", nullptr));
    EXPECT_FALSE(FindResourceData(nullptr, 7u));
}

TEST(ResourceTable, StringResourcesLoadByIdAndMissingOnesClearTheText) {
    CString text("previous");
    EXPECT_TRUE(LoadResourceString(1, text));
    EXPECT_EQ(text, "Quillmere");

    // The old text is put back first, so an empty result proves that the failed load cleared it.
    text = "previous";
    EXPECT_FALSE(LoadResourceString(4000000000u, text));
    EXPECT_TRUE(text.IsEmpty());

    CString loaded;
    EXPECT_TRUE(loaded.LoadString(1));
    EXPECT_EQ(loaded, "Quillmere");
}

TEST(ResourceTable, StringTableTextForm) {
    // A line counts only if it starts with a decimal id that fits 32 bits, followed by a tab.
    // 4294967295 is therefore kept and 4294967296 skipped, as are ids with a leading space or a
    // minus sign.
    const std::string table =
        "# comment\n"
        "\n"
        "   \t \n"
        "10\tplain\n"
        "11\ttab\\there\\nnext \\\\ end\r\n"
        "12\tcaf\xC3\xA9 \xE2\x82\xAC \xE4\xB8\xAD\n"
        "13\t\n"
        "14\tkept \\q and \\\n"
        "15\t# not a comment\n"
        "no id\there\n"
        "16 no tab\n"
        " 17\tleading space\n"
        "-18\tnegative\n"
        "4294967296\ttoo large\n"
        "4294967295\tlargest\n"
        "19\tlast line without end";
    const auto entries = ParseStringTable(table);
    struct Expected {
        UINT id;
        const char* text;
    };
    // Entries stay in file order, so 19 follows the largest id. Id 13 is kept with empty text,
    // unknown escapes and a final lone backslash stay as written, and the carriage return after 11
    // is gone.
    const Expected expected[] = {
        {10, "plain"},
        {11, "tab\there\nnext \\ end"},
        {12, "caf\xE9 \x80 ?"},
        {13, ""},
        {14, "kept \\q and \\"},
        {15, "# not a comment"},
        {4294967295u, "largest"},
        {19, "last line without end"},
    };
    // Must stop the test on a mismatch, because the loop indexes the expected rows by the number
    // of parsed entries.
    ASSERT_EQ(entries.size(), std::size(expected));
    for (std::size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].id, expected[i].id);
        EXPECT_EQ(entries[i].text, expected[i].text) << "id " << expected[i].id;
    }
}

}  // namespace
