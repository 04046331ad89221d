// Taking and giving up the engine's mouse: the capture switch, and what a holder that is stopped
// or deleted leaves behind.
#include <gtest/gtest.h>

#include <vector>

#include "core/SynthListenerRegistries.h"
#include "core/SynthWindowLink.h"
#include "support/MouseRig.h"
#include "support/SynthDoubles.h"

using qm::test::MouseRig;

namespace {

// Each test drives a capture component by trigger ids and reads back what the engine keeps about
// the mouse: the holder, the list of capturing components and the mark on the link into the area.
// The rig chains a mouse area, the capture component and a probe, so the probe's codes show which
// messages came through. A trigger on input 1 takes the mouse and one on input 2 gives it up,
// provided its id has not been used before.
constexpr std::int16_t kCapture = 426;

// Records the codes that reach it.
struct CodeProbe : ScriptedComponent {
    using ScriptedComponent::ScriptedComponent;
    std::vector<std::int32_t> codes;
    void L2R_MouseEvent(TriggerId, MouseMessage* message, WORD) override { codes.push_back(message->code); }
};

struct CaptureRig : MouseRig {
    CaptureRig() {
        synth.Window().SetSchematicWindow(&window);
        area = MouseArea(Gdiplus::RectF(0, 0, 10, 10)).area;
        capture = On(*area, kCapture);
        probe = Add<CodeProbe>();
        probe->AddInput(qm::test::kMouseType);
        Link(OutputOf(*capture, 0), *probe, 0);
    }
    // The engine is part of the base and outlives the member window, so its pointer to the window
    // is cleared first.
    ~CaptureRig() { synth.Window().SetSchematicWindow(nullptr); }
    const std::vector<CInst*>& Listed() { return synth.Listeners().GetMouseCaptureComponents(); }
    bool RouteMarked() { return InputOf(*area, 0).GetLinks()[0]->GetFlags() & CLink::OnCaptureRoute; }

    FakeSchematicWindow window;
    CInst* area = nullptr;
    CInst* capture = nullptr;
    CodeProbe* probe = nullptr;
};

TEST(MouseCapture, EachTriggerIdActsOnceAndCapturedCodesPassAsPlainOnes) {
    CaptureRig rig;
    rig.capture->L2R_TriggerId(40, 1);
    rig.capture->L2R_TriggerId(40, 1);
    // Id 40 was spent on input 1, so this release on input 2 does nothing and the mouse stays
    // captured.
    rig.capture->L2R_TriggerId(40, 2);
    EXPECT_EQ(rig.window.mouseCaptures, 1);
    EXPECT_EQ(rig.synth.Window().GetMouseCaptureHolder(), rig.capture);
    EXPECT_EQ(rig.Listed(), std::vector<CInst*>{rig.capture});
    EXPECT_TRUE(rig.RouteMarked());

    // (50, 50) is outside the 10 by 10 area, yet both captured messages get through on the marked
    // route. Three messages arrive as four codes.
    rig.Send(MouseMessage::MoveCaptured, 50, 50);
    rig.Send(MouseMessage::LeftUpCaptured, 50, 50);
    rig.Send(MouseMessage::Move, 5, 5);
    EXPECT_EQ(rig.probe->codes, (std::vector<std::int32_t>{3, 3, 1, 3}));

    rig.capture->L2R_TriggerId(41, 2);
    EXPECT_EQ(rig.synth.Window().GetMouseCaptureHolder(), nullptr);
    EXPECT_TRUE(rig.Listed().empty());
    EXPECT_FALSE(rig.RouteMarked());
    rig.probe->codes.clear();
    rig.Send(MouseMessage::MoveCaptured, 5, 5);
    EXPECT_TRUE(rig.probe->codes.empty()) << "captured moves follow only a capture route";
}

TEST(MouseCapture, AHolderStoppedOrDeletedLeavesTheEngineFree) {
    for (const bool deleted : {false, true}) {
        CaptureRig rig;
        rig.capture->L2R_TriggerId(7, 1);
        // A second take lists it twice, as the engine's list allows.
        rig.capture->L2R_TriggerId(8, 1);
        ASSERT_EQ(rig.Listed().size(), 2u);
        if (deleted) {
            // reset() destroys the removed component here, so rig.capture dangles from now on and
            // only the engine is asked afterwards.
            rig.synth.GetRootModule()->GetContents().RemoveComponent(rig.capture).reset();
        } else {
            rig.capture->Stop();
            EXPECT_FALSE(rig.RouteMarked());
        }
        EXPECT_EQ(rig.synth.Window().GetMouseCaptureHolder(), nullptr) << deleted;
        EXPECT_TRUE(rig.Listed().empty()) << deleted;
        rig.synth.Window().ReleaseMouseCaptures();
    }
}

// Two capture components share one area, and the one deleted never took the mouse.
TEST(MouseCapture, DeletingAComponentThatDoesNotHoldTheMouseLeavesTheHolderAlone) {
    CaptureRig rig;
    CInst* other = rig.On(*rig.area, kCapture);
    other->L2R_TriggerId(3, 1);
    rig.synth.GetRootModule()->GetContents().RemoveComponent(rig.capture).reset();
    EXPECT_EQ(rig.synth.Window().GetMouseCaptureHolder(), other);
    EXPECT_EQ(rig.Listed(), std::vector<CInst*>{other});
}

}  // namespace
