#pragma once
// While alive, every text object measures its text as the number the text spells ("2.5" is 2.5
// grid units wide, 1 high; anything else is 0 wide), so layouts can be checked with known widths.
// Made with a character width, it measures every text as that width per character instead (1 high),
// for layouts that shorten texts.
#include <charconv>
#include <cmath>
#include <system_error>

#include "catalogue/CGOSingleLineText.h"

namespace qm::test {

class FakeTextMeasurer {
public:
    FakeTextMeasurer() : m_previous(CGOSingleLineText::SetMeasureFunction(&Measure)), m_previousWidth(s_characterWidth) {
        s_characterWidth = 0;
    }
    explicit FakeTextMeasurer(float characterWidth) : FakeTextMeasurer() { s_characterWidth = characterWidth; }
    ~FakeTextMeasurer() {
        CGOSingleLineText::SetMeasureFunction(m_previous);
        s_characterWidth = m_previousWidth;
    }
    FakeTextMeasurer(const FakeTextMeasurer&) = delete;
    FakeTextMeasurer& operator=(const FakeTextMeasurer&) = delete;

private:
    static Gdiplus::SizeF Measure(Gdiplus::Graphics*, const CString& text, int, float) {
        if (s_characterWidth > 0) return Gdiplus::SizeF(s_characterWidth * float(text.GetLength()), 1);
        float width = 0;
        const char* begin = text.GetString();
        const char* end = begin + text.GetLength();
        // Only a whole finite number counts: "Info" would otherwise read as infinity.
        const auto [next, error] = std::from_chars(begin, end, width);
        if (error != std::errc() || next != end || !std::isfinite(width)) width = 0;
        return Gdiplus::SizeF(width, 1);
    }

    static inline float s_characterWidth = 0;
    TextMeasureFunction m_previous;
    float m_previousWidth;
};

}  // namespace qm::test
