// The value readouts over a hovered connector or link: which readout a type gets, the delay and
// fade, the ring's pulse, the stream value's text and plot range, the bitmap fit, and the box as
// it is painted beside a connector.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "editor/ValueReadouts.h"
#include "platform/gdiplus/Gdiplus.h"
#include "support/EditingWindowRig.h"

namespace {

using qm::test::EditableComponent;
using qm::test::EditingWindowRig;
namespace ct = connector_types;

// The mapping is asked directly by type id, with no window or connector involved. A type whose
// readout changes needs its row changed here too.
TEST(ValueReadouts, EachConnectorTypeGetsItsReadout) {
    struct Case {
        ConnectorTypeId type;
        ReadoutKind kind;
    };
    // The table covers each kind of readout at least once. Types 4 and 7 pin the answer for a type
    // without a readout, which is kNone rather than a fallback to text.
    const Case cases[] = {
        {ct::kString, ReadoutKind::kText},       {ct::kFloat, ReadoutKind::kText},        {ct::kInt, ReadoutKind::kText},
        {ct::kBoolean, ReadoutKind::kText},      {23, ReadoutKind::kText},                {24, ReadoutKind::kText},
        {33, ReadoutKind::kText},                {ct::kTrigger, ReadoutKind::kTrigger},   {ct::kColour, ReadoutKind::kColour},
        {ct::kBitmap, ReadoutKind::kBitmap},     {ct::kMono, ReadoutKind::kStream},       {ct::kMono4, ReadoutKind::kStream},
        {ct::kMonoDouble, ReadoutKind::kDoubleStream}, {ct::kMono4Double, ReadoutKind::kDoubleStream},
        {ct::kMonoBoolean, ReadoutKind::kBooleanStream}, {4, ReadoutKind::kNone},          {7, ReadoutKind::kNone},
    };
    for (const Case& k : cases) EXPECT_EQ(ReadoutKindForType(k.type), k.kind) << "type " << k.type;
}

TEST(ValueReadouts, TheReadoutWaitsThenFadesInAndTheRingPulses) {
    // Each pair is a phase in seconds and the alpha wanted. Nothing shows up to 0.3, then alpha
    // rises in a straight line to 1 at 0.4 and stays there: 0.35 gives (0.35 - 0.3) / 0.1 = 0.5.
    // The tolerance below absorbs float rounding on that slope.
    const float fades[][2] = {{0, 0}, {0.3f, 0}, {0.35f, 0.5f}, {0.4f, 1}, {5, 1}};
    for (const auto& f : fades) EXPECT_NEAR(ReadoutFadeAlpha(f[0]), f[1], 1e-4f) << "phase " << f[0];
    // Grey 25 + trunc(200 |1 - q|), q the phase modulo 2 seconds.
    const struct {
        float phase;
        Gdiplus::ARGB pen;
    } rings[] = {{0, 0x96e1e1e1}, {1, 0x96191919}, {0.5f, 0x967d7d7d}, {2, 0x96e1e1e1}, {3601, 0x96191919}};
    // Phase 0.5 gives 25 + 200 * 0.5 = 125, which is 0x7d in each channel. Phase 3601 leaves 1
    // after the modulo, so a long hover is still at the darkest grey, 25 or 0x19. The alpha byte
    // 0x96 stays the same through the whole pulse.
    for (const auto& r : rings) EXPECT_EQ(ReadoutRingColour(r.phase), r.pen) << "phase " << r.phase;
}

// Very large and very small values are scaled to one digit before the point, and the power of ten
// goes into the exponent. The rows fix where this starts: 0.01 and 9999.5 stay plain with exponent
// +000, while -0.001 becomes -1.00000 with -003. Zero has no power of ten and must come out plain.
// The exponent keeps its sign and three digits in both forms.
TEST(ValueReadouts, StreamValuesSplitIntoMantissaAndAThreeDigitExponent) {
    const struct {
        double value;
        const char* mantissa;
        const char* exponent;
    } cases[] = {
        {12345.678, "1.23457", "+004"}, {0.5, "0.50000", "+000"},   {-0.001, "-1.00000", "-003"},
        {0, "0.00000", "+000"},         {9999.5, "9999.50000", "+000"}, {1e-300, "1.00000", "-300"},
        {0.01, "0.01000", "+000"},
    };
    for (const auto& k : cases) {
        CString mantissa, exponent;
        FormatStreamValue(k.value, mantissa, exponent);
        EXPECT_EQ(std::string(mantissa.GetString()), k.mantissa) << k.value;
        EXPECT_EQ(std::string(exponent.GetString()), k.exponent) << k.value;
    }
}

// A NaN bound becomes the limit of its own side, -1e30 for lo and 1e30 for hi, and larger
// magnitudes are clamped to those limits. So 1e40..1e41 collapses to 1e30 at both ends. Reversed
// bounds are not swapped but meet at their middle: 5 and 2 both become (5 + 2) / 2 = 3.5.
TEST(ValueReadouts, ThePlotRangeIsMadeFiniteWithLoNotAboveHi) {
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    const struct {
        double lo, hi, wantLo, wantHi;
    } cases[] = {
        {-1, 1, -1, 1},         {nan, 1, -1e30, 1},       {0, inf, 0, 1e30},       {-inf, -5, -1e30, -5},
        {nan, nan, -1e30, 1e30}, {1e40, 1e41, 1e30, 1e30}, {5, 2, 3.5, 3.5},        {2, 2, 2, 2},
    };
    for (const auto& k : cases) {
        double lo = k.lo, hi = k.hi;
        MakeFinitePlotRange(lo, hi);
        EXPECT_DOUBLE_EQ(lo, k.wantLo) << k.lo << " " << k.hi;
        EXPECT_DOUBLE_EQ(hi, k.wantHi) << k.lo << " " << k.hi;
        // Checked apart from the wanted values, since plotting relies on this order for every row,
        // the collapsed ranges included.
        EXPECT_LE(lo, hi);
    }
}

TEST(ValueReadouts, AColourShowsEachChannelInDecimalAndHex) {
    ColourReadoutRow rows[4];
    // The colour is packed as ARGB, so 0x80 is the alpha, 128 in decimal. Rows come in the order
    // A, R, G, B, and the hex text is padded to two digits even for zero.
    MakeColourReadoutRows(0x80ff0000, rows);
    const char* const want[4][3] = {{"A:", "128", "(0x80)"}, {"R:", "255", "(0xFF)"}, {"G:", "0", "(0x00)"}, {"B:", "0", "(0x00)"}};
    for (int row = 0; row < 4; ++row) {
        EXPECT_EQ(std::string(rows[row].label.GetString()), want[row][0]);
        EXPECT_EQ(std::string(rows[row].decimal.GetString()), want[row][1]);
        EXPECT_EQ(std::string(rows[row].hex.GetString()), want[row][2]);
    }
}

// The level runs downwards, 0 at the top for hi and 1 at the bottom for lo: 0 in -1..1 gives (1 -
// 0) / 2 = 0.5. Samples outside the range are held at the nearer edge, and NaN goes to the bottom.
// Equal bounds would divide by zero, so they have the fixed answer 0.5.
TEST(ValueReadouts, SamplesLieInThePlotByTheRangeAndEqualBoundsDrawTheCentreLine) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        double sample, lo, hi;
        float level;
    } cases[] = {{1, -1, 1, 0}, {-1, -1, 1, 1}, {0, -1, 1, 0.5f}, {5, -1, 1, 0}, {-5, -1, 1, 1}, {0.25, 0.25, 0.25, 0.5f}, {nan, 0, 1, 1}};
    for (const auto& k : cases) EXPECT_FLOAT_EQ(PlotLevel(k.sample, k.lo, k.hi), k.level) << k.sample << " in " << k.lo << ".." << k.hi;
}

// At zoom 8 the limit is 15 * 8 = 120 by 7 * 8 = 56 pixels. For 1600x800 the height binds, 56 /
// 800 = 0.07, which gives 112x56. A picture that already fits keeps its size at zoom 8 and grows
// with the zoom only, so 1x1 at zoom 16 is 2x2. A zero side gives an empty size instead of a
// division by zero.
TEST(ValueReadouts, BitmapsFitFifteenBySevenUnitsAndAreNeverEnlarged) {
    const struct {
        int w, h;
        float z, wantW, wantH;
    } cases[] = {{1600, 800, 8, 112, 56}, {32, 32, 8, 32, 32}, {100, 1000, 8, 5.6f, 56}, {1, 1, 16, 2, 2}, {0, 5, 8, 0, 0}};
    for (const auto& k : cases) {
        const Gdiplus::SizeF s = FitReadoutPicture(k.w, k.h, k.z);
        EXPECT_NEAR(s.Width, k.wantW, 1e-3f) << k.w << "x" << k.h;
        EXPECT_NEAR(s.Height, k.wantH, 1e-3f) << k.w << "x" << k.h;
    }
}

// Drives a real editing window with mouse messages, sets the hover's phase by hand instead of
// waiting, and compares pictures of the window within the readout's area.
class ValueReadoutWindowTest : public EditingWindowRig {
protected:
    // The window's picture, as its paint composes it.
    std::unique_ptr<Gdiplus::Bitmap> Picture() {
        auto picture = std::make_unique<Gdiplus::Bitmap>(400, 300, Gdiplus::PixelFormat32bppPARGB);
        Gdiplus::Graphics g(picture.get());
        window.PaintTo(&g);
        return picture;
    }
    // Counts unequal pixels inside the area, cut to the 400 by 300 picture, so a readout that
    // reaches past the edge does not read outside the bitmaps. Both pictures must have that size.
    static int DifferingPixels(const Gdiplus::Bitmap& a, const Gdiplus::Bitmap& b, const Gdiplus::RectF& area) {
        int differing = 0;
        for (int y = std::max(0, int(area.Y)); y < std::min(300, int(area.GetBottom())); ++y)
            for (int x = std::max(0, int(area.X)); x < std::min(400, int(area.GetRight())); ++x) {
                Gdiplus::Color p, q;
                a.GetPixel(x, y, &p);
                b.GetPixel(x, y, &q);
                differing += p.GetValue() != q.GetValue();
            }
        return differing;
    }
    // Connectors are numbered with the inputs first, so the first output's number equals the input
    // count. The point is moved 0.4 units to the left, and OnInput moves its own to the right, to
    // land on the connector instead of on its boundary.
    POINT OnOutput(CInst* c) {
        const Gdiplus::PointF p = InstHandle(c).GetConnectorPoint(int(c->GetInputCount()), kZoom);
        return POINT{LONG(p.X - 0.4f * kZoom), LONG(p.Y)};
    }
    POINT OnInput(CInst* c) {
        const Gdiplus::PointF p = InstHandle(c).GetConnectorPoint(0, kZoom);
        return POINT{LONG(p.X + 0.4f * kZoom), LONG(p.Y)};
    }
};

TEST_F(ValueReadoutWindowTest, AHoveredOutputShowsItsReadoutToTheRightAfterTheDelay) {
    EditableComponent* c = Add(12, 12);
    c->SetOutputType(0, ct::kFloat);
    Send(WM_MOUSEMOVE, OnOutput(c));
    ASSERT_NE(window.GetReadouts().GetHoveredConnector(), nullptr);
    const Gdiplus::RectF area = window.GetReadouts().GetConnectorReadoutArea();
    const Gdiplus::RectF connector = window.GetReadouts().GetHoveredConnectorRect();
    EXPECT_GT(area.X, connector.GetRight()) << "an output's readout lies to its right";
    // The box is 20 by 12 units, starts 4 units right of the connector's position and is centred
    // on it vertically, from -6 to +6.
    const Gdiplus::PointF position = window.GetReadouts().GetHoveredConnector()->GetPosition();
    EXPECT_FLOAT_EQ(area.X, (position.X + 4) * kZoom);
    EXPECT_FLOAT_EQ(area.Y, (position.Y - 6) * kZoom);
    EXPECT_FLOAT_EQ(area.Width, 20 * kZoom);
    EXPECT_FLOAT_EQ(area.Height, 12 * kZoom);
    // The repaint area must hold both the connector and the box with a unit to spare around them,
    // or a fading readout would leave traces. The one pixel of slack allows for rounding to whole
    // pixels.
    const Gdiplus::Rect repaint = window.GetReadouts().GetConnectorReadoutRepaintRect();
    EXPECT_LE(float(repaint.X), connector.X - kZoom + 1);
    EXPECT_GE(float(repaint.GetRight()), area.GetRight() + kZoom - 1);

    // Phases 0.1 and 0.29 both lie before the fade starts at 0.3, so the box's area must be
    // identical. Only that area is compared, because the ring around the connector changes its
    // grey with the phase.
    window.GetReadouts().SetConnectorHover(true, 0.1f);
    const auto early = Picture();
    window.GetReadouts().SetConnectorHover(true, 0.29f);
    const auto justBefore = Picture();
    EXPECT_EQ(DifferingPixels(*early, *justBefore, area), 0) << "nothing before 300 ms";
    window.GetReadouts().SetConnectorHover(true, 1.1f);
    const auto shown = Picture();
    EXPECT_GT(DifferingPixels(*early, *shown, area), 50) << "the box is there";

    Send(WM_MOUSEMOVE, OnInput(c));
    ASSERT_NE(window.GetReadouts().GetHoveredConnector(), nullptr);
    EXPECT_LT(window.GetReadouts().GetConnectorReadoutArea().GetRight(), window.GetReadouts().GetHoveredConnectorRect().X) << "an input's lies to its left";
    // The mirror of the output's place: 24 units to the left less the width of 20 leaves the same
    // gap of 4.
    EXPECT_FLOAT_EQ(window.GetReadouts().GetConnectorReadoutArea().X, (window.GetReadouts().GetHoveredConnector()->GetPosition().X - 24) * kZoom);
}

// A linked Colour or Bitmap input shows what its link brings, pulled through the input.
TEST_F(ValueReadoutWindowTest, ALinkedColourOrBitmapInputShowsTheValuePulledThroughIt) {
    EditableComponent* source = Add(5, 5);
    EditableComponent* target = Add(40, 25);
    const Gdiplus::ARGB red = 0xffff0000, green = 0xff00ff00;
    Gdiplus::Bitmap picture(12, 12, Gdiplus::PixelFormat32bppARGB);
    {
        Gdiplus::Graphics g(&picture);
        g.Clear(Gdiplus::Color(0xff0000ff));
    }
    // Both ends take the new type before they are linked, so one pair of components serves both
    // rounds.
    for (ConnectorTypeId type : {ct::kColour, ct::kBitmap}) {
        SCOPED_TRACE(type);
        source->SetOutputType(0, type);
        target->SetInputType(0, type);
        ConnectComponents(Root(), source->Out(0), target->In(0));
        Send(WM_MOUSEMOVE, OnInput(target));
        ASSERT_EQ(window.GetReadouts().GetHoveredConnector(), &target->In(0));
        window.GetReadouts().SetConnectorHover(true, 1.1f);
        const Gdiplus::RectF area = window.GetReadouts().GetConnectorReadoutArea();
        // Both values are set whatever the type is, and the hovered type decides which one shows.
        // In the Bitmap round the first picture has no bitmap to show.
        source->colourValue = &red;
        source->bitmapValue = nullptr;
        const auto first = Picture();
        source->colourValue = &green;
        source->bitmapValue = &picture;
        // No mouse move comes between the two pictures and the phase stays at 1.1, so the
        // difference shows that the value is fetched again at each paint.
        EXPECT_GT(DifferingPixels(*first, *Picture(), area), 10);
        // Moves off the input, so that the next round's move starts a new hover with the new type.
        Send(WM_MOUSEMOVE, POINT{395, 295});
    }
}

TEST_F(ValueReadoutWindowTest, DeletingTheHoveredComponentEndsTheHover) {
    EditableComponent* c = Add(12, 12);
    c->SetOutputType(0, ct::kFloat);
    Send(WM_MOUSEMOVE, OnOutput(c));
    ASSERT_NE(window.GetReadouts().GetHoveredConnector(), nullptr);
    window.GetReadouts().SetConnectorHover(true, 1.0f);
    // Takes the component out and destroys it at once, while the window still has its output as
    // the hovered connector. From here on c must not be used.
    Root().GetContents().RemoveComponent(c).reset();
    // The hover is ended by the time a paint is done, so the checks come after one.
    Picture();
    EXPECT_EQ(window.GetReadouts().GetHoveredConnector(), nullptr);
    EXPECT_TRUE(window.GetReadouts().GetConnectorReadoutRepaintRect().IsEmptyArea());
}

TEST_F(ValueReadoutWindowTest, ShiftOrCtrlOverABentLinkShowNoReadout) {
    EditableComponent* source = Add(5, 5);
    EditableComponent* target = Add(40, 25);
    source->SetOutputType(0, ct::kFloat);
    CLink* link = ConnectComponents(Root(), source->Out(0), target->In(0));
    const Gdiplus::PointF a = InstHandle(source).GetConnectorPoint(int(source->GetInputCount()), kZoom);
    const Gdiplus::PointF b = InstHandle(target).GetConnectorPoint(0, kZoom);
    // Bend points are stored in whole units, so the pixel positions are divided by the zoom. The
    // bend sits halfway across at the source's height.
    link->MakePoints().Add(std::int16_t((a.X + b.X) / 2 / kZoom), std::int16_t(a.Y / kZoom));
    const std::vector<Gdiplus::PointF> bends = LinkHandle(link).GetBendPoints(kZoom);
    ASSERT_EQ(bends.size(), 1u);
    Send(WM_MOUSEMOVE, POINT{LONG(bends[0].X), LONG(bends[0].Y)});
    ASSERT_FALSE(window.GetReadouts().GetHoveredLink().IsNull());
    const Gdiplus::RectF area = window.GetReadouts().GetLinkReadoutArea();

    // Phases 0.1 and 1.9 are equally far from 1, so |1 - q| is 0.9 for both and the pulse has the
    // same grey. What differs between the two pictures is then the readout alone.
    window.GetReadouts().SetLinkHover(true, 0.1f);
    const auto before = Picture();
    window.GetReadouts().SetLinkHover(true, 1.9f);
    EXPECT_GT(DifferingPixels(*before, *Picture(), area), 50) << "plain hover: the readout";
    for (int key : {VK_SHIFT, VK_CONTROL}) {
        Hold(key, true);
        window.GetReadouts().SetLinkHover(true, 0.1f);
        const auto early = Picture();
        window.GetReadouts().SetLinkHover(true, 1.9f);
        EXPECT_EQ(DifferingPixels(*early, *Picture(), area), 0) << "key " << key;
        // Released before the next round, so that each key is tested by itself.
        Hold(key, false);
    }
}

}  // namespace
