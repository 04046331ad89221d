// The link handle: ends and neutral answers, the curve against an independent evaluation of the
// cardinal spline, hit tests, the nearest point, bend-point edits and the grouping of link sets.
#include "editor/LinkHandle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "core/CLink.h"
#include "core/CPreferences.h"
#include "core/CSynth.h"
#include "modules/CInstCustom.h"
#include "support/ScriptedComponent.h"
#include "window/KeyState.h"

namespace {

using Gdiplus::PointF;
using Gdiplus::RectF;

// The numeric type shared by all connectors here, so that links between them match.
constexpr ConnectorTypeId kFloat = 2;
// The handle's hit tests and edits take pixels, while components and stored bend points are in
// grid units: grid (10, 5) is pixel (80, 40).
constexpr float kZoom = 8;

// Two components in an engine's root, one output and one input each, placed so that the output
// sits at `from` and the input at `to` (grid units).
struct LinkRig {
    // The connectors must exist before they can be linked. The engine's root owns both components,
    // so the raw pointers are good for the life of the rig.
    LinkRig(PointF from, PointF to) {
        // The curvature is a shared preference that sets the tension of curved links. Each rig
        // sets it again, so the expected curves do not depend on an earlier test.
        GetPreferences().m_linkCurvature = 0.5f;
        CInstCustom* root = synth.GetRootModule();
        source = Add(*root, from);
        source->AddOutput(kFloat);
        target = Add(*root, to);
        target->AddInput(kFloat);
        link = ConnectComponents(*root, source->Out(0), target->In(0));
    }
    ScriptedComponent* Add(CInstCustom& root, PointF at) {
        auto* component =
            static_cast<ScriptedComponent*>(root.GetContents().AddComponent(std::make_unique<ScriptedComponent>(&synth, &root)));
        component->MoveBy(static_cast<std::int16_t>(at.X), static_cast<std::int16_t>(at.Y));
        return component;
    }
    LinkHandle Handle() const { return LinkHandle(link); }
    // Writes grid units straight into the link, past the handle's rounding and limits. Clearing
    // first makes a second call replace the points instead of adding to them.
    void Bends(const std::vector<PointF>& points) {
        CLinkPoints& bends = link->MakePoints();
        bends.Clear();
        for (const PointF& p : points) bends.Add(static_cast<std::int16_t>(p.X), static_cast<std::int16_t>(p.Y));
    }
    // Gives the points in grid units, as stored, so edits made in pixels can be checked for
    // rounding.
    std::vector<PointF> StoredBends() const {
        std::vector<PointF> points;
        Handle().AppendBendPoints(points);
        return points;
    }

    CSynth synth;
    ScriptedComponent* source = nullptr;
    ScriptedComponent* target = nullptr;
    CLink* link = nullptr;
};

// Points of the cardinal spline through `points` with the tension, evaluated as Hermite pieces
// whose tangents are tension times the chord between the neighbours (ends clamped), at zoom z.
std::vector<PointF> SplineSamples(const std::vector<PointF>& points, float tension, float z, int perSegment) {
    const int n = static_cast<int>(points.size());
    // Clamping the index repeats the end points, so the first and last tangents use a one-sided
    // chord. It needs at least one point, which the loop below ensures by not running for fewer
    // than two.
    const auto at = [&](int i) { return points[static_cast<std::size_t>(std::clamp(i, 0, n - 1))]; };
    std::vector<PointF> samples;
    for (int k = 0; k + 1 < n; ++k) {
        const PointF p0 = at(k), p1 = at(k + 1);
        const PointF m0((at(k + 1).X - at(k - 1).X) * tension, (at(k + 1).Y - at(k - 1).Y) * tension);
        const PointF m1((at(k + 2).X - at(k).X) * tension, (at(k + 2).Y - at(k).Y) * tension);
        // Both ends of a piece are sampled, so inner points occur twice. That does no harm to a
        // search for extremes or nearest points.
        for (int j = 0; j <= perSegment; ++j) {
            const double t = double(j) / perSegment, t2 = t * t, t3 = t2 * t;
            const double h00 = 2 * t3 - 3 * t2 + 1, h10 = t3 - 2 * t2 + t, h01 = -2 * t3 + 3 * t2, h11 = t3 - t2;
            samples.emplace_back(float((h00 * p0.X + h10 * m0.X + h01 * p1.X + h11 * m1.X) * z),
                                 float((h00 * p0.Y + h10 * m0.Y + h01 * p1.Y + h11 * m1.Y) * z));
        }
    }
    return samples;
}

void ExpectRect(const RectF& actual, const RectF& expected, float tolerance, const char* what) {
    EXPECT_NEAR(actual.X, expected.X, tolerance) << what;
    EXPECT_NEAR(actual.Y, expected.Y, tolerance) << what;
    EXPECT_NEAR(actual.Width, expected.Width, tolerance) << what;
    EXPECT_NEAR(actual.Height, expected.Height, tolerance) << what;
}

// A link with only one end counts as null just like an empty handle. Queries then return fixed
// answers and edits do nothing, so a caller may use a handle without testing it first.
TEST(LinkHandle, ANullHandleOrALinkWithAMissingEndAnswersNeutralValues) {
    LinkRig rig({10, 5}, {2, 9});
    // This link is made by hand with a source and no target, and the test has to destroy it itself
    // at the end.
    auto* halfLink = new CLink(rig.synth.GetRootModule());
    halfLink->SetSource(&rig.source->Out(0));
    const LinkHandle cases[] = {LinkHandle(), LinkHandle(halfLink)};
    for (const LinkHandle& handle : cases) {
        // The edits need a handle that is not const. The copy refers to the same link, so a change
        // would show on halfLink below.
        LinkHandle edited = handle;
        EXPECT_TRUE(handle.IsNull());
        EXPECT_TRUE(handle.GetSourceInst().IsEmpty());
        EXPECT_TRUE(handle.GetTargetInst().IsEmpty());
        EXPECT_EQ(handle.GetSourceConnectorNumber(), 0);
        EXPECT_EQ(handle.GetSourceConnectorType(), 0);
        // -1 says there is no place in a link list, since 0 would be a real first place. The
        // connector numbers above and below use 0.
        EXPECT_EQ(handle.GetSourceLinkPosition(), -1);
        EXPECT_EQ(handle.GetTargetLinkPosition(), -1);
        EXPECT_EQ(handle.GetTargetConnectorIndex(), 0);
        EXPECT_EQ(handle.GetSourcePosition().X, 0);
        EXPECT_EQ(handle.GetDrawColor(kZoom), 0x80000000u);
        EXPECT_EQ(handle.GetTension(), 0.5f);
        EXPECT_FALSE(handle.HasBendPoints());
        EXPECT_FALSE(handle.HitTest({16, 40}, kZoom));
        EXPECT_EQ(handle.HitTestSegment({16, 40}, kZoom), -1);
        EXPECT_EQ(edited.InsertBendPoint({80, 40}, kZoom), -1);
        edited.SetBendPoints({{8, 8}}, kZoom);
        edited.ToggleStraight();
        // Started at (5, 5) to show that both results are written even when there is no curve.
        PointF nearest(5, 5), normal(5, 5);
        // The distance is larger than any real one, so a search for the closest link passes over
        // this handle. The normal is still a unit vector, (0, 1), and not zero.
        EXPECT_EQ(handle.FindNearestPoint({3, 4}, kZoom, nearest, normal), 1e38f);
        EXPECT_EQ(nearest.X, 0);
        EXPECT_EQ(nearest.Y, 0);
        EXPECT_EQ(normal.X, 0);
        EXPECT_EQ(normal.Y, 1);
    }
    EXPECT_EQ(halfLink->GetPoints(), nullptr) << "no edit reached the half-made link";
    EXPECT_FALSE(halfLink->IsStraight());
    halfLink->Destroy();
}

TEST(LinkHandle, TheEndsAreReadFromTheConnectors) {
    LinkRig rig({10, 5}, {2, 9});
    // Added after the link was made: the output's number moves from 0 to 1, which shows that the
    // handle works it out from the component when asked.
    rig.source->AddInput(kFloat);
    const LinkHandle link = rig.Handle();
    EXPECT_EQ(link.GetSourceInst().Get(), rig.source);
    EXPECT_EQ(link.GetTargetInst().Get(), rig.target);
    EXPECT_EQ(link.GetSourceConnectorNumber(), 1) << "one input before the output";
    EXPECT_EQ(link.GetSourceConnectorType(), kFloat);
    EXPECT_EQ(link.GetSourceLinkPosition(), 0);
    EXPECT_EQ(link.GetTargetLinkPosition(), 0);
    EXPECT_EQ(link.GetSourcePosition().X, 10);
    EXPECT_EQ(link.GetTargetPosition().Y, 9);
    rig.link->SetStraight(true);
    // A straight link has tension 0, whatever the curvature preference is.
    EXPECT_EQ(link.GetTension(), 0);
    EXPECT_TRUE(link.IsStraight());
}

TEST(LinkHandle, BoundsWithoutBendPointsSpanTheEnds) {
    // The source is at pixel (80, 40) and the target at (16, 72), to the upper right of it. The
    // bounds must still have a positive width, 80 - 16 = 64, and height, 72 - 40 = 32.
    LinkRig rig({10, 5}, {2, 9});
    ExpectRect(rig.Handle().GetBounds(kZoom), RectF(16, 40, 64, 32), 0, "reversed ends");
    // Creating and dropping the list in turn must leave the link as if it had never had one.
    rig.link->MakePoints();
    rig.link->DropPoints();
    EXPECT_FALSE(rig.Handle().HasBendPoints());
}

// The bounds of a curved link hold every point of the independently evaluated spline and reach
// its extremes; the curve passes within the flattening tolerance of each of those points.
TEST(LinkHandle, TheCurveIsTheCardinalSplineThroughEndsAndBends) {
    struct Case {
        std::vector<PointF> bends;
        bool straight;
    };
    const Case cases[] = {
        {{{20, 30}}, false},
        {{{20, 30}, {40, 2}, {4, 20}}, false},
        {{{20, 30}, {40, 2}}, true},
    };
    for (const Case& c : cases) {
        LinkRig rig({10, 5}, {30, 9});
        rig.Bends(c.bends);
        rig.link->SetStraight(c.straight);
        std::vector<PointF> path;
        rig.Handle().GetPathPoints(path);
        // The path is the source, the bend points in order, then the target, in grid units.
        ASSERT_EQ(path.size(), c.bends.size() + 2);
        // A straight link is compared with the same formula at tension 0, so one evaluation serves
        // both kinds.
        const std::vector<PointF> samples = SplineSamples(path, c.straight ? 0.0f : 0.5f, kZoom, 64);
        float x0 = samples[0].X, x1 = x0, y0 = samples[0].Y, y1 = y0;
        for (const PointF& s : samples) {
            x0 = std::min(x0, s.X), x1 = std::max(x1, s.X), y0 = std::min(y0, s.Y), y1 = std::max(y1, s.Y);
            PointF nearest, normal;
            // The handle measures against line segments that approximate the curve, so a true
            // curve point may be off by the flattening tolerance. The extra 0.05 allows for float
            // rounding.
            EXPECT_LE(rig.Handle().FindNearestPoint(s, kZoom, nearest, normal), LinkHandle::FlatteningTolerance(kZoom) + 0.05f)
                << c.bends.size() << " bends at " << s.X << ", " << s.Y;
        }
        // The extremes of 64 samples per piece fall slightly short of the true ones, and the
        // flattened curve differs as well, hence 0.8 pixels of tolerance at zoom 8.
        ExpectRect(rig.Handle().GetBounds(kZoom), RectF(x0, y0, x1 - x0, y1 - y0), 0.1f * kZoom, "curve bounds");
    }
}

TEST(LinkHandle, TheHitPenIsAThirdOfAUnitAndFourPixelsWide) {
    // At zoom 8 the width is 0.3 x 8 + 4 = 6.4 pixels, half of it on each side of the line.
    EXPECT_FLOAT_EQ(LinkHandle::HitPenWidth(8), 6.4f);
    LinkRig rig({2, 5}, {20, 5});
    // The line runs at y = 40 from x = 16 to 160; the pen reaches 3.2 pixels either side.
    struct Case {
        PointF p;
        bool hit;
    };
    // The points at y = 43 and 36.9 are 3 and 3.1 pixels off and hit. At 43.5 the distance is 3.5,
    // more than 3.2, and misses.
    const Case cases[] = {{{80, 40}, true}, {{80, 43}, true}, {{80, 36.9f}, true}, {{80, 43.5f}, false}, {{80, 60}, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(rig.Handle().HitTest(c.p, kZoom), c.hit) << c.p.Y;
        EXPECT_EQ(rig.Handle().HitTestSegment(c.p, kZoom), c.hit ? 0 : -1) << "one segment without bends, " << c.p.Y;
    }
}

TEST(LinkHandle, SegmentsRunBetweenConsecutivePathPoints) {
    // With the bends set below, the path in pixels is (16, 16), (240, 16), (240, 320), (16, 320):
    // three sides of a rectangle, open on the left.
    LinkRig rig({2, 2}, {2, 40});
    rig.link->SetStraight(true);
    rig.Bends({{30, 2}, {30, 40}});
    // Straight pieces: along the top, down the right, back along the bottom.
    EXPECT_EQ(rig.Handle().HitTestSegment({100, 16}, kZoom), 0);
    EXPECT_EQ(rig.Handle().HitTestSegment({240, 160}, kZoom), 1);
    EXPECT_EQ(rig.Handle().HitTestSegment({100, 320}, kZoom), 2);
    // The middle of the rectangle is far from each of the three sides.
    EXPECT_EQ(rig.Handle().HitTestSegment({100, 160}, kZoom), -1);

    PointF found(9, 9);
    // The 4 is the reach on each side of the point. The square of the first bend covers x from 236
    // to 244 and y from 12 to 20, which holds (243, 13).
    EXPECT_EQ(rig.Handle().HitTestBendPoint({243, 13}, 4, kZoom, found), 0);
    EXPECT_EQ(found.X, 240);
    EXPECT_EQ(rig.Handle().HitTestBendPoint({236, 316}, 4, kZoom, found), 1) << "left and top edges count";
    EXPECT_EQ(rig.Handle().HitTestBendPoint({244, 320}, 4, kZoom, found), -1) << "the right edge does not";
    // A miss resets the output to zero, so the point found by the call before is not mistaken for
    // a hit.
    EXPECT_EQ(found.X, 0);
}

// Segment k runs from path point k to k + 1, and path point 0 is the source, so a new bend on it
// gets index k among the bends. The return value is thus both the segment hit and the new point's
// index.
TEST(LinkHandle, InsertingABendPointTakesTheHitSegmentsPlace) {
    struct Case {
        PointF p;
        int segment;
        std::vector<PointF> bends;
    };
    // Bends at (30, 2) and (30, 40), straight: the three segments of the test above.
    const Case cases[] = {
        {{100, 16}, 0, {{13, 2}, {30, 2}, {30, 40}}},
        {{240, 100}, 1, {{30, 2}, {30, 13}, {30, 40}}},
        {{100, 320}, 2, {{30, 2}, {30, 40}, {13, 40}}},
        {{100, 160}, -1, {{30, 2}, {30, 40}}},
    };
    for (const Case& c : cases) {
        LinkRig rig({2, 2}, {2, 40});
        rig.link->SetStraight(true);
        rig.Bends({{30, 2}, {30, 40}});
        LinkHandle link = rig.Handle();
        EXPECT_EQ(link.InsertBendPoint(c.p, kZoom), c.segment);
        const std::vector<PointF> stored = rig.StoredBends();
        ASSERT_EQ(stored.size(), c.bends.size()) << c.segment;
        for (std::size_t i = 0; i < stored.size(); ++i) {
            EXPECT_EQ(stored[i].X, c.bends[i].X) << c.segment << " point " << i;
            EXPECT_EQ(stored[i].Y, c.bends[i].Y) << c.segment << " point " << i;
        }
    }
}

TEST(LinkHandle, ShiftAndCtrlOnTheFirstBendPointMakeTheLinkStraight) {
    LinkRig rig({2, 5}, {20, 5});
    LinkHandle link = rig.Handle();
    // The insertion reads the held keys from the shared key state, not from an argument.
    SetModifierKeys(true, true, false);
    EXPECT_EQ(link.InsertBendPoint({80, 40}, kZoom), 0);
    EXPECT_TRUE(link.IsStraight());
    // Sets the link back to curved, so that the next insertion would show if it switched the link
    // again.
    link.ToggleStraight();
    // The first bend at pixel x = 80 splits the line in two, and x = 120 is on the second part,
    // hence index 1.
    EXPECT_EQ(link.InsertBendPoint({120, 40}, kZoom), 1);
    EXPECT_FALSE(link.IsStraight()) << "a second point with the keys held changes nothing";
    // The key state outlives the rig. Left set, it would make the link in the next block straight
    // as well.
    ResetKeyState();

    LinkRig plain({2, 5}, {20, 5});
    LinkHandle other = plain.Handle();
    other.InsertBendPoint({80, 40}, kZoom);
    EXPECT_FALSE(other.IsStraight());
}

TEST(LinkHandle, MovingAndSettingBendPointsRoundsAndLimits) {
    struct Case {
        PointF p;
        PointF stored;
    };
    // Pixels are divided by 8, rounded, then held to 0 through 32767: -40 gives -5 and becomes 0,
    // while 300000 gives 37500 and becomes 32767. 19.9 gives 2.4875 and rounds down to 2.
    const Case cases[] = {
        {{-40, -1}, {0, 0}},
        {{300000, 400000}, {32767, 32767}},
        {{20, 28}, {3, 4}},     // 2.5 and 3.5 rounded away from zero
        {{19.9f, 27.9f}, {2, 3}},
    };
    for (const Case& c : cases) {
        LinkRig rig({2, 5}, {20, 5});
        rig.Bends({{5, 5}, {6, 6}});
        LinkHandle link = rig.Handle();
        link.MoveBendPoint(1, c.p, kZoom);
        // With two points only indices 0 and 1 exist. This call and the next must be ignored, or
        // they would write outside the list or over a neighbour.
        link.MoveBendPoint(2, {8, 8}, kZoom);
        link.MoveBendPoint(-1, {8, 8}, kZoom);
        const std::vector<PointF> stored = rig.StoredBends();
        EXPECT_EQ(stored[0].X, 5) << "others untouched";
        EXPECT_EQ(stored[1].X, c.stored.X) << c.p.X;
        EXPECT_EQ(stored[1].Y, c.stored.Y) << c.p.Y;

        // Replacing the whole list goes through the same rounding and limits as moving one point.
        link.SetBendPoints({c.p, {8, 16}}, kZoom);
        ASSERT_EQ(rig.StoredBends().size(), 2u);
        EXPECT_EQ(rig.StoredBends()[0].X, c.stored.X);
        EXPECT_EQ(rig.StoredBends()[1].Y, 2);
    }
}

TEST(LinkHandle, RemovingTheLastBendPointDropsTheList) {
    LinkRig rig({2, 5}, {20, 5});
    rig.Bends({{5, 5}, {6, 6}});
    LinkHandle link = rig.Handle();
    link.RemoveBendPoint(2);
    link.RemoveBendPoint(-1);
    EXPECT_EQ(rig.StoredBends().size(), 2u) << "indices outside the points are ignored";
    // The later points move down by one, so the former second point, x = 6, is now at index 0.
    link.RemoveBendPoint(0);
    EXPECT_EQ(rig.StoredBends()[0].X, 6);
    link.RemoveBendPoint(0);
    EXPECT_FALSE(link.HasBendPoints());
    // The list itself is gone, not just empty, so a link whose bends were all removed is the same
    // as one that never had any.
    EXPECT_EQ(rig.link->GetPoints(), nullptr);

    link.SetBendPoints({{8, 8}}, kZoom);
    EXPECT_TRUE(link.HasBendPoints());
    link.SetBendPoints({}, kZoom);
    EXPECT_FALSE(link.HasBendPoints()) << "an empty set drops the list too";
}

TEST(LinkHandle, ABendPointListBeyondItsLimitIsRefused) {
    LinkRig rig({2, 5}, {20, 5});
    LinkHandle link = rig.Handle();
    link.SetBendPoints({{8, 8}}, kZoom);
    // One point too many refuses the whole set. It is not cut to the limit, and the single point
    // at grid x = 8 / 8 = 1 stays.
    link.SetBendPoints(std::vector<PointF>(CLinkPoints::kMaxPoints + 1, PointF(16, 16)), kZoom);
    ASSERT_EQ(rig.StoredBends().size(), 1u) << "the old list stays";
    EXPECT_EQ(rig.StoredBends()[0].X, 1);

    link.SetBendPoints(std::vector<PointF>(CLinkPoints::kMaxPoints, PointF(16, 40)), kZoom);
    EXPECT_EQ(rig.StoredBends().size(), std::size_t(CLinkPoints::kMaxPoints));
    // All bends are at the source end, pixel (16, 40), so the link still runs along y = 40 and
    // (40, 40) is on it. The -1 therefore comes from the full list and not from a missed hit.
    EXPECT_EQ(link.InsertBendPoint({40, 40}, kZoom), -1) << "a full list takes no point";
    EXPECT_EQ(rig.StoredBends().size(), std::size_t(CLinkPoints::kMaxPoints));
}

TEST(LinkHandle, OffsettingMovesEveryBendPoint) {
    LinkRig rig({2, 5}, {20, 5});
    LinkHandle link = rig.Handle();
    // Moving a link without bends must not create a list for it.
    link.OffsetBendPoints(3, 3);
    EXPECT_FALSE(link.HasBendPoints()) << "nothing without a list";
    rig.Bends({{5, 5}, {6, 7}});
    // The offsets are grid units, unlike the pixel arguments of the other edits: 5 - 2 = 3 and 7 +
    // 4 = 11.
    link.OffsetBendPoints(-2, 4);
    EXPECT_EQ(rig.StoredBends()[0].X, 3);
    EXPECT_EQ(rig.StoredBends()[1].Y, 11);
}

// A horizontal line from (16, 40) to (160, 40) at zoom 8.
TEST(LinkHandle, TheNearestPointLiesOnTheFlattenedCurve) {
    LinkRig rig({2, 5}, {20, 5});
    struct Case {
        PointF p;
        float distance;
        PointF nearest;
    };
    // Beyond an end the nearest point is the end itself. (170, 48) is 10 right of and 8 below
    // (160, 40), so the distance is the root of 164, about 12.806.
    const Case cases[] = {
        {{80, 50}, 10, {80, 40}},
        {{100, 30}, 10, {100, 40}},
        {{10, 40}, 6, {16, 40}},   // before the start: the start point
        {{170, 48}, 12.806f, {160, 40}},
    };
    for (const Case& c : cases) {
        PointF nearest, normal;
        EXPECT_NEAR(rig.Handle().FindNearestPoint(c.p, kZoom, nearest, normal), c.distance, 1e-3) << c.p.X;
        EXPECT_NEAR(nearest.X, c.nearest.X, 1e-3) << c.p.X;
        EXPECT_NEAR(nearest.Y, c.nearest.Y, 1e-3) << c.p.X;
        EXPECT_NEAR(normal.X, 0, 1e-6) << c.p.X;
        // The direction is (1, 0), so the normal is (0, -1), which points up on the screen. It is
        // the same for points above, below and beyond the line.
        EXPECT_NEAR(normal.Y, -1, 1e-6) << "(dy, -dx) of a rightward line";
    }
}

// Groups come in the order in which their connector first appears in the given links. Within a
// group the links follow the connector's own list, whatever order they were given in.
TEST(LinkHandle, GroupingKeepsEachConnectorsLinkOrder) {
    CSynth synth;
    CInstCustom* root = synth.GetRootModule();
    const auto add = [&] {
        auto* component = static_cast<ScriptedComponent*>(
            root->GetContents().AddComponent(std::make_unique<ScriptedComponent>(&synth, root)));
        component->AddOutput(kFloat);
        component->AddInput(kFloat);
        return component;
    };
    ScriptedComponent* a = add();
    ScriptedComponent* b = add();
    ScriptedComponent* c = add();
    // Into c: a then b; into b: a. Out of a: to c, then to b.
    CLink* ac = ConnectComponents(*root, a->Out(0), c->In(0));
    // The order of the three calls fixes the lists: the input of c holds ac then bc, and the
    // output of a holds ac then ab.
    CLink* bc = ConnectComponents(*root, b->Out(0), c->In(0));
    CLink* ab = ConnectComponents(*root, a->Out(0), b->In(0));
    struct Case {
        const char* what;
        std::vector<CLink*> given;
        std::vector<CLink*> byTarget;
        std::vector<CLink*> bySource;
    };
    // In the first row bc comes first, so by target the group of c leads, put in list order as ac,
    // bc, with ab after it. By source b leads with bc, then a with ac, ab. Null entries are
    // skipped, and a link not given is not added even when its connector has it.
    const Case cases[] = {
        {"mixed order", {bc, ab, ac}, {ac, bc, ab}, {bc, ac, ab}},
        {"a null entry and a link left out", {nullptr, ab, bc}, {ab, bc}, {ab, bc}},
        {"nothing", {}, {}, {}},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(LinkHandle::GroupByTarget(k.given), k.byTarget) << k.what;
        EXPECT_EQ(LinkHandle::GroupBySource(k.given), k.bySource) << k.what;
    }
}

}  // namespace
