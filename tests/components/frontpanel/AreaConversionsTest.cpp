// The area, grid-pixel and point-array conversions between value sources and a trigger sink.
#include <gtest/gtest.h>

#include <vector>

#include "components/frontpanel/PointArrayValue.h"
#include "support/ViewRig.h"

namespace {

using qm::test::ViewRig;
using qm::test::ViewValueSource;

enum Type : std::int16_t {
    kAreaToFloat = 130,
    kFloatToArea = 54,
    kAreaUnion = 133,
    kGridToPixel = 422,
    kPixelToGrid = 424,
    kGridToPixelArea = 423,
    kPixelToGridArea = 425,
    kGraphToPA = 242,
};

// A missing area counts as different, so an expected rectangle is never matched by null. Equals
// compares exactly, which suits the values used here.
bool SameRect(const Gdiplus::RectF* area, Gdiplus::RectF expected) { return area && area->Equals(expected); }

// One conversion with its outputs wired to a sink, output i to input i, so the index of a recorded
// trigger tells which output fired. Sources are attached only when a test asks for them, which
// allows tests with an input left open.
struct Conversion {
    explicit Conversion(std::int16_t type) {
        component = rig.Make(type);
        sink = rig.Add<ScriptedComponent>();
        for (int i = 0; i < static_cast<int>(component->GetOutputCount()); ++i) {
            // The sink input is made with the type of the output it is about to be linked to.
            sink->AddInput(ViewRig::OutputOf(*component, i).GetType());
            ConnectComponents(*rig.synth.GetRootModule(), ViewRig::OutputOf(*component, i), sink->In(i));
        }
    }
    ViewValueSource* Source(int input) { return rig.Source(*component, input); }
    const Gdiplus::RectF* Area(TriggerId id) { return ViewRig::OutputOf(*component, 0).R2L_GetArea(id); }
    float Float(int output, TriggerId id) { return ViewRig::OutputOf(*component, output).R2L_GetFloat(id); }

    ViewRig rig;
    CInst* component;
    ScriptedComponent* sink;
};

TEST(AreaUnion, IsTheSmallestAreaHoldingBoth) {
    Conversion u(kAreaUnion);
    ViewValueSource* a = u.Source(0);
    ViewValueSource* b = u.Source(1);
    a->area = Gdiplus::RectF(0, 0, 2, 2);
    b->area = Gdiplus::RectF(3, 1, 1, 4);
    // The union reaches from 0 to 3 + 1 = 4 across and from 0 to 1 + 4 = 5 down. Every read after
    // a change of the sources uses a new id, so no result belongs to an earlier question.
    EXPECT_TRUE(SameRect(u.Area(1), Gdiplus::RectF(0, 0, 4, 5)));
    // With nothing on one side the other comes through as the same object.
    b->area.reset();
    EXPECT_EQ(u.Area(2), &*a->area);
    b->area = Gdiplus::RectF(3, 1, 1, 4);
    a->area.reset();
    EXPECT_EQ(u.Area(3), &*b->area);
    b->area.reset();
    EXPECT_EQ(u.Area(4), nullptr);
}

// A trigger that reaches both inputs goes on once; the conversions pass each id once.
TEST(AreaConversions, ATriggerIsPassedOnOncePerId) {
    for (std::int16_t type : {kAreaUnion, kGridToPixel, kPixelToGrid, kGridToPixelArea, kPixelToGridArea}) {
        Conversion c(type);
        const TriggerId id = c.component->NextTriggerId();
        // The same id arrives at each input in turn and then once more at input 0, and the sink
        // must still have seen it a single time.
        for (WORD input = 0; input < c.component->GetInputCount(); ++input) c.component->L2R_TriggerId(id, input);
        c.component->L2R_TriggerId(id, 0);
        ASSERT_EQ(c.sink->triggers.size(), 1u) << type;
        EXPECT_EQ(c.sink->triggers[0].id, id) << type;
        // A new id must pass, which shows that the block is tied to the id and not to the
        // component.
        c.component->L2R_TriggerId(c.component->NextTriggerId(), 0);
        EXPECT_EQ(c.sink->triggers.size(), 2u) << type;
    }
    // The graph-to-points conversion passes nothing on.
    Conversion points(kGraphToPA);
    points.component->L2R_TriggerId(points.component->NextTriggerId(), 0);
    EXPECT_TRUE(points.sink->triggers.empty());
}

TEST(AreaConversions, GridAndPixelsAreEightToOneAtAnyZoom) {
    struct Case {
        std::int16_t type;
        float in, out;
    };
    // The factor is 8: 1.5 * 8 = 12 and back again, with the sign kept for negative positions.
    for (const Case& c : {Case{kGridToPixel, 1.5f, 12}, Case{kPixelToGrid, 12, 1.5f}, Case{kGridToPixel, -2, -16}}) {
        Conversion conversion(c.type);
        conversion.Source(0)->floatValue = c.in;
        EXPECT_EQ(conversion.Float(0, 1), c.out) << c.type;
    }
    Conversion toPixels(kGridToPixelArea);
    ViewValueSource* area = toPixels.Source(0);
    area->area = Gdiplus::RectF(1, 2, 0.5f, 4);
    // Position and size are scaled alike, so the width of 0.5 becomes 4.
    EXPECT_TRUE(SameRect(toPixels.Area(1), Gdiplus::RectF(8, 16, 4, 32)));
    area->area.reset();
    // Unlike the union, these conversions answer a missing area with an empty rectangle and not
    // with null.
    EXPECT_TRUE(SameRect(toPixels.Area(2), Gdiplus::RectF(0, 0, 0, 0)));
    Conversion toGrid(kPixelToGridArea);
    // Read before a source is attached: an open input gives the same empty rectangle as a source
    // without an area.
    EXPECT_TRUE(SameRect(toGrid.Area(1), Gdiplus::RectF(0, 0, 0, 0)));
    toGrid.Source(0)->area = Gdiplus::RectF(8, 16, 4, 32);
    EXPECT_TRUE(SameRect(toGrid.Area(2), Gdiplus::RectF(1, 2, 0.5f, 4)));
}

TEST(AreaConversions, AreaToFloatKeepsTheLastAreaOnceItsLinkIsRemoved) {
    Conversion c(kAreaToFloat);
    ViewValueSource* source = c.Source(0);
    source->area = Gdiplus::RectF(1, 2, 3, 4);
    // No test code asks for a value before the link goes, so this trigger has to lead to the area
    // being read and kept.
    c.component->L2R_TriggerId(7, 0);
    // All four outputs go on with the incoming id.
    ASSERT_EQ(c.sink->triggers.size(), 4u);
    for (const auto& push : c.sink->triggers) EXPECT_EQ(push.id, 7u);
    ViewRig::InputOf(*c.component, 0).GetLinks()[0]->Destroy();
    // The ids are new and the source can no longer be reached, so the four numbers, x, y, width
    // and height, come from the kept area.
    EXPECT_EQ(c.Float(0, 8), 1);
    EXPECT_EQ(c.Float(1, 9), 2);
    EXPECT_EQ(c.Float(2, 10), 3);
    EXPECT_EQ(c.Float(3, 11), 4);
}

TEST(AreaConversions, FloatToAreaMakesAnAreaOfItsFourNumbers) {
    Conversion c(kFloatToArea);
    const float values[] = {1, 2, 3, 4};
    for (int i = 0; i < 4; ++i) c.Source(i)->floatValue = values[i];
    EXPECT_TRUE(SameRect(c.Area(1), Gdiplus::RectF(1, 2, 3, 4)));
    // Input 2 stands for an input other than the first; its trigger goes on with the id unchanged.
    c.component->L2R_TriggerId(5, 2);
    ASSERT_EQ(c.sink->triggers.size(), 1u);
    EXPECT_EQ(c.sink->triggers[0].id, 5u);
}

TEST(GraphToPointArray, CountsTheShorterListAndCopiesBoth) {
    Conversion c(kGraphToPA);
    std::vector<float> x = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    std::vector<float> y = {10, 11, 12, 13, 14, 15, 16};
    ViewValueSource* xs = c.Source(0);
    ViewValueSource* ys = c.Source(1);
    xs->floatArray = &x;
    ys->floatArray = &y;
    CConnectorOut& output = ViewRig::OutputOf(*c.component, 0);
    PointArrayValue* points = output.R2L_GetPointArray(1);
    ASSERT_NE(points, nullptr);
    // Ten x values and seven y values give seven points; the three spare x values are ignored.
    EXPECT_EQ(points->count, 7);
    // Changing the source list after the conversion must not alter the points already handed out,
    // so x[3] still reads 3.
    x[3] = 99;
    EXPECT_EQ(points->x[3], 3);
    EXPECT_EQ(points->y[6], 16);
    ys->floatArray = nullptr;
    // With one list gone there are no pairs to form, and the answer is null, not an array with a
    // count of zero.
    EXPECT_EQ(output.R2L_GetPointArray(2), nullptr);
}

}  // namespace
