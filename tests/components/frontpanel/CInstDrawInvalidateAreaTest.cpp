// The area redraw component: a trigger asks the panel above it to repaint an area, at once or, while
// a host event is being delivered, once at the next tick over where the area was and where it is.
#include <gtest/gtest.h>

#include "components/frontpanel/CInstDrawInvalidateArea.h"
#include "core/CSynthRuntime.h"
#include "core/ConnectorTypeIds.h"
#include "core/ExternalEventScope.h"
#include "platform/win32/Sync.h"
#include "support/ViewRig.h"

namespace {

using qm::test::ViewRig;
using qm::test::ViewValueSource;

constexpr std::int16_t kAreaRedraw = 131;

// The panel above: records each area asked for and whether the engine's redraw mutex was held.
class LockWatchingRoot : public qm::test::ViewRoot {
public:
    using ViewRoot::ViewRoot;
    std::vector<bool> heldRedrawMutex;
    void R2L_RedrawArea(TriggerId id, Gdiplus::RectF* area, WORD index) override {
        heldRedrawMutex.push_back(GetSynth()->GetRuntime().m_redrawMutex.IsHeldByCurrentThread());
        ViewRoot::R2L_RedrawArea(id, area, index);
    }
};

struct AreaRedrawRig : ViewRig {
    AreaRedrawRig() {
        panel = Add<LockWatchingRoot>();
        redraw = static_cast<CInstDrawInvalidateArea*>(Make(kAreaRedraw));
        Link(panel->Out(0), *redraw, 0);
        area = Source(*redraw, 1);
        trigger = Add<ScriptedComponent>();
        trigger->AddOutput(connector_types::kTrigger);
        Link(trigger->Out(0), *redraw, 2);
    }
    TriggerId Fire() {
        const TriggerId id = trigger->NextTriggerId();
        trigger->Out(0).Send(id);
        return id;
    }

    LockWatchingRoot* panel = nullptr;
    CInstDrawInvalidateArea* redraw = nullptr;
    ViewValueSource* area = nullptr;
    ScriptedComponent* trigger = nullptr;
};

TEST(CInstDrawInvalidateArea, ATriggerRepaintsTheAreaAtOnceUnderTheRedrawMutex) {
    AreaRedrawRig rig;
    rig.area->area = Gdiplus::RectF(1, 2, 3, 4);
    const TriggerId fired = rig.Fire();
    ASSERT_EQ(rig.panel->redrawAreas.size(), 1u);
    EXPECT_TRUE(rig.panel->redrawAreas[0].Equals(Gdiplus::RectF(1, 2, 3, 4)));
    EXPECT_TRUE(rig.panel->heldRedrawMutex[0]);
    // Pulled with a fresh id, not the trigger's.
    EXPECT_NE(rig.area->ids.back(), fired);
}

TEST(CInstDrawInvalidateArea, TwoTriggersInOneHostEventRepaintOnceOverTheOldAndTheNewArea) {
    AreaRedrawRig rig;
    rig.area->area = Gdiplus::RectF(1, 1, 2, 2);
    {
        ExternalEventScope hostEvent(false);
        rig.Fire();
        rig.area->area = Gdiplus::RectF(10, 10, 2, 2);
        rig.Fire();  // pending: ignored, its area is not stored
        EXPECT_TRUE(rig.panel->redrawAreas.empty());
    }
    rig.area->area = Gdiplus::RectF(5, 1, 2, 2);
    rig.redraw->Tick();
    ASSERT_EQ(rig.panel->redrawAreas.size(), 1u);
    EXPECT_TRUE(rig.panel->redrawAreas[0].Equals(Gdiplus::RectF(1, 1, 6, 2)));
    EXPECT_TRUE(rig.panel->heldRedrawMutex[0]);
    rig.redraw->Tick();
    EXPECT_EQ(rig.panel->redrawAreas.size(), 1u);

    // The next redraw starts afresh.
    rig.Fire();
    ASSERT_EQ(rig.panel->redrawAreas.size(), 2u);
    EXPECT_TRUE(rig.panel->redrawAreas[1].Equals(Gdiplus::RectF(5, 1, 2, 2)));
}

TEST(CInstDrawInvalidateArea, ImmediateRepaintsDuringAHostEventToo) {
    AreaRedrawRig rig;
    rig.area->area = Gdiplus::RectF(1, 1, 2, 2);
    auto* immediate = rig.Add<ScriptedComponent>();
    immediate->AddOutput(connector_types::kBoolean);
    immediate->boolValue = true;
    rig.Link(immediate->Out(0), *rig.redraw, 3);
    rig.redraw->OnInputLinksChanged(3);
    ASSERT_TRUE(rig.redraw->IsImmediate());
    {
        ExternalEventScope hostEvent(false);
        rig.Fire();
        rig.Fire();
    }
    EXPECT_EQ(rig.panel->redrawAreas.size(), 2u);
    EXPECT_FALSE(rig.redraw->IsRedrawPending());
    immediate->boolValue = false;
    immediate->Out(0).Send(immediate->NextTriggerId());
    EXPECT_FALSE(rig.redraw->IsImmediate());
}

}  // namespace
