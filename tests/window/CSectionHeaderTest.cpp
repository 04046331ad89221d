/*
 * Checks how a section heading is drawn by painting it into an off-screen bitmap and classifying
 * the pixels. Paint gives the bitmap a white ground, lets the header draw into a deliberately
 * small area and counts background, paper and inked pixels. The tests compare these counts, not
 * exact images, so they leave room for differences in glyph shapes and antialiasing. The last test
 * draws on an unfilled bitmap instead, to read the text colour without a ground mixed in.
 */
#include "window/CSectionHeader.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/gdiplus/Gdiplus.h"
#include "support/FontFamilyName.h"

namespace {

constexpr Gdiplus::ARGB kPaper = 0xFFFFFFFF;

struct Painted {
    int background = 0;  // pixels of RGB(84, 84, 84)
    int paper = 0;
    int inked = 0;  // neither
    int inkedRight = 0;  // the rightmost inked column
};

Painted Paint(CSectionHeader& header, const CString& text) {
    Gdiplus::Bitmap bitmap(200, 30, Gdiplus::PixelFormat32bppARGB);
    Gdiplus::Graphics g(&bitmap);
    Gdiplus::SolidBrush paper{Gdiplus::Color(kPaper)};
    g.FillRectangle(&paper, 0, 0, 200, 30);
    // The area is 10 by 5 pixels, far smaller than the text, so ink beyond x = 20 shows that the
    // text is not clipped to it.
    header.OnPaint(g, text, RECT{10, 5, 20, 10});
    Painted p;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 200; ++x) {
            Gdiplus::Color c;
            bitmap.GetPixel(x, y, &c);
            // The alpha byte is forced to 255 before comparing, so just the colour counts; 0x54 is
            // 84.
            if ((c.GetValue() | 0xFF000000u) == 0xFF545454u) ++p.background;
            else if (c.GetValue() == kPaper) ++p.paper;
            else {
                ++p.inked;
                p.inkedRight = std::max(p.inkedRight, x);
            }
        }
    return p;
}

TEST(CSectionHeader, TheHeadingIsBoldTahomaThirteenPixelsAndDrawnUnclippedFromTheTopLeft) {
    CSectionHeader header;
    EXPECT_EQ(qm::test::FamilyName(header.GetFont()), u"Tahoma");
    EXPECT_EQ(header.GetFont().GetSize(), 13.0f);
    EXPECT_EQ(header.GetFont().GetStyle(), Gdiplus::FontStyleBold);
    const Painted bold = Paint(header, "Plug-in");
    EXPECT_LT(bold.background, 13) << "transparent by default: no box, at most an edge pixel of that grey";
    EXPECT_GT(bold.inkedRight, 40) << "the text runs past its 10-pixel area";

    CSectionHeader regular;
    regular.m_bold = false;
    // The changed weight reaches the font when this runs again, so it must follow the assignment
    // to m_bold.
    regular.PreSubclassWindow();
    EXPECT_EQ(regular.GetFont().GetStyle(), Gdiplus::FontStyleRegular);
    EXPECT_LT(Paint(regular, "Plug-in").inkedRight, bold.inkedRight);
}

TEST(CSectionHeader, WithoutTheTransparentFlagTheTextsBoxIsFilledWithTheBackgroundColour) {
    CSectionHeader header;
    header.m_transparent = false;
    const Painted p = Paint(header, "Folders");
    // 13 * 30 = 390 pixels, the font's size in height times a modest width.
    EXPECT_GT(p.background, 13 * 30) << "at least the line's height by some width";
    EXPECT_GT(p.inked, 0) << "the text over it";
    EXPECT_EQ(Paint(header, "").background, 0) << "an empty text fills nothing";
}

TEST(CSectionHeader, TheTextIsDarkGrey) {
    CSectionHeader header;
    header.m_bold = true;
    Gdiplus::Bitmap bitmap(100, 30, Gdiplus::PixelFormat32bppARGB);
    Gdiplus::Graphics g(&bitmap);
    header.OnPaint(g, "IIII", RECT{0, 0, 100, 30});
    int darkest = 255;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 100; ++x) {
            Gdiplus::Color c;
            bitmap.GetPixel(x, y, &c);
            // The bitmap starts transparent, so a glyph's antialiased edge has partial alpha.
            // Skipping those leaves the pixels the text covers fully.
            if (c.GetA() != 255) continue;
            darkest = std::min(darkest, int(c.GetR()));
            EXPECT_TRUE(c.GetR() == c.GetG() && c.GetG() == c.GetB());
        }
    // The search starts at 255, so drawing nothing at all would fail here too.
    EXPECT_EQ(darkest, 64) << "fully covered pixels are RGB(64, 64, 64)";
}

}  // namespace
