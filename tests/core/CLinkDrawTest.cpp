#include "core/CLink.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

#include "core/CPreferences.h"
#include "core/CSynth.h"
#include "core/LinkDrawing.h"
#include "support/ScriptedComponent.h"
#include "support/ScopedRunMode.h"
#include "tests/platform/gdiplus/Canvas.h"

using Gdiplus::ARGB;
using Gdiplus::PointF;
using gdiplus_test::Canvas;

namespace {

constexpr ConnectorTypeId kFloat = 2;
constexpr ARGB kFloatWire = 0x8000c000;
constexpr ARGB kRed = 0x80FF0000;
constexpr ARGB kPreview = 0x64000000;
constexpr ARGB kTick = 0x80000000;
constexpr float kZoom = 10;

// A component whose single input and output sit at chosen grid points.
class PinnedComponent : public ScriptedComponent {
public:
    PinnedComponent(CSynth* synth, CInstCustom* parent, PointF in, PointF out) : ScriptedComponent(synth, parent) {
        m_inputs.push_back(std::make_unique<CConnectorIn>(this, 0, std::int16_t(in.X), std::int16_t(in.Y)));
        m_outputs.push_back(std::make_unique<CConnectorOut>(this, 0, std::int16_t(out.X), std::int16_t(out.Y)));
        m_inputs[0]->SetType(kFloat);
        m_outputs[0]->SetType(kFloat);
    }
};

class LinkDraw : public ::testing::Test {
protected:
    ~LinkDraw() override { GetPreferences().m_linkCurvature = m_curvature; }

    // A component at the origin with its output at the grid point.
    PinnedComponent& Source(PointF out) { return Keep(PointF(0, 0), out); }
    PinnedComponent& Target(PointF in) { return Keep(in, PointF(0, 0)); }
    PinnedComponent& Keep(PointF in, PointF out) {
        components.push_back(std::make_unique<PinnedComponent>(&synth, &module, in, out));
        return *components.back();
    }
    CLink& Connect(PinnedComponent& from, PinnedComponent& to) {
        return *ConnectComponents(module, from.Out(0), to.In(0));
    }

    qm::test::ScopedRunMode editor{0};
    float m_curvature = GetPreferences().m_linkCurvature;
    CSynth synth;
    TestModule module{&synth};
    std::vector<std::unique_ptr<PinnedComponent>> components;
};

// Lengths of the painted and the empty runs along row y from x0 to x1.
struct Runs {
    std::vector<int> painted, gaps;
};
Runs RunsAlong(Canvas& canvas, int y, int x0, int x1) {
    Runs runs;
    int length = 0;
    bool painted = canvas.Alpha(x0, y) != 0;
    for (int x = x0; x <= x1; ++x) {
        const bool p = canvas.Alpha(x, y) != 0;
        if (p != painted) {
            (painted ? runs.painted : runs.gaps).push_back(length);
            painted = p;
            length = 0;
        }
        ++length;
    }
    return runs;
}

// The bitmap keeps premultiplied pixels, so a half-transparent colour reads back within a step.
bool Near(ARGB a, ARGB b) {
    for (int shift = 0; shift < 32; shift += 8)
        if (std::abs(int((a >> shift) & 0xff) - int((b >> shift) & 0xff)) > 2) return false;
    return true;
}
bool PaintedAlongRow(Canvas& canvas, int y, int x0, int x1, ARGB colour) {
    for (int x = x0; x <= x1; ++x)
        if (Near(canvas.At(x, y), colour)) return true;
    return false;
}
bool PaintedAlongColumn(Canvas& canvas, int x, int y0, int y1, ARGB colour) {
    for (int y = y0; y <= y1; ++y)
        if (Near(canvas.At(x, y), colour)) return true;
    return false;
}

TEST_F(LinkDraw, ColourAndDashFollowPreviewAndLimitFlags) {
    // The wire runs along row 50 from x 20 to x 220, pen 3 pixels wide (2.5 in preview): a dash is
    // 3 widths long, a dot 1, the gaps 1.
    struct Case {
        const char* name;
        bool preview;
        bool push, pull;
        ARGB colour;
        int longestPainted, shortestPainted;  // 0: a solid wire
    };
    const Case cases[] = {
        {"plain", false, false, false, kFloatWire, 0, 0},
        {"push limit", false, true, false, kRed, 9, 9},
        {"pull limit", false, false, true, kRed, 3, 3},
        {"both limits", false, true, true, kRed, 9, 3},
        {"preview", true, false, false, kPreview, 7, 7},
        {"preview of a flagged link", true, true, true, kPreview, 7, 7},
    };
    PinnedComponent& a = Source(PointF(2, 5));
    PinnedComponent& b = Target(PointF(22, 5));
    CLink& link = Connect(a, b);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        link.SetLimitFlag(c.push, false);
        link.SetLimitFlag(c.pull, true);
        Canvas canvas(240, 100);
        link.Draw(&canvas.graphics, kZoom, c.preview, nullptr, 0);
        // Past the clear circle round the source and short of the arrow.
        const Runs runs = RunsAlong(canvas, 50, 34, 190);
        if (c.longestPainted == 0) {
            EXPECT_TRUE(runs.gaps.empty());
        } else {
            // The first run may be cut by the clear circle.
            ASSERT_GE(runs.painted.size(), 3u);
            const auto whole = runs.painted.begin() + 1;
            EXPECT_NEAR(*std::max_element(whole, runs.painted.end()), c.longestPainted, 1);
            EXPECT_NEAR(*std::min_element(whole, runs.painted.end()), c.shortestPainted, 1);
        }
        EXPECT_TRUE(PaintedAlongRow(canvas, 50, 34, 190, c.colour)) << std::hex << canvas.At(40, 50);
    }
}

TEST_F(LinkDraw, WireStopsShortOfTheSourceAndEndsInAnArrowBeforeTheTarget) {
    // Source at pixel (20, 50), target at (120, 50); (u, v) = (8.5, 0).
    PinnedComponent& a = Source(PointF(2, 5));
    PinnedComponent& b = Target(PointF(12, 5));
    CLink& link = Connect(a, b);
    Canvas canvas(140, 100);
    link.Draw(&canvas.graphics, kZoom, false, nullptr, 0);

    // Nothing within 1.2 z of the source, the wire just beyond.
    for (int x = 8; x <= 31; ++x) EXPECT_EQ(canvas.At(x, 50), 0u) << x;
    EXPECT_PRED2(Near, canvas.At(34, 50), kFloatWire);
    // The wire is 3 pixels wide; the arrow head (T - 2.2 z to T - 1.2 z) much wider at its base.
    EXPECT_EQ(canvas.At(60, 52), 0u);
    EXPECT_PRED2(Near, canvas.At(60, 51), kFloatWire);
    EXPECT_PRED2(Near, canvas.At(100, 54), kFloatWire);
    EXPECT_PRED2(Near, canvas.At(106, 50), kFloatWire);
    // Its tip is 1.19 z before the target; the rest up to the connector stays empty.
    for (int x = 110; x <= 130; ++x) EXPECT_EQ(canvas.At(x, 50), 0u) << x;
}

TEST_F(LinkDraw, CallersClipHoldsWhileDrawingAndComesBackWhole) {
    PinnedComponent& a = Source(PointF(2, 5));
    PinnedComponent& b = Target(PointF(12, 5));
    CLink& link = Connect(a, b);
    Canvas canvas(140, 100);
    canvas.graphics.SetClip(Gdiplus::RectF(0, 0, 70, 100));
    link.Draw(&canvas.graphics, kZoom, false, nullptr, 0);
    EXPECT_PRED2(Near, canvas.At(60, 50), kFloatWire);
    EXPECT_EQ(canvas.At(80, 50), 0u);
    // Afterwards the clear circles are gone from the clip, and the caller's rectangle is still there.
    Gdiplus::SolidBrush black{Gdiplus::Color(0xff000000)};
    canvas.graphics.FillRectangle(&black, 0, 0, 140, 100);
    EXPECT_EQ(canvas.At(22, 50), 0xff000000u);
    EXPECT_EQ(canvas.At(80, 50), 0u);
}

TEST_F(LinkDraw, NothingWithoutTargetOrWhenTheEndsMeet) {
    PinnedComponent& a = Source(PointF(5, 5));
    PinnedComponent& b = Target(PointF(5, 5));
    CLink& meeting = Connect(a, b);
    CLink loose(&module);
    loose.SetSource(&a.Out(0));
    Canvas canvas(100, 100);
    meeting.Draw(&canvas.graphics, kZoom, false, nullptr, 0);
    loose.Draw(&canvas.graphics, kZoom, false, nullptr, 0);
    meeting.Draw(&canvas.graphics, 0, false, nullptr, 0);
    for (int y = 0; y < 100; y += 2)
        for (int x = 0; x < 100; x += 2) ASSERT_EQ(canvas.At(x, y), 0u) << x << "," << y;
    loose.SetSource(nullptr);
}

TEST_F(LinkDraw, PreviewRunsToTheDragPointWhenItIsInsideTheView) {
    PinnedComponent& a = Source(PointF(2, 5));
    PinnedComponent& b = Target(PointF(12, 5));
    CLink& link = Connect(a, b);
    struct Case {
        PointF drag;
        bool toDrag;
    };
    for (const Case& c : {Case{PointF(20, 150), true}, Case{PointF(0, 150), false}, Case{PointF(20, 0), false}}) {
        Canvas canvas(140, 200);
        const PointF drag = c.drag;
        link.Draw(&canvas.graphics, kZoom, true, &drag, 0);
        // Down the column x 20 toward the drag point, or along row 50 to the target.
        EXPECT_EQ(PaintedAlongColumn(canvas, 20, 70, 90, kPreview), c.toDrag);
        EXPECT_EQ(PaintedAlongRow(canvas, 50, 50, 70, kPreview), !c.toDrag);
    }
    // Outside preview the drag point is ignored.
    Canvas canvas(140, 200);
    const PointF drag(20, 150);
    link.Draw(&canvas.graphics, kZoom, false, &drag, 0);
    EXPECT_EQ(canvas.At(20, 80), 0u);
    EXPECT_PRED2(Near, canvas.At(60, 50), kFloatWire);
}

TEST_F(LinkDraw, OrderTicksMarkEveryLinkAfterTheFirstAtAConnector) {
    // One output (pixel (20, 50)) feeding two inputs, one to the right and one below.
    PinnedComponent& a = Source(PointF(2, 5));
    PinnedComponent& right = Target(PointF(12, 5));
    PinnedComponent& below = Target(PointF(2, 15));
    CLink& first = Connect(a, right);
    CLink& second = Connect(a, below);
    // Ticks are 0.5 z wide, so they show beside the 3-pixel wire: from r = 1 + 1.2 z to r - 1 + z / 3.
    Canvas canvas(140, 200);
    first.Draw(&canvas.graphics, kZoom, false, nullptr, 0);
    EXPECT_EQ(canvas.At(34, 52), 0u);
    second.Draw(&canvas.graphics, kZoom, false, nullptr, 0);
    EXPECT_PRED2(Near, canvas.At(22, 64), kTick);
    EXPECT_PRED2(Near, canvas.At(18, 64), kTick);
    EXPECT_EQ(canvas.At(22, 70), 0u);
    EXPECT_EQ(canvas.At(34, 52), 0u);

    // Two outputs into one input (pixel (120, 50)): the second link's tick stands behind its arrow,
    // from 1 + 2.2 z before the target.
    PinnedComponent& other = Source(PointF(12, 15));
    CLink& third = Connect(other, right);
    Canvas target(140, 200);
    third.Draw(&target.graphics, kZoom, false, nullptr, 0);
    EXPECT_PRED2(Near, target.At(122, 74), kTick);
    EXPECT_EQ(target.At(122, 80), 0u);
    Canvas firstAtTarget(140, 200);
    first.Draw(&firstAtTarget.graphics, kZoom, false, nullptr, 0);
    EXPECT_EQ(firstAtTarget.At(96, 52), 0u);
}

TEST_F(LinkDraw, BendPointsShapeTheWireAndTurnTheArrow) {
    // From (20, 20) down to the bend (20, 120) and across to the target (120, 120), straight.
    PinnedComponent& a = Source(PointF(2, 2));
    PinnedComponent& b = Target(PointF(12, 12));
    CLink& link = Connect(a, b);
    link.MakePoints().Add(2, 12);
    link.SetStraight(true);
    Canvas canvas(140, 140);
    link.Draw(&canvas.graphics, kZoom, false, nullptr, 0);
    EXPECT_PRED2(Near, canvas.At(20, 70), kFloatWire);
    EXPECT_PRED2(Near, canvas.At(70, 120), kFloatWire);
    EXPECT_EQ(canvas.At(70, 70), 0u);
    // The arrow comes along the last leg: its head is wide across row 120, not the diagonal.
    EXPECT_PRED2(Near, canvas.At(100, 124), kFloatWire);
    EXPECT_EQ(canvas.At(95, 95), 0u);

    // Curved with the preference's tension, the wire swings out to the left before the bend.
    GetPreferences().m_linkCurvature = 0.5f;
    link.SetStraight(false);
    Canvas curved(140, 140);
    link.Draw(&curved.graphics, kZoom, false, nullptr, 0);
    EXPECT_EQ(curved.At(20, 90), 0u);
    EXPECT_TRUE(PaintedAlongRow(curved, 90, 8, 18, kFloatWire));
}

TEST(LinkDirections, LeaveTowardTheFirstLegAndComeAlongTheLast) {
    LinkPicture line;
    line.zoom = 10;
    line.source = PointF(20, 20);
    line.target = PointF(120, 120);
    LinkDirections d = FindLinkDirections(line);
    EXPECT_TRUE(d.leave.Equals(line.target));
    EXPECT_TRUE(d.arrowFrom.Equals(line.source));

    LinkPicture bent = line;
    bent.bends = {PointF(2, 12)};
    bent.tension = 0;
    d = FindLinkDirections(bent);
    // Both on the legs: straight down from the source, straight across into the target and at
    // least 2 z short of it.
    EXPECT_NEAR(d.leave.X, 20, 0.01);
    EXPECT_GT(d.leave.Y, 20);
    EXPECT_NEAR(d.arrowFrom.Y, 120, 0.01);
    EXPECT_LE(d.arrowFrom.X, 100.01);
}

}  // namespace
