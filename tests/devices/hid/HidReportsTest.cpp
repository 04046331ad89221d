/*
 * Checks the conversions between HID report bytes, hexadecimal text, report descriptors, listed
 * ids and device names, with no device involved. The command and descriptor tests run tables of
 * inputs through a single loop, naming the case on failure. Text and bytes are covered in both
 * directions: replies become hexadecimal text, commands become a report whose byte 0 is the zero
 * report id.
 */
#include "devices/hid/HidReports.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(HidReports, BytesBecomeTwoUpperCaseDigitsEach) {
    const unsigned char bytes[] = {0x00, 0x0A, 0xFF, 0x5c, 0x10};
    EXPECT_EQ(HidBytesToHexText(bytes, sizeof bytes), "000AFF5C10");
    EXPECT_EQ(HidBytesToHexText(bytes, 0), "");
    unsigned char payload[64];
    for (int i = 0; i < 64; ++i) payload[i] = static_cast<unsigned char>(i * 4);
    // Two digits for each byte: a full 64-byte payload gives 128 characters, the length a complete
    // reply has as text.
    EXPECT_EQ(HidBytesToHexText(payload, 64).size(), 128u);
}

struct CommandCase {
    std::string text;
    std::vector<unsigned char> payload;  // report bytes from 1 on; the rest must be zero
};

TEST(HidReports, CommandTextFillsThePayloadAfterAZeroReportId) {
    const std::string longText(140, '1');  // 70 pairs of "11", cut to 64
    const CommandCase cases[] = {
        {"0102FF", {0x01, 0x02, 0xFF}},
        {"0102F", {0x01, 0x02}},          // a last odd character is ignored
        {"0a0b", {0x0A, 0x0B}},           // lower case reads as well
        {"G1", {0x00}},                   // not beginning with a digit: 0
        {"1G22", {0x01, 0x22}},           // the digits before a non-digit count
        {" 1-1", {0x00, 0x00}},           // no sign, no space
        {"", {}},
        {longText, std::vector<unsigned char>(64, 0x11)},
    };
    for (const CommandCase& c : cases) {
        SCOPED_TRACE(c.text);
        unsigned char report[kHidReportSize];
        // The 0xEE fill exposes bytes left unwritten: the conversion itself has to set the report
        // id and the zeros behind a short payload. For "0102FF", bytes 1 to 3 hold the data and
        // everything from byte 4 on must read 0.
        std::fill(std::begin(report), std::end(report), 0xEE);
        HidReportFromHexText(c.text, report);
        EXPECT_EQ(report[0], 0);
        for (std::size_t i = 1; i < kHidReportSize; ++i)
            EXPECT_EQ(report[i], i - 1 < c.payload.size() ? c.payload[i - 1] : 0) << "byte " << i;
    }
}

struct DescriptorCase {
    const char* name;
    std::vector<std::uint8_t> bytes;
    bool numbered;
};

TEST(HidReports, ADescriptorWithAReportIdItemNumbersItsReports) {
    // The low two bits of a short item's prefix give its data length, 3 standing for four bytes.
    // So 0x85 and 0x87 are both report id items, while the 0x85 after 0x26 is data to be stepped
    // over.
    const DescriptorCase cases[] = {
        {"vendor page, no report id",
         {0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01, 0x15, 0x00, 0x26, 0xFF, 0x00, 0x75, 0x08, 0x95, 0x40, 0x09, 0x01,
          0x81, 0x02, 0x09, 0x01, 0x91, 0x02, 0xC0},
         false},
        {"report id 1 in a collection",
         {0x05, 0x01, 0x09, 0x06, 0xA1, 0x01, 0x85, 0x01, 0x75, 0x08, 0x95, 0x08, 0x81, 0x00, 0xC0},
         true},
        {"0x85 as the data of another item", {0x26, 0x85, 0x00, 0x15, 0x85}, false},
        {"0x85 inside a long item", {0xFE, 0x02, 0x10, 0x85, 0x01, 0xC0}, false},
        {"report id with four data bytes", {0x87, 0x01, 0x00, 0x00, 0x00}, true},
        {"report id item cut off", {0x09, 0x01, 0x85}, false},
        {"long item cut off", {0xFE}, false},
        {"empty (unreadable)", {}, false},
    };
    for (const DescriptorCase& c : cases)
        EXPECT_EQ(HidDescriptorDeclaresReportId(c.bytes.data(), c.bytes.size()), c.numbered) << c.name;
}

TEST(HidReports, ListedIdIsLowerCaseFromTheFirstVid) {
    // Text in front of "vid" is dropped whatever its case; without a "vid" the whole id is kept in
    // lower case.
    EXPECT_EQ(HidListedId("vid_04d8&pid_003f&rev_0002"), "vid_04d8&pid_003f&rev_0002");
    EXPECT_EQ(HidListedId("HID\\VID_04D8&PID_003F&REV_0002"), "vid_04d8&pid_003f&rev_0002");
    EXPECT_EQ(HidListedId("USB\\Some_Device"), "usb\\some_device");
    EXPECT_EQ(HidListedId(""), "");
}

TEST(HidReports, NamesBecomeWindows1252OfAtMost255Bytes) {
    EXPECT_EQ(HidNameText(L"Caf\u00e9 \u20ac"), "Caf\xe9 \x80");
    // A character that Windows-1252 lacks becomes one question mark, and the emoji counts once.
    EXPECT_EQ(HidNameText(L"\u4e2d\U0001F600x"), "??x");
    EXPECT_EQ(HidNameText(std::wstring(300, L'a')), std::string(255, 'a'));
    EXPECT_EQ(HidNameText(L""), "");
}

}  // namespace
