#pragma once
// The text of one racing-simulator telemetry sample: every variable of the simulator's published
// variable table as "name"=>value in a hash literal of the Ruby language, which a Ruby component
// evaluates. Every offset, count and length comes from another process and is checked against the
// mapping and the sample; a variable that does not fit is left out. Names and texts are escaped
// for a double-quoted literal, so the text stays plain data whatever the producer writes.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace RacingTelemetry {

// Byte offsets of the mapping's header fields (32-bit little-endian).
constexpr std::size_t kStatusOffset = 4;
constexpr std::size_t kVariableCountOffset = 24;
constexpr std::size_t kVariableTableOffset = 28;
constexpr std::size_t kBufferCountOffset = 32;
constexpr std::size_t kBufferLengthOffset = 36;
constexpr std::size_t kBufferTableOffset = 48;
constexpr std::size_t kBufferEntrySize = 16;
constexpr std::size_t kHeaderSize = kBufferTableOffset;
// A variable header entry: type, value offset, count, then the zero-terminated name.
constexpr std::size_t kVariableEntrySize = 144;
constexpr std::size_t kVariableNameOffset = 16;

enum VariableType { kText = 0, kByte = 1, kInt = 2, kBitField = 3, kFloat = 4, kDouble = 5 };

inline constexpr std::string_view kNoData = "No header or data";

// The 32-bit little-endian value at the offset; false when it does not lie within the bytes.
bool ReadInt32(std::span<const std::uint8_t> bytes, std::uint64_t offset, std::int32_t& value);

// Appends the text as the inside of a double-quoted Ruby literal: quotes, backslashes and '#' are
// escaped (no interpolation), control characters and bytes from 0x7F written as \xHH.
void AppendEscaped(std::string& out, std::string_view text);

// The sample text of the mapping's variable table over one copied sample buffer; kNoData without
// a header or a sample.
std::string SampleText(std::span<const std::uint8_t> mapping, std::span<const std::uint8_t> sample);

}  // namespace RacingTelemetry
