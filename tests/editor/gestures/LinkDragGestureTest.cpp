// A drag from an output draws a link to an input; cut short, nothing is recorded and no link is
// made when the button comes up over the input.
#include <gtest/gtest.h>

#include "editor/gestures/LinkDragGesture.h"
#include "support/GestureRig.h"

namespace {

using Gdiplus::PointF;
using qm::test::GestureCut;

// Draws links by dragging from an output and checks where the window lets them end. AddFloats
// gives the connectors one type, so a refused end is due to its place and not to a type mismatch.
// OnOutput and OnInput turn a connector into a window point for the press, the moves and the
// release. The cut tests interrupt a drag that is already over a valid input, the moment at which
// a release would otherwise make the link.
class LinkDragGestureTest : public qm::test::GestureRig {
protected:
    // Every connector a float, so any output may reach any input.
    ScriptedComponent* AddFloats(CInstCustom& module, int x, int y) {
        ScriptedComponent* c = AddTo(module, x, y);
        for (std::size_t i = 0; i < c->GetInputCount(); ++i) c->SetInputType(WORD(i), connector_types::kFloat);
        for (std::size_t o = 0; o < c->GetOutputCount(); ++o) c->SetOutputType(WORD(o), connector_types::kFloat);
        return c;
    }
    static POINT OnOutput(CInst* c) {
        const PointF p = InstHandle(c).GetConnectorPoint(int(c->GetInputCount()), kZoom);
        // The point is shifted left from the connector's own point, and OnInput shifts right; at
        // zoom 8 that is 3.2 pixels, cut to a whole pixel.
        return POINT{LONG(p.X - 0.4f * kZoom), LONG(p.Y)};
    }
    static POINT OnInput(CInst* c, int i) {
        const PointF p = InstHandle(c).GetConnectorPoint(i, kZoom);
        return POINT{LONG(p.X + 0.4f * kZoom), LONG(p.Y)};
    }
};

TEST_F(LinkDragGestureTest, TheCursorSaysWhereTheLinkCanEndAndTheReleaseRecordsIt) {
    ScriptedComponent* source = AddFloats(Root(), 10, 10);
    ScriptedComponent* target = AddFloats(Root(), 30, 16);
    Press(OnOutput(source));
    ASSERT_EQ(window.GetInteractionState(), CSchematicWnd::kLinkDrag);
    MoveTo({150, 250});
    EXPECT_EQ(ShownCursor(), 5008) << "over empty space";
    // An output is a connector too, but a link that began at an output cannot end there, hence a
    // cursor different from that over empty space.
    MoveTo(OnOutput(target));
    EXPECT_FALSE(window.GetLinks().IsLinkEndValid());
    EXPECT_EQ(ShownCursor(), 5009) << "over an output, where no link can end";
    MoveTo(OnInput(target, 1));
    EXPECT_TRUE(window.GetLinks().IsLinkEndValid());
    Release(OnInput(target, 1));
    EXPECT_EQ(window.GetInteractionState(), CSchematicWnd::kIdle);
    ASSERT_EQ(Names(), std::vector<std::string>{"CreateNewLink"});
    EXPECT_EQ(recorded[0].target, target);
    // Connector 1 is the second input, so a link that always went to the first would fail here.
    EXPECT_EQ(recorded[0].targetConnector, 1);
}

class LinkDragGestureCutTest : public LinkDragGestureTest, public testing::WithParamInterface<GestureCut> {};

TEST_P(LinkDragGestureCutTest, NoLinkIsMadeAndNothingIsRecorded) {
    CInstCustom* module = EnterNewModule();
    ScriptedComponent* source = AddFloats(*module, 10, 10);
    ScriptedComponent* target = AddFloats(*module, 30, 16);
    // Taken before the cut, because the target is gone once its module is removed and the point is
    // needed again afterwards.
    const POINT end = OnInput(target, 1);
    Press(OnOutput(source));
    MoveTo(end);
    // Without a valid end at this moment, the check after the cut would pass without proving
    // anything.
    ASSERT_TRUE(window.GetLinks().IsLinkEndValid());
    CutShort(GetParam(), module);
    EXPECT_EQ(window.GetInteractionState(), CSchematicWnd::kIdle);
    EXPECT_FALSE(window.GetLinks().IsLinkEndValid());
    // One pixel further on, so the pointer really moves.
    MoveTo({end.x + 1, end.y});
    Release({end.x + 1, end.y});
    EXPECT_TRUE(recorded.empty());
}

INSTANTIATE_TEST_SUITE_P(Cuts, LinkDragGestureCutTest,
                         testing::Values(GestureCut::kLostCapture, GestureCut::kDestroyedWindow, GestureCut::kModuleRemoved),
                         testing::PrintToStringParamName());

}  // namespace
