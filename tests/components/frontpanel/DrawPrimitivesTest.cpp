// The drawing primitives on a View chain, drawn onto pictures and read back pixel by pixel.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/GdiplusHelpers.h"
#include "support/ViewRig.h"

namespace {

using qm::test::Canvas;
using qm::test::ViewRecorder;
using qm::test::ViewRig;
using qm::test::ViewValueSource;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr Gdiplus::ARGB kRed = 0xffff0000;
constexpr Gdiplus::ARGB kBlue = 0xff0000ff;

// The inputs after the View differ by type, which the cases below depend on. Most take an area on
// 1 and a pen, colour or bitmap on 2, but kBitmapArea takes the bitmap on 1, the part of the image
// on 2 and the destination on 3.
enum Type : std::int16_t {
    kLine = 62,
    kArc = 109,
    kEllipse = 221,
    kFilledEllipse = 220,
    kRect = 219,
    kFilledRect = 218,
    kRoundRect = 98,
    kFilledRoundRect = 53,
    kText = 96,
    kBitmap = 106,
    kBitmapMatrix = 372,
    kBitmapArea = 172,
    kLinearGradient = 446,
    kRadialGradient = 447,
};

// A new canvas reads 0 in all four channels, so one faint smoothed pixel is enough to make this
// false.
bool IsBlank(Canvas& canvas, int width, int height) {
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (canvas.At(x, y) != 0) return false;
    return true;
}

bool SamePixels(Canvas& a, Canvas& b, int width, int height) {
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (a.At(x, y) != b.At(x, y)) return false;
    return true;
}

// An opaque bitmap of one colour.
std::unique_ptr<Gdiplus::Bitmap> SolidBitmap(int width, int height, Gdiplus::ARGB colour) {
    auto bitmap = std::make_unique<Gdiplus::Bitmap>(width, height, Gdiplus::PixelFormat32bppARGB);
    Gdiplus::Graphics graphics(bitmap.get());
    graphics.Clear(Gdiplus::Color(colour));
    return bitmap;
}

// Every input of a primitive fed with a usable value, so that one input at a time can be taken
// away.
struct FedPrimitive {
    // Each source gets a value in every field set here, and its input's type decides which one is
    // read; that saves a table of types. sources[i - 1] feeds input i, since input 0 is the View.
    // The recorder sits behind the primitive and shows whether the call was passed on.
    FedPrimitive(ViewRig& rig, std::int16_t type) : bitmap(SolidBitmap(4, 4, kRed)) {
        component = rig.Primitive(type);
        for (int i = 1; i < static_cast<int>(component->GetInputCount()); ++i) {
            ViewValueSource* source = rig.Source(*component, i);
            source->area = Gdiplus::RectF(1, 1, 2, 2);
            source->colour = kRed;
            source->pen = {kRed, 0.25f};
            source->bitmap = bitmap.get();
            source->floatValue = 90;
            source->intValue = 255;
            source->stringValue = "Text";
            sources.push_back(source);
        }
        recorder = rig.Recorder(*component);
    }
    // Owns the picture that the sources point to, so it has to outlast the draws.
    std::unique_ptr<Gdiplus::Bitmap> bitmap;
    CInst* component;
    std::vector<ViewValueSource*> sources;
    ViewRecorder* recorder;
};

constexpr std::int16_t kAllTypes[] = {kLine,         kArc,        kEllipse,      kFilledEllipse,  kRect,
                                      kFilledRect,   kRoundRect,  kFilledRoundRect, kText,        kBitmap,
                                      kBitmapMatrix, kBitmapArea, kLinearGradient, kRadialGradient};

TEST(DrawPrimitives, EachDrawsWithItsInputsAndForwardsTheCallUnchanged) {
    for (std::int16_t type : kAllTypes) {
        ViewRig rig;
        FedPrimitive primitive(rig, type);
        Canvas canvas(32, 32);
        // Zoom and the two offsets all differ, so a mix-up in forwarding would show in the
        // recorded call.
        rig.Draw(canvas.graphics, 8, 2, 3);
        EXPECT_FALSE(IsBlank(canvas, 32, 32)) << type;
        ASSERT_EQ(primitive.recorder->draws.size(), 1u) << type;
        const ViewRecorder::Draw& draw = primitive.recorder->draws[0];
        // The area is pulled with the call's id.
        bool pulledWithTheCallsId = false;
        for (ViewValueSource* source : primitive.sources)
            pulledWithTheCallsId |= source->area && !source->ids.empty() && source->ids[0] == draw.id;
        EXPECT_TRUE(pulledWithTheCallsId) << type;
        EXPECT_EQ(draw.zoom, 8) << type;
        EXPECT_EQ(draw.dx, 2) << type;
        EXPECT_EQ(draw.dy, 3) << type;
    }
}

// A missing area, colour, pen or bitmap skips the primitive's own drawing, never the forwarding.
TEST(DrawPrimitives, AMissingValueSkipsTheDrawingButNotTheForwarding) {
    struct Case {
        std::int16_t type;
        int input;
    };
    const Case cases[] = {{kLine, 1},        {kLine, 2},        {kArc, 1},           {kArc, 2},
                          {kEllipse, 2},     {kFilledEllipse, 2}, {kRect, 1},        {kFilledRect, 2},
                          {kRoundRect, 2},   {kFilledRoundRect, 1}, {kText, 1},      {kText, 2},
                          {kBitmap, 2},      {kBitmapMatrix, 2}, {kBitmapArea, 1},   {kBitmapArea, 2},
                          {kBitmapArea, 3},  {kLinearGradient, 3}, {kLinearGradient, 4}, {kRadialGradient, 1},
                          {kRadialGradient, 4}};
    for (const Case& c : cases) {
        ViewRig rig;
        FedPrimitive primitive(rig, c.type);
        ViewValueSource& source = *primitive.sources.at(c.input - 1);
        // The source stays linked but has nothing to give. All four fields are cleared because
        // just one of them matters to the input, and which one depends on the case.
        source.area.reset();
        source.colour.reset();
        source.pen.reset();
        source.bitmap = nullptr;
        Canvas canvas(32, 32);
        rig.Draw(canvas.graphics, 8);
        EXPECT_TRUE(IsBlank(canvas, 32, 32)) << c.type << " input " << c.input;
        EXPECT_EQ(primitive.recorder->draws.size(), 1u) << c.type << " input " << c.input;
    }
}

// Nothing that is not finite reaches the drawing layer: an area, a step or offset, an angle.
TEST(DrawPrimitives, ValuesThatAreNotFiniteDrawNothing) {
    for (std::int16_t type : kAllTypes) {
        ViewRig rig;
        FedPrimitive primitive(rig, type);
        // One bad coordinate out of four has to be enough to stop the drawing. Areas are made
        // usable again further down, so that the infinite step and the NaN offset are then tested
        // on their own.
        for (ViewValueSource* source : primitive.sources) source->area = Gdiplus::RectF(1, kNaN, 2, 2);
        Canvas canvas(32, 32);
        rig.Draw(canvas.graphics, 8);
        EXPECT_TRUE(IsBlank(canvas, 32, 32)) << type;
        for (ViewValueSource* source : primitive.sources) source->area = Gdiplus::RectF(1, 1, 2, 2);
        rig.Draw(canvas.graphics, std::numeric_limits<float>::infinity());
        rig.Draw(canvas.graphics, 8, kNaN, 0);
        EXPECT_TRUE(IsBlank(canvas, 32, 32)) << type;
        // One draw with the bad areas, one with the bad step and one with the bad offset: the call
        // is passed on each time, bad values included.
        EXPECT_EQ(primitive.recorder->draws.size(), 3u) << type;
    }
    ViewRig rig;
    FedPrimitive arc(rig, kArc);
    // sources[2] feeds input 3, the first of the arc's two angles.
    arc.sources[2]->floatValue = kNaN;
    Canvas canvas(32, 32);
    rig.Draw(canvas.graphics, 8);
    EXPECT_TRUE(IsBlank(canvas, 32, 32));
}

TEST(DrawPrimitives, ThePenWidthIsScaledByTheStep) {
    ViewRig rig;
    CInst* line = rig.Primitive(kLine);
    // A height of 0 is accepted and gives a horizontal line at y 1 × 8 = 8. The pen of 0.25 × 8 =
    // 2 pixels covers rows 7 and 8, and rows 6 and 9 stay empty.
    rig.Source(*line, 1)->area = Gdiplus::RectF(0, 1, 4, 0);
    rig.Source(*line, 2)->pen = {kRed, 0.25f};
    Canvas canvas(32, 16);
    rig.Draw(canvas.graphics, 8);
    // Two pixels wide, centred on y = 8.
    EXPECT_EQ(canvas.AlphaAt(16, 6), 0);
    EXPECT_EQ(canvas.At(16, 7), kRed);
    EXPECT_EQ(canvas.At(16, 8), kRed);
    EXPECT_EQ(canvas.AlphaAt(16, 9), 0);
}

// The arc pulls its angles after its pen; a source of the angles that pulls the same pen again
// replaces that pen under the arc, which draws with its own copy.
TEST(DrawPrimitives, TheArcKeepsItsPenWhenItsAnglesPullThePenAgain) {
    ViewRig rig;
    CInst* arc = rig.Primitive(kArc);
    rig.Source(*arc, 1)->area = Gdiplus::RectF(0, 0, 4, 4);
    ViewValueSource* pen = rig.Source(*arc, 2);
    pen->pen = {kRed, 0.25f};
    for (int input : {3, 4}) {
        ViewValueSource* angle = rig.Source(*arc, input);
        // Runs in the middle of the arc's draw, after it has its pen. The loop variable is
        // captured by value because the loop is over by then. Inputs 3 and 4 answer 0 and 360,
        // which makes a full circle.
        angle->onGetFloat = [pen, input](TriggerId id, WORD) {
            pen->R2L_GetPen(id, 1, 0);
            return input == 3 ? 0.0f : 360.0f;
        };
    }
    Canvas canvas(40, 40);
    rig.Draw(canvas.graphics, 8);
    // One pull by the arc itself and one from each of the two angle callbacks, which proves that
    // the pen really was pulled again.
    EXPECT_EQ(pen->pulls, 3);
    // The full circle of radius 16 around (16, 16), two pixels wide.
    EXPECT_EQ(canvas.At(31, 16), kRed);
    EXPECT_EQ(canvas.At(16, 0), kRed);
    EXPECT_EQ(canvas.AlphaAt(16, 16), 0);
}

TEST(DrawPrimitives, ARoundedRectangleWithoutCornerInputHasCornersOfHalfAGridUnit) {
    const Gdiplus::RectF area(1, 1, 4, 3);
    ViewRig rig;
    CInst* rounded = rig.Primitive(kRoundRect);
    rig.Source(*rounded, 1)->area = area;
    // 0.125 × 8 gives the 1 pixel pen of the reference, and the area (1, 1, 4, 3) becomes its (8,
    // 8, 32, 24).
    rig.Source(*rounded, 2)->pen = {kRed, 0.125f};
    Canvas canvas(48, 40);
    rig.Draw(canvas.graphics, 8);
    // The same figure with corners 8 pixels across (radius 4), straight through the drawing layer.
    Canvas reference(48, 40);
    Gdiplus::Pen pen(Gdiplus::Color(kRed), 1);
    DrawRoundRect(&reference.graphics, &pen, Gdiplus::RectF(8, 8, 32, 24), 8);
    EXPECT_TRUE(SamePixels(canvas, reference, 48, 40));
    // The corner pixel stays empty, the edges are drawn from 4 pixels on.
    EXPECT_LT(canvas.AlphaAt(8, 8), 64);
    EXPECT_GT(canvas.AlphaAt(20, 8), 64);
    EXPECT_GT(canvas.AlphaAt(8, 20), 64);

    // Linking the corner input replaces the default. The second picture needs a canvas of its own,
    // or it would be drawn over the first.
    rig.Source(*rounded, 3)->floatValue = 2;
    Canvas wider(48, 40);
    rig.Draw(wider.graphics, 8);
    EXPECT_FALSE(SamePixels(canvas, wider, 48, 40));
}

TEST(DrawPrimitives, ABitmapWithoutAreaHasItsNaturalSizeAtTheViewOrigin) {
    ViewRig rig;
    CInst* primitive = rig.Primitive(kBitmap);
    const auto bitmap = SolidBitmap(10, 10, kRed);
    rig.Source(*primitive, 2)->bitmap = bitmap.get();
    Canvas canvas(40, 40);
    // The origin lands at 0 × 16 + 4 = 4 and 0 × 16 + 6 = 6. At zoom 16 the 10 pixel bitmap covers
    // 20, from 4 to 23 across and 6 to 25 down, so one bitmap pixel matches one canvas pixel at
    // zoom 8.
    rig.Draw(canvas.graphics, 16, -4, -6);
    EXPECT_EQ(canvas.At(4, 6), kRed);
    EXPECT_EQ(canvas.At(23, 25), kRed);
    EXPECT_EQ(canvas.At(24, 25), 0u);
    EXPECT_EQ(canvas.At(23, 26), 0u);
    EXPECT_EQ(canvas.At(3, 6), 0u);
    EXPECT_EQ(canvas.At(4, 5), 0u);
}

TEST(DrawPrimitives, TheBitmapAlphaScalesOnlyWhenLinkedAndNot255) {
    const auto bitmap = SolidBitmap(10, 10, kRed);
    // Builds a new rig for each picture, so a link on input 3 never carries over. An empty alpha
    // leaves that input unlinked, and the result has to equal a linked 255 pixel for pixel.
    const auto draw = [&](std::optional<std::int32_t> alpha, Canvas& canvas) {
        ViewRig rig;
        CInst* primitive = rig.Primitive(kBitmap);
        rig.Source(*primitive, 2)->bitmap = bitmap.get();
        if (alpha) rig.Source(*primitive, 3)->intValue = *alpha;
        rig.Draw(canvas.graphics, 8);
    };
    Canvas unlinked(12, 12), opaque(12, 12), half(12, 12), none(12, 12);
    draw(std::nullopt, unlinked);
    draw(255, opaque);
    draw(128, half);
    draw(0, none);
    EXPECT_TRUE(SamePixels(unlinked, opaque, 12, 12));
    EXPECT_EQ(unlinked.At(5, 5), kRed);
    EXPECT_NEAR(half.AlphaAt(5, 5), 128, 1);
    EXPECT_EQ(none.AlphaAt(5, 5), 0);
}

TEST(DrawPrimitives, TheColourMatrixOfTheMatrixBitmapApplies) {
    ViewRig rig;
    CInst* primitive = rig.Primitive(kBitmapMatrix);
    const auto bitmap = SolidBitmap(8, 8, kRed);
    rig.Source(*primitive, 2)->bitmap = bitmap.get();
    // Red becomes blue.
    std::array<float, 25> swap{};
    // Rows are the incoming channels and columns the outgoing ones, in the order red, green, blue,
    // alpha and a constant, so row 0, column 2 sends red to blue. The entry at 3, 3 keeps alpha,
    // without which the picture would be transparent. Red (1, 0, 0, 1) becomes (0, 0, 1, 1).
    swap[0 * 5 + 2] = 1;
    swap[3 * 5 + 3] = 1;
    swap[4 * 5 + 4] = 1;
    rig.Source(*primitive, 3)->matrix = swap;
    Canvas canvas(10, 10);
    rig.Draw(canvas.graphics, 8);
    EXPECT_EQ(canvas.At(4, 4), kBlue);
}

// A source area reaching outside the bitmap is cut to it, and the destination with it.
TEST(DrawPrimitives, ABitmapPartOutsideTheImageIsCutToIt) {
    ViewRig rig;
    CInst* primitive = rig.Primitive(kBitmapArea);
    const auto bitmap = SolidBitmap(10, 10, kRed);
    rig.Source(*primitive, 1)->bitmap = bitmap.get();
    ViewValueSource* source = rig.Source(*primitive, 2);
    // This area is in bitmap pixels, not grid units. It asks for 5 to 15 on each axis but the
    // image ends at 10, so half is left. The destination of 2 × 8 = 16 pixels shrinks by the same
    // half to 8, instead of stretching what remains.
    source->area = Gdiplus::RectF(5, 5, 10, 10);
    rig.Source(*primitive, 3)->area = Gdiplus::RectF(0, 0, 2, 2);
    Canvas canvas(20, 20);
    rig.Draw(canvas.graphics, 8);
    EXPECT_EQ(canvas.At(0, 0), kRed);
    EXPECT_EQ(canvas.At(7, 7), kRed);
    EXPECT_EQ(canvas.At(8, 8), 0u);
    EXPECT_EQ(canvas.At(12, 2), 0u);

    // Nothing of this area overlaps the image, so nothing is left to draw.
    source->area = Gdiplus::RectF(20, 20, 5, 5);
    Canvas outside(20, 20);
    rig.Draw(outside.graphics, 8);
    EXPECT_TRUE(IsBlank(outside, 20, 20));
}

// The area's corner pixel tells the shape: empty for an ellipse, filled for a rectangle.
TEST(DrawPrimitives, TheGradientShapeTextChoosesEllipseOrRectangle) {
    struct Case {
        std::int16_t type;
        const char* shape;
        bool ellipse;
    };
    // Case does not matter, and "ELL" is enough for an ellipse. An empty text falls to each type's
    // own default: a rectangle for the linear gradient, an ellipse for the radial one.
    const Case cases[] = {{kLinearGradient, "Ellipse", true}, {kLinearGradient, "ELL", true},
                          {kLinearGradient, "", false},       {kLinearGradient, "Rect", false},
                          {kRadialGradient, "Rect", false},   {kRadialGradient, "RECTANGLE", false},
                          {kRadialGradient, "", true},        {kRadialGradient, "Ellipse", true}};
    for (const Case& c : cases) {
        ViewRig rig;
        CInst* primitive = rig.Primitive(c.type);
        rig.Source(*primitive, 1)->area = Gdiplus::RectF(0, 0, 4, 4);
        rig.Source(*primitive, 2)->stringValue = c.shape;
        rig.Source(*primitive, 3)->colour = kRed;
        rig.Source(*primitive, 4)->colour = kBlue;
        Canvas canvas(32, 32);
        rig.Draw(canvas.graphics, 8);
        EXPECT_EQ(canvas.AlphaAt(0, 0) == 0, c.ellipse) << c.type << " \"" << c.shape << "\"";
        // The middle is filled for either shape, which shows that an empty corner comes from the
        // shape and not from a skipped drawing.
        EXPECT_EQ(canvas.AlphaAt(16, 16), 255) << c.type << " \"" << c.shape << "\"";
    }
}

TEST(DrawPrimitives, TheRadialCentreMovesOnlyWhenACentreInputIsLinked) {
    // Takes the red channel out of an ARGB value. Between kRed and kBlue it falls from 255 to 0,
    // so it tells how near a pixel is to the centre colour.
    const auto red = [](Gdiplus::ARGB pixel) { return int((pixel >> 16) & 0xff); };
    const auto draw = [](bool linked, Canvas& canvas) {
        ViewRig rig;
        CInst* primitive = rig.Primitive(kRadialGradient);
        rig.Source(*primitive, 1)->area = Gdiplus::RectF(0, 0, 8, 8);
        rig.Source(*primitive, 2)->stringValue = "rect";
        rig.Source(*primitive, 3)->colour = kRed;
        rig.Source(*primitive, 4)->colour = kBlue;
        // Without these links the centre is the middle of the 64 pixel square, (32, 32). The
        // linked pair (1, 1) is in grid units and moves it to pixel (8, 8).
        if (linked) {
            rig.Source(*primitive, 5)->floatValue = 1;
            rig.Source(*primitive, 6)->floatValue = 1;
        }
        rig.Draw(canvas.graphics, 8);
    };
    Canvas own(64, 64), moved(64, 64);
    draw(false, own);
    draw(true, moved);
    // The centre colour sits at the path's centre, or at grid point (1, 1).
    EXPECT_GT(red(own.At(32, 32)), 200);
    EXPECT_LT(red(own.At(8, 8)), 128);
    EXPECT_GT(red(moved.At(8, 8)), 200);
    EXPECT_LT(red(moved.At(32, 32)), red(own.At(32, 32)));
}

TEST(DrawPrimitives, TextWithoutFontIsArialBlackOneGridUnitHighCentred) {
    ViewRig rig;
    CInst* text = rig.Primitive(kText);
    ViewValueSource* area = rig.Source(*text, 1);
    area->area = Gdiplus::RectF(1, 1, 8, 3);
    rig.Source(*text, 2)->colour = kRed;
    rig.Source(*text, 3)->stringValue = "Caf\xe9";
    // Font and format are linked but given no value, so the primitive asks for both, gets nothing
    // and uses its defaults. The links are needed to see the ids of those pulls.
    ViewValueSource* font = rig.Source(*text, 4);
    ViewValueSource* format = rig.Source(*text, 5);
    Canvas canvas(96, 48);
    rig.Draw(canvas.graphics, 8);

    Canvas reference(96, 48);
    Gdiplus::Font arialBlack(u"Arial Black", 8, Gdiplus::FontStyleRegular, Gdiplus::UnitPixel);
    Gdiplus::StringFormat centred;
    centred.SetAlignment(Gdiplus::StringAlignmentCenter);
    centred.SetLineAlignment(Gdiplus::StringAlignmentCenter);
    Gdiplus::SolidBrush brush{Gdiplus::Color(kRed)};
    // The byte E9 has to come out as U+00E9 for the pictures to match. The area (1, 1, 8, 3) at
    // zoom 8 is (8, 8, 64, 24), and the font of 1 grid unit is 8 pixels.
    reference.graphics.DrawString(u"Caf\u00e9", 4, &arialBlack, Gdiplus::RectF(8, 8, 64, 24), &centred, &brush);
    EXPECT_TRUE(SamePixels(canvas, reference, 96, 48));
    // Two empty canvases would also be the same, so the text must have left some pixels.
    EXPECT_FALSE(IsBlank(canvas, 96, 48));
    // Font and format are pulled with fresh ids, the area with the call's.
    ASSERT_EQ(font->ids.size(), 1u);
    ASSERT_EQ(format->ids.size(), 1u);
    EXPECT_NE(font->ids[0], area->ids[0]);
    EXPECT_NE(format->ids[0], area->ids[0]);
    EXPECT_NE(font->ids[0], format->ids[0]);
}

TEST(DrawPrimitives, TextWithAFontTakesItsFamilyAtTheStep) {
    const auto draw = [](float step, Canvas& canvas) {
        ViewRig rig;
        CInst* text = rig.Primitive(kText);
        // Divided by the step so that the area is 64 × 32 pixels whatever step is passed.
        rig.Source(*text, 1)->area = Gdiplus::RectF(0, 0, 64 / step, 32 / step);
        rig.Source(*text, 2)->colour = kRed;
        rig.Source(*text, 3)->stringValue = "Ag";
        rig.Source(*text, 4)->font = {u"Courier New", 2};
        rig.Draw(canvas.graphics, step);
    };
    Canvas atEight(64, 32), reference(64, 32);
    draw(8, atEight);
    // The font size is in grid units as well: 2 × 8 = 16 pixels.
    Gdiplus::Font courier(u"Courier New", 16, Gdiplus::FontStyleRegular, Gdiplus::UnitPixel);
    Gdiplus::StringFormat centred;
    centred.SetAlignment(Gdiplus::StringAlignmentCenter);
    centred.SetLineAlignment(Gdiplus::StringAlignmentCenter);
    Gdiplus::SolidBrush brush{Gdiplus::Color(kRed)};
    reference.graphics.DrawString(u"Ag", 2, &courier, Gdiplus::RectF(0, 0, 64, 32), &centred, &brush);
    EXPECT_TRUE(SamePixels(atEight, reference, 64, 32));
}

}  // namespace
