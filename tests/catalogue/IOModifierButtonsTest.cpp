/*
 * Checks the buttons used to edit connectors: where each places its icon, how its state changes
 * the icon's colour or opacity, and which pixels the icon covers. Layout is done on construction
 * and when the frame is switched, so the placement tests read rectangles without drawing. The
 * state tests first set the flags, then call DrawContent, and then read the icon. The five command
 * buttons run through shared tables by their kind, 52 to 56, while the connector button has its
 * own tests because it draws a type's glyph by way of a cached bitmap.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "catalogue/CGOAddConnectorIcon.h"
#include "catalogue/CGOIOModifierAddBtn.h"
#include "catalogue/CGOIOModifierConnectorBtn.h"
#include "catalogue/CGOIOModifierMoveDownBtn.h"
#include "catalogue/CGOIOModifierMoveUpBtn.h"
#include "catalogue/CGOIOModifierRemoveBtn.h"
#include "catalogue/CGOIOModifierRenameBtn.h"
#include "catalogue/CGORemoveConnectorIcon.h"
#include "catalogue/CGORenameConnectorIcon.h"
#include "tests/platform/gdiplus/Canvas.h"

using Gdiplus::PointF;
using Gdiplus::RectF;
using gdiplus_test::Canvas;

namespace {

// The five command buttons behind one face, so one table covers them all.
struct CommandButton {
    std::unique_ptr<CGOButton> button;
    // Points into the object that button owns and is valid for as long as that object lives.
    CGraphicsObj* icon;
    int kind;
};

template <class Button>
CommandButton Make(const RectF& r, int kind) {
    auto button = std::make_unique<Button>(r, true);
    // Taken before the move below, after which button is null. Moving the unique_ptr hands over
    // ownership but leaves the object where it is, so the address stays good.
    CGraphicsObj* icon = &button->GetIcon();
    return {std::move(button), icon, kind};
}

CommandButton MakeCommand(int kind, const RectF& r) {
    switch (kind) {
        case 52: return Make<CGOIOModifierAddBtn>(r, kind);
        case 53: return Make<CGOIOModifierRemoveBtn>(r, kind);
        case 54: return Make<CGOIOModifierRenameBtn>(r, kind);
        case 55: return Make<CGOIOModifierMoveUpBtn>(r, kind);
        // Stands for kind 56, but any number outside 52 to 55 also ends here, so callers must keep
        // to the five kinds.
        default: return Make<CGOIOModifierMoveDownBtn>(r, kind);
    }
}

// A failure is reported at the lines in here and not at the caller's, so the label is what tells
// which rectangle was wrong.
void ExpectRect(const RectF& actual, const RectF& expected, const char* what) {
    EXPECT_FLOAT_EQ(actual.X, expected.X) << what;
    EXPECT_FLOAT_EQ(actual.Y, expected.Y) << what;
    EXPECT_FLOAT_EQ(actual.Width, expected.Width) << what;
    EXPECT_FLOAT_EQ(actual.Height, expected.Height) << what;
}

TEST(IOModifierButtons, KindsOfButtonsAndIcons) {
    for (int kind = 52; kind <= 56; ++kind) {
        CommandButton b = MakeCommand(kind, RectF(0, 0, 20, 20));
        EXPECT_EQ(b.button->GetKind(), kind);
        // Indexed by kind - 52: kind 54 takes entry 2, which is 58. Both move buttons use icon
        // kind 57.
        const int iconKinds[] = {59, 60, 58, 57, 57};
        EXPECT_EQ(b.icon->GetKind(), iconKinds[kind - 52]) << kind;
        // Opaque black is the colour before any drawing; DrawContent later puts the colour for the
        // button's state in its place.
        EXPECT_EQ(b.icon->GetColor(), 0xff000000u);
    }
    CGOIOModifierConnectorBtn connector(2, RectF(0, 0, 20, 20), true);
    EXPECT_EQ(connector.GetKind(), 51);
    EXPECT_EQ(connector.GetIcon().GetKind(), 49);
    EXPECT_EQ(connector.GetIcon().GetConnectorTypeId(), 2);
    EXPECT_TRUE(connector.GetIcon().IsVisible());
    CGOIOModifierMoveDownBtn down(RectF(), true);
    // The two move buttons share an icon kind, so the direction needs a check of its own.
    EXPECT_EQ(down.GetIcon().GetDirection(), CGOMoveConnectorIcon::Down);
}

TEST(IOModifierButtons, CommandIconPlacement) {
    struct Case {
        int kind;
        bool framed;
        RectF button;
        RectF icon;
    };
    // Positions and sizes are whole units, with halves going up. The move icons are 0.9 as wide as
    // they are high, so the last case is 10 high and 9 wide and starts at (40 - 9) / 2 = 15.5,
    // which becomes 16. The tall unframed N is 10 wide and 10 / 0.75 = 13.33 high, so it starts at
    // (40 - 13.33) / 2 = 13.33, and both become 13.
    const Case cases[] = {
        // round(20 * 0.6 - 2) = 10 and round(20 * 0.5 - 2) = 8, centred.
        {52, true, {3, 4, 20, 20}, {8, 9, 10, 10}},
        {53, true, {3, 4, 20, 20}, {9, 10, 8, 8}},
        // The N: s = min(20, 15) * 0.6 - 2 = 7 wide, 7 / 0.75 = 9.33 high.
        {54, true, {3, 4, 20, 20}, {10, 9, 7, 9}},
        // Unframed icons fill the shorter side: the N min(w, 0.75h) wide and width / 0.75 high.
        {54, false, {3, 4, 20, 20}, {6, 4, 15, 20}},
        {54, false, {0, 0, 10, 40}, {0, 13, 10, 13}},
        {52, false, {3, 4, 30, 20}, {8, 4, 20, 20}},
        {55, false, {3, 4, 20, 20}, {4, 4, 18, 20}},
        {56, true, {0, 0, 40, 20}, {16, 5, 9, 10}},
    };
    for (const Case& c : cases) {
        CommandButton b = MakeCommand(c.kind, c.button);
        if (!c.framed) {
            // Buttons are made framed, so this call is a real change: it returns true and lays the
            // icon out again.
            EXPECT_TRUE(b.button->SetFrameShown(false));
        }
        ExpectRect(b.icon->GetRect(), c.icon, std::to_string(c.kind).c_str());
        // Placing the icon must leave the button's own rectangle alone.
        ExpectRect(b.button->GetRect(), c.button, "button");
    }
}

TEST(IOModifierButtons, SameFrameStateDoesNoLayout) {
    CGOIOModifierAddBtn add(RectF(0, 0, 20, 20), true);
    // A marker that the layout would not produce for this button. If it is still there after the
    // next call, no layout was done.
    add.GetIcon().SetRect(RectF(1, 1, 1, 1));
    EXPECT_FALSE(add.SetFrameShown(true));
    ExpectRect(add.GetIcon().GetRect(), RectF(1, 1, 1, 1), "kept");
    EXPECT_TRUE(add.SetFrameShown(false));
    ExpectRect(add.GetIcon().GetRect(), RectF(0, 0, 20, 20), "relaid");
}

TEST(IOModifierButtons, ConnectorIconKeepsTheInsetsWithOrWithoutFrame) {
    CGOIOModifierConnectorBtn button(2, RectF(10, 20, 30, 16), true);
    // The inset is 1 on each side, 30 - 2 = 28 and 16 - 2 = 14, and unlike the command icons this
    // one doesn't grow when the frame goes.
    ExpectRect(button.GetIcon().GetRect(), RectF(11, 21, 28, 14), "framed");
    button.SetFrameShown(false);
    ExpectRect(button.GetIcon().GetRect(), RectF(11, 21, 28, 14), "unframed");
}

struct ButtonStates {
    // The tables below fill these by position, so {true, false, false, false} is hover alone.
    bool hover, pressed, selected, disabled;
};

// Sets the false flags too, so the result doesn't depend on what the button held before.
void Apply(CGOButton& button, const ButtonStates& s) {
    button.SetHover(s.hover);
    button.SetPressed(s.pressed);
    button.SetSelected(s.selected);
    button.SetDisabled(s.disabled);
}

TEST(IOModifierButtons, CommandIconColoursByState) {
    struct Case {
        ButtonStates states;
        Gdiplus::ARGB colour, fill;
    };
    // Hover changes nothing here. Pressed or selected darkens the grey from 0x96 to 0x6e, and
    // disabled replaces the alpha 0xff with 0x96 without touching the grey, so all four together
    // give 0x966e6e6e. The fill follows disabled alone.
    const Case cases[] = {
        {{false, false, false, false}, 0xff969696, 0xffe1e1e1}, {{true, false, false, false}, 0xff969696, 0xffe1e1e1},
        {{false, true, false, false}, 0xff6e6e6e, 0xffe1e1e1},  {{false, false, true, false}, 0xff6e6e6e, 0xffe1e1e1},
        {{false, false, false, true}, 0x96969696, 0x96e1e1e1},  {{true, true, true, true}, 0x966e6e6e, 0x96e1e1e1},
    };
    for (int kind = 52; kind <= 56; ++kind) {
        for (const Case& c : cases) {
            CommandButton b = MakeCommand(kind, RectF(0, 0, 20, 20));
            Apply(*b.button, c.states);
            Canvas canvas(24, 24);
            b.button->DrawContent(&canvas.graphics, 1, PointF(0, 0));
            EXPECT_EQ(b.icon->GetColor(), c.colour) << kind;
            // Kinds 55 and 56 are the ones whose icon is a CGOMoveConnectorIcon. The static_cast
            // is not checked at run time, so it must not be reached for the others.
            if (kind >= 55) {
                EXPECT_EQ(static_cast<CGOMoveConnectorIcon*>(b.icon)->GetFillColor(), c.fill) << kind;
            }
        }
    }
}

TEST(IOModifierButtons, ConnectorOpacityAndDesaturationByState) {
    struct Case {
        ButtonStates states;
        float opacity, desaturation;
    };
    // The flags are ranked. Disabled wins over everything at 0.3; then hover together with pressed
    // or selected gives 1.0, pressed or selected alone 0.9, hover alone 0.75 and no flag 0.7.
    // Disabled and idle buttons are also the two that lose part of their colour.
    const Case cases[] = {
        {{false, false, false, true}, 0.3f, 0.33f}, {{true, true, true, true}, 0.3f, 0.33f},
        {{true, true, false, false}, 1.0f, 0},      {{true, false, true, false}, 1.0f, 0},
        {{false, true, false, false}, 0.9f, 0},     {{false, false, true, false}, 0.9f, 0},
        {{true, false, false, false}, 0.75f, 0},    {{false, false, false, false}, 0.7f, 0.33f},
    };
    for (const Case& c : cases) {
        CGOIOModifierConnectorBtn button(2, RectF(0, 0, 20, 20), true);
        Apply(button, c.states);
        Canvas canvas(24, 24);
        button.DrawContent(&canvas.graphics, 1, PointF(0, 0));
        EXPECT_FLOAT_EQ(button.GetIcon().GetOpacity(), c.opacity);
        EXPECT_FLOAT_EQ(button.GetIcon().GetDesaturation(), c.desaturation);
    }
}

// The opacity reaches the pixels: the brightest glyph pixel of an idle button is 0.7 of a
// pressed and hovered one's.
TEST(IOModifierButtons, ConnectorGlyphIsDrawnFaded) {
    // Takes the strongest alpha on the whole canvas, so the test needs no knowledge of the glyph's
    // shape.
    auto maxAlpha = [](const ButtonStates& s) {
        CGOIOModifierConnectorBtn button(2, RectF(0, 0, 40, 40), true);
        // A frame would add pixels of its own, which could be stronger than the faded glyph.
        button.SetFrameShown(false);
        Apply(button, s);
        Canvas canvas(40, 40);
        button.Draw(&canvas.graphics, 1, PointF(0, 0));
        int best = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x) best = std::max(best, canvas.Alpha(x, y));
        return best;
    };
    const int full = maxAlpha({true, true, false, false});
    // The reference must be strong for the ratios to mean something: from 200 up, the expected
    // values are at least 140 and 60, far more than the tolerance of 3.
    ASSERT_GT(full, 200);
    EXPECT_NEAR(maxAlpha({false, false, false, false}), full * 0.7, 3);
    EXPECT_NEAR(maxAlpha({false, false, false, true}), full * 0.3, 3);
}

TEST(IOModifierButtons, GlyphBitmapIsRemadeOnlyWhenItsSizeChanges) {
    CGOIOModifierConnectorBtn button(2, RectF(0, 0, 22, 12), true);
    CGOConnectorIcon& icon = button.GetIcon();
    // Construction makes no bitmap; the first draw does. Its size is the button's less the inset
    // of 1 on each side, so 22 x 12 gives 20 x 10.
    EXPECT_EQ(icon.GetCachedBitmap(), nullptr);
    Canvas canvas(60, 60);
    button.Draw(&canvas.graphics, 1, PointF(0, 0));
    ASSERT_NE(icon.GetCachedBitmap(), nullptr);
    EXPECT_EQ(icon.GetCachedBitmap()->GetWidth(), 20u);
    EXPECT_EQ(icon.GetCachedBitmap()->GetHeight(), 10u);
    // A mark on the cached bitmap survives a second draw at the same size.
    icon.GetCachedBitmap()->SetPixel(0, 0, Gdiplus::Color(0xff123456));
    // Drawn at another offset, so a move alone must not cause the bitmap to be made again.
    button.Draw(&canvas.graphics, 1, PointF(5, 5));
    Gdiplus::Color mark;
    icon.GetCachedBitmap()->GetPixel(0, 0, &mark);
    EXPECT_EQ(mark.GetValue(), 0xff123456u);
    // 32.7 - 2 = 30.7 gives a bitmap 30 wide: the fraction is dropped.
    button.SetRect(RectF(0, 0, 32.7f, 22));
    button.Draw(&canvas.graphics, 1, PointF(0, 0));
    EXPECT_EQ(icon.GetCachedBitmap()->GetWidth(), 30u);
    EXPECT_EQ(icon.GetCachedBitmap()->GetHeight(), 20u);
    icon.GetCachedBitmap()->GetPixel(0, 0, &mark);
    // The mark is gone, so the pixels were drawn anew and not carried over from the old bitmap.
    EXPECT_NE(mark.GetValue(), 0xff123456u);
}

TEST(IOModifierButtons, ConnectorWithoutTypeRecordOrRoomDrawsNothing) {
    struct Case {
        int type;
        RectF rect;
    };
    // The first three types have no record: 10 is a gap in the table, -1 and 99 lie outside it.
    // The others have a valid type but no usable size: 2 - 2 = 0 leaves no room, -20 is negative,
    // and 1e9 is far too large for a bitmap.
    const Case cases[] = {{10, {0, 0, 20, 20}}, {-1, {0, 0, 20, 20}}, {99, {0, 0, 20, 20}},
                          {2, {0, 0, 2, 2}},    {2, {0, 0, -20, 20}}, {2, {0, 0, 1e9f, 1e9f}}};
    for (const Case& c : cases) {
        CGOIOModifierConnectorBtn button(c.type, c.rect, true);
        button.SetFrameShown(false);
        Canvas canvas(24, 24);
        button.Draw(&canvas.graphics, 1, PointF(0, 0));
        EXPECT_EQ(button.GetIcon().GetCachedBitmap(), nullptr) << c.type;
        EXPECT_EQ(canvas.Alpha(10, 10), 0) << c.type;
    }
}

// Pixel probes of each icon in a 40 x 40 box at (10, 10): where its strokes run and where they don't.
TEST(IOModifierButtons, IconShapes) {
    struct Case {
        // Lambdas that make different icon classes fit one table because std::function converts
        // their results to a pointer to the common base.
        std::function<std::unique_ptr<CGraphicsObj>()> make;
        std::vector<Gdiplus::Point> inked, blank;
    };
    // Spans 10 to 50 both ways with its centre at (30, 30), so the probes at 12 and 47 lie just
    // inside the edges.
    const RectF box(10, 10, 40, 40);
    const Case cases[] = {
        {[&] { return std::make_unique<CGOAddConnectorIcon>(box, 0xff000000); },
         {{30, 30}, {12, 30}, {30, 12}, {48, 30}},
         {{14, 14}, {46, 46}}},
        {[&] { return std::make_unique<CGORemoveConnectorIcon>(box, 0xff000000); },
         {{30, 30}, {12, 12}, {47, 12}, {12, 47}},
         {{30, 12}, {12, 30}}},
        {[&] { return std::make_unique<CGORenameConnectorIcon>(box, 0xff000000); },
         {{10, 30}, {49, 30}, {30, 30}},
         {{30, 12}, {30, 47}}},
        {[&] {
             auto up = std::make_unique<CGOMoveConnectorIcon>(CGOMoveConnectorIcon::Up, box, 0xff000000);
             // (30, 40) lies inside the outline and has ink only because of this fill. The Down
             // icon below gets no fill, so its middle at (30, 30) must stay blank.
             up->SetFillColor(0xffff0000);
             return up;
         },
         {{30, 40}, {30, 11}, {12, 49}},
         {{12, 14}, {47, 14}}},
        {[&] { return std::make_unique<CGOMoveConnectorIcon>(CGOMoveConnectorIcon::Down, box, 0xff000000); },
         {{30, 49}, {12, 10}},
         {{12, 46}, {30, 30}}},
    };
    for (const Case& c : cases) {
        auto icon = c.make();
        Canvas canvas(60, 60);
        icon->Draw(&canvas.graphics, 1, PointF(0, 0));
        // Any ink counts, since a probe may fall on a smoothed edge where the alpha is below full.
        for (const auto& p : c.inked) EXPECT_GT(canvas.Alpha(p.X, p.Y), 0) << icon->GetKind() << " " << p.X << "," << p.Y;
        for (const auto& p : c.blank) EXPECT_EQ(canvas.Alpha(p.X, p.Y), 0) << icon->GetKind() << " " << p.X << "," << p.Y;
    }
}

TEST(IOModifierButtons, MoveIconFillOnlyWithAlpha) {
    CGOMoveConnectorIcon icon(CGOMoveConnectorIcon::Up, RectF(10, 10, 40, 40), 0xff000000);
    Canvas canvas(60, 60);
    icon.Draw(&canvas.graphics, 1, PointF(0, 0));
    // The icon starts with a fill that paints nothing. The same canvas is used again below, so the
    // colour found there comes from the second draw.
    EXPECT_EQ(canvas.Alpha(30, 40), 0);
    icon.SetFillColor(0xffe1e1e1);
    icon.Draw(&canvas.graphics, 1, PointF(0, 0));
    EXPECT_EQ(canvas.At(30, 40), 0xffe1e1e1u);
}

// Icons of 3 pixels still draw strokes of a whole pixel: the brightest pixel is nearly opaque.
TEST(IOModifierButtons, PensNeverFallBelowOnePixel) {
    const RectF tiny(4, 4, 3, 3);
    std::unique_ptr<CGraphicsObj> icons[] = {
        std::make_unique<CGOAddConnectorIcon>(tiny, 0xff000000),
        std::make_unique<CGORemoveConnectorIcon>(tiny, 0xff000000),
        std::make_unique<CGORenameConnectorIcon>(tiny, 0xff000000),
        std::make_unique<CGOMoveConnectorIcon>(CGOMoveConnectorIcon::Up, tiny, 0xff000000),
    };
    for (const auto& icon : icons) {
        Canvas canvas(12, 12);
        // The offset of half a pixel moves the box from 4 to 4.5 at zoom 1.
        icon->Draw(&canvas.graphics, 1, PointF(0.5f, 0.5f));
        int best = 0;
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 12; ++x) best = std::max(best, canvas.Alpha(x, y));
        // A stroke half a pixel wide would cover about half of a pixel and reach an alpha near
        // 127, well below 180.
        EXPECT_GT(best, 180) << icon->GetKind();
    }
}

TEST(IOModifierButtons, DisabledCommandIconDrawsAtAlpha150) {
    CGOIOModifierAddBtn add(RectF(0, 0, 40, 40), true);
    add.SetFrameShown(false);
    add.SetDisabled(true);
    // Pressed chooses the darker grey 0x6e and disabled the alpha 0x96, which is 150, so the pixel
    // shows both flags at work.
    add.SetPressed(true);
    Canvas canvas(40, 40);
    add.DrawContent(&canvas.graphics, 1, PointF(0, 0));
    // Far from the stroke's ends the plus is solid: the pixel carries the colour's own alpha.
    const Gdiplus::ARGB pixel = canvas.At(20, 10);
    EXPECT_EQ(pixel >> 24, 150u);
    // With premultiplied storage the red value is kept as 110 * 150 / 255 = 64.7 rounded to a
    // whole number, so it can come back one step off.
    EXPECT_NEAR(gdiplus_test::Red(pixel), 0x6e, 1);
}

TEST(IOModifierButtons, EmptyAndNegativeButtonsDrawNothing) {
    for (const RectF& r : {RectF(5, 5, 0, 0), RectF(5, 5, -10, -10)}) {
        for (int kind = 52; kind <= 56; ++kind) {
            CommandButton b = MakeCommand(kind, r);
            Canvas canvas(20, 20);
            b.button->Draw(&canvas.graphics, 1, PointF(0, 0));
            // Draw must also accept a null graphics pointer, here for a button that has no area to
            // paint.
            b.button->Draw(nullptr, 1, PointF(0, 0));
            EXPECT_EQ(canvas.Alpha(15, 15), 0) << kind;
        }
    }
}

}  // namespace
