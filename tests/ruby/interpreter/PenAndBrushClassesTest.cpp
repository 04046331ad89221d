// Ruby's Pen, CustomLineCap and brush classes: the words their setters read, what new makes and
// refuses, copies and the text forms Marshal stores.
#include <gtest/gtest.h>
#include <ruby.h>

#include <functional>
#include <string>

#include "platform/gdiplus/CustomLineCap.h"
#include "platform/gdiplus/HatchBrush.h"
#include "platform/gdiplus/LinearGradientBrush.h"
#include "platform/gdiplus/PathGradientBrush.h"
#include "platform/gdiplus/Pen.h"
#include "platform/gdiplus/SolidBrush.h"
#include "platform/gdiplus/TextureBrush.h"
#include "ruby/BrushClasses.h"
#include "ruby/PenClass.h"
#include "ruby/PenOrBrushArg.h"
#include "support/OnRubyThread.h"
#include "support/PngHex.h"
#include "support/RubyEval.h"

namespace {

using qm::test::OnRubyThread;
using qm::test::RubyEval;

// The expression is evaluated and its result checked inside one OnRubyThread call, so the C++ look
// at the Ruby object also happens on the Ruby thread. WithPen and WithBrush build on this.
// Expressions given here are meant to succeed; cases that raise go through RubyEval, which turns
// the exception into a text such as <TypeError>.
template <typename Check>
void WithValue(const std::string& expression, Check check) {
    OnRubyThread([&] { check(static_cast<RubyValue>(rb_eval_string(expression.c_str()))); });
}

// Each check starts from a fresh opaque pen of colour 1, 2, 3 and width 3. The calls run as
// statements on p and the closing p is the value handed over, so the calls may also assign another
// pen to p, as the dup case does.
void WithPen(const std::string& calls, const std::function<void(const Gdiplus::Pen&)>& check) {
    WithValue("p = Pen.new(Color.new(1, 2, 3), 3); " + calls + "; p", [&](RubyValue value) {
        const Gdiplus::Pen* pen = RubyPenArg(value);
        // ASSERT leaves only this lambda: with no pen the check is skipped and nothing null is
        // dereferenced, while the calling test goes on with its next case.
        ASSERT_NE(pen, nullptr) << calls;
        check(*pen);
    });
}

// The expression must end in the brush itself, which is why the longer ones close with "; b".
template <typename B>
void WithBrush(const std::string& expression, const std::function<void(const B&)>& check) {
    WithValue(expression, [&](RubyValue value) {
        const Gdiplus::Brush* brush = RubyBrushArg(value);
        ASSERT_NE(brush, nullptr) << expression;
        // The cast is not checked at run time, so B has to be the class that the expression really
        // makes.
        check(static_cast<const B&>(*brush));
    });
}

// Packs the four channels into one number, so a single comparison covers alpha as well as the
// colour.
Gdiplus::ARGB PenColor(const Gdiplus::Pen& pen) {
    Gdiplus::Color color;
    pen.GetColor(&color);
    return color.GetValue();
}

TEST(RubyPen, DumpLoadAndCopies) {
    // The text is alpha, red, green, blue and width, the width with six decimals. A pen made
    // without arguments is opaque black and 1 wide.
    EXPECT_EQ(RubyEval("Pen.new._dump(0)"), "\"255:0:0:0:1.000000\"");
    EXPECT_EQ(RubyEval("Pen._load(Pen.new._dump(0))._dump(0)"), "\"255:0:0:0:1.000000\"");
    // Color.new with four numbers takes alpha first, so 9, 8, 7, 6 comes back in the same order
    // through Marshal. With three numbers alpha is 255.
    EXPECT_EQ(RubyEval("Marshal.load(Marshal.dump(Pen.new(Color.new(9, 8, 7, 6), 2.5)))._dump(0)"),
              "\"9:8:7:6:2.500000\"");
    // A first argument that is no Color leaves the pen black, but the width after it still counts.
    EXPECT_EQ(RubyEval("Pen.new(3, 4)._dump(0)"), "\"255:0:0:0:4.000000\"");
    // A pen filled by a brush dumps as opaque black.
    EXPECT_EQ(RubyEval("p = Pen.new(Color.new(1, 2, 3)); p.setBrush(HatchBrush.new(1, Color.new(5))); p._dump(0)"),
              "\"255:0:0:0:1.000000\"");
    // A text with one field gives its number to the width, not to alpha: '7' makes a pen 7 wide
    // with all four channels 0.
    EXPECT_EQ(RubyEval("Pen._load('7')._dump(0)"), "\"0:0:0:0:7.000000\"");
    // Fields that are absent or are no number read as 0. Here 1 and 2 fill alpha and red, and the
    // rest, width included, is 0.
    EXPECT_EQ(RubyEval("Pen._load('1:2:x')._dump(0)"), "\"1:2:0:0:0.000000\"");
    EXPECT_EQ(RubyEval("Pen._load(1)"), "<TypeError>");
    // A copy takes over the width and the colour but not the line style: the round end cap is flat
    // again and the dashes are solid. Since p is assigned the copy, the check sees the copy and
    // not the pen that was styled.
    WithPen("p.setEndCap('round'); p.setDashStyle('dash'); p = p.dup", [](const Gdiplus::Pen& pen) {
        EXPECT_FLOAT_EQ(pen.GetWidth(), 3.0f);
        EXPECT_EQ(PenColor(pen), Gdiplus::Color::MakeARGB(255, 1, 2, 3));
        EXPECT_EQ(pen.GetEndCap(), Gdiplus::LineCapFlat);
        EXPECT_EQ(pen.GetDashStyle(), Gdiplus::DashStyleSolid);
    });
    // The copy has a pen of its own, so widening b to 5 leaves a at 1.
    EXPECT_EQ(RubyEval("a = Pen.new; b = a.dup; b.setWidth(5); [a.getWidth, b.getWidth]"), "[1.0, 5.0]");
    // The width must be a number; a string of digits is not converted.
    EXPECT_EQ(RubyEval("Pen.new.setWidth('2')"), "<TypeError>");
}

TEST(RubyPen, WordsOfTheSetters) {
    struct Case {
        const char* calls;
        // Reads one property as an int, so that enumerations of different types can share the
        // table and its expected column.
        std::function<int(const Gdiplus::Pen&)> read;
        int expected;
    };
    const auto endCap = [](const Gdiplus::Pen& p) { return int(p.GetEndCap()); };
    const auto startCap = [](const Gdiplus::Pen& p) { return int(p.GetStartCap()); };
    const auto dash = [](const Gdiplus::Pen& p) { return int(p.GetDashStyle()); };
    const auto dashCap = [](const Gdiplus::Pen& p) { return int(p.GetDashCap()); };
    const auto join = [](const Gdiplus::Pen& p) { return int(p.GetLineJoin()); };
    const auto alignment = [](const Gdiplus::Pen& p) { return int(p.GetAlignment()); };
    for (const Case& c : {
             // Words work in mixed case ('ArrowAnchor') and in lower case ('miterclipped'), and a
             // symbol works like a string. An unknown word, '' or nil gives 0 and does not keep
             // the old value: 'round' followed by '' ends at 0. Two rows break the pattern:
             // 'custom' is taken by the end cap (255) but not by the start cap (0), and the dash
             // cap does not keep the number 1.
             Case{"p.setEndCap('custom')", endCap, 255},
             Case{"p.setStartCap('custom')", startCap, 0},
             Case{"p.setStartCap('ArrowAnchor')", startCap, 20},
             Case{"p.setEndCap(18)", endCap, 18},
             Case{"p.setEndCap('round'); p.setEndCap('')", endCap, 0},
             Case{"p.setDashStyle(2)", dash, 2},
             Case{"p.setDashStyle('dashdot')", dash, 3},
             Case{"p.setDashStyle('dash'); p.setDashStyle(nil)", dash, 0},
             Case{"p.setDashStyle('dash dot')", dash, 0},
             Case{"p.setDashCap('Triangle')", dashCap, 3},
             Case{"p.setDashCap(1)", dashCap, 0},
             Case{"p.setLineJoin('miterclipped')", join, 3},
             Case{"p.setLineJoin(:bevel)", join, 1},
             Case{"p.setAlignment('inset')", alignment, 1},
             Case{"p.setAlignment('outset')", alignment, 0},
         }) {
        // The pen is made anew for each row, so no setting carries over from the row before.
        WithPen(c.calls, [&](const Gdiplus::Pen& pen) { EXPECT_EQ(c.read(pen), c.expected) << c.calls; });
    }
}

TEST(RubyPen, ColourBrushCapsAndTransform) {
    // setColor(5) comes after a real colour on purpose: a value that is no Color is ignored, so 9,
    // 8, 7, 6 must still be there.
    WithPen("p.setColor(Color.new(9, 8, 7, 6)); p.setColor(5); p.setMiterLimit(4); p.scaleTransform(2, 3)",
            [](const Gdiplus::Pen& pen) {
                EXPECT_EQ(PenColor(pen), Gdiplus::Color::MakeARGB(9, 8, 7, 6));
                EXPECT_FLOAT_EQ(pen.GetMiterLimit(), 4.0f);
                // GDI+ gives the elements as m11, m12, m21, m22, dx, dy, so the scales of x and y
                // stand at 0 and 3.
                Gdiplus::REAL m[6];
                pen.Transform().GetElements(m);
                EXPECT_FLOAT_EQ(m[0], 2.0f);
                EXPECT_FLOAT_EQ(m[3], 3.0f);
            });
    WithPen("p.scaleTransform(2, 3); p.resetTransform", [](const Gdiplus::Pen& pen) {
        EXPECT_TRUE(pen.Transform().IsIdentity());
    });
    // The pen type follows from the brush, so it shows that the pen really took the hatch and not
    // just a colour from it.
    WithPen("p.setBrush(HatchBrush.new('cross', Color.new(4)))", [](const Gdiplus::Pen& pen) {
        EXPECT_EQ(pen.GetPenType(), Gdiplus::PenTypeHatchFill);
    });
    // Neither nil, a pen nor a Color counts as a brush. Each call is ignored without raising, and
    // the pen stays a solid one.
    WithPen("p.setBrush(nil); p.setBrush(Pen.new); p.setBrush(Color.new)", [](const Gdiplus::Pen& pen) {
        EXPECT_EQ(pen.GetPenType(), Gdiplus::PenTypeSolidColor);
    });
    // The first argument of CustomLineCap.new is the fill path and the second the stroke path, so
    // nil and g give a cap with a stroke only. The word 'x' is unknown and reads as a flat cap,
    // and 5 is no cap, so the start stays empty. Dropping c and running the collector before the
    // check means that the pen must reach its cap without help from the Ruby variable.
    WithPen("g = GraphicsPath.new; g.addLine([0, 0], [1, 1]); c = CustomLineCap.new(nil, g, 2); "
            "c.setWidthScale(3); c.setStrokeCaps('round', 'x'); c.setStrokeJoin('bevel'); p.setCustomEndCap(c); "
            "p.setCustomStartCap(5); c = nil; GC.start",
            [](const Gdiplus::Pen& pen) {
                const Gdiplus::CustomLineCap* cap = pen.CustomEndCap();
                ASSERT_NE(cap, nullptr);
                EXPECT_EQ(pen.CustomStartCap(), nullptr);
                EXPECT_NE(cap->StrokePath(), nullptr);
                EXPECT_EQ(cap->FillPath(), nullptr);
                EXPECT_FLOAT_EQ(cap->GetBaseInset(), 2.0f);
                EXPECT_FLOAT_EQ(cap->GetWidthScale(), 3.0f);
                Gdiplus::LineCap start, end;
                cap->GetStrokeCaps(&start, &end);
                EXPECT_EQ(start, Gdiplus::LineCapRound);
                EXPECT_EQ(end, Gdiplus::LineCapFlat);
                EXPECT_EQ(cap->GetStrokeJoin(), Gdiplus::LineJoinBevel);
            });
    // Without a path the cap fails in its status and is still an object.
    WithValue("CustomLineCap.new(1, 2, 0)", [](RubyValue value) {
        // Unlike the gradient, hatch and texture brushes, whose new gives nil for bad arguments,
        // this class hands back an object. Code that uses a cap therefore has to ask for its
        // status.
        const Gdiplus::CustomLineCap* cap = RubyCustomLineCapArg(value);
        ASSERT_NE(cap, nullptr);
        EXPECT_EQ(cap->GetLastStatus(), Gdiplus::InvalidParameter);
    });
}

TEST(RubyBrush, SolidBrushColourTextAndCopy) {
    // The text of a solid brush has the four channels of a pen's text but no width.
    EXPECT_EQ(RubyEval("Brush.new._dump(0)"), "\"255:0:0:0\"");
    EXPECT_EQ(RubyEval("Brush.new(Color.new(1, 2, 3, 4))._dump(0)"), "\"1:2:3:4\"");
    // A single number in Color.new gives an opaque grey, here 255:7:7:7. The 3 given to setColor
    // is no Color and changes nothing.
    EXPECT_EQ(RubyEval("b = Brush.new; b.setColor(Color.new(7)); b.setColor(3); b._dump(0)"), "\"255:7:7:7\"");
    EXPECT_EQ(RubyEval("a = Brush.new(Color.new(5)); b = a.dup; b.setColor(Color.new(6)); [a._dump(0), b._dump(0)]"),
              "[\"255:5:5:5\", \"255:6:6:6\"]");
    EXPECT_EQ(RubyEval("Marshal.load(Marshal.dump(Brush.new(Color.new(9, 8, 7, 6))))._dump(0)"), "\"9:8:7:6\"");
    // A field beyond the fourth is dropped.
    EXPECT_EQ(RubyEval("Brush._load('1:2:3:4:5')._dump(0)"), "\"1:2:3:4\"");
    EXPECT_EQ(RubyEval("Brush._load(nil)"), "<TypeError>");
}

TEST(RubyBrush, WrapModesByClass) {
    struct Case {
        const char* expression;
        int expected;
    };
    const std::string linear = "b = LinearGradientBrush.new([0, 0, 10, 10], Color.new(0), Color.new(255), 0, false); ";
    const std::string path = "b = PathGradientBrush.new([[0, 0], [10, 0], [0, 10]]); ";
    const std::string texture = "b = TextureBrush.new(Bitmap._load(Bitmap._load('0' * 0)._dump(0) || '')); ";
    // This class knows just two outcomes for the words tried: 'flipxy' and 'FLIP' give 1,
    // everything else falls to 0, even 'flipy'. The same 'flipxy' gives 3 on a path gradient, so
    // the word tables cannot be shared between the classes.
    for (const Case& c : {Case{"'flipxy'", 1}, Case{"'FLIP'", 1}, Case{"'flipy'", 0}, Case{"''", 0}}) {
        WithBrush<Gdiplus::LinearGradientBrush>(linear + "b.setWrapMode(" + c.expression + "); b",
                                                [&](const auto& b) { EXPECT_EQ(b.GetWrapMode(), c.expected) << c.expression; });
    }
    // 'tile' is set first to move the brush off its default of 4. Without that, the rows for ''
    // and 'notile' could not tell a word that sets 4 from one that is ignored.
    for (const Case& c : {Case{"'flipxy'", 3}, Case{"'flipy'", 2}, Case{"''", 4}, Case{"'notile'", 4}, Case{"'tile'", 0},
                          Case{"1", 1}}) {
        WithBrush<Gdiplus::PathGradientBrush>(path + "b.setWrapMode('tile'); b.setWrapMode(" + c.expression + "); b",
                                              [&](const auto& b) { EXPECT_EQ(b.GetWrapMode(), c.expected) << c.expression; });
    }
    // A path gradient that was never given a mode clamps.
    WithBrush<Gdiplus::PathGradientBrush>(path + "b", [](const auto& b) { EXPECT_EQ(b.GetWrapMode(), Gdiplus::WrapModeClamp); });
}

TEST(RubyBrush, TextureBrushOfABitmapAndItsWrapModes) {
    // The brush needs a bitmap that really loads, so the PNG is made here and passed into the Ruby
    // source as hex text.
    const std::string texture = "b = TextureBrush.new(Bitmap._load('" + qm::test::PngHex(2, 2, 0xFF102030) + "')); ";
    // An argument that is no bitmap gives nil and raises nothing.
    EXPECT_EQ(RubyEval("TextureBrush.new(Color.new)"), "nil");
    // Clamp is set before each word, so the 0 of '' and 'notile' is a mode they set and not one
    // left over. On a path gradient the same two words give 4.
    for (const auto& [word, expected] : {std::pair{"''", 0}, std::pair{"'clamp'", 4}, std::pair{"'flipxy'", 3},
                                         std::pair{"'notile'", 0}, std::pair{"2", 2}}) {
        WithBrush<Gdiplus::TextureBrush>(texture + "b.setWrapMode('clamp'); b.setWrapMode(" + word + "); b",
                                         [&](const auto& b) { EXPECT_EQ(b.GetWrapMode(), expected) << word; });
    }
    // After a turn of 90 degrees element 0 would be 0; reading 1 shows that the reset removed the
    // turn. Elements 4 and 5 are the shift and hold just the translation made after the reset.
    WithBrush<Gdiplus::TextureBrush>(texture + "b.rotateTransform(90); b.resetTransform; b.translateTransform(1, 2); b",
                                     [](const auto& b) {
                                         Gdiplus::Matrix m;
                                         b.GetTransform(&m);
                                         Gdiplus::REAL e[6];
                                         m.GetElements(e);
                                         EXPECT_FLOAT_EQ(e[0], 1.0f);
                                         EXPECT_FLOAT_EQ(e[4], 1.0f);
                                         EXPECT_FLOAT_EQ(e[5], 2.0f);
                                     });
}

TEST(RubyBrush, HatchBrushStylesAndColours) {
    struct Case {
        const char* arguments;
        int style;
        // Packed alpha, red, green, blue. 0 is fully transparent and is what a brush has when no
        // background was taken.
        Gdiplus::ARGB back;
    };
    // Style words are read in mixed and in lower case, and numbers are taken up to 52: 53, an
    // unknown word and '' all fall back to 0. The background is taken when exactly a third
    // argument follows and is a Color. With 5 there, or with a fourth argument, it stays 0,
    // although in the last row the third one is a good Color.
    for (const Case& c : {Case{"'zigzag', Color.new(1, 2, 3)", 36, 0},
                          Case{"0, Color.new(1, 2, 3)", 0, 0},
                          Case{"'no such hatch', Color.new(1)", 0, 0},
                          Case{"'', Color.new(1)", 0, 0},
                          Case{"52, Color.new(1)", 52, 0},
                          Case{"53, Color.new(1)", 0, 0},
                          Case{"'DownwardDiagonal', Color.new(1)", 2, 0},
                          Case{"'upwarddiagonal', Color.new(1)", 3, 0},
                          Case{"'05percent', Color.new(1), Color.new(9, 8, 7, 6)", 6, 0x09080706},
                          Case{"'vertical', Color.new(1), 5", 1, 0},
                          Case{"'vertical', Color.new(1), Color.new(5), Color.new(6)", 1, 0}}) {
        WithBrush<Gdiplus::HatchBrush>(std::string("HatchBrush.new(") + c.arguments + ")", [&](const auto& b) {
            EXPECT_EQ(b.GetHatchStyle(), c.style) << c.arguments;
            Gdiplus::Color back, fore;
            b.GetBackgroundColor(&back);
            b.GetForegroundColor(&fore);
            EXPECT_EQ(back.GetValue(), c.back) << c.arguments;
        });
    }
    // The foreground is required: a value that is no Color, or none at all, gives nil.
    EXPECT_EQ(RubyEval("HatchBrush.new('zigzag', 5)"), "nil");
    EXPECT_EQ(RubyEval("HatchBrush.new('zigzag')"), "nil");
    EXPECT_EQ(RubyEval("h = HatchBrush.new(3, Color.new(1)).dup; h.class"), "HatchBrush");
}

TEST(RubyBrush, GradientBrushesFromWhatNewAccepts) {
    struct Case {
        const char* expression;
        const char* expected;
    };
    for (const Case& c : {
             // The rectangle needs four numbers and both colours must be Colors. The good case
             // asks for the class because that text is the same on every run. A path gradient
             // needs points given as pairs, so a flat list of numbers is refused like an empty
             // one.
             Case{"LinearGradientBrush.new([0, 0, 10], Color.new, Color.new, 0, false)", "nil"},
             Case{"LinearGradientBrush.new([0, 0, 10, 10], Color.new, 5, 0, false)", "nil"},
             Case{"LinearGradientBrush.new([0, 0, 10, 10], Color.new, Color.new, 45, true).class", "LinearGradientBrush"},
             Case{"PathGradientBrush.new([])", "nil"},
             Case{"PathGradientBrush.new([1, 2])", "nil"},
             Case{"PathGradientBrush.new(5)", "nil"},
         }) {
        EXPECT_EQ(RubyEval(c.expression), c.expected) << c.expression;
    }
    // The 5 is skipped and does not spoil the list, which leaves three points.
    WithBrush<Gdiplus::PathGradientBrush>("PathGradientBrush.new([[0, 0], [10, 0], 5, [0, 10]])",
                                          [](const auto& b) { EXPECT_EQ(b.GetPointCount(), 3); });
    // A path is accepted in place of a list, and the rectangle brings its four corners.
    WithBrush<Gdiplus::PathGradientBrush>("g = GraphicsPath.new; g.addRectangle([0, 0, 4, 4]); PathGradientBrush.new(g)",
                                          [](const auto& b) { EXPECT_EQ(b.GetPointCount(), 4); });
}

TEST(RubyBrush, SurroundCentreBlendsAndInterpolationColours) {
    const std::string path = "b = PathGradientBrush.new([[0, 0], [10, 0], [0, 10]]); ";
    // The 7 is skipped, so two colours are set.
    WithBrush<Gdiplus::PathGradientBrush>(path + "b.setSurroundColors([Color.new(1), 7, Color.new(2)]); b", [](const auto& b) {
        EXPECT_EQ(b.GetSurroundColorCount(), 2);
    });
    // Too many colours leave them as they were.
    WithBrush<Gdiplus::PathGradientBrush>(
        path + "b.setSurroundColors([Color.new(1)]); b.setSurroundColors([Color.new(1)] * 4); b",
        [](const auto& b) {
            // The path has three points, so four colours are one too many. The count still reads
            // the one colour set before, and the refusal shows in the status.
            EXPECT_EQ(b.GetSurroundColorCount(), 1);
            EXPECT_EQ(b.GetLastStatus(), Gdiplus::InvalidParameter);
        });
    // The 9 is no Color and leaves the centre colour as it was; the 'x' between the blend pairs is
    // skipped, so two of the three elements count.
    WithBrush<Gdiplus::PathGradientBrush>(
        path + "b.setCenterColor(Color.new(1, 2, 3, 4)); b.setCenterColor(9); b.setCenterPoint(2, 3); "
               "b.setFocusScales(0.5, 0.25); b.setBlend([[0, 0], 'x', [1, 1]]); b",
        [](const auto& b) {
            Gdiplus::Color centre;
            b.GetCenterColor(&centre);
            EXPECT_EQ(centre.GetValue(), 0x01020304u);
            Gdiplus::PointF point;
            b.GetCenterPoint(&point);
            EXPECT_FLOAT_EQ(point.X, 2.0f);
            EXPECT_FLOAT_EQ(point.Y, 3.0f);
            Gdiplus::REAL x, y;
            b.GetFocusScales(&x, &y);
            EXPECT_FLOAT_EQ(x, 0.5f);
            EXPECT_FLOAT_EQ(y, 0.25f);
            EXPECT_EQ(b.GetBlendCount(), 2);
        });
    // Elements that are no [Color, position] pair are skipped.
    WithBrush<Gdiplus::PathGradientBrush>(path + "b.setInterpolationColors([[Color.new(1), 0], [5, 0.5], [Color.new(2)], "
                                                 "[Color.new(3), 1]]); b",
                                          [](const auto& b) { EXPECT_EQ(b.GetInterpolationColorCount(), 2); });
    const std::string linear = "b = LinearGradientBrush.new([0, 0, 10, 10], Color.new(0), Color.new(255), 0, false); ";
    // An empty list and a number set nothing, so both counts stay at 0.
    WithBrush<Gdiplus::LinearGradientBrush>(linear + "b.setBlend([]); b.setBlend(3); b.setInterpolationColors([]); b",
                                            [](const auto& b) {
                                                EXPECT_EQ(b.GetBlendCount(), 0);
                                                EXPECT_EQ(b.GetInterpolationColorCount(), 0);
                                            });
    // The bell shape is turned into blend points by the brush. Just their being more than one is
    // checked, so their number may change.
    WithBrush<Gdiplus::LinearGradientBrush>(linear + "b.setBlendBellShape(0.5, 1); b", [](const auto& b) {
        EXPECT_GT(b.GetBlendCount(), 1);
    });
}

// Pens and texture brushes are passed on as scaled clones, so drawing at some zoom never alters
// the Ruby object. Solid brushes have nothing to scale and are passed on as they are.
TEST(RubyPenOrBrushArg, ScalesClonesAndLeavesSolidBrushesAsTheyAre) {
    WithValue("Pen.new(Color.new(1), 2)", [](RubyValue value) {
        const PenOrBrushArg arg(value, 8.0f);
        ASSERT_NE(arg.Pen(), nullptr);
        EXPECT_EQ(arg.Brush(), nullptr);
        // 2 wide at scale 8 gives 16, while the pen behind the Ruby value still reads 2.
        EXPECT_FLOAT_EQ(arg.Pen()->GetWidth(), 16.0f);
        EXPECT_FLOAT_EQ(RubyPenArg(value)->GetWidth(), 2.0f);
    });
    WithValue("Brush.new", [](RubyValue value) {
        const PenOrBrushArg arg(value, 8.0f);
        // Same address: no clone is made for a solid brush.
        EXPECT_EQ(arg.Brush(), RubyBrushArg(value));
    });
    WithValue("TextureBrush.new(Bitmap._load('" + qm::test::PngHex(1, 1, 0xFFFFFFFF) + "'))", [](RubyValue value) {
        const PenOrBrushArg arg(value, 16.0f);
        ASSERT_NE(arg.Brush(), nullptr);
        EXPECT_NE(arg.Brush(), RubyBrushArg(value));
        Gdiplus::Matrix m;
        static_cast<const Gdiplus::TextureBrush*>(arg.Brush())->GetTransform(&m);
        Gdiplus::REAL e[6];
        m.GetElements(e);
        // A texture scales by 2 at 16, not by 16 as a pen's width would: its factor is measured
        // against 8.
        EXPECT_FLOAT_EQ(e[0], 2.0f);
    });
    // Other values leave both pointers null and raise nothing, so a caller has to test both before
    // drawing.
    for (const char* neither : {"nil", "5", "Color.new", "GraphicsPath.new"}) {
        WithValue(neither, [&](RubyValue value) {
            const PenOrBrushArg arg(value, 8.0f);
            EXPECT_EQ(arg.Pen(), nullptr) << neither;
            EXPECT_EQ(arg.Brush(), nullptr) << neither;
        });
    }
}

}  // namespace
