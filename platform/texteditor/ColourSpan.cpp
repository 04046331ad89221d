/*
 * Settles overlapping colour spans by painting them in list order into an array with one colour
 * per character, then run-length encodes that array into ascending spans. AssignRange does this
 * for one range of characters, while SplitColourSpans paints the whole text once and encodes each
 * line's slice of the same array. FillGaps and CutAt use no array and edit the spans a list
 * already holds.
 */
#include "platform/texteditor/ColourSpan.h"

#include <algorithm>
#include <cstddef>
#include <utility>

namespace {

// Spans of one colour per maximal run of colours[0, count), offsets from 0.
void AppendRuns(ColourSpanList& list, const COLORREF* colours, int count) {
    int runStart = 0;
    // k runs one step past the last index so that the final run is closed inside the loop too.
    // Colours A A B give spans 0-1 and 2-2; a count of 0 adds nothing.
    for (int k = 1; k <= count; ++k) {
        if (k == count || colours[k] != colours[runStart]) {
            list.Add(ColourSpan(runStart, k - 1, colours[runStart]));
            runStart = k;
        }
    }
}

// Each span's colour over its characters inside [first, last], in list order.
void Paint(const ColourSpanList& flat, int first, int last, std::vector<COLORREF>& colours) {
    colours.assign(std::size_t(last - first + 1), RGB(0, 0, 0));
    for (const ColourSpan& span : flat) {
        // Clips the span to the range: span 3-9 over range 5-7 fills elements 0 to 2.
        const int from = std::max(span.start, first), to = std::min(span.end, last);
        if (from <= to) std::fill(colours.begin() + (from - first), colours.begin() + (to - first + 1), span.colour);
    }
}

}  // namespace

ColourSpanList ColourSpanList::FromRange(const ColourSpanList& flat, int first, int last) {
    ColourSpanList list;
    list.AssignRange(flat, first, last);
    return list;
}

void ColourSpanList::AssignRange(const ColourSpanList& flat, int first, int last) {
    m_spans.clear();
    if (last < first) return;
    std::vector<COLORREF> colours;
    Paint(flat, first, last, colours);
    AppendRuns(*this, colours.data(), int(colours.size()));
}

void ColourSpanList::FillGaps(int length) {
    std::stable_sort(m_spans.begin(), m_spans.end(),
                     [](const ColourSpan& a, const ColourSpan& b) { return a.start < b.start; });
    std::vector<ColourSpan> filled;
    // At most one gap before each span and one after the last. Spans 2-3 and 6-7 with length 10
    // gain 0-1, 4-5 and 8-9.
    filled.reserve(m_spans.size() * 2 + 1);
    int next = 0;
    for (const ColourSpan& span : m_spans) {
        if (span.start > next) filled.emplace_back(next, span.start - 1, RGB(0, 0, 0));
        filled.push_back(span);
        next = span.end + 1;
    }
    if (filled.empty()) {
        if (length > 0) filled.emplace_back(0, length - 1, RGB(0, 0, 0));
    } else if (filled.back().end < length - 1) {
        filled.emplace_back(filled.back().end + 1, length - 1, RGB(0, 0, 0));
    }
    m_spans = std::move(filled);
}

std::vector<ColourSpanList> SplitColourSpans(std::string_view text, const ColourSpanList& flat) {
    std::vector<ColourSpanList> lines;
    text = text.substr(0, std::min(text.find('\0'), text.size()));
    if (flat.IsEmpty() || text.empty()) return lines;
    const int length = int(std::min<std::size_t>(text.size(), 0x7FFFFFFF));
    std::vector<COLORREF> colours;
    Paint(flat, 0, length - 1, colours);
    const int last = length - 1;
    int count = 0;
    for (int j = 0; j < length;) {
        // In "ab\r\nc" the first line is 0-1 and the second 4-4. An empty line still gets its own
        // empty list, so list indexes match line numbers.
        if (text[std::size_t(j)] == '\r' || j == last) {
            const int end = j == last ? j : j - 1;
            const int first = j - count;
            ColourSpanList& line = lines.emplace_back();
            if (end >= first) AppendRuns(line, colours.data() + first, end - first + 1);
            count = 0;
            j += 2;
        } else {
            ++count;
            ++j;
        }
    }
    return lines;
}

void ColourSpanList::CutAt(int from, int offset) {
    auto kept = m_spans.begin() + std::min<std::ptrdiff_t>(std::max(from, 0), std::ptrdiff_t(m_spans.size()));
    // Compacts in place: kept never passes at, so no unread span is overwritten. With offset 5,
    // span 2-8 becomes 2-4 and span 5-9 goes.
    for (auto at = kept; at != m_spans.end(); ++at) {
        if (at->start >= offset) continue;
        *kept = *at;
        kept->end = std::min(kept->end, offset - 1);
        ++kept;
    }
    m_spans.erase(kept, m_spans.end());
}
