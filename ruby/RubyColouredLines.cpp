/*
 * Collects the colour spans of a code editor line by line: AddSpan appends to the last line in any
 * order, and EndLine then sorts them and fills the gaps.
 */
#include "ruby/RubyColouredLines.h"

#include <algorithm>

void RubyColouredLines::AddSpan(const RubyColourSpan& span) {
    if (!lines.empty()) lines.back().push_back(span);
}

void RubyColouredLines::EndLine(std::int32_t length) {
    if (lines.empty()) return;
    std::vector<RubyColourSpan>& spans = lines.back();
    std::stable_sort(spans.begin(), spans.end(),
                     [](const RubyColourSpan& a, const RubyColourSpan& b) { return a.start < b.start; });
    std::vector<RubyColourSpan> filled;
    // At most one gap before each span and one after the last.
    filled.reserve(spans.size() * 2 + 1);
    std::int32_t next = 0;
    for (const RubyColourSpan& span : spans) {
        // With length 10, spans 5-6 and 0-1 become 0-1, 2-4 (colour 0), 5-6, 7-9 (colour 0).
        if (span.start > next) filled.push_back({next, span.start - 1, 0});
        filled.push_back(span);
        next = span.end + 1;
    }
    if (filled.empty()) {
        if (length > 0) filled.push_back({0, length - 1, 0});
    } else if (filled.back().end < length - 1) {
        filled.push_back({filled.back().end + 1, length - 1, 0});
    }
    spans = std::move(filled);
}
