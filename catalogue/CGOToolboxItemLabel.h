#pragma once
// The caption of a toolbox item, shortened character by character with "..." until it fits the
// box the item offers. The chosen form and its size stay until a later measurement finds one.
// Each form is measured once: the list lays every item out again on each filtering and resize.
#include <memory>
#include <vector>

#include "catalogue/CGraphicsObj.h"
#include "platform/mfc/CString.h"

namespace Gdiplus {
class Font;
}
class CGOToolboxItem;

class CGOToolboxItemLabel : public CGraphicsObj {
public:
    explicit CGOToolboxItemLabel(CGOToolboxItem* item);
    ~CGOToolboxItemLabel() override;
    std::int32_t GetKind() const override { return GraphicsObjKindToolboxItemLabel; }
    // The caption whole for n < 0 or n at least its length, else its first n characters and "...".
    CString GetShortenedCaption(int n) const;
    // Picks the longest form whose size lies within the bounds given (null: no bound) and gives
    // its size; when none does, the form and size of the last fit stay and are given.
    Gdiplus::SizeF GetSize(Gdiplus::Graphics* graphics, const Gdiplus::SizeF* minimum, const Gdiplus::SizeF* maximum);
    Gdiplus::SizeF GetSize(Gdiplus::Graphics* graphics) override { return GetSize(graphics, nullptr, nullptr); }
    void Draw(Gdiplus::Graphics* graphics, float zoom, const Gdiplus::PointF& offset) override;

    int GetChosenLength() const { return m_chosenLength; }
    Gdiplus::SizeF GetMeasuredSize() const { return m_measured; }

private:
    CGOToolboxItem* m_item;
    std::unique_ptr<Gdiplus::Font> m_font;
    // The size of the form of n characters (the whole caption at its length), once measured.
    Gdiplus::SizeF MeasureForm(Gdiplus::Graphics* graphics, const CString& caption, int n);

    int m_chosenLength = -1;
    Gdiplus::SizeF m_measured{0, 0};
    // The forms' sizes for this caption under this measurement; a negative width: not measured yet.
    CString m_formsCaption;
    unsigned m_formsGeneration = 0;
    std::vector<Gdiplus::SizeF> m_forms;
};
