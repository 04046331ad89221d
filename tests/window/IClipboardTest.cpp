/*
 * Exercises the clipboard behind GetClipboard: text kept as Windows-1252 bytes and also readable
 * as UTF-8, PNG data, and swapping in another clipboard object. The tests share that clipboard, so
 * the fixture empties it after each.
 */
#include "window/IClipboard.h"

#include <gtest/gtest.h>

#include "platform/Codepage.h"

namespace {

class IClipboardTest : public ::testing::Test {
protected:
    void TearDown() override { GetClipboard().Empty(); }
};

TEST_F(IClipboardTest, TextRoundTripsByteForByteThroughTheUtf8Edge) {
    std::string bytes;
    // Covers all 128 upper bytes, including those Windows-1252 leaves undefined, such as 0x81,
    // which must also come back unchanged.
    for (int b = 0x80; b <= 0xFF; ++b) bytes.push_back(char(b));
    bytes += "plain";
    const CString text(bytes.data(), int(bytes.size()));
    ASSERT_TRUE(GetClipboard().SetText(text));
    CString back;
    ASSERT_TRUE(GetClipboard().GetText(back));
    EXPECT_EQ(std::string(back.View()), bytes);

    std::string utf8;
    ASSERT_TRUE(GetClipboard().GetUtf8Text(utf8));
    EXPECT_EQ(utf8.substr(0, 3), "\xE2\x82\xAC") << "0x80 is the euro sign at the edge";
    EXPECT_EQ(utf8, qm::Cp1252ToUtf8(bytes));
}

TEST_F(IClipboardTest, AnImageReplacesTheTextAndAnEmptyClipboardHasNeither) {
    GetClipboard().SetText("text");
    const std::vector<std::uint8_t> png{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 1, 2, 3};
    ASSERT_TRUE(GetClipboard().SetPng(png));
    EXPECT_FALSE(GetClipboard().HasText());
    std::vector<std::uint8_t> back;
    ASSERT_TRUE(GetClipboard().GetPng(back));
    EXPECT_EQ(back, png);
    GetClipboard().Empty();
    // Starts with text in it to show that a failed GetText clears its output.
    CString text("left over");
    EXPECT_FALSE(GetClipboard().GetText(text));
    EXPECT_TRUE(text.IsEmpty());
    EXPECT_FALSE(GetClipboard().GetPng(back));
}

TEST_F(IClipboardTest, AnInstalledClipboardServesUntilTheDefaultIsPutBack) {
    InProcessClipboard other;
    EXPECT_EQ(SetClipboard(&other), nullptr);
    GetClipboard().SetText("elsewhere");
    EXPECT_TRUE(other.HasText());
    // Returns the clipboard being replaced, with null standing for the default. `other` is a
    // local, so it must be uninstalled before the test ends.
    EXPECT_EQ(SetClipboard(nullptr), &other);
    EXPECT_FALSE(GetClipboard().HasText());
}

}  // namespace
