/*
 * Writes an infrared code and its timing record as one comma-separated text and reads such a text
 * back. The writer puts the code's digits first and the record after them; the parser takes all
 * before the first comma as digits and reads the rest by position, so both sides must keep the
 * same field order. The parser collects the record in a local and changes the caller's code only
 * after the last check that can refuse the text.
 */
#include "components/io/devices/phidgets/PhidgetsIrCode.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/StringUtils.h"
#include "platform/mfc/CString.h"

namespace {

void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
    // The search resumes behind the inserted text, so a replacement that contains the searched
    // text cannot loop.
    for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
        text.replace(at, from.size(), to);
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

int Number(const CString& field) { return LeadingDecimalInteger(field.GetString()); }

}  // namespace

std::string PhidgetsIrHex(const unsigned char* data, int length) {
    std::string text;
    // Two digits and the terminating zero; a byte never needs more.
    char pair[3];
    for (int i = 0; i < length; ++i) {
        std::snprintf(pair, sizeof pair, "%02x", data[i]);
        text += pair;
    }
    return text;
}

std::string PhidgetsIrLearnedText(const unsigned char* data, int length, const PhidgetIRCodeInfo& info) {
    std::string text = PhidgetsIrHex(data, length);
    const int timing[11] = {info.bitCount, info.encoding,  info.length,  info.gap,     info.trail,  info.header[0],
                            info.header[1], info.one[0], info.one[1], info.zero[0], info.zero[1]};
    for (int value : timing) text += "," + std::to_string(value);
    bool ended = false;
    // A record without a zero entry gets no "|"; the parser then stops by its count of
    // kPhidgetsIrRepeats.
    for (int value : info.repeat) {
        if (value == 0) {
            ended = true;
            break;
        }
        text += "," + std::to_string(value);
    }
    if (ended) text += ",|";
    text += "," + std::to_string(info.minRepeat) + ",";
    for (unsigned char c : info.toggleMask) {
        if (c == 0) break;
        text += static_cast<char>(c);
    }
    text += "," + std::to_string(info.carrierFrequency) + "," + std::to_string(info.dutyCycle);
    return text;
}

bool ParsePhidgetsIrText(std::string_view given, PhidgetsIrCode& code) {
    std::string text(given);
    // The longer pattern goes first: with the order reversed, "1,\r\n2" would become "1,,2", with
    // an empty field between.
    ReplaceAll(text, ",\r\n", ",");
    ReplaceAll(text, "\r\n", ",");
    CString trimmed(text);
    trimmed.Trim();
    const std::string_view whole = trimmed.View();
    const std::size_t comma = whole.find(',');
    if (comma == std::string_view::npos) return false;

    std::vector<CString> fields;
    SplitString(CString(whole.substr(comma + 1)), fields, ",", false, false);
    // The shortest record has no repeats: 11 timing fields, the "|" and the 4 closing fields make
    // 16.
    if (fields.size() < 16) return false;
    PhidgetIRCodeInfo info{};
    int* timing[11] = {&info.bitCount,  &info.encoding, &info.length,  &info.gap,     &info.trail, &info.header[0],
                       &info.header[1], &info.one[0],   &info.one[1], &info.zero[0], &info.zero[1]};
    for (std::size_t i = 0; i < 11; ++i) *timing[i] = Number(fields[i]);
    std::size_t at = 11;
    int repeats = 0;
    while (repeats < kPhidgetsIrRepeats) {
        if (at >= fields.size()) return false;
        if (fields[at].View() == "|") {
            ++at;
            break;
        }
        info.repeat[repeats++] = Number(fields[at++]);
    }
    // The loop moves on only from an existing field, so at is at most the field count and the
    // unsigned subtraction cannot wrap.
    if (fields.size() - at < 4) return false;
    info.minRepeat = Number(fields[at]);
    const std::string_view mask = fields[at + 1].View();
    // The copy is clipped to the array, and since info began zeroed, a shorter mask is followed by
    // zeros, where the writer stops.
    std::memcpy(info.toggleMask, mask.data(), std::min(mask.size(), sizeof info.toggleMask));
    info.carrierFrequency = Number(fields[at + 2]);
    info.dutyCycle = Number(fields[at + 3]);

    code.info = info;
    code.data.clear();
    const std::string_view hex = whole.substr(0, comma);
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        const int high = HexDigit(hex[i]);
        const int low = HexDigit(hex[i + 1]);
        // "1f" gives 1 * 16 + 15 = 31. A bad pair still adds its byte, so the later ones keep
        // their positions.
        code.data.push_back(high < 0 || low < 0 ? 0 : static_cast<unsigned char>(high * 16 + low));
    }
    return true;
}
