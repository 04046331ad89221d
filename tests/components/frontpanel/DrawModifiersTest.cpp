// The clip, rotate, scale, loop and smoothing components: what the components behind them paint,
// the points their mouse messages carry and the areas they ask to redraw.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/ConnectorTypeIds.h"
#include "core/MouseMessage.h"
#include "support/ViewRig.h"

using namespace qm::test;

namespace {

constexpr std::int16_t kClip = 428, kRotate = 107, kScale = 162, kLoop = 116, kSmooth = 224;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr Gdiplus::ARGB kRed = 0xFFFF0000;

// Behind the component under test: paints an area (grid units) red at every draw, as a primitive
// would, and records the smoothing it drew with and the points of the mouse messages it got.
class AreaPainter : public ViewRecorder {
public:
    using ViewRecorder::ViewRecorder;

    // In grid units. The default runs from -100 to 900 on both axes, past the edges of the
    // canvases used here, so the painter covers whatever the clip lets through unless a test
    // narrows it.
    Gdiplus::RectF area{-100, -100, 1000, 1000};
    bool ellipse = false;
    std::vector<Gdiplus::SmoothingMode> smoothing;
    std::vector<Gdiplus::TextRenderingHint> textHints;
    std::vector<Gdiplus::PointF> messagePoints;

    // The settings are read during the call because the component in front puts its changes back
    // afterwards. The base class call at the end fills draws, where the tests find the call count,
    // ids and offsets.
    void L2R_Draw(TriggerId id, Gdiplus::Graphics* graphics, float zoom, float dx, float dy, WORD index,
                  const Gdiplus::RectF* clip) override {
        smoothing.push_back(graphics->GetSmoothingMode());
        textHints.push_back(graphics->GetTextRenderingHint());
        Gdiplus::SolidBrush red{Gdiplus::Color(kRed)};
        // A pixel position is grid × zoom minus the offset: (1, 1.5, 4, 1) at zoom 8 with dx 8
        // gives x 0, y 12, width 32, height 8. A turn or scale comes from the transform already
        // set on graphics.
        const Gdiplus::RectF pixels(area.X * zoom - dx, area.Y * zoom - dy, area.Width * zoom, area.Height * zoom);
        if (ellipse) {
            graphics->FillEllipse(&red, pixels);
        } else {
            graphics->FillRectangle(&red, pixels);
        }
        ViewRecorder::L2R_Draw(id, graphics, zoom, dx, dy, index, clip);
    }
    // The point is copied here because the message holds the mapped point just for the length of
    // this call; Mouse() checks that the sender gets its own coordinates back.
    void L2R_MouseEvent(TriggerId, MouseMessage* message, WORD) override {
        messagePoints.push_back({message->x, message->y});
    }
    // Goes from the painter's input back towards the root, through the component under test. What
    // that lets through arrives in rig.root->redrawAreas.
    void AskRedraw(Gdiplus::RectF area) { In(0).R2L_RedrawArea(NextTriggerId(), &area); }
};

// Draws and mouse messages start at the rig's root and run through the component to the painter;
// redraw requests run the other way. Inputs from 1 on stay unlinked until a test links a source to
// them.
struct Chain {
    // The component on the root, the painter behind it.
    explicit Chain(std::int16_t typeId) {
        component = rig.Primitive(typeId);
        painter = Behind(*component);
    }
    AreaPainter* Behind(CInst& front) {
        auto* behind = rig.Add<AreaPainter>();
        ConnectComponents(*rig.synth.GetRootModule(), ViewRig::OutputOf(front, 0), behind->In(0));
        return behind;
    }
    ViewValueSource* Value(int input, float value) {
        ViewValueSource* source = rig.Source(*component, input);
        source->floatValue = value;
        return source;
    }
    // Sends one left press from the root. The checks afterwards are exact, so a component that
    // worked the point back by arithmetic could fail them through rounding. They also apply when
    // the message never reaches the painter.
    void Mouse(float x, float y) {
        MouseMessage message(MouseMessage::LeftDown, {x, y}, 8.0f);
        rig.root->Out(0).L2R_MouseEvent(rig.root->NextTriggerId(), &message);
        EXPECT_EQ(message.x, x);  // given back as it came
        EXPECT_EQ(message.y, y);
    }

    ViewRig rig;
    CInst* component = nullptr;
    AreaPainter* painter = nullptr;
};

bool Painted(Canvas& canvas, int x, int y) { return canvas.At(x, y) == kRed; }

// --- Clip

TEST(DrawClip, EachModeCombinesTheAreaWithTheClipAndPutsTheClipBack) {
    // The clip in place is the left half (x 0 to 16); the area covers x 8 to 24. Probes at x 4
    // (clip only), 12 (both), 20 (area only) and 28 (neither).
    struct Case {
        std::int32_t mode;
        bool at4, at12, at20, at28;
    };
    // Modes outside the known ones fall to the nearer end: -3 acts as 0 and 7 as 4. In mode 3 the
    // clip 0 to 16 loses 8 to 24 and keeps 0 to 8, so x 4 is the one red probe.
    const Case cases[] = {
        {-3, false, true, false, false}, {0, false, true, false, false},  // intersect
        {1, true, true, true, false},                                     // union
        {2, false, false, true, false},                                   // complement: the area minus the clip
        {3, true, false, false, false},                                   // exclude: the clip minus the area
        {4, true, false, true, false},  {7, true, false, true, false},    // xor
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        Chain chain(kClip);
        chain.rig.Source(*chain.component, 1)->area = Gdiplus::RectF(1, 0, 2, 2);
        chain.rig.Source(*chain.component, 2)->intValue = c.mode;
        Canvas canvas(32, 16);
        // Set before the draw, so that the component finds a clip to combine with. Without the
        // restoring checked below, later drawing on the same graphics would be cut by the combined
        // clip.
        canvas.graphics.SetClip(Gdiplus::RectF(0, 0, 16, 16));
        chain.rig.Draw(canvas.graphics, 8);
        EXPECT_EQ(Painted(canvas, 4, 8), c.at4);
        EXPECT_EQ(Painted(canvas, 12, 8), c.at12);
        EXPECT_EQ(Painted(canvas, 20, 8), c.at20);
        EXPECT_EQ(Painted(canvas, 28, 8), c.at28);
        Gdiplus::RectF after;
        canvas.graphics.GetClipBounds(&after);
        EXPECT_TRUE(after.Equals(Gdiplus::RectF(0, 0, 16, 16)));
    }
}

TEST(DrawClip, ComplementOfTheWholeViewPaintsNothingAndNoAreaPassesUnchanged) {
    Chain chain(kClip);
    ViewValueSource* area = chain.rig.Source(*chain.component, 1);
    area->area = Gdiplus::RectF(1, 0, 2, 2);
    // Mode 2 is the area minus the clip. This canvas has no clip set, which GDI+ treats as
    // unbounded, so nothing of the area is left.
    chain.rig.Source(*chain.component, 2)->intValue = 2;
    Canvas canvas(32, 16);
    chain.rig.Draw(canvas.graphics, 8);
    for (int x : {4, 12, 20, 28}) EXPECT_FALSE(Painted(canvas, x, 8)) << x;
    EXPECT_EQ(chain.painter->draws.size(), 1u);  // still called

    // The source stays linked and the mode stays 2, but without an area the clip is left alone.
    // The canvas can be used again because the first draw left the probes blank.
    area->area.reset();
    chain.rig.Draw(canvas.graphics, 8, 1, 2);
    for (int x : {4, 12, 20, 28}) EXPECT_TRUE(Painted(canvas, x, 8)) << x;
    ASSERT_EQ(chain.painter->draws.size(), 2u);
    EXPECT_EQ(chain.painter->draws[1].dx, 1);
    EXPECT_EQ(chain.painter->draws[1].dy, 2);
}

// --- Rotate

TEST(DrawRotate, TurnsTheDrawingClockwiseAboutTheCentreAtTheCallsOffset) {
    Chain chain(kRotate);
    chain.Value(1, 3);
    chain.Value(2, 2);
    std::vector<TriggerId> angleIds;
    // The callback answers 90 in place of the fixed 0 and keeps the id of each pull. Inputs 1 and
    // 2 are the centre in grid units, input 3 the angle in degrees.
    chain.Value(3, 0)->onGetFloat = [&](TriggerId id, WORD) {
        angleIds.push_back(id);
        return 90.0f;
    };
    chain.painter->area = Gdiplus::RectF(1, 1.5f, 4, 1);  // a bar across the centre (3, 2)
    Canvas canvas(48, 48);
    // The centre is at x 3 × 8 - 8 = 16 and y 2 × 8 = 16. Unturned, the bar would cover x 0 to 32
    // and y 12 to 20, so the probes at x 4 and 28 would be red.
    chain.rig.Draw(canvas.graphics, 8, 8, 0);
    // The centre lands at pixel (16, 16); the bar now runs from y 0 to 32 and x 12 to 20.
    EXPECT_TRUE(Painted(canvas, 16, 2));
    EXPECT_TRUE(Painted(canvas, 16, 30));
    EXPECT_FALSE(Painted(canvas, 4, 16));
    EXPECT_FALSE(Painted(canvas, 28, 16));
    Gdiplus::Matrix after;
    canvas.graphics.GetTransform(&after);
    EXPECT_TRUE(after.IsIdentity());
    // Each call pulls with fresh ids.
    ASSERT_EQ(angleIds.size(), 1u);
    EXPECT_NE(angleIds[0], chain.painter->draws[0].id);
}

TEST(DrawRotate, TheCentreStaysWhereItIsUnderAScaleInFront) {
    ViewRig rig;
    CInst* scale = rig.Primitive(kScale);
    rig.Source(*scale, 1)->floatValue = 2;
    rig.Source(*scale, 2)->floatValue = 2;
    CInst* rotate = rig.Make(kRotate);
    rig.Link(ViewRig::OutputOf(*scale, 0), *rotate, 0);
    rig.Source(*rotate, 1)->floatValue = 3;
    rig.Source(*rotate, 2)->floatValue = 2;
    rig.Source(*rotate, 3)->floatValue = 90;
    auto* painter = rig.Add<AreaPainter>();
    ConnectComponents(*rig.synth.GetRootModule(), ViewRig::OutputOf(*rotate, 0), painter->In(0));
    painter->area = Gdiplus::RectF(1, 1.5f, 4, 1);
    Canvas canvas(64, 64);
    // The turn has to apply before the scale. Turning about device point (16, 16) after scaling
    // would carry the bar's middle from (32, 32) to (0, 32), and the probes at x 32 would stay
    // empty.
    rig.Draw(canvas.graphics, 8, 8, 0);
    // Unturned, the centre is at 2 × (16, 16) = (32, 32): the turned bar spans y 0 to 64 there.
    EXPECT_TRUE(Painted(canvas, 32, 32));
    EXPECT_TRUE(Painted(canvas, 32, 4));
    EXPECT_TRUE(Painted(canvas, 32, 60));
    EXPECT_FALSE(Painted(canvas, 8, 32));
    EXPECT_FALSE(Painted(canvas, 56, 32));
}

TEST(DrawRotate, TurnsMousePointsBackAndRedrawAreasForward) {
    Chain chain(kRotate);
    chain.Value(1, 5);
    chain.Value(2, 5);
    chain.Value(3, 90);
    // The drawing turns clockwise with y pointing down, so mouse points turn the other way: (6, 5)
    // lies (1, 0) from the centre, becomes (0, -1) and arrives as (5, 4). That result gets a
    // tolerance because a quarter turn in radians has no exact float value.
    chain.Mouse(5, 5);  // the centre stays
    chain.Mouse(6, 5);  // turned back by 90: above the centre
    ASSERT_EQ(chain.painter->messagePoints.size(), 2u);
    EXPECT_EQ(chain.painter->messagePoints[0].X, 5);
    EXPECT_EQ(chain.painter->messagePoints[0].Y, 5);
    EXPECT_NEAR(chain.painter->messagePoints[1].X, 5, 1e-5);
    EXPECT_NEAR(chain.painter->messagePoints[1].Y, 4, 1e-5);

    // Half sizes 2 and 1 change places, so x runs from 5 - 1 to 5 + 1 and y from 5 - 2 to 5 + 2,
    // matching where the turned drawing lands.
    chain.painter->AskRedraw(Gdiplus::RectF(3, 4, 4, 2));  // 4 × 2 about (5, 5)
    ASSERT_EQ(chain.rig.root->redrawAreas.size(), 1u);
    const Gdiplus::RectF asked = chain.rig.root->redrawAreas[0];
    EXPECT_NEAR(asked.X, 4, 1e-5);
    EXPECT_NEAR(asked.Y, 3, 1e-5);
    EXPECT_NEAR(asked.Width, 2, 1e-5);
    EXPECT_NEAR(asked.Height, 4, 1e-5);
}

// --- Scale

TEST(DrawScale, ScalesAboutTheDeviceOriginDividesMousePointsAndKeepsAreaRedraws) {
    Chain chain(kScale);
    // The two factors differ so that swapped axes would show, both in the picture and in the mouse
    // point (8 / 2, 8 / 4) = (4, 2).
    chain.Value(1, 2);
    chain.Value(2, 4);
    chain.painter->area = Gdiplus::RectF(1, 1, 1, 1);
    Canvas canvas(40, 72);
    chain.rig.Draw(canvas.graphics, 8);
    // Pixels (8, 8) to (16, 16) become (16, 32) to (32, 64).
    EXPECT_TRUE(Painted(canvas, 17, 33));
    EXPECT_TRUE(Painted(canvas, 31, 63));
    EXPECT_FALSE(Painted(canvas, 12, 12));
    Gdiplus::Matrix after;
    canvas.graphics.GetTransform(&after);
    EXPECT_TRUE(after.IsIdentity());

    chain.Mouse(8, 8);
    ASSERT_EQ(chain.painter->messagePoints.size(), 1u);
    EXPECT_EQ(chain.painter->messagePoints[0].X, 4);
    EXPECT_EQ(chain.painter->messagePoints[0].Y, 2);

    chain.painter->AskRedraw(Gdiplus::RectF(1, 1, 1, 1));
    // A request for an area stops at the scale component, while the plain redraw that follows
    // passes through to the root.
    EXPECT_TRUE(chain.rig.root->redrawAreas.empty());
    chain.painter->In(0).R2L_Redraw(1);
    EXPECT_EQ(chain.rig.root->redraws, 1);
}

// A transform that is not finite draws nothing behind it and lets no mouse message through; a
// scale of 0 cannot map a mouse point back.
TEST(DrawTransforms, ValuesThatAreNotFiniteDrawNothingBehind) {
    struct Case {
        std::int16_t type;
        int input;
        float value;
        bool draws;
    };
    const Case cases[] = {{kRotate, 1, kNaN, false}, {kRotate, 3, kInf, false}, {kRotate, 3, 45, true},
                          {kScale, 1, kNaN, false},  {kScale, 2, -kInf, false}, {kScale, 1, 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " input " << c.input << " = " << c.value);
        Chain chain(c.type);
        // Input 0 is the View, so values start at input 1. The other inputs get 1, which is usable
        // as a centre, angle or factor and leaves the case's value as the one cause.
        for (int input = 1; input < static_cast<int>(chain.component->GetInputCount()); ++input)
            chain.Value(input, input == c.input ? c.value : 1);
        Canvas canvas(16, 16);
        chain.rig.Draw(canvas.graphics, 8);
        // A factor of 0 is finite, so the painter is still called. Its mouse message is stopped,
        // since dividing by 0 gives no point.
        EXPECT_EQ(chain.painter->draws.size(), c.draws ? 1u : 0u);
        chain.Mouse(1, 1);
        const bool reachable = std::isfinite(c.value) && c.value != 0;
        EXPECT_EQ(chain.painter->messagePoints.size(), reachable ? 1u : 0u);
    }
}

// --- Loop

TEST(DrawLoop, DrawsOncePerValueAtMost1001Times) {
    struct Case {
        float start, increment, end;
        int passes;
    };
    // A pass runs while the value is below end: 0, 0.5, 1 gives 0 and 0.5. An increment of 0, or a
    // start at or past the end, gives none. Counting down from 0 never meets 5, so the limit of
    // 1001 stops it. Near 1e10 floats lie 1024 apart, so adding 1 changes nothing and the limit
    // applies again.
    const Case cases[] = {
        {0, 1, 5, 5},      {0, 0, 5, 0},       {0, -1, 5, 1001},  {5, 1, 5, 0},      {6, -1, 5, 0},
        {0, 0.5f, 1, 2},   {kNaN, 1, 5, 0},    {0, kNaN, 5, 0},   {0, 1, kNaN, 0},   {0, 1, kInf, 0},
        {-kInf, 1, 5, 0},  {1e10f, 1, 2e10f, 1001},  // an increment lost in the start's precision
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << ", " << c.increment << ", " << c.end);
        Chain chain(kLoop);
        chain.Value(1, c.start);
        chain.Value(2, c.increment);
        chain.Value(3, c.end);
        // Reads output 1 whenever it fires.
        auto* reader = chain.rig.Add<ScriptedComponent>();
        reader->AddInput(connector_types::kFloat);
        ConnectComponents(*chain.rig.synth.GetRootModule(), ViewRig::OutputOf(*chain.component, 1), reader->In(0));
        std::vector<float> values;
        // Pulled inside the trigger, with the trigger's own id, so that each pass's value is
        // caught during that pass.
        reader->onTrigger = [&](TriggerId id, WORD) { values.push_back(reader->In(0).R2L_GetFloat(id)); };
        Canvas canvas(4, 4);
        chain.rig.Draw(canvas.graphics, 8);
        EXPECT_EQ(chain.painter->draws.size(), static_cast<std::size_t>(c.passes));
        ASSERT_EQ(values.size(), static_cast<std::size_t>(c.passes));
        if (c.passes == 5) {
            for (int i = 0; i < 5; ++i) EXPECT_EQ(values[i], i);
        }
        if (c.passes > 1) {
            EXPECT_NE(reader->triggers[0].id, reader->triggers[1].id);
        }
    }
}

// --- Smoothing

TEST(Smooth, SmoothDrawsSoftEdgesCrispNoneAndBothArePutBack) {
    for (bool smooth : {true, false}) {
        SCOPED_TRACE(smooth);
        Chain chain(kSmooth);
        chain.rig.Source(*chain.component, 1)->boolValue = smooth;
        // 0.3 × 8 = 2.4 puts the bounds between pixel borders, and the curve cuts through pixels,
        // so smoothing leaves some partly covered. Without it each pixel has to be empty or full.
        chain.painter->area = Gdiplus::RectF(0.3f, 0.3f, 3, 3);
        chain.painter->ellipse = true;
        Canvas canvas(32, 32);
        chain.rig.Draw(canvas.graphics, 8);
        int partial = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) partial += canvas.AlphaAt(x, y) != 0 && canvas.AlphaAt(x, y) != 255;
        EXPECT_EQ(partial > 0, smooth);
        EXPECT_EQ(canvas.graphics.GetSmoothingMode(), Gdiplus::SmoothingModeDefault);
        EXPECT_EQ(canvas.graphics.GetTextRenderingHint(), Gdiplus::TextRenderingHintSystemDefault);
    }
}

TEST(Smooth, ClearTypeIsTheOppositeOfSmoothUnlessInput2IsLinked) {
    struct Case {
        bool smooth;
        // Empty means input 2 is not linked, which differs from a linked false: with smooth off,
        // the first gives ClearType and the second the system default.
        std::optional<bool> clearType;
        Gdiplus::SmoothingMode smoothing;
        Gdiplus::TextRenderingHint hint;
    };
    const Case cases[] = {
        {true, std::nullopt, Gdiplus::SmoothingModeHighQuality, Gdiplus::TextRenderingHintAntiAlias},
        {false, std::nullopt, Gdiplus::SmoothingModeNone, Gdiplus::TextRenderingHintClearTypeGridFit},
        {true, true, Gdiplus::SmoothingModeHighQuality, Gdiplus::TextRenderingHintClearTypeGridFit},
        {false, false, Gdiplus::SmoothingModeNone, Gdiplus::TextRenderingHintSystemDefault},
    };
    for (const Case& c : cases) {
        Chain chain(kSmooth);
        chain.rig.Source(*chain.component, 1)->boolValue = c.smooth;
        if (c.clearType) chain.rig.Source(*chain.component, 2)->boolValue = *c.clearType;
        Canvas canvas(4, 4);
        chain.rig.Draw(canvas.graphics, 8);
        // The painter's record is read because the graphics is back at its defaults once Draw
        // returns. Both lists grow by one per draw, so this check covers the indexing of textHints
        // too.
        ASSERT_EQ(chain.painter->smoothing.size(), 1u);
        EXPECT_EQ(chain.painter->smoothing[0], c.smoothing);
        EXPECT_EQ(chain.painter->textHints[0], c.hint);
    }
}

}  // namespace
