// A drag on the resize corner resizes the one selected component; cut short, the body goes back
// to its size at the press and nothing is recorded.
#include <gtest/gtest.h>

#include "editor/gestures/ResizeGesture.h"
#include "support/GestureRig.h"

namespace {

using qm::test::GestureCut;

// Its symbol keeps the body size; the size last asked for is kept here.
class ResizableComponent : public ScriptedComponent {
public:
    using ScriptedComponent::ScriptedComponent;
    // Makes the component eligible for the resize corner.
    bool IsResizable() override { return true; }
    void Resize(float width, float height) override {
        // Fractions are cut off, not rounded. Until the first call the rectangle is empty, so the
        // tests read it only after a drag.
        size = Gdiplus::Rect(0, 0, int(width), int(height));
        ScriptedComponent::Resize(width, height);
    }
    Gdiplus::Rect size;
};

// Places one resizable component, selects it and drags its bottom right corner. The component
// notes the size last asked for, and the tests compare that with the body measured before the
// press.
class ResizeGestureTest : public qm::test::GestureRig {
protected:
    ResizableComponent* AddResizable(CInstCustom& module) {
        // The contents own the component from here on; the cast is valid because the object was
        // made as a ResizableComponent in this very call.
        auto* c = static_cast<ResizableComponent*>(
            module.GetContents().AddComponent(std::make_unique<ResizableComponent>(&synth, &module, kPinsType)));
        c->MoveBy(4, 4);
        // The corner reacts only for the one selected component, so it is selected right away.
        window.GetModifier().SetSelection({InstHandle(c)});
        return c;
    }
    POINT CornerOf(CInst* c) {
        const Gdiplus::RectF body = window.GetModifier().SchematicToWindow(InstHandle(c).GetBodyRectScaled(kZoom));
        // Two pixels inside the corner both ways, so that the press still falls on the body.
        return POINT{LONG(body.GetRight()) - 2, LONG(body.GetBottom()) - 2};
    }
};

TEST_F(ResizeGestureTest, TheCornerGrowsTheBodyInWholeUnitsUnderTheSizeCursorAndRecordsOnce) {
    ResizableComponent* c = AddResizable(Root());
    const Gdiplus::Rect start = InstHandle(c).GetBodyRect();
    const POINT corner = CornerOf(c);
    Press(corner);
    ASSERT_EQ(window.GetInteractionState(), CSchematicWnd::kResizingSelection);
    EXPECT_EQ(ShownCursor(), 32642);
    // The 2 makes up for the press inside the corner. From the true corner the pointer is 17 and 9
    // pixels away, which at eight pixels to a unit gives 2 and 1 whole units.
    MoveTo({corner.x + 2 + 17, corner.y + 2 + 9});
    EXPECT_EQ(c->size.Width, start.Width + 2);
    EXPECT_EQ(c->size.Height, start.Height + 1);
    SetModifierKeys(false, false, true);
    // One pixel more makes the window choose its cursor again; 18 pixels are still 2 whole units.
    MoveTo({corner.x + 2 + 18, corner.y + 2 + 9});
    EXPECT_EQ(ShownCursor(), 5006) << "Left Alt shows a pan is ready";
    SetModifierKeys(false, false, false);
    Release({corner.x + 2 + 18, corner.y + 2 + 9});
    EXPECT_EQ(window.GetInteractionState(), CSchematicWnd::kIdle);
    ASSERT_EQ(recorded.size(), 1u);
    EXPECT_EQ(recorded[0].name, "ResizeSelected");
    // The action carries the size from before the drag, not that of an intermediate step.
    EXPECT_EQ(recorded[0].before.Width, start.Width);
}

class ResizeGestureCutTest : public ResizeGestureTest, public testing::WithParamInterface<GestureCut> {};

TEST_P(ResizeGestureCutTest, TheBodyGoesBackAndNothingIsRecorded) {
    CInstCustom* module = EnterNewModule();
    ResizableComponent* c = AddResizable(*module);
    const Gdiplus::Rect start = InstHandle(c).GetBodyRect();
    const POINT corner = CornerOf(c);
    Press(corner);
    MoveTo({corner.x + 40, corner.y + 40});
    ASSERT_GT(c->size.Width, start.Width);
    // The component is destroyed with its module, so its size is read only after the other two
    // cuts.
    const bool gone = GetParam() == GestureCut::kModuleRemoved;
    CutShort(GetParam(), module);
    EXPECT_EQ(window.GetInteractionState(), CSchematicWnd::kIdle);
    if (!gone) {
        // The noted size changes only through Resize, so finding the old value shows that the cut
        // asked for it again.
        EXPECT_EQ(c->size.Width, start.Width);
        EXPECT_EQ(c->size.Height, start.Height);
    }
    // With the drag over, this move must not resize the body and the release must not record it.
    MoveTo({corner.x + 80, corner.y + 80});
    Release({corner.x + 80, corner.y + 80});
    EXPECT_TRUE(recorded.empty());
}

INSTANTIATE_TEST_SUITE_P(Cuts, ResizeGestureCutTest,
                         testing::Values(GestureCut::kLostCapture, GestureCut::kDestroyedWindow, GestureCut::kModuleRemoved),
                         testing::PrintToStringParamName());

}  // namespace
