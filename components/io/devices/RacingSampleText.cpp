/*
 * Turns one telemetry sample into text of "name"=>value pairs between braces. SampleText walks the
 * variable table in the mapping, and AppendVariable reads each entry there but takes the values
 * from the separate sample bytes. Offsets and counts come from the shared data, so they are
 * checked against the spans before use, and a variable that does not fit is left out without
 * spoiling the rest.
 */
#include "components/io/devices/RacingSampleText.h"

#include <cstdio>
#include <cstring>

namespace RacingTelemetry {

namespace {

// A result of 0 marks an unknown type, which AppendVariable refuses.
std::size_t ElementSize(std::int32_t type) {
    switch (type) {
    case kText:
    case kByte: return 1;
    case kInt:
    case kBitField:
    case kFloat: return 4;
    case kDouble: return 8;
    default: return 0;
    }
}

// The zero-terminated text from the offset, when its zero byte lies within the bytes.
bool ReadText(std::span<const std::uint8_t> bytes, std::uint64_t offset, std::uint64_t end, std::string_view& text) {
    // The end is cut to the span, so the search for the zero byte stays inside it. The resulting
    // view points into the bytes and is valid only as long as they are.
    if (end > bytes.size()) end = bytes.size();
    if (offset >= end) return false;
    const auto* begin = reinterpret_cast<const char*>(bytes.data()) + offset;
    const void* zero = std::memchr(begin, 0, static_cast<std::size_t>(end - offset));
    if (!zero) return false;
    text = std::string_view(begin, static_cast<std::size_t>(static_cast<const char*>(zero) - begin));
    return true;
}

void AppendValue(std::string& out, std::int32_t type, const std::uint8_t* at) {
    char number[64];
    switch (type) {
    case kByte: std::snprintf(number, sizeof number, "%d", static_cast<int>(*at)); break;
    case kInt: {
        std::int32_t value;
        // Values are copied out because a sample offset need not be aligned for its type.
        std::memcpy(&value, at, sizeof value);
        std::snprintf(number, sizeof number, "%d", value);
        break;
    }
    case kBitField: {
        std::uint32_t value;
        std::memcpy(&value, at, sizeof value);
        std::snprintf(number, sizeof number, "0x%08x", value);
        break;
    }
    case kFloat: {
        float value;
        std::memcpy(&value, at, sizeof value);
        std::snprintf(number, sizeof number, "%0.2f", static_cast<double>(value));
        break;
    }
    // Only kDouble arrives here: AppendVariable has already dropped unknown types and writes text
    // itself.
    default: {
        double value;
        std::memcpy(&value, at, sizeof value);
        std::snprintf(number, sizeof number, "%0.2f", value);
        break;
    }
    }
    out += number;
}

// One variable's "name"=>value, or false (nothing appended) when it does not fit.
bool AppendVariable(std::string& out, std::span<const std::uint8_t> mapping, std::uint64_t entry,
                    std::span<const std::uint8_t> sample) {
    std::int32_t type = 0, offset = 0, count = 0;
    // An entry starts with three 32-bit fields: the type at 0, the offset into the sample at 4 and
    // the element count at 8.
    if (entry + kVariableEntrySize > mapping.size() || !ReadInt32(mapping, entry, type) ||
        !ReadInt32(mapping, entry + 4, offset) || !ReadInt32(mapping, entry + 8, count))
        return false;
    std::string_view name;
    if (!ReadText(mapping, entry + kVariableNameOffset, entry + kVariableEntrySize, name)) return false;
    const std::size_t size = ElementSize(type);
    if (size == 0 || offset < 0) return false;
    std::string_view text;
    if (type == kText) {
        // Text runs to its zero byte, and its count is not used.
        if (!ReadText(sample, static_cast<std::uint64_t>(offset), sample.size(), text)) return false;
    } else if (count < 1 || static_cast<std::uint64_t>(offset) + static_cast<std::uint64_t>(count) * size > sample.size()) {
        return false;
    }
    // Every check lies above this point, so a refused variable leaves out unchanged.
    out += '"';
    AppendEscaped(out, name);
    out += "\"=>";
    if (type == kText) {
        out += '"';
        AppendEscaped(out, text);
        out += '"';
        return true;
    }
    // Brackets appear only for several values: a count of 1 gives "name"=>5, a count of 3 gives
    // "name"=>[5, 6, 7].
    if (count > 1) out += '[';
    for (std::int32_t j = 0; j < count; ++j) {
        if (j > 0) out += ", ";
        AppendValue(out, type, sample.data() + offset + static_cast<std::size_t>(j) * size);
    }
    if (count > 1) out += ']';
    return true;
}

}  // namespace

bool ReadInt32(std::span<const std::uint8_t> bytes, std::uint64_t offset, std::int32_t& value) {
    if (offset > bytes.size() || bytes.size() - offset < 4) return false;
    const std::uint8_t* at = bytes.data() + offset;
    // Assembles the bytes lowest first, whatever the host's byte order: 10 02 00 00 in hex gives
    // 0x210, or 528.
    value = static_cast<std::int32_t>(static_cast<std::uint32_t>(at[0]) | static_cast<std::uint32_t>(at[1]) << 8 |
                                      static_cast<std::uint32_t>(at[2]) << 16 | static_cast<std::uint32_t>(at[3]) << 24);
    return true;
}

void AppendEscaped(std::string& out, std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (const char c : text) {
        // Unsigned, so that bytes from 0x80 up index kHex correctly: 0xE9 becomes \xE9, and a line
        // feed becomes \x0A.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\' || c == '#') {
            out += '\\';
            out += c;
        } else if (byte < 0x20 || byte >= 0x7F) {
            out += "\\x";
            out += kHex[byte >> 4];
            out += kHex[byte & 0xF];
        } else {
            out += c;
        }
    }
}

std::string SampleText(std::span<const std::uint8_t> mapping, std::span<const std::uint8_t> sample) {
    std::int32_t variables = 0, table = 0;
    if (sample.empty() || !ReadInt32(mapping, kVariableCountOffset, variables) ||
        !ReadInt32(mapping, kVariableTableOffset, table))
        return std::string(kNoData);
    std::string out = "{\r\n";
    bool first = true;
    // A negative table offset, like a count of zero or less, yields the braces with nothing
    // between them.
    if (table >= 0) {
        for (std::int32_t i = 0; i < variables; ++i) {
            const std::uint64_t entry = static_cast<std::uint64_t>(table) + static_cast<std::uint64_t>(i) * kVariableEntrySize;
            if (entry >= mapping.size()) break;  // every later entry lies further out
            const std::size_t before = out.size();
            if (!first) out += ",\r\n";
            if (AppendVariable(out, mapping, entry, sample)) first = false;
            else out.resize(before);
        }
    }
    out += "\r\n}\r\n";
    return out;
}

}  // namespace RacingTelemetry
