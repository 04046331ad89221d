/*
 * Finds the longest form of an item's caption that fits the given bounds, and draws it. GetSize
 * measures through the cache in MeasureForm and leaves the chosen length behind for Draw, so a
 * shortened form appears only after a GetSize call. The cached sizes hold as long as the caption
 * and the measure generation stay the same.
 */
#include "catalogue/CGOToolboxItemLabel.h"

#include "catalogue/CGOSingleLineText.h"
#include "catalogue/CGOToolboxItem.h"
#include "core/StandardFonts.h"
#include "core/TextDrawing.h"
#include "platform/Codepage.h"

namespace {

constexpr int kLabelFontIndex = 13;
constexpr float kLabelFontSize = 10;

bool Within(const Gdiplus::SizeF& size, const Gdiplus::SizeF* minimum, const Gdiplus::SizeF* maximum) {
    if (minimum && (size.Width < minimum->Width || size.Height < minimum->Height)) return false;
    if (maximum && (size.Width > maximum->Width || size.Height > maximum->Height)) return false;
    return true;
}

}  // namespace

CGOToolboxItemLabel::CGOToolboxItemLabel(CGOToolboxItem* item) : m_item(item) {}

CGOToolboxItemLabel::~CGOToolboxItemLabel() = default;

CString CGOToolboxItemLabel::GetShortenedCaption(int n) const {
    const CString caption = m_item->GetCaption();
    // A negative n covers the time before the first fit, as m_chosenLength starts at -1. For a
    // caption of 5 characters, n = 2 gives two of them and the dots, n = 5 the whole.
    if (n < 0 || n >= caption.GetLength()) return caption;
    return caption.Left(n) + "...";
}

Gdiplus::SizeF CGOToolboxItemLabel::MeasureForm(Gdiplus::Graphics* graphics, const CString& caption, int n) {
    const unsigned generation = CGOSingleLineText::GetMeasureGeneration();
    if (m_forms.empty() || m_formsGeneration != generation || m_formsCaption != caption) {
        m_formsGeneration = generation;
        m_formsCaption = caption;
        // One slot for each n from 0 to the length, hence the + 1: the whole caption has its own
        // slot, and even an empty caption leaves the list non-empty.
        m_forms.assign(std::size_t(caption.GetLength()) + 1, Gdiplus::SizeF(-1, -1));
    }
    // n is used as an index unchecked, so it must lie between 0 and the caption's length.
    Gdiplus::SizeF& form = m_forms[std::size_t(n)];
    if (form.Width < 0) form = MeasureTextInPixels(graphics, GetShortenedCaption(n), kLabelFontIndex, kLabelFontSize);
    return form;
}

Gdiplus::SizeF CGOToolboxItemLabel::GetSize(Gdiplus::Graphics* graphics, const Gdiplus::SizeF* minimum,
                                            const Gdiplus::SizeF* maximum) {
    const CString caption = m_item->GetCaption();
    const int length = caption.GetLength();
    auto measure = [&](int n) { return MeasureForm(graphics, caption, n); };
    const Gdiplus::SizeF whole = measure(length);
    if (Within(whole, minimum, maximum)) {
        m_chosenLength = length;
        m_measured = whole;
        return m_measured;
    }
    // The shortened forms widen as n grows, so the longest one within the maximum is found by
    // halving: a long caption costs a few measurements, not one per character.
    int low = 0, high = length - 1, best = -1;
    Gdiplus::SizeF bestSize;
    // With length 8 and forms fitting up to n = 4: middle 3 fits, so low is 4; middle 5 does not,
    // so high is 4; middle 4 fits, low becomes 5 and the loop ends with best 4.
    while (low <= high) {
        const int middle = low + (high - low) / 2;
        const Gdiplus::SizeF size = measure(middle);
        // The minimum is left out here: failing a form for being too small would send the search
        // towards still shorter ones.
        if (Within(size, nullptr, maximum)) {
            best = middle;
            bestSize = size;
            low = middle + 1;
        } else {
            high = middle - 1;
        }
    }
    // The minimum counts only now, for the longest candidate. An empty caption starts with high at
    // -1, so the loop does not run and best stays -1.
    if (best >= 0 && Within(bestSize, minimum, maximum)) {
        m_chosenLength = best;
        m_measured = bestSize;
    }
    return m_measured;
}

void CGOToolboxItemLabel::Draw(Gdiplus::Graphics* graphics, float, const Gdiplus::PointF& offset) {
    const Gdiplus::RectF r(m_rect.X + offset.X, m_rect.Y + offset.Y, m_rect.Width, m_rect.Height);
    if (!graphics || !(r.Width > 0 && r.Height > 0)) return;
    if (!m_font) m_font = CreateStandardFont(kLabelFontIndex, kLabelFontSize);
    const CString text = GetShortenedCaption(m_chosenLength);
    const std::u16string wide = qm::Cp1252ToUtf16(std::string_view(text.GetString(), std::size_t(text.GetLength())));
    DrawTextInRect(graphics, r, wide.c_str(), m_font.get(), 0xff202020, Gdiplus::StringAlignmentNear,
                   Gdiplus::StringAlignmentCenter, false);
}
