#pragma once
// The infrared component's texts: a code's bytes in hexadecimal, and the learned code text that
// holds a code and its timing record (the bytes' hexadecimal, then the record's fields separated
// by commas: the eleven timing ints, the repeat entries up to the first zero one and then "|",
// the minimum repeat, the toggle mask's bytes up to the first zero one, the carrier frequency and
// the duty cycle), written and read back for transmission.
#include <string>
#include <string_view>
#include <vector>

#include "platform/drivers/Phidget21Functions.h"

// The longest code the library reports, in bytes.
inline constexpr int kPhidgetsIrMaxCodeBytes = 16;
inline constexpr int kPhidgetsIrRepeats = 26;

// Two lower-case digits per byte, no separator.
std::string PhidgetsIrHex(const unsigned char* data, int length);
std::string PhidgetsIrLearnedText(const unsigned char* data, int length, const PhidgetIRCodeInfo& info);

struct PhidgetsIrCode {
    // One byte per pair of digits (a pair that is not hexadecimal gives 0, an odd last digit is
    // ignored).
    std::vector<unsigned char> data;
    PhidgetIRCodeInfo info{};
};
// A learned text, also split over lines (",\r\n" and "\r\n" read as ","); false when it has no
// comma, fewer than 16 record fields, or runs out of fields before the four after the repeats.
bool ParsePhidgetsIrText(std::string_view text, PhidgetsIrCode& code);
