#pragma once
// A popup menu whose first item is a drawn title: disabled, without a command of its own, its text
// in the title font over a band in the button-face colour with a line under it. A menu window that
// draws no owner-drawn item (the headless one) shows it as a disabled item with its text.
#include "platform/gdiplus/GdiplusTypes.h"
#include "platform/mfc/CString.h"
#include "window/CMenu.h"

namespace Gdiplus {
class Graphics;
}

class CTitleMenu : public CMenu {
public:
    static constexpr UINT kTitleId = 33666;
    static constexpr UINT kOwnerDrawn = MF_OWNERDRAW;
    static constexpr const char* kTitleFont = "Tahoma";
    static constexpr float kTitleFontHeight = 13.0f;

    explicit CTitleMenu(const CString& title);
    // A new popup holding only the title item.
    BOOL CreateTitledPopup();
    const CString& GetTitle() const { return m_title; }

    // The title item's size in pixels: its text's extent, 10 pixels higher; false for other items.
    bool MeasureItem(Gdiplus::Graphics* graphics, UINT id, Gdiplus::SizeF& size) const override;
    // The title item in its rectangle (pixels); false for other items.
    bool DrawItem(Gdiplus::Graphics* graphics, UINT id, const Gdiplus::RectF& item) const override;

private:
    CString m_title;
    Gdiplus::ARGB m_titleColour;
};
