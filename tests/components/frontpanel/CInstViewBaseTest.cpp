/*
 * Checks how view calls travel along linked components. Drawing, mouse events and position queries
 * go down from the root's View output; capture, redraw and area requests come back up through view
 * input 0. Each test builds a ViewRig, hangs rectangle primitives on its root, mostly with a
 * recorder behind each, and drives the chain from one end. The outcome is read from the pixels of
 * a Canvas or from the calls that the recorders and the root have kept.
 */
#include "components/frontpanel/CInstViewBase.h"

#include <gtest/gtest.h>

#include "core/MouseMessage.h"
#include "support/CapturingMessageSink.h"
#include "support/ViewRig.h"

namespace {

using qm::test::Canvas;
using qm::test::ViewRecorder;
using qm::test::ViewRig;

constexpr std::int16_t kFillRect = 218;  // View, Area, Colour
constexpr Gdiplus::ARGB kRed = 0xffff0000;
constexpr Gdiplus::ARGB kBlue = 0xff0000ff;

// A filled rectangle on the root's View output, its inputs fed, and a recorder behind it.
struct FilledRect {
    // Primitive links the component to the root at once, so the order in which these are
    // constructed is the link order that the spreading tests depend on.
    FilledRect(ViewRig& rig, Gdiplus::RectF area, Gdiplus::ARGB colour) {
        component = rig.Primitive(kFillRect);
        rig.Source(*component, 1)->area = area;
        rig.Source(*component, 2)->colour = colour;
        recorder = rig.Recorder(*component);
    }
    CInst* component;
    ViewRecorder* recorder;
};

TEST(ViewPixelRule, AnAreaFillsExactlyItsPixelRectangleAtTheOffset) {
    ViewRig rig;
    FilledRect rect(rig, Gdiplus::RectF(1, 2, 3, 4), kRed);
    Canvas canvas(40, 40);
    // At zoom 8 the area starts at 1 × 8 - 8 = 0 and 2 × 8 - 16 = 0 and measures 24 × 32 pixels:
    // the offset is subtracted, not added.
    rig.Draw(canvas.graphics, 8, 8, 16);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) ASSERT_EQ(canvas.At(x, y), x < 24 && y < 32 ? kRed : 0u) << x << ", " << y;
    // The call goes on unchanged.
    ASSERT_EQ(rect.recorder->draws.size(), 1u);
    EXPECT_EQ(rect.recorder->draws[0].zoom, 8);
    EXPECT_EQ(rect.recorder->draws[0].dx, 8);
    EXPECT_EQ(rect.recorder->draws[0].dy, 16);
}

TEST(ViewSpreading, TheLaterLinkPaintsOverTheEarlierAndHearsTheMouseFirst) {
    ViewRig rig;
    FilledRect earlier(rig, Gdiplus::RectF(0, 0, 2, 2), kRed);
    // In pixels red covers 0 to 16 and blue 8 to 24 both ways, so (12, 12) lies in both and shows
    // which was painted last.
    FilledRect later(rig, Gdiplus::RectF(1, 1, 2, 2), kBlue);
    Canvas canvas(32, 32);
    rig.Draw(canvas.graphics, 8);
    EXPECT_EQ(canvas.At(4, 4), kRed);
    EXPECT_EQ(canvas.At(12, 12), kBlue);
    EXPECT_EQ(canvas.At(20, 20), kBlue);

    later.recorder->handlesMouse = true;
    MouseMessage click(MouseMessage::LeftDown, {1.5f, 1.5f}, 8);
    rig.root->Out(0).L2R_MouseEvent(rig.root->NextTriggerId(), &click);
    EXPECT_EQ(later.recorder->mouseEvents.size(), 1u);
    EXPECT_TRUE(earlier.recorder->mouseEvents.empty());

    // Both could answer now, so the result shows who is asked first; once the later one gives
    // null, the query falls back to the earlier.
    earlier.recorder->answers = later.recorder->answers = true;
    Gdiplus::PointF point(1.5f, 1.5f);
    EXPECT_EQ(rig.root->Out(0).L2R_GetMousePositionInfo(rig.root->NextTriggerId(), &point), &later.recorder->answer);
    later.recorder->answers = false;
    EXPECT_EQ(rig.root->Out(0).L2R_GetMousePositionInfo(rig.root->NextTriggerId(), &point), &earlier.recorder->answer);
}

TEST(ViewSpreading, AStoppedMessageReachesNoLink) {
    ViewRig rig;
    FilledRect first(rig, Gdiplus::RectF(0, 0, 1, 1), kRed);
    FilledRect second(rig, Gdiplus::RectF(0, 0, 1, 1), kRed);
    MouseMessage message(MouseMessage::Move, {0.5f, 0.5f}, 8);
    message.stop = 1;
    rig.root->Out(0).L2R_MouseEvent(rig.root->NextTriggerId(), &message);
    EXPECT_TRUE(first.recorder->mouseEvents.empty());
    EXPECT_TRUE(second.recorder->mouseEvents.empty());
}

TEST(ViewCapture, CapturedCodesFollowOnlyMarkedRoutesUntilALeftPress) {
    ViewRig rig;
    FilledRect holder(rig, Gdiplus::RectF(0, 0, 1, 1), kRed);
    FilledRect other(rig, Gdiplus::RectF(0, 0, 1, 1), kBlue);
    // Asking from the recorder marks the links on the way up, and captured codes sent down later
    // follow those marks.
    holder.recorder->In(0).R2L_SetMouseCapture(rig.root->NextTriggerId());
    // The request went up through the primitive to the root, with the link it arrived on.
    ASSERT_EQ(rig.root->captureRequests.size(), 1u);
    EXPECT_EQ(rig.root->captureRequests[0], ViewRig::InputOf(*holder.component, 0).GetLinks()[0]);

    // Clears both recorders first, so the pair counts this one message: holder, then other.
    const auto send = [&](std::int32_t code) {
        holder.recorder->mouseEvents.clear();
        other.recorder->mouseEvents.clear();
        MouseMessage message(code, {0.5f, 0.5f}, 8);
        rig.root->Out(0).L2R_MouseEvent(rig.root->NextTriggerId(), &message);
        return std::make_pair(holder.recorder->mouseEvents.size(), other.recorder->mouseEvents.size());
    };
    EXPECT_EQ(send(MouseMessage::LeftUpCaptured), std::make_pair(std::size_t{1}, std::size_t{0}));
    EXPECT_EQ(send(MouseMessage::MoveCaptured), std::make_pair(std::size_t{1}, std::size_t{0}));
    // The wheel while captured is not held to the route.
    EXPECT_EQ(send(MouseMessage::WheelCaptured), std::make_pair(std::size_t{1}, std::size_t{1}));
    // An ordinary press reaches both links and also wipes the marks, so the captured move after it
    // has no route left and reaches neither.
    EXPECT_EQ(send(MouseMessage::LeftDown), std::make_pair(std::size_t{1}, std::size_t{1}));
    EXPECT_EQ(send(MouseMessage::MoveCaptured), std::make_pair(std::size_t{0}, std::size_t{0}));

    holder.recorder->In(0).R2L_SetMouseCapture(rig.root->NextTriggerId());
    holder.recorder->In(0).R2L_ReleaseMouseCapture(rig.root->NextTriggerId());
    EXPECT_EQ(rig.root->captureReleases, 1);
    EXPECT_EQ(send(MouseMessage::LeftUpCaptured), std::make_pair(std::size_t{0}, std::size_t{0}));
}

// A chain that feeds itself is cut at the depth bound with one message, and the stack survives.
TEST(ViewChain, ALoopIsCutAtTheDepthBoundWithOneMessage) {
    CapturingMessageSink sink;
    ViewRig rig;
    CInst* a = rig.Primitive(kFillRect);
    CInst* b = rig.Make(kFillRect);
    // The draw enters at a, which the root already feeds, and then circles between a and b until
    // the depth bound stops it.
    rig.Link(ViewRig::OutputOf(*a, 0), *b, 0);
    rig.Link(ViewRig::OutputOf(*b, 0), *a, 0);
    Canvas canvas(8, 8);
    rig.Draw(canvas.graphics, 8);
    rig.Draw(canvas.graphics, 8);
    MouseMessage message(MouseMessage::Move, {0, 0}, 8);
    rig.root->Out(0).L2R_MouseEvent(rig.root->NextTriggerId(), &message);
    const auto boxes = sink.MessageBoxes();
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes[0].text, "CInstViewBase::L2R_Draw> view chain depth<1000");
    // Once per component.
    EXPECT_LE(boxes.size(), 2u);
}

TEST(ViewChain, UpstreamQueriesGoThroughViewInputZero) {
    ViewRig rig;
    FilledRect rect(rig, Gdiplus::RectF(0, 0, 1, 1), kRed);
    rect.recorder->In(0).R2L_Redraw(1);
    Gdiplus::RectF area(0, 0, 1, 1);
    rect.recorder->In(0).R2L_RedrawArea(2, &area);
    EXPECT_EQ(rig.root->redraws, 1);
    ASSERT_EQ(rig.root->redrawAreas.size(), 1u);
    EXPECT_TRUE(rig.root->redrawAreas[0].Equals(area));
    // Compares addresses: the root's own area comes back through the chain, not a copy.
    EXPECT_EQ(rect.recorder->In(0).R2L_GetViewArea(4), &rig.root->viewArea);
    // An unlinked View output swallows downstream calls.
    CInst* loose = rig.Make(kFillRect);
    Gdiplus::PointF point(0, 0);
    EXPECT_EQ(loose->L2R_GetMousePositionInfo(5, &point, 0), nullptr);
}

}  // namespace
