// The redraw component: a trigger asks the panel above it to repaint, at once, or at the next tick
// while a host event is being delivered; draw and mouse calls pass on to the components behind.
#include <gtest/gtest.h>

#include <memory>

#include "components/frontpanel/CInstDrawInvalidate.h"
#include "core/ExternalEventScope.h"
#include "core/MouseMessage.h"
#include "support/ViewRig.h"

namespace {

using qm::test::ViewRig;

constexpr std::int16_t kRedraw = 132;
constexpr ConnectorTypeId kTrigger = 9;
constexpr ConnectorTypeId kBoolean = 15;

struct RedrawRig : ViewRig {
    RedrawRig() {
        redraw = static_cast<CInstDrawInvalidate*>(Primitive(kRedraw));
        behind = Recorder(*redraw);
        trigger = Add<ScriptedComponent>();
        trigger->AddOutput(kTrigger);
        Link(trigger->Out(0), *redraw, 1);
    }
    void Fire() { trigger->Out(0).Send(trigger->NextTriggerId()); }

    CInstDrawInvalidate* redraw = nullptr;
    qm::test::ViewRecorder* behind = nullptr;
    ScriptedComponent* trigger = nullptr;
};

TEST(CInstDrawInvalidate, ATriggerRepaintsAtOnceOrAtTheNextTickDuringAHostEvent) {
    RedrawRig rig;
    rig.Fire();
    EXPECT_EQ(rig.root->redraws, 1);

    {
        // A burst of host MIDI draws once, at the tick after it.
        ExternalEventScope hostEvent(false);
        rig.Fire();
        rig.Fire();
        EXPECT_EQ(rig.root->redraws, 1);
        EXPECT_TRUE(rig.redraw->IsRedrawPending());
    }
    rig.redraw->Tick();
    EXPECT_EQ(rig.root->redraws, 2);
    rig.redraw->Tick();
    EXPECT_EQ(rig.root->redraws, 2);

    // Immediate: even during a host event.
    auto* immediate = rig.Add<ScriptedComponent>();
    immediate->AddOutput(kBoolean);
    immediate->boolValue = true;
    rig.Link(immediate->Out(0), *rig.redraw, 2);
    rig.redraw->OnInputLinksChanged(2);
    EXPECT_TRUE(rig.redraw->IsImmediate());
    {
        ExternalEventScope hostEvent(false);
        rig.Fire();
    }
    EXPECT_EQ(rig.root->redraws, 3);
    // A value on input 2 reads the flag again.
    immediate->boolValue = false;
    immediate->Out(0).Send(immediate->NextTriggerId());
    EXPECT_FALSE(rig.redraw->IsImmediate());
}

TEST(CInstDrawInvalidate, DrawsNothingAndPassesTheViewProtocolThrough) {
    RedrawRig rig;
    qm::test::Canvas canvas(8, 8);
    rig.Draw(canvas.graphics, 8.0f);
    EXPECT_EQ(rig.behind->draws.size(), 1u);
    MouseMessage message(MouseMessage::LeftDown, Gdiplus::PointF(1, 1), 8.0f);
    rig.root->Out(0).L2R_MouseEvent(rig.root->NextTriggerId(), &message);
    EXPECT_EQ(rig.behind->mouseEvents.size(), 1u);
    // Requests from behind go up to the panel.
    Gdiplus::RectF area(1, 2, 3, 4);
    CConnectorIn& up = rig.behind->In(0);
    up.R2L_RedrawArea(rig.behind->NextTriggerId(), &area);
    ASSERT_EQ(rig.root->redrawAreas.size(), 1u);
    EXPECT_EQ(rig.root->redrawAreas[0].Width, 3.0f);
    up.R2L_Redraw(rig.behind->NextTriggerId());
    EXPECT_EQ(rig.root->redraws, 1);
    EXPECT_EQ(up.R2L_GetViewArea(rig.behind->NextTriggerId()), &rig.root->viewArea);
}

}  // namespace
