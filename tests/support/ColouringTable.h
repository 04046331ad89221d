#pragma once
// Test fixture: a table of texts with the exact flat spans a code language's colouring grammar
// gives each (in list order) and where its reading stops, checked against any formatter. A span
// is written as its start and the characters it covers, so a wrong offset in the table shows as a
// table error and not as a fault of the formatter.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/texteditor/ColourSpan.h"

namespace qm::test {

struct ExpectedSpan {
    int start;
    const char* text;
    COLORREF colour;
};

struct ColouringCase {
    const char* what;
    std::string text;
    std::vector<ExpectedSpan> spans;
    // -1 when the whole text reads.
    int stop;
};

struct ColourName {
    COLORREF colour;
    const char* name;
};

using ColouringFormatter = std::function<int(std::string text, ColourSpanList& spans)>;

// "6 'sine' variable"; the covered characters as far as they lie inside the text.
inline std::string DescribeSpan(const std::string& text, int start, int end, COLORREF colour,
                                const std::vector<ColourName>& names) {
    std::string covered = "(outside the text)";
    if (start >= 0 && end >= start - 1 && end < int(text.size()))
        covered = "'" + text.substr(std::size_t(start), std::size_t(end - start + 1)) + "'";
    std::string name = "colour " + std::to_string(colour);
    for (const ColourName& known : names)
        if (known.colour == colour) name = known.name;
    return std::to_string(start) + " " + covered + " " + name;
}

inline void ExpectColourings(const ColouringFormatter& format, const std::vector<ColouringCase>& cases,
                             const std::vector<ColourName>& names) {
    for (const ColouringCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> expected;
        for (const ExpectedSpan& span : c.spans) {
            const int length = int(std::strlen(span.text));
            EXPECT_EQ(c.text.compare(std::size_t(span.start), std::size_t(length), span.text), 0)
                << "table error: '" << span.text << "' does not stand at " << span.start;
            expected.push_back(DescribeSpan(c.text, span.start, span.start + length - 1, span.colour, names));
        }
        ColourSpanList spans;
        EXPECT_EQ(format(c.text, spans), c.stop);
        std::vector<std::string> actual;
        for (const ColourSpan& span : spans)
            actual.push_back(DescribeSpan(c.text, span.start, span.end, span.colour, names));
        EXPECT_EQ(actual, expected);
    }
}

}  // namespace qm::test
