#pragma once
// While alive, every text object measures its text as the number the text spells ("2.5" is 2.5
// grid units wide, 1 high; anything else is 0 wide), so layouts can be checked with known widths.
#include <charconv>
#include <cmath>
#include <system_error>

#include "catalogue/CGOSingleLineText.h"

namespace qm::test {

class FakeTextMeasurer {
public:
    FakeTextMeasurer() : m_previous(CGOSingleLineText::SetMeasureFunction(&Measure)) {}
    ~FakeTextMeasurer() { CGOSingleLineText::SetMeasureFunction(m_previous); }
    FakeTextMeasurer(const FakeTextMeasurer&) = delete;
    FakeTextMeasurer& operator=(const FakeTextMeasurer&) = delete;

private:
    static Gdiplus::SizeF Measure(Gdiplus::Graphics*, const CString& text, int, float) {
        float width = 0;
        const char* begin = text.GetString();
        const char* end = begin + text.GetLength();
        // Only a whole finite number counts: "Info" would otherwise read as infinity.
        const auto [next, error] = std::from_chars(begin, end, width);
        if (error != std::errc() || next != end || !std::isfinite(width)) width = 0;
        return Gdiplus::SizeF(width, 1);
    }

    TextMeasureFunction m_previous;
};

}  // namespace qm::test
