#include <gtest/gtest.h>

#include <cstdlib>

#include "catalogue/ConnectorTypes.h"
#include "tests/platform/gdiplus/Canvas.h"

using gdiplus_test::Canvas;

namespace {

struct InkCount {
    int grey = 0;   // shadow pixels: mid grey at any alpha
    int other = 0;  // anything else that is not transparent
};

InkCount CountInk(Canvas& canvas, int w, int h) {
    InkCount count;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Gdiplus::ARGB c = canvas.At(x, y);
            if ((c >> 24) == 0) continue;
            // Premultiplied storage rounds faint pixels further off.
            const int r = gdiplus_test::Red(c), g = gdiplus_test::Green(c), b = gdiplus_test::Blue(c);
            const bool grey = r == g && g == b && std::abs(r - 0x80) <= 8;
            ++(grey ? count.grey : count.other);
        }
    return count;
}

TEST(ConnectorGlyphDrawing, GlyphOriginLandsAtThePointTimesTheZoom) {
    Canvas canvas(64, 64);
    // The String disc (radius 0.9, fill 0xff004000) centred on (2, 2) * 10.
    GetConnectorType(1)->DrawGlyph(&canvas.graphics, 10, 2, 2, false);
    EXPECT_EQ(canvas.At(20 - 6, 20), 0xff004000u);
    EXPECT_EQ(canvas.At(20 + 12, 20), 0u);
    EXPECT_EQ(canvas.At(5, 5), 0u);
}

TEST(ConnectorGlyphDrawing, EmptyRectangleAndEmptyGlyphsDrawNothing) {
    struct Case {
        int type;
        Gdiplus::RectF rect;
    };
    const Case cases[] = {{1, {4, 4, 0, 20}}, {1, {4, 4, 20, -1}}, {0, {4, 4, 20, 20}}, {41, {4, 4, 20, 20}}};
    for (const Case& c : cases)
        for (bool shadow : {false, true}) {
            Canvas canvas(32, 32);
            GetConnectorType(c.type)->DrawGlyphInRect(&canvas.graphics, c.rect, shadow);
            const InkCount ink = CountInk(canvas, 32, 32);
            EXPECT_EQ(ink.grey + ink.other, 0) << c.type << " " << shadow;
        }
}

TEST(ConnectorGlyphDrawing, GlyphInRectIsCentredOnNinetyPercentOfTheSmallerSide) {
    Canvas canvas(64, 40);
    // s = 10: the disc of radius 0.9 spans 18 pixels around the centre (32, 20).
    GetConnectorType(6)->DrawGlyphInRect(&canvas.graphics, Gdiplus::RectF(12, 10, 40, 20), false);
    EXPECT_NE(canvas.Alpha(32 - 7, 20), 0);
    EXPECT_EQ(canvas.Alpha(32 - 11, 20), 0);
    EXPECT_EQ(canvas.Alpha(32, 20 + 11), 0);
}

TEST(ConnectorGlyphDrawing, ShadowPassOfMemDrawsOnlyShadows) {
    Canvas canvas(64, 64);
    GetConnectorType(35)->DrawGlyph(&canvas.graphics, 20, 1.5f, 1.5f, true);
    const InkCount ink = CountInk(canvas, 64, 64);
    EXPECT_GT(ink.grey, 100);
    EXPECT_EQ(ink.other, 0);
}

TEST(ConnectorGlyphDrawing, ShadowPassOfStringShadowsTheDiscAndDrawsTheArcs) {
    Canvas canvas(64, 64);
    GetConnectorType(1)->DrawGlyph(&canvas.graphics, 20, 1.5f, 1.5f, true);
    const InkCount ink = CountInk(canvas, 64, 64);
    EXPECT_GT(ink.grey, 100);
    EXPECT_GT(ink.other, 10);
    // No pixel of the disc's own green fill.
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) ASSERT_NE(canvas.At(x, y), 0xff004000u);
}

TEST(ConnectorGlyphDrawing, DoubleStreamDShapeIsFlatOnTheLeft) {
    Canvas canvas(64, 64);
    GetConnectorType(45)->DrawGlyph(&canvas.graphics, 20, 1.5f, 1.5f, false);
    // Centre (30, 30), radius 18: the flat left side at x 14 keeps its corners, the round
    // right side does not.
    EXPECT_NE(canvas.Alpha(16, 14), 0);
    EXPECT_EQ(canvas.Alpha(46, 13), 0);
    EXPECT_NE(canvas.Alpha(44, 30), 0);
}

}  // namespace
