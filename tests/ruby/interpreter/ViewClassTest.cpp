// Ruby's View over an image surface: what each drawing method covers, the argument forms it
// refuses, clipping, the rendering words, measuring text, and a View kept after its draw.
#include "ruby/ViewClass.h"

#include <gtest/gtest.h>
#include <ruby.h>

#include <string>

#include "platform/gdiplus/Gdiplus.h"
#include "support/PngHex.h"
#include "support/RubyEval.h"

namespace {

using qm::test::OnRubyThread;
using qm::test::PngHex;
using qm::test::RubyEval;

// A white 96 x 96 surface and a View over it as $view, cut off when the test ends.
class RubyView : public ::testing::Test {
protected:
    // At 8 pixels per grid unit the 96 pixel surface is 12 units wide, which matches the width
    // given in the record. The expected boxes in the tests are grid coordinates times this step.
    RubyView() { Open(8.0f); }
    ~RubyView() override { Close(); }

    // May be called again within a test to change the step or offset. The old view is ended first,
    // because it refers to the graphics object about to be replaced and does not own it. The same
    // offset goes into the graphics transform and into the record, so the two agree.
    void Open(float step, float dx = 0.0f, float dy = 0.0f) {
        Close();
        image = std::make_unique<Gdiplus::Bitmap>(96, 96, Gdiplus::PixelFormat32bppARGB);
        graphics = std::make_unique<Gdiplus::Graphics>(image.get());
        graphics->Clear(Gdiplus::Color(0xFFFFFFFF));
        graphics->TranslateTransform(-dx, -dy);
        const RubyViewRecord record{graphics.get(), step, dx, dy, 12.0f, 5.0f};
        OnRubyThread([&] { rb_gv_set("$view", static_cast<VALUE>(NewRubyView(record))); });
    }
    // Leaves the ended view in $view, so scripts can still reach it. It also runs before the first
    // view exists, when the variable is nil or holds the previous test's ended view, and a second
    // time from the destructor after a test has closed the view itself.
    void Close() {
        OnRubyThread([] { EndRubyView(rb_gv_get("$view")); });
    }
    void Clear() { graphics->Clear(Gdiplus::Color(0xFFFFFFFF)); }

    // The box of every pixel that is not white, as "x,y wxh"; "none" when all are white.
    std::string Covered() {
        // The bounds start inside out, so the first coloured pixel sets all four, and right stays
        // at -1 if there is none. Pixels 8 to 31 give a width of 31 - 8 + 1 = 24.
        int left = 96, top = 96, right = -1, bottom = -1;
        for (int y = 0; y < 96; ++y)
            for (int x = 0; x < 96; ++x) {
                Gdiplus::Color c;
                image->GetPixel(x, y, &c);
                // Any departure from pure white counts, including the faint fringe of smoothed
                // edges. Tests that expect exact boxes for slanted or curved shapes therefore turn
                // smoothing off first.
                if (c.GetValue() == 0xFFFFFFFF) continue;
                left = std::min(left, x), top = std::min(top, y), right = std::max(right, x), bottom = std::max(bottom, y);
            }
        if (right < 0) return "none";
        return std::to_string(left) + "," + std::to_string(top) + " " + std::to_string(right - left + 1) + "x" +
               std::to_string(bottom - top + 1);
    }
    Gdiplus::ARGB Pixel(int x, int y) {
        Gdiplus::Color c;
        image->GetPixel(x, y, &c);
        return c.GetValue();
    }
    // Starts from a white surface and reports the covered box only if the script's last value is
    // nil. Any other value is reported as text instead, so a script ending in a call that answers
    // something needs a closing nil to have its box checked.
    std::string Draw(const std::string& code) {
        Clear();
        const std::string result = RubyEval("v = $view; " + code);
        return result == "nil" ? Covered() : "returned " + result;
    }

    // Declared before graphics so that it is destroyed after it; the graphics object draws into
    // this bitmap.
    std::unique_ptr<Gdiplus::Bitmap> image;
    std::unique_ptr<Gdiplus::Graphics> graphics;
};

const std::string kRed = "Brush.new(Color.new(255, 0, 0))";
const std::string kPen = "Pen.new(Color.new(0, 0, 255), 0.25)";

// Refused arguments must leave the surface white and answer nil, not raise. Outline methods such
// as drawLine and drawArc take no brush, a bare Color is no tool, and a rectangle needs four
// numbers. In a point list the stray 7 is skipped and the remaining points still make a 4 x 2 unit
// polygon, 32 x 16 pixels. A pie from 0 to 90 degrees fills the lower right quarter, since y runs
// downwards.
TEST_F(RubyView, ShapesCoverTheirScaledRectsAndTakeOnlyTheToolsTheyAccept) {
    graphics->SetSmoothingMode(Gdiplus::SmoothingModeNone);
    const struct {
        std::string code;
        const char* covered;
    } cases[] = {
        {"v.drawRectangle(" + kRed + ", [1, 2, 3, 1])", "8,16 24x8"},
        {"v.drawEllipse(" + kRed + ", [0, 0, 4, 4]); nil", "0,0 32x32"},
        {"v.drawPie(" + kRed + ", [0, 0, 4, 4], 0, 90)", "16,16 16x16"},
        {"v.drawLine(" + kRed + ", [0, 0], [4, 0])", "none"},
        {"v.drawArc(" + kRed + ", [0, 0, 4, 4], 0, 90)", "none"},
        {"v.drawRectangle(" + kRed + ", [1, 2, 3])", "none"},
        {"v.drawRectangle(Color.new(255, 0, 0), [1, 2, 3, 1])", "none"},
        {"v.drawLines(" + kRed + ", [[0, 0], [4, 4]])", "none"},
        {"v.drawBeziers(" + kRed + ", [[0, 0], [1, 4], [3, 4], [4, 0]])", "none"},
        {"v.drawPolygon(" + kRed + ", [[0, 0], [4, 0], [4, 2], 7, [0, 2]])", "0,0 32x16"},
        {"v.drawPolygon(" + kRed + ", [])", "none"},
        {"v.drawPolygon(" + kRed + ")", "none"},
        {"v.drawCurve(" + kPen + ", [[0, 0], [4, 4], [8, 0]], 0.5, 1)", "none"},
        {"v.drawPath(" + kRed + ", 5)", "none"},
    };
    for (const auto& c : cases) EXPECT_EQ(Draw(c.code), c.covered) << c.code;
}

// An open curve accepts no number, a tension alone, or offset, segment count and tension together.
// Two trailing numbers fit none of these forms, and the shapes test above expects nothing to be
// drawn for them.
TEST_F(RubyView, PointListsWithAPenFollowTheArgumentCount) {
    const std::string points = "[[1, 1], [5, 5], [9, 1]]";
    EXPECT_NE(Draw("v.drawCurve(" + kPen + ", " + points + ")"), "none");
    EXPECT_NE(Draw("v.drawCurve(" + kPen + ", " + points + ", 0.2)"), "none");
    // Offset 1 over one segment: only the part from the second point to the third.
    const std::string part = Draw("v.drawCurve(" + kPen + ", " + points + ", 1, 1, 0.5)");
    ASSERT_NE(part, "none");
    // The second point lies at x = 5 x 8 = 40. The limit of 38 leaves room for the pen's width,
    // yet a curve drawn from the first point at x = 8 would fail.
    EXPECT_GE(std::stoi(part.substr(0, part.find(','))), 38);
    EXPECT_NE(Draw("v.drawClosedCurve(" + kRed + ", " + points + ", 0.5, 'winding')"), "none");
    EXPECT_NE(Draw("v.drawLines(" + kPen + ", " + points + ")"), "none");
}

TEST_F(RubyView, PathsDrawTheSameWithThePenFirstOrSecondAndStayInGridUnits) {
    const std::string path = "g = GraphicsPath.new; g.addRectangle([1, 1, 4, 2]); ";
    const std::string penFirst = Draw(path + "v.drawPath(" + kPen + ", g)");
    EXPECT_EQ(Draw(path + "v.drawPath(g, " + kPen + ")"), penFirst);
    EXPECT_NE(penFirst, "none");
    EXPECT_EQ(Draw(path + "v.drawPath(g, " + kRed + ")"), "8,8 32x16");
    // Drawing scales the path by the grid step, but the caller's path must come back unscaled: its
    // bounds are still [1, 1, 4, 2] and not eight times that.
    EXPECT_EQ(RubyEval(path + "$view.drawPath(g, Pen.new); g.getBounds"), "[1.0, 1.0, 4.0, 2.0]");
}

TEST_F(RubyView, RoundRectCornersAreLimitedToTheWidthButNotTheStraightEdges) {
    graphics->SetSmoothingMode(Gdiplus::SmoothingModeNone);
    // Width 2, diameter 6: arcs of 2 units, edges shortened by 3 units at each end (so they run
    // backwards), the fill stays inside the rect's columns.
    const std::string covered = Draw("v.drawRoundRect(" + kRed + ", [2, 1, 2, 8], 6)");
    // Only the left edge is checked, as the text before the comma must begin with 16, the rect's x
    // of 2 times 8.
    EXPECT_EQ(covered.substr(0, covered.find(' ')).substr(0, 2), "16");
    EXPECT_EQ(Draw("v.drawRoundRect(" + kRed + ", [1, 1, 8, 4], 1)"), "8,8 64x32");
    // One pixel in from the rect's corner at (8, 8). The covered box cannot show the cut, because
    // the straight edges still reach all four sides.
    EXPECT_EQ(Pixel(9, 9), 0xFFFFFFFF) << "the corner is cut";
    EXPECT_EQ(Pixel(12, 12), 0xFFFF0000);
}

// A bitmap placed at a point scales with the step divided by 8, so 16 x 8 pixels become 32 x 16 at
// step 16. Given a rectangle, it fills that rectangle whatever its own size.
TEST_F(RubyView, BitmapsAtAPointKeepOnePixelPerPixelAtTheDefaultStep) {
    const std::string bitmap = "b = Bitmap._load('" + PngHex(16, 8, 0xFF00FF00) + "'); ";
    EXPECT_EQ(Draw(bitmap + "v.drawBitmap(b, [1, 1])"), "8,8 16x8");
    Open(16.0f);
    EXPECT_EQ(Draw(bitmap + "v.drawBitmap(b, [1, 1])"), "16,16 32x16");
    EXPECT_EQ(Draw(bitmap + "v.drawBitmap(b, [1, 1, 2, 2])"), "16,16 32x32");
    EXPECT_EQ(Draw(bitmap + "v.drawBitmapSection(b, [0, 0, 8, 8], [0, 0, 1, 1])"), "0,0 16x16");
    EXPECT_EQ(Draw(bitmap + "v.drawBitmap(5, [1, 1]); v.drawBitmap(b, 7)"), "none");
    // A quarter turn about the destination's centre: 32 x 16 becomes 16 x 32.
    EXPECT_EQ(Draw(bitmap + "v.drawBitmap(b, [2, 2], nil, 90)"), "40,24 16x32");
    // Half transparent: green over white.
    Draw(bitmap + "v.drawBitmap(b, [1, 1], 127.5)");
    // Alpha and green stay full under either colour, so only the red left over from the white
    // background shows that the bitmap was blended and not painted opaque.
    EXPECT_EQ(Pixel(20, 20) & 0xFF00FF00, 0xFF00FF00);
    EXPECT_NE(Pixel(20, 20) & 0x00FF0000, 0u);
}

// Wrong arguments are handled differently by position: text that is not a String raises TypeError,
// while a wrong font just draws nothing. A nil format is fine for drawString but makes
// measureString answer nil, as does a layout that is not an array.
TEST_F(RubyView, StringsNeedAStringAndAFontAndMeasureInGridUnits) {
    const std::string font = "f = Font.new('Arial', 1.5, 0); s = StringFormat.new; ";
    EXPECT_NE(Draw(font + "v.drawString('Hello', f, s, [0, 0, 10, 3], Color.new(255, 0, 0))"), "none");
    EXPECT_NE(Draw(font + "v.drawString('Hello', f, nil, [1, 1], nil)"), "none");
    EXPECT_EQ(Draw(font + "v.drawString('Hello', 3, s, [1, 1], nil)"), "none");
    EXPECT_EQ(Draw(font + "v.drawString(5, f, s, [1, 1], nil)"), "returned <TypeError>");
    EXPECT_EQ(RubyEval(font + "m = $view.measureString('Hi there', f, s, [0, 0, 20, 4]); [m.keys, m['chars'], m['lines'], "
                              "m['bounds'].size, m['width'] > 0, m['height'] < 4]"),
              "[[\"width\", \"height\", \"bounds\", \"chars\", \"lines\"], 8, 1, 4, true, true]");
    // A layout without size still gives a result, but one in which no characters and no lines fit.
    EXPECT_EQ(RubyEval(font + "m = $view.measureString('Hi', f, s, [0, 0]); [m['chars'], m['lines']]"), "[0, 0]");
    EXPECT_EQ(RubyEval(font + "[$view.measureString('Hi', f, nil, [0, 0]), $view.measureString('Hi', f, s, 5)]"),
              "[nil, nil]");
}

// getClip answers the bounding rectangle of the region. Intersecting x 1 to 5, y 1 to 3 with x 3
// to 7, y 0 to 4 leaves [3, 1, 2, 2], and uniting them spans [1, 0, 6, 4]. Mode words ignore case,
// numbers work as well, and an area that cannot be read leaves the clip as it was.
TEST_F(RubyView, ClipsCombineByModeWordAndReadBackInGridUnits) {
    const struct {
        std::string code;
        const char* clip;
    } cases[] = {
        {"v.setClip([1, 1, 4, 2])", "[1.0, 1.0, 4.0, 2.0]"},
        {"v.setClip([1, 1, 4, 2]); v.combineClip([3, 0, 4, 4], 'intersect')", "[3.0, 1.0, 2.0, 2.0]"},
        {"v.setClip([1, 1, 4, 2]); v.combineClip([3, 0, 4, 4], 2)", "[1.0, 0.0, 6.0, 4.0]"},
        {"v.setClip([1, 1, 4, 2]); v.combineClip([[0, 0], [2, 0], [2, 2]], 'Union')", "[0.0, 0.0, 5.0, 3.0]"},
        {"g = GraphicsPath.new; g.addRectangle([2, 2, 1, 1]); v.setClip(g)", "[2.0, 2.0, 1.0, 1.0]"},
        {"v.setClip([1, 1, 4, 2]); v.combineClip(:nothing, 'xor')", "[1.0, 1.0, 4.0, 2.0]"},
        // Empty: the view's offset and size as stored.
        {"v.setClip([1, 1, 4, 2]); v.combineClip([8, 8, 1, 1], 'INTERSECT')", "[0.0, 0.0, 12.0, 5.0]"},
    };
    for (const auto& c : cases) {
        // The clip stays on the graphics object between scripts, so without this each case would
        // start from the one before.
        RubyEval("$view.resetClip");
        EXPECT_EQ(RubyEval("v = $view; " + c.code + "; v.getClip"), c.clip) << c.code;
    }
    // Replace with nil resets, so drawing reaches everywhere again.
    EXPECT_EQ(Draw("v.setClip([1, 1, 1, 1]); v.setClip(nil); v.drawRectangle(" + kRed + ", [0, 0, 2, 2])"), "0,0 16x16");
    // The clip is one unit at (1, 1), so only 8 x 8 pixels of the larger rectangle appear. Ending
    // on resetClip gives Draw its nil and leaves no clip behind.
    EXPECT_EQ(Draw("v.setClip([1, 1, 1, 1]); v.drawRectangle(" + kRed + ", [0, 0, 4, 4]); v.resetClip"), "8,8 8x8");
}

// Setters answer the previous value, so the effect of a word shows up in the next answer. 'Off'
// answers 1 for the antialiasing set above, and the two calls after it answer 0. The empty word
// then turns smoothing back on, and the text rendering hint changes along with it.
TEST_F(RubyView, RenderingWordsSetTheGraphicsAndAnswerWhatWasBefore) {
    graphics->SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
    EXPECT_EQ(RubyEval("[$view.setSmoothingMode('Off'), $view.setSmoothingMode('off'), $view.setSmoothingMode('')]"),
              "[1, 0, 0]");
    EXPECT_EQ(graphics->GetSmoothingMode(), Gdiplus::SmoothingModeAntiAlias);
    EXPECT_EQ(graphics->GetTextRenderingHint(), Gdiplus::TextRenderingHintAntiAlias);
    RubyEval("$view.setSmoothingMode(0)");
    EXPECT_EQ(graphics->GetTextRenderingHint(), Gdiplus::TextRenderingHintSystemDefault);
    // Read the answers shifted by one: 'sbpp' sets the 2 that 'AAGridFit' answers, and so on. An
    // unknown word sets 4, the same as the empty one, and the value set by the final 3 is not seen
    // here.
    EXPECT_EQ(RubyEval("['sbpp', 'AAGridFit', '', 'cleartype', 'none', 'whatever', 3].map { |w| "
                       "$view.setTextRenderingHint(w) }"),
              "[0, 2, 3, 4, 5, 0, 4]");
    EXPECT_EQ(RubyEval("['HQBicubic', 'nearest', 'sharp', 3].map { |w| $view.setInterpolationMode(w); "
                       "$view.getInterpolationMode }"),
              "[\"hqbicubic\", \"nearest\", \"default\", \"bilinear\"]");
}

// A script may hold on to its view after the draw has ended. Its sizes were stored with it and
// still answer, while anything that needs the graphics object answers nil.
TEST_F(RubyView, AKeptViewAnswersItsSizesAndDrawsNothing) {
    Open(16.0f, 4.0f, 2.0f);
    RubyEval("$kept = $view");
    Close();
    EXPECT_EQ(RubyEval("[$kept.gridStep, $kept.defaultGridStep, $kept.width, $kept.height]"), "[16.0, 8.0, 12.0, 5.0]");
    EXPECT_EQ(Draw("[v.drawRectangle(" + kRed + ", [0, 0, 4, 4]), v.getClip, v.setSmoothingMode('off'), "
                   "v.measureString('a', Font.new('Arial', 1, 0), StringFormat.new, [0, 0]), v.getInterpolationMode]"),
              "returned [nil, nil, nil, nil, nil]");
    // Draw saw a value other than nil and so did not report the box; the surface has to be checked
    // separately.
    EXPECT_EQ(Covered(), "none");
    // Scripts can neither construct nor allocate a View, and its methods refuse to be bound to an
    // object of another class, so no method meets a View without its record.
    EXPECT_EQ(RubyEval("[View.respond_to?(:new), (View.allocate rescue $!.class)]"), "[false, TypeError]");
    EXPECT_EQ(RubyEval("View.instance_method(:gridStep).bind(Object.new).call"), "<TypeError>");
}

}  // namespace
