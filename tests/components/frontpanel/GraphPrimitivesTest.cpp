// The graph primitives: dots and lines of a float array and the lines of a point array, drawn onto
// pictures and read back pixel by pixel.
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "components/frontpanel/PointArrayValue.h"
#include "core/ConnectorTypeIds.h"
#include "support/ViewRig.h"

using namespace qm::test;

namespace {

constexpr std::int16_t kDots = 618, kLines = 230, kPointLines = 241;
constexpr Gdiplus::ARGB kRed = 0xFFFF0000;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Demands the exact opaque pen colour, so a pixel that is only partly covered and blended with the
// transparent background does not count. The tests therefore probe the middle of lines and dots.
bool Painted(Canvas& canvas, int x, int y) { return canvas.At(x, y) == kRed; }

// Blank means ARGB 0 everywhere, alpha included, so even a faint trace of drawing is found.
bool IsBlank(Canvas& canvas, int width, int height) {
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (canvas.At(x, y) != 0) return false;
    return true;
}

// Base of the fixtures below: it makes the component under test and puts a recorder after it,
// which counts the draws passed on. Being a base, it is complete before a derived constructor body
// runs, so In() can be used there.
struct Graph {
    explicit Graph(std::int16_t type) {
        component = rig.Primitive(type);
        recorder = rig.Recorder(*component);
    }
    ViewValueSource* In(int input) { return rig.Source(*component, input); }

    ViewRig rig;
    CInst* component = nullptr;
    ViewRecorder* recorder = nullptr;
};

// --- Dots

struct Dots : Graph {
    // Values over the area (0, 0, 4, 4): pixels (0, 0) to (32, 32) at step 8; dots of radius 2 pixels.
    explicit Dots(std::vector<float> v) : Graph(kDots), values(std::move(v)) {
        // The source holds a pointer to this object's own vector, so a fixture must stay where it
        // was built: a copy or move would leave the source pointing at the old one.
        In(1)->floatArray = &values;
        In(2)->area = Gdiplus::RectF(0, 0, 4, 4);
        In(3)->colour = kRed;
        // Kept so that a test can change the radius after construction.
        radius = In(4);
        radius->floatValue = 0.25f;
    }
    std::vector<float> values;
    ViewValueSource* radius = nullptr;
};

// Three values over 32 pixels lie at x 0, 16 and 32. Bipolar maps -1..1 to the height, so 0 is at
// y 16 and 1 at y 0; unipolar maps 0..1, so 0 is at y 32.
TEST(DrawGraphDots, UnlinkedBipolarDrawsZeroOnTheMiddleLineAndLinkedFalseOnTheBottom) {
    Dots bipolar({0, 0, 1});
    Canvas canvas(40, 40);
    bipolar.rig.Draw(canvas.graphics, 8);
    EXPECT_TRUE(Painted(canvas, 0, 16));   // value 0 at x 0
    EXPECT_TRUE(Painted(canvas, 16, 16));  // at x 16
    EXPECT_TRUE(Painted(canvas, 31, 0));   // value 1 on the top edge at x 32
    // Halfway between two dots and well outside their radius of 2 pixels: the dots are not joined.
    EXPECT_FALSE(Painted(canvas, 8, 16));

    Dots unipolar({0, 0, 1});
    unipolar.In(5)->boolValue = false;
    Canvas second(40, 40);
    unipolar.rig.Draw(second.graphics, 8);
    // The dot's centre is at y 32, on the lower edge, and its radius reaches up into row 31.
    EXPECT_TRUE(Painted(second, 16, 31));
    EXPECT_FALSE(Painted(second, 16, 16));
}

TEST(DrawGraphDots, FewerThanTwoValuesOrAValueThatIsNotFiniteDrawNothingButForward) {
    struct Case {
        std::vector<float> values;
        float radius;
    };
    // 1e38 is a finite float, but at 16 pixels per unit it becomes 1.6e39, beyond the float range
    // of about 3.4e38. A NaN radius stops the drawing even though both values are good.
    const Case cases[] = {{{}, 0.25f}, {{0.5f}, 0.25f}, {{0, kNaN, 0}, 0.25f}, {{0, 1e38f, 0}, 0.25f}, {{0, 0}, kNaN}};
    for (const Case& c : cases) {
        Dots dots(c.values);
        dots.radius->floatValue = c.radius;
        Canvas canvas(40, 40);
        dots.rig.Draw(canvas.graphics, 8);
        EXPECT_TRUE(IsBlank(canvas, 40, 40)) << c.values.size();
        // The draw call must still reach the next component once, or a bad value here would blank
        // whatever is drawn after it.
        EXPECT_EQ(dots.recorder->draws.size(), 1u);
    }
}

// --- Lines

struct Lines : Graph {
    Lines(std::vector<float> v, Gdiplus::RectF area, float penWidth) : Graph(kLines), values(std::move(v)) {
        In(1)->floatArray = &values;
        In(2)->area = area;
        // The pen width is in grid units: 0.25 at step 8 is a line of 2 pixels.
        In(3)->pen = {kRed, penWidth};
    }
    std::vector<float> values;
};

// 1025 values over 10,000 pixels: point 1 at the left edge and the point at t = 0.5 at 9,000.
TEST(DrawGraphLines, LogarithmicXSpansTheLastTenOctaves) {
    for (bool logarithmic : {true, false}) {
        SCOPED_TRACE(logarithmic);
        // 1025 points make 1024 steps, which is ten octaves, and each octave gets a tenth of the
        // width. Point 1 is at t = 1/1024, ten octaves below the end, so at x 0; point 512 is at t
        // = 0.5, one octave below, so at 9,000. On a linear axis they would be at about 10 and at
        // 5,000.
        std::vector<float> values(1025, 0.0f);
        values[1] = 1;
        values[512] = 1;
        Lines lines(values, Gdiplus::RectF(0, 0, 10000, 10), 2);
        lines.In(5)->boolValue = logarithmic;
        Canvas start(20, 12), middle(20, 12);
        // The offset moves a 20-pixel window over the wide graph: x 0 falls on column 5 here, and
        // x 9,000 on column 10 of the second canvas.
        lines.rig.Draw(start.graphics, 1, -5, 0);      // x -5 to 15
        lines.rig.Draw(middle.graphics, 1, 8990, 0);   // x 8990 to 9010
        // From point 0 at (0, 10) straight up to point 1.
        EXPECT_EQ(Painted(start, 5, 5), logarithmic);
        // The spike of t = 0.5 reaches the top at x 9000.
        EXPECT_EQ(Painted(middle, 10, 1), logarithmic);
        // Column 3 is x 8,993. Point 511, where the spike starts, is at about 8,997, so this stays
        // clear on both axes.
        EXPECT_FALSE(Painted(middle, 3, 1));
    }
}

TEST(DrawGraphLines, OneValueOrAValueThatIsNotFiniteDrawsNothing) {
    for (const std::vector<float>& values : {std::vector<float>{0.5f}, std::vector<float>{0.5f, kNaN, 0.5f}}) {
        Lines lines(values, Gdiplus::RectF(0, 0, 4, 4), 0.5f);
        // The solid fill is switched on as well, so a blank canvas shows that neither the line nor
        // the fill was drawn.
        lines.In(7)->intValue = 1;
        Canvas canvas(32, 32);
        lines.rig.Draw(canvas.graphics, 8);
        EXPECT_TRUE(IsBlank(canvas, 32, 32)) << values.size();
        EXPECT_EQ(lines.recorder->draws.size(), 1u);
    }
}

TEST(DrawGraphLines, BipolarCurveAndSolidFill) {
    // 0, 1, 0 over (0, 0, 4, 4) at step 8: x 0, 16, 32.
    {
        Lines straight({0, 1, 0}, Gdiplus::RectF(0, 0, 4, 4), 0.25f), curve({0, 1, 0}, Gdiplus::RectF(0, 0, 4, 4), 0.25f);
        curve.In(6)->boolValue = true;
        Canvas a(33, 33), b(33, 33);
        straight.rig.Draw(a.graphics, 8);
        curve.rig.Draw(b.graphics, 8);
        EXPECT_TRUE(Painted(a, 8, 16));  // half-way up the straight segment
        EXPECT_FALSE(Painted(b, 8, 16));  // the spline bulges above it
    }
    {
        Lines bipolar({0, 0}, Gdiplus::RectF(0, 0, 4, 4), 0.25f);
        // Lines are unipolar unless this input says otherwise, the reverse of the dots: the fills
        // below leave it unlinked and find 0.5 at mid-height.
        bipolar.In(4)->boolValue = true;
        Canvas canvas(33, 33);
        bipolar.rig.Draw(canvas.graphics, 8);
        EXPECT_TRUE(Painted(canvas, 16, 16));
        // A unipolar 0 would be here, along the bottom edge.
        EXPECT_FALSE(Painted(canvas, 16, 31));
    }
    // Only 1 fills solidly; 0 and the unknown mode 3 draw the bare line. Mode 2 has its own test
    // below.
    for (int mode : {0, 1, 3}) {
        Lines filled({0.5f, 0.5f}, Gdiplus::RectF(0, 0, 4, 4), 0.25f);
        filled.In(7)->intValue = mode;
        Canvas canvas(33, 33);
        filled.rig.Draw(canvas.graphics, 8);
        EXPECT_TRUE(Painted(canvas, 16, 16)) << mode;  // the line
        EXPECT_EQ(Painted(canvas, 16, 28), mode == 1) << mode;
        EXPECT_EQ(canvas.AlphaAt(16, 8), 0) << mode;  // above the graph
    }
}

TEST(DrawGraphLines, TheFadingFillFadesTowardsTheLeftEndOfTheBaseline) {
    Lines filled({1, 1}, Gdiplus::RectF(0, 0, 8, 4), 0.125f);  // pixels (0, 0) to (64, 32)
    filled.In(7)->intValue = 2;
    Canvas canvas(65, 33);
    filled.rig.Draw(canvas.graphics, 8);
    // The centre colour's alpha at the left end of the baseline, the pen's colour at the graph.
    EXPECT_EQ(canvas.AlphaAt(1, 31), 0x1E);
    // Both pixels are in one column below the graph; the one nearer to it must be clearly more
    // opaque.
    EXPECT_GT(canvas.AlphaAt(32, 16), canvas.AlphaAt(32, 28) + 40);
    EXPECT_GT(canvas.AlphaAt(62, 3), 200);
    // Only the alpha fades: the colour bits remain pure red inside the fill.
    EXPECT_EQ(canvas.At(32, 20) & 0x00FFFFFF, 0x00FF0000u);
    // Setting all colour bits leaves just the alpha to compare, which has to be 0xFF on the line.
    EXPECT_EQ(canvas.At(32, 0) | 0x00FFFFFF, 0xFFFFFFFFu);  // the line on top
}

// --- Point-array lines

class PointSource : public ScriptedComponent {
public:
    using ScriptedComponent::ScriptedComponent;
    std::vector<float> x, y;
    PointArrayValue value;
    // The value is rebuilt on each pull and points into the vectors, so it holds only until they
    // change. The count comes from x alone, so y must be at least as long.
    PointArrayValue* R2L_GetPointArray(TriggerId, WORD) override {
        value = {static_cast<std::int32_t>(x.size()), x.data(), y.data()};
        return &value;
    }
};

struct PointLines : Graph {
    PointLines() : Graph(kPointLines) {
        In(1)->area = Gdiplus::RectF(0, 0, 4, 4);
        points = rig.Add<PointSource>();
        // The output has to exist before Out(0) can be linked to input 2.
        points->AddOutput(connector_types::kPointArray);
        rig.Link(points->Out(0), *component, 2);
        In(3)->pen = {kRed, 0.25f};
    }
    PointSource* points = nullptr;
};

// The same diagonal from the bottom-left to the top-right corner, from unipolar and from bipolar
// points.
TEST(DrawPALines, BipolarPointsSpanMinusOneToOneOnBothAxes) {
    struct Case {
        bool bipolar;
        float from, to;
    };
    // Both ranges must give the same line from pixel (0, 32) to (32, 0), where x + y = 32. The
    // probes at (16, 16), (4, 28) and (28, 4) lie on it, and (4, 4) would be hit only if an axis
    // were flipped.
    for (const Case& c : {Case{false, 0, 1}, Case{true, -1, 1}}) {
        SCOPED_TRACE(c.bipolar);
        PointLines lines;
        lines.In(4)->boolValue = c.bipolar;
        lines.points->x = {c.from, c.to};
        lines.points->y = {c.from, c.to};
        Canvas canvas(33, 33);
        lines.rig.Draw(canvas.graphics, 8);
        EXPECT_TRUE(Painted(canvas, 16, 16));
        EXPECT_TRUE(Painted(canvas, 4, 28));
        EXPECT_TRUE(Painted(canvas, 28, 4));
        EXPECT_FALSE(Painted(canvas, 4, 4));
    }
}

TEST(DrawPALines, OnePointOrAPointThatIsNotFiniteDrawsNothing) {
    struct Case {
        std::vector<float> x, y;
    };
    // The NaN is in x only, so one bad coordinate is enough to drop the line. The last case has no
    // points at all and hands over a count of 0.
    for (const Case& c : {Case{{0.5f}, {0.5f}}, Case{{0, kNaN}, {0, 1}}, Case{{}, {}}}) {
        PointLines lines;
        lines.points->x = c.x;
        lines.points->y = c.y;
        Canvas canvas(33, 33);
        lines.rig.Draw(canvas.graphics, 8);
        EXPECT_TRUE(IsBlank(canvas, 33, 33)) << c.x.size();
        EXPECT_EQ(lines.recorder->draws.size(), 1u);
    }
}

}  // namespace
