#pragma once
// The coloured lines of a code editor as Ruby code builds them: one list of spans per line, each
// span {first, last character inclusive, colour 0x00BBGGRR}.
// The editor's line lists are made of them after each colouring.
#include <cstdint>
#include <vector>

struct RubyColourSpan {
    std::int32_t start = 0;
    std::int32_t end = 0;
    std::uint32_t colour = 0;
    bool operator==(const RubyColourSpan&) const = default;
};

struct RubyColouredLines {
    std::vector<std::vector<RubyColourSpan>> lines;

    void NewLine() { lines.emplace_back(); }
    // To the last line; nothing without one.
    void AddSpan(const RubyColourSpan& span);
    // The last line's spans sorted by start, the gaps up to length - 1 filled with colour 0.
    void EndLine(std::int32_t length);
    void Clear() { lines.clear(); }
};
