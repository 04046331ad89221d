#pragma once
// The report texts and facts of the HID layer: reports are 65 bytes, byte 0 the report ID; the
// text of a report is its bytes as two upper-case hexadecimal digits each, no separators.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

constexpr std::size_t kHidReportSize = 65;
// A command text covers at most the 64 payload bytes.
constexpr std::size_t kHidCommandTextLimit = 128;

// "0A0B…" for the bytes.
std::string HidBytesToHexText(const unsigned char* data, std::size_t size);

// Fills the 65-byte report from a command text: byte 0 = 0, then one byte per whole character
// pair of the first 128 characters (a last odd character is ignored), the rest zero. A pair is
// read as a hexadecimal number from its first character: "1G" is 0x01; one that does not begin
// with a hexadecimal digit ("G1", " 1", "-1") is 0.
void HidReportFromHexText(std::string_view text, unsigned char (&report)[kHidReportSize]);

// True when the report descriptor declares a Report ID item: the device's reads then begin with
// the report ID. A truncated item ends the walk.
bool HidDescriptorDeclaresReportId(const std::uint8_t* descriptor, std::size_t size);

// The id a device is listed under: the hardware id in lower case from its first "vid_" (whole
// when it has none).
std::string HidListedId(std::string_view hardwareId);

// A product or manufacturer name as engine text: Windows-1252 ('?' for what it cannot show), at
// most 255 bytes.
std::string HidNameText(const std::wstring& name);
