#pragma once
// Coloured ranges of an editor's text. A colouring grammar fills one flat list over the whole
// text, in the order its actions ran (a later span wins where they overlap); the editor keeps one
// list per line, relative to the line's first character, ascending, without overlaps or gaps.
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/win32/ColorRef.h"

struct ColourSpan {
    ColourSpan() = default;
    ColourSpan(std::int32_t start, std::int32_t end, int red, int green, int blue)
        : start(start), end(end), colour(RGB(red, green, blue)) {}
    ColourSpan(std::int32_t start, std::int32_t end, COLORREF colour) : start(start), end(end), colour(colour) {}
    bool operator==(const ColourSpan&) const = default;

    // First and last character, inclusive.
    std::int32_t start = -1;
    std::int32_t end = -1;
    COLORREF colour = 0xFFFFFF;
};

class ColourSpanList {
public:
    // The line list of the flat list's characters [first, last]: every character in the colour of
    // the last span covering it, black where none does, run-length encoded from offset 0.
    static ColourSpanList FromRange(const ColourSpanList& flat, int first, int last);
    void AssignRange(const ColourSpanList& flat, int first, int last);
    // Sorted by start, the gaps before, between and after the spans (up to length - 1) black.
    void FillGaps(int length);

    void Add(const ColourSpan& span) { m_spans.push_back(span); }
    // The spans from index `from` on end before `offset`: cut there, or gone when they start at
    // or past it.
    void CutAt(int from, int offset);
    void Clear() { m_spans.clear(); }
    bool IsEmpty() const { return m_spans.empty(); }
    int GetSize() const { return int(m_spans.size()); }
    const ColourSpan& operator[](int index) const { return m_spans[std::size_t(index)]; }
    const std::vector<ColourSpan>& Spans() const { return m_spans; }
    auto begin() const { return m_spans.begin(); }
    auto end() const { return m_spans.end(); }
    bool operator==(const ColourSpanList&) const = default;

private:
    std::vector<ColourSpan> m_spans;
};

// How a colouring grammar records what it matched: positions in the buffer it parses, `last` one
// past the last character, stored relative to the buffer's first character.
class ColourSpanRecorder {
public:
    ColourSpanRecorder(const char* base, ColourSpanList& spans) : m_base(base), m_spans(&spans) {}
    void AddColourSpan(const char* first, const char* last, int red, int green, int blue) {
        m_spans->Add(ColourSpan(std::int32_t(first - m_base), std::int32_t(last - m_base - 1), red, green, blue));
    }

private:
    const char* m_base;
    ColourSpanList* m_spans;
};

// The line lists of a text (lines ended by CR LF) from its flat list: one list per line that ends
// with a line end, and one for a last line without it when it has a character; none at all when
// the flat list is empty. The text counts up to its first zero character. The flat spans are
// painted in order into one colour array over the whole text, which is then cut into lines, so a
// long text costs its length plus the spans' lengths.
std::vector<ColourSpanList> SplitColourSpans(std::string_view text, const ColourSpanList& flat);
