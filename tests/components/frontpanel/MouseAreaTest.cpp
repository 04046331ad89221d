// The mouse area and the components at the ends of its Mouse output: which messages an area hands
// on, the stop flag between areas, the pointer query, and the button, move, over and wheel ends.
#include <gtest/gtest.h>

#include <vector>

#include "support/MouseRig.h"

using qm::test::MouseRig;

namespace {

// Component type numbers, handed to the rig to create the component under test.
constexpr std::int16_t kLeftDown = 89, kLeftUp = 213, kLeftDouble = 334, kRightDown = 209,
                       kRightUp = 333, kRightDouble = 335, kMove = 222, kOverView = 225, kOverMouse = 499,
                       kWheel = 1111;

TEST(MouseArea, ClicksNeedThePointInsideWithoutTheRightAndBottomEdges) {
    struct Case {
        float x, y;
        bool reaches;
    };
    // Area (2, 3, 4, 5): x in [2, 6), y in [3, 8).
    const Case cases[] = {{2, 3, true},        {5.99f, 7.99f, true}, {6, 4, false},   {4, 8, false},
                          {1.99f, 4, false},   {4, 2.99f, false},    {6, 8, false}};
    // A new rig for each point, so that nothing fired or handled in one case counts in the next.
    for (const Case& c : cases) {
        MouseRig rig;
        CInst* area = rig.MouseArea(Gdiplus::RectF(2, 3, 4, 5)).area;
        CInst* press = rig.On(*area, kLeftDown);
        // Send returns the message as it came back from the chain, which is how the handled and
        // stop flags can be read.
        const MouseMessage answered = rig.Send(MouseMessage::LeftDown, c.x, c.y);
        EXPECT_EQ(!rig.FiredOf(press).empty(), c.reaches) << c.x << ", " << c.y;
        EXPECT_EQ(answered.handled != 0, c.reaches);
        EXPECT_EQ(answered.stop != 0, c.reaches) << "a handled message is stopped at the area";
    }
}

TEST(MouseArea, WithoutAnAreaOnlyCapturedMessagesAndMovesPass) {
    MouseRig rig;
    auto area = rig.MouseArea(Gdiplus::RectF(0, 0, 10, 10));
    // The source stays connected but now delivers no rectangle, which is not the same as an empty
    // one.
    area.rect->area.reset();
    CInst* press = rig.On(*area.area, kLeftDown);
    CInst* move = rig.On(*area.area, kMove);
    rig.Send(MouseMessage::LeftDown, 1, 1);
    rig.Send(MouseMessage::Move, 1, 1);
    EXPECT_TRUE(rig.FiredOf(press).empty());
    // One move fires outputs 0 and 1 once each, although there is no rectangle to hold the point.
    EXPECT_EQ(rig.FiredOf(move), (std::vector<int>{0, 1}));
    Gdiplus::PointF point(1, 1);
    // The point would lie in the former rectangle; without one the query finds nothing to answer.
    EXPECT_EQ(rig.root->Out(0).L2R_GetMousePositionInfo(1, &point), nullptr);
}

TEST(MouseArea, AClickHandledOnALaterAreaNeverReachesAnEarlierOneButAMoveReachesBoth) {
    MouseRig rig;
    CInst* earlier = rig.MouseArea(Gdiplus::RectF(0, 0, 10, 10)).area;
    CInst* later = rig.MouseArea(Gdiplus::RectF(0, 0, 10, 10)).area;
    CInst* earlierPress = rig.On(*earlier, kLeftDown);
    CInst* laterPress = rig.On(*later, kLeftDown);
    CInst* earlierMove = rig.On(*earlier, kMove);
    CInst* laterMove = rig.On(*later, kMove);
    // The area connected last is asked first. Its button handles the click, the area sets the stop
    // flag, and the earlier area over the same rectangle gets nothing.
    rig.Send(MouseMessage::LeftDown, 5, 5);
    EXPECT_FALSE(rig.FiredOf(laterPress).empty());
    EXPECT_TRUE(rig.FiredOf(earlierPress).empty());
    // A move component leaves the message unhandled, so no area stops it and both fire.
    rig.Send(MouseMessage::Move, 5, 5);
    EXPECT_FALSE(rig.FiredOf(earlierMove).empty());
    EXPECT_FALSE(rig.FiredOf(laterMove).empty());
}

TEST(MouseArea, ACapturedMoveIsForwardedThenCopiedAsAPlainMove) {
    MouseRig rig;
    CInst* area = rig.MouseArea(Gdiplus::RectF(0, 0, 1, 1)).area;
    // Copies the values during the call instead of keeping the pointer, since the message need not
    // outlive the call.
    struct Probe : ScriptedComponent {
        using ScriptedComponent::ScriptedComponent;
        std::vector<std::int32_t> codes;
        std::vector<float> xs;
        void L2R_MouseEvent(TriggerId, MouseMessage* message, WORD) override {
            codes.push_back(message->code);
            xs.push_back(message->x);
        }
    };
    auto* recorder = rig.Add<Probe>();
    recorder->AddInput(qm::test::kMouseType);
    rig.Link(MouseRig::OutputOf(*area, 0), *recorder, 0);
    // Captured messages pass only links a capture request marked.
    recorder->In(0).R2L_SetMouseCapture(1);
    rig.Send(MouseMessage::MoveCaptured, 40, 50);
    // The captured move arrives first with its own code 4, then once more as a plain move with
    // code 3. The point (40, 50) is far outside the 1 by 1 area.
    EXPECT_EQ(recorder->codes, (std::vector<std::int32_t>{4, 3})) << "outside the area as well";
    EXPECT_EQ(recorder->xs, (std::vector<float>{40, 40}));
    recorder->codes.clear();
    rig.Send(MouseMessage::LeftUpCaptured, 40, 50);
    // A captured button release has no plain copy; it arrives once, under its own code.
    EXPECT_EQ(recorder->codes, (std::vector<std::int32_t>{2}));
}

TEST(MouseArea, AHandledMessageArrivingAtTheAreaIsStoppedThere) {
    MouseRig rig;
    CInst* area = rig.MouseArea(Gdiplus::RectF(0, 0, 10, 10)).area;
    CInst* move = rig.On(*area, kMove);
    // Built by hand and given to the area directly, because the handled flag has to be set before
    // the message arrives.
    MouseMessage message(MouseMessage::Move, Gdiplus::PointF(1, 1), 8);
    message.handled = 1;
    // The point is inside and a move would normally pass, so only the handled flag can account for
    // the silence below.
    area->L2R_MouseEvent(3, &message, 0);
    EXPECT_TRUE(message.stop);
    EXPECT_TRUE(rig.FiredOf(move).empty());
}

TEST(MouseArea, PointerQueryCountsTheEdgesAndBreaksTheTooltipAtBackslashN) {
    MouseRig rig;
    auto area = rig.MouseArea(Gdiplus::RectF(2, 3, 4, 5));
    // The text holds a backslash and n after the a, and two backslashes and n after the b. Each
    // backslash directly before an n becomes a line break with it, so the first of the two stays:
    // there is no escaping by doubling.
    area.tooltip->stringValue = "a\\nb\\\\nc";
    struct Case {
        float x, y;
        bool answers;
    };
    // The right and bottom edges belong to the area here, unlike for clicks: (6, 8) gets an
    // answer, though a press there does not reach the button.
    const Case cases[] = {{6, 8, true}, {2, 3, true}, {6.01f, 8, false}, {1.99f, 3, false}};
    for (const Case& c : cases) {
        Gdiplus::PointF point(c.x, c.y);
        MousePositionInfo* info = rig.root->Out(0).L2R_GetMousePositionInfo(rig.root->NextTriggerId(), &point);
        ASSERT_EQ(info != nullptr, c.answers) << c.x << ", " << c.y;
        if (!info) continue;
        EXPECT_EQ(info->cursorKind, 0);
        EXPECT_STREQ(info->tooltip.GetString(), "a\nb\\\nc");
    }
}

TEST(MouseArea, PointerQueryAsksTheMouseOutputFirst) {
    MouseRig rig;
    auto area = rig.MouseArea(Gdiplus::RectF(0, 0, 4, 4));
    // Hands out the address of its own member, so the test can tell by the pointer who answered.
    struct Answering : ScriptedComponent {
        using ScriptedComponent::ScriptedComponent;
        MousePositionInfo answer{7, CString("inner")};
        MousePositionInfo* L2R_GetMousePositionInfo(TriggerId, Gdiplus::PointF*, WORD) override { return &answer; }
    };
    auto* answering = rig.Add<Answering>();
    answering->AddInput(qm::test::kMouseType);
    rig.Link(MouseRig::OutputOf(*area.area, 0), *answering, 0);
    // Far outside the 4 by 4 area, so an answer can only come from the component behind the Mouse
    // output.
    Gdiplus::PointF point(50, 50);
    EXPECT_EQ(rig.root->Out(0).L2R_GetMousePositionInfo(1, &point), &answering->answer);
}

TEST(MouseArea, CaptureRequestsGoUpButRedrawRequestsEndAtTheArea) {
    MouseRig rig;
    CInst* area = rig.MouseArea(Gdiplus::RectF(0, 0, 4, 4)).area;
    auto* below = rig.Add<ScriptedComponent>();
    below->AddInput(qm::test::kMouseType);
    CLink* route = rig.Link(MouseRig::OutputOf(*area, 0), *below, 0);
    // The request climbs from the component below through the area and marks each link it passes,
    // which later lets captured messages come down the same way.
    below->In(0).R2L_SetMouseCapture(5);
    EXPECT_TRUE(route->GetFlags() & CLink::OnCaptureRoute);
    EXPECT_TRUE(MouseRig::InputOf(*area, 0).GetLinks()[0]->GetFlags() & CLink::OnCaptureRoute) << "marked up to the root";
    // Neither the whole redraw nor the one for a part may reach the root, whose records must stay
    // empty.
    below->In(0).R2L_Redraw(6);
    Gdiplus::RectF part(0, 0, 1, 1);
    below->In(0).R2L_RedrawArea(7, &part);
    EXPECT_EQ(rig.root->redraws, 0);
    EXPECT_TRUE(rig.root->redrawAreas.empty());
    // The release climbs the same way and takes the mark off again, checked on the link above the
    // area.
    below->In(0).R2L_ReleaseMouseCapture(8);
    EXPECT_FALSE(MouseRig::InputOf(*area, 0).GetLinks()[0]->GetFlags() & CLink::OnCaptureRoute);
}

TEST(MouseButtons, EachEndFiresOnItsOwnCodeWithPositionAndTrigger) {
    struct Case {
        std::int16_t type;
        std::int32_t code;
    };
    const Case cases[] = {{kLeftDown, MouseMessage::LeftDown},     {kLeftUp, MouseMessage::LeftUp},
                          {kLeftDouble, MouseMessage::LeftDouble}, {kRightDown, MouseMessage::RightDown},
                          {kRightUp, MouseMessage::RightUp},       {kRightDouble, MouseMessage::RightDouble}};
    for (const Case& c : cases) {
        MouseRig rig;
        CInst* area = rig.MouseArea(Gdiplus::RectF(0, 0, 10, 10)).area;
        CInst* button = rig.On(*area, c.type);
        // Sends the other five codes first, at a point inside the area, so a component that
        // listened to a wrong code would already have fired.
        for (const Case& other : cases) {
            if (other.code != c.code) rig.Send(other.code, 1, 1);
        }
        EXPECT_TRUE(rig.Fired().empty()) << c.type;
        const MouseMessage answered = rig.Send(c.code, 2.5f, 3.5f);
        // One click fires the three outputs in rising order.
        EXPECT_EQ(rig.FiredOf(button), (std::vector<int>{0, 1, 2})) << c.type;
        EXPECT_TRUE(answered.handled);
        // Values 0 and 1 are the x and y of the click; value 2 reads as 0.
        EXPECT_FLOAT_EQ(button->R2L_GetFloat(1, 0), 2.5f);
        EXPECT_FLOAT_EQ(button->R2L_GetFloat(1, 1), 3.5f);
        EXPECT_FLOAT_EQ(button->R2L_GetFloat(1, 2), 0.0f);
        const auto ids = rig.sink->triggers;
        ASSERT_EQ(ids.size(), 3u);
        EXPECT_NE(ids[0].id, ids[1].id) << "a fresh id per output";
        EXPECT_NE(ids[1].id, ids[2].id);
    }
}

TEST(MouseButtons, ThreeOnOneAreaAllFireForOneClickLastConnectedFirst) {
    MouseRig rig;
    CInst* area = rig.MouseArea(Gdiplus::RectF(0, 0, 10, 10)).area;
    CInst* first = rig.On(*area, kLeftDown);
    CInst* second = rig.On(*area, kLeftDown);
    CInst* third = rig.On(*area, kLeftDown);
    rig.Send(MouseMessage::LeftDown, 1, 1);
    std::vector<CInst*> order;
    // Each button fires outputs 0, 1 and 2, so keeping just output 2 leaves one entry per button,
    // in the order they were reached.
    for (const auto& [who, output] : rig.Fired())
        if (output == 2) order.push_back(who);
    EXPECT_EQ(order, (std::vector<CInst*>{third, second, first}));
}

TEST(MouseMoveAndWheel, MovesFollowBothMoveCodesAndTheWheelCountsNotches) {
    MouseRig rig;
    CInst* area = rig.MouseArea(Gdiplus::RectF(0, 0, 10, 10)).area;
    CInst* move = rig.On(*area, kMove);
    CInst* wheel = rig.On(*area, kWheel);
    // The x is negative and so outside the area: moves are handed on wherever the pointer is, and
    // the position is kept unclamped.
    const MouseMessage moved = rig.Send(MouseMessage::Move, -2.75f, 4.5f);
    EXPECT_FALSE(moved.handled) << "a move goes on to the rest of the chain";
    EXPECT_EQ(rig.FiredOf(move), (std::vector<int>{0, 1}));
    EXPECT_FLOAT_EQ(move->R2L_GetFloat(1, 0), -2.75f);
    EXPECT_EQ(move->R2L_GetInt(1, 0), -2) << "truncated towards zero";
    EXPECT_EQ(move->R2L_GetInt(1, 1), 4);
    // Wheel messages are built by hand because the distance must be filled in before they arrive.
    MouseMessage turn(MouseMessage::Wheel, Gdiplus::PointF(1, 1), 8);
    turn.wheel = -3;
    // Unlike a move, a wheel turn needs the point inside and is marked handled by the component
    // that takes it.
    area->L2R_MouseEvent(9, &turn, 0);
    EXPECT_TRUE(turn.handled);
    EXPECT_FLOAT_EQ(wheel->R2L_GetFloat(1, 0), -3.0f);
    EXPECT_EQ(wheel->R2L_GetInt(1, 0), -3);
    EXPECT_EQ(rig.FiredOf(wheel), (std::vector<int>{0}));
    MouseMessage capturedTurn(MouseMessage::WheelCaptured, Gdiplus::PointF(1, 1), 8);
    capturedTurn.wheel = 1.5f;
    area->L2R_MouseEvent(10, &capturedTurn, 0);
    // A fractional turn is kept whole as a float, while the integer value drops the fraction: 1.5
    // reads as 1.
    EXPECT_FLOAT_EQ(wheel->R2L_GetFloat(1, 0), 1.5f);
    EXPECT_EQ(wheel->R2L_GetInt(1, 0), 1);
}

TEST(MouseOver, TellsEachChangeOfInsideForBothTypes) {
    // Both types go through the same moves; one hangs directly on the root, the other behind an
    // area large enough to hold every point used.
    for (const std::int16_t type : {kOverView, kOverMouse}) {
        MouseRig rig;
        CInst* over = rig.Make(type);
        if (type == kOverView) {
            rig.Link(rig.root->Out(0), *over, 0);
        } else {
            CInst* area = rig.MouseArea(Gdiplus::RectF(0, 0, 100, 100)).area;
            rig.Link(MouseRig::OutputOf(*area, 0), *over, 0);
        }
        rig.Record(*over);
        qm::test::ViewValueSource* rect = rig.Source(*over, 1);
        // Inside means x and y from 1 up to but not including 3.
        rect->area = Gdiplus::RectF(1, 1, 2, 2);
        rig.Send(MouseMessage::Move, 0, 0);
        EXPECT_TRUE(rig.Fired().empty()) << "still outside";
        rig.Send(MouseMessage::Move, 1, 1);
        rig.Send(MouseMessage::Move, 2.5f, 2.5f);
        // Entering at (1, 1) fires once; the second move stays inside and adds nothing.
        EXPECT_EQ(rig.Fired().size(), 1u);
        EXPECT_TRUE(over->R2L_GetBoolean(1, 7)) << "any index";
        // An x of 3 lies on the right edge, which counts as outside, so this is the second change.
        rig.Send(MouseMessage::Move, 3, 2);
        EXPECT_EQ(rig.Fired().size(), 2u);
        EXPECT_FALSE(over->R2L_GetBoolean(1, 0));
        rect->area.reset();
        // The point would be inside the former rectangle, so a component that still used it would
        // fire a third time.
        rig.Send(MouseMessage::Move, 2, 2);
        EXPECT_EQ(rig.Fired().size(), 2u) << "without an area nothing changes";
        EXPECT_FALSE(over->R2L_GetBoolean(1, 0));
    }
}

}  // namespace
