/*
 * Converts report bytes to hexadecimal text and back, and works out what the device layer needs to
 * know of a device: whether its reads are numbered, its listed id and its names. The functions
 * share no state, and malformed input gives zero bytes, false or a shortened text instead of an
 * error.
 */
#include "devices/hid/HidReports.h"

#include <algorithm>
#include <cctype>

#include "platform/Codepage.h"

namespace {

int HexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

constexpr std::size_t kNameLimit = 255;

}  // namespace

std::string HidBytesToHexText(const unsigned char* data, std::size_t size) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text(size * 2, '0');
    for (std::size_t i = 0; i < size; ++i) {
        text[2 * i] = kDigits[data[i] >> 4];
        text[2 * i + 1] = kDigits[data[i] & 0x0F];
    }
    return text;
}

void HidReportFromHexText(std::string_view text, unsigned char (&report)[kHidReportSize]) {
    std::fill(std::begin(report), std::end(report), 0);
    text = text.substr(0, kHidCommandTextLimit);
    const std::size_t pairs = text.size() / 2;
    for (std::size_t i = 0; i < pairs; ++i) {
        const int high = HexDigitValue(text[2 * i]);
        // The pair still takes up its byte, which keeps the 0 of the fill: "G1FF" gives 0x00,
        // 0xFF.
        if (high < 0) continue;
        const int low = HexDigitValue(text[2 * i + 1]);
        report[1 + i] = static_cast<unsigned char>(low < 0 ? high : high * 16 + low);
    }
}

bool HidDescriptorDeclaresReportId(const std::uint8_t* descriptor, std::size_t size) {
    constexpr std::uint8_t kLongItem = 0xFE;
    constexpr std::uint8_t kReportIdTag = 0x84;  // global item 8, any size
    std::size_t at = 0;
    while (at < size) {
        const std::uint8_t prefix = descriptor[at];
        if (prefix == kLongItem) {
            if (at + 1 >= size) return false;
            // A long item has a size byte and a tag byte after its prefix: with a size of 4 the
            // walk moves on by 7.
            at += 3 + descriptor[at + 1];
            continue;
        }
        // The two low bits code the data size, with 3 standing for 4 bytes. Prefix 0x85 has one
        // data byte, and without those bits it is 0x84, the tag looked for.
        const std::size_t dataSize = (prefix & 3) == 3 ? 4 : (prefix & 3);
        if (at + 1 + dataSize > size) return false;
        if ((prefix & 0xFC) == kReportIdTag) return true;
        at += 1 + dataSize;
    }
    return false;
}

std::string HidListedId(std::string_view hardwareId) {
    std::string lower(hardwareId);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const std::size_t vid = lower.find("vid_");
    return vid == std::string::npos ? lower : lower.substr(vid);
}

std::string HidNameText(const std::wstring& name) {
    std::u16string wide;
    wide.reserve(name.size());
    // A character above 0xFFFF does not fit one UTF-16 unit, so it becomes a single '?' instead of
    // being cut to its low bits.
    for (const wchar_t c : name)
        wide.push_back(static_cast<std::uint32_t>(c) > 0xFFFF ? u'?' : static_cast<char16_t>(c));
    const CString text = qm::Utf16ToCp1252(wide);
    std::string result(text.View());
    // Windows-1252 has one byte per character, so the cut cannot split one.
    if (result.size() > kNameLimit) result.resize(kNameLimit);
    return result;
}
