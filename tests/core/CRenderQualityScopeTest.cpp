/*
 * Checks that a quality scope sets the smoothing and text modes of a Graphics object while it
 * lives and restores the previous ones when it ends, also when scopes are nested.
 */
#include "core/CRenderQualityScope.h"

#include <gtest/gtest.h>

#include "tests/platform/gdiplus/Canvas.h"

using namespace Gdiplus;

TEST(CRenderQualityScope, SetsTheModesForItsBlockAndPutsTheOldOnesBack) {
    struct Case {
        bool smooth;
        bool clearType;
        SmoothingMode smoothing;
        TextRenderingHint hint;
    };
    // Without ClearType the text hint depends on the kind of scope: antialiased when smooth, the
    // system default when crisp.
    const Case cases[] = {
        {true, true, SmoothingModeHighQuality, TextRenderingHintClearTypeGridFit},
        {true, false, SmoothingModeHighQuality, TextRenderingHintAntiAlias},
        {false, true, SmoothingModeNone, TextRenderingHintClearTypeGridFit},
        {false, false, SmoothingModeNone, TextRenderingHintSystemDefault},
    };
    for (const Case& k : cases) {
        gdiplus_test::Canvas c(4, 4);
        // No case sets either of these start modes, so both the change and the return to them
        // show.
        c.graphics.SetSmoothingMode(SmoothingModeAntiAlias8x8);
        c.graphics.SetTextRenderingHint(TextRenderingHintSingleBitPerPixelGridFit);
        {
            // The scope needs a named variable: it restores the modes when it is destroyed at the
            // closing brace, and an unnamed result would end before the checks.
            auto scope = k.smooth ? CRenderQualityScope::BeginSmooth(&c.graphics, k.clearType)
                                  : CRenderQualityScope::BeginCrisp(&c.graphics, k.clearType);
            EXPECT_EQ(c.graphics.GetSmoothingMode(), k.smoothing) << k.smooth << k.clearType;
            EXPECT_EQ(c.graphics.GetTextRenderingHint(), k.hint) << k.smooth << k.clearType;
        }
        EXPECT_EQ(c.graphics.GetSmoothingMode(), SmoothingModeAntiAlias8x8);
        EXPECT_EQ(c.graphics.GetTextRenderingHint(), TextRenderingHintSingleBitPerPixelGridFit);
    }
}

TEST(CRenderQualityScope, NestedScopesUnwindInOrder) {
    gdiplus_test::Canvas c(4, 4);
    c.graphics.SetSmoothingMode(SmoothingModeHighSpeed);
    {
        auto outer = CRenderQualityScope::BeginSmooth(&c.graphics, false);
        {
            auto inner = CRenderQualityScope::BeginCrisp(&c.graphics, false);
            EXPECT_EQ(c.graphics.GetSmoothingMode(), SmoothingModeNone);
        }
        // The inner scope returns to the outer scope's modes, not to the ones set before both.
        EXPECT_EQ(c.graphics.GetSmoothingMode(), SmoothingModeHighQuality);
        EXPECT_EQ(c.graphics.GetTextRenderingHint(), TextRenderingHintAntiAlias);
    }
    EXPECT_EQ(c.graphics.GetSmoothingMode(), SmoothingModeHighSpeed);
}
