/*
 * Draws components onto an 80 by 80 canvas and reads pixels back to check body, shadow, connector,
 * frame and label. The fixture creates one symbol and lays it out, and each DrawnComponent with a
 * symbol builds its outputs from it. At zoom 8 a unit is 8 pixels, so a component at (2, 2) has
 * its origin at pixel (16, 16).
 */
#include <gtest/gtest.h>

#include "catalogue/CPrimitiveSymbol.h"
#include "catalogue/StdSymbolLayout.h"
#include "catalogue/SymbolTable.h"
#include "catalogue/SymbolTemplates.h"
#include "core/CConnectorOut.h"
#include "core/CInst.h"
#include "core/SymbolConnectors.h"
#include "tests/platform/gdiplus/Canvas.h"
#include "platform/gdiplus/Gdiplus.h"
#include "support/FakeTextMeasurer.h"
#include "support/ScopedRunMode.h"

using Gdiplus::ARGB;
using Gdiplus::RectF;
using gdiplus_test::Blue;
using gdiplus_test::Canvas;
using gdiplus_test::Red;

namespace {

// A component drawn with a symbol of the test's own: a standard body 4 wide and 5 high with one
// Float output in row 1 (at x 4, y 3).
class DrawnComponent : public CInst {
public:
    DrawnComponent(CPrimitiveSymbol* symbol, WORD x, WORD y) : CInst(7, nullptr, nullptr, x, y) {
        m_symbol = symbol;
        // A null symbol is allowed and leaves the component without outputs, which the tests of
        // undrawable components use.
        if (symbol) CreateOutputsFromSymbol(*symbol, this, m_outputs);
    }
    bool HasError() override { return error; }
    bool error = false;
};

class CInstDraw : public ::testing::Test {
protected:
    CInstDraw() {
        CPrimitiveSymbol& s = *CreateSymbol(table, 7);
        InitStdPrimitiveSymbol(s, "3", true);
        s.AddOutput(3, 2, "", "");
        // Exists only to give the layout call a Graphics; no test reads its pixels.
        Gdiplus::Bitmap bitmap(10, 10, Gdiplus::PixelFormat32bppPARGB);
        Gdiplus::Graphics surface(&bitmap);
        LayoutStdPrimitiveSymbol(&surface, s);
        symbol = &s;
    }
    // The flag is global and one test clears it. Restoring it here also works when a failed
    // assertion ends that test early.
    ~CInstDraw() override { ComponentShadowFlag = 1; }

    qm::test::ScopedRunMode editor{0};
    qm::test::FakeTextMeasurer measurer;
    SymbolTable table;
    CPrimitiveSymbol* symbol = nullptr;
};

// Accepts half-transparent grey and leaves the channel a few steps of play around 0x7f.
bool IsShadowGrey(ARGB c) {
    return (c >> 24) == 0x7f && Red(c) == gdiplus_test::Green(c) && Red(c) >= 0x7d && Red(c) <= 0x82;
}

TEST_F(CInstDraw, SymbolShadowGlyphsInOrder) {
    // The pixel positions below follow from this rectangle, so a different layout ends the test
    // here.
    ASSERT_TRUE(symbol->m_bodyRect.Equals(RectF(-1, 0, 6, 5)));
    DrawnComponent component(symbol, 2, 2);
    Canvas canvas(80, 80);
    component.DrawAt(&canvas.graphics, 8);
    // Background (0, 0, 4, 5) at (2, 2): pixels 16..48 across, 16..56 down; its shadow reaches 59.
    EXPECT_EQ(canvas.At(30, 40), 0xff606060u);
    EXPECT_TRUE(IsShadowGrey(canvas.At(30, 58)));
    // The Float output's disc, drawn after the body, at ((2 + 4) * 8, (2 + 3) * 8).
    EXPECT_EQ(canvas.At(52, 43), 0xff004000u);
    // Above the body, which starts at pixel row 16.
    EXPECT_EQ(canvas.At(30, 10), 0u);
}

TEST_F(CInstDraw, WithoutShadowFlagThereIsNoShadowPass) {
    ComponentShadowFlag = 0;
    DrawnComponent component(symbol, 2, 2);
    Canvas canvas(80, 80);
    component.DrawAt(&canvas.graphics, 8);
    // The same pixel that held the shadow in the test above.
    EXPECT_EQ(canvas.At(30, 58), 0u);
    EXPECT_EQ(canvas.At(30, 40), 0xff606060u);
}

TEST_F(CInstDraw, NothingAtZoomZeroOrWithoutSymbol) {
    DrawnComponent component(symbol, 2, 2);
    DrawnComponent bare(nullptr, 2, 2);
    Canvas canvas(80, 80);
    component.DrawAt(&canvas.graphics, 0);
    bare.DrawAt(&canvas.graphics, 8);
    for (int y = 0; y < 80; y += 2)
        for (int x = 0; x < 80; x += 2) ASSERT_EQ(canvas.At(x, y), 0u);
}

TEST_F(CInstDraw, FramedBodyAndErrorDrawTheirTexturedFrames) {
    struct Case {
        const char* name;
        bool framed, error;
        bool (*looksRight)(ARGB);
    };
    const Case cases[] = {
        {"framed", true, false, [](ARGB c) { return Red(c) >= 0x40 && Red(c) <= 0x90 && Blue(c) < 0x30; }},
        {"error", false, true, [](ARGB c) { return Red(c) >= 0xd0 && Blue(c) < 0x30; }},
        {"framed wins", true, true, [](ARGB c) { return Red(c) >= 0x40 && Red(c) <= 0x90 && Blue(c) < 0x30; }},
        {"neither", false, false, [](ARGB c) { return c == 0xff606060; }},
    };
    for (const Case& c : cases) {
        // All rows share the fixture's symbol, so its flags are saved and put back, or a framed
        // row would carry over into the next.
        const std::uint32_t flags = symbol->m_flags;
        if (c.framed) symbol->m_flags |= FramedBody;
        DrawnComponent component(symbol, 2, 2);
        component.error = c.error;
        Canvas canvas(80, 80);
        component.DrawAt(&canvas.graphics, 8);
        // The frame's left side runs along x 16, two pixels wide.
        EXPECT_TRUE(c.looksRight(canvas.At(16, 36))) << c.name << std::hex << " " << canvas.At(16, 36);
        symbol->m_flags = flags;
    }
}

TEST_F(CInstDraw, FittedDrawingPutsTheBodyCornerOnTheTarget) {
    DrawnComponent component(symbol, 30, 40);
    Canvas canvas(80, 80);
    // Body 6 (+0.5 for the shadow) by 5 into 39 by 25: scale 5, body from x 10 to 40.
    component.DrawFitted(&canvas.graphics, RectF(10, 10, 39, 25));
    // The scale is the smaller of 39 / 6.5 = 6 and 25 / 5 = 5. The body rectangle starts one unit
    // left of the background, so the background begins at x 15: pixel 16 is filled and 13 stays
    // clear.
    EXPECT_EQ(canvas.At(25, 25), 0xff606060u);
    EXPECT_EQ(canvas.At(16, 25), 0xff606060u);
    EXPECT_EQ(canvas.At(13, 25), 0u);
    EXPECT_EQ(canvas.At(25, 8), 0u);

    DrawnComponent bare(nullptr, 0, 0);
    // There is nothing to compare; the call just has to return without a symbol.
    bare.DrawFitted(&canvas.graphics, RectF(10, 10, 39, 20));
}

TEST_F(CInstDraw, LabelIsDrawnAboveTheBody) {
    auto inkAbove = [&](const char* label) {
        DrawnComponent component(symbol, 2, 3);
        component.SetLabel(label);
        Canvas canvas(80, 80);
        component.DrawAt(&canvas.graphics, 8);
        int ink = 0;
        // The component sits at y 3, so its body begins at pixel row 24 and only what lies above
        // it is counted.
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 80; ++x) ink += canvas.Alpha(x, y) != 0;
        return ink;
    };
    // Zero for an empty label shows that body and shadow add nothing to the count, so the ink
    // found for "Osc" is the label's.
    EXPECT_EQ(inkAbove(""), 0);
    EXPECT_GT(inkAbove("Osc"), 20);
}

}  // namespace
