// The zoom component in the editing application, under the test's own Xvfb: a button wired to a
// zoom component at step 6, pressed in the view, zooms the view to twice its default zoom, and the
// status bar shows it.
#include "app/AppFrame.h"
#include "app/SchematicDocument.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "catalogue/ComponentCreation.h"
#include "core/CPreferences.h"
#include "core/CSynth.h"
#include "core/ConnectorTypeIds.h"
#include "editor/CSchematicModifier.h"
#include "editor/CSchematicWnd.h"
#include "editor/StatusWindow.h"
#include "modules/CInstCustom.h"
#include "support/CapturingMessageSink.h"
#include "support/MissingTool.h"
#include "support/ScopedRunMode.h"
#include "support/ScriptedComponent.h"
#include "support/X11WindowRig.h"
#include "window/KeyState.h"

namespace {

using qm::test::X11WindowRig;

constexpr int kButtonTrigger = 17;
constexpr int kExeZoom = 557;

class ExeZoomX11Test : public ::testing::Test {
protected:
    void SetUp() override {
        if (!rig.SkipReason().empty()) QM_SKIP_OR_FAIL_WITHOUT_TOOL(rig.SkipReason());
        ASSERT_TRUE(rig.IsReady());
        ResetKeyState();
        frame = std::make_unique<AppFrame>();
        ASSERT_TRUE(frame->Create(0, 0, 1000, 700));
        X11WindowRig::Settle();
    }
    void TearDown() override {
        sink.SetAnswer(IDNO);
        frame.reset();
    }
    CInstCustom& Top() { return frame->GetDocument().GetTopModule(); }
    CInst* Add(std::unique_ptr<CInst> component) { return Top().GetContents().AddComponent(std::move(component)); }

    qm::test::ScopedRunMode editor{0};
    X11WindowRig rig{10, 10, true, 1024, 768};
    CapturingMessageSink sink;
    std::unique_ptr<AppFrame> frame;
};

TEST_F(ExeZoomX11Test, AButtonBeforeAZoomAtStepSixZoomsTheViewToTwiceItsDefault) {
    CSchematicWnd& window = frame->GetView();
    CSchematicModifier& view = window.GetModifier();
    CSynth* synth = view.GetSynth();
    ASSERT_NE(synth, nullptr);
    CInst* button = Add(CreateComponent(kButtonTrigger, synth, &Top(), 10, 10));
    CInst* zoom = Add(CreateComponent(kExeZoom, synth, &Top(), 20, 10));
    auto* step = static_cast<ScriptedComponent*>(Add(std::make_unique<ScriptedComponent>(synth, &Top())));
    step->AddOutput(connector_types::kInt);
    step->intValue = 6;
    ConnectComponents(Top(), step->Out(0), *dynamic_cast<CConnectorIn*>(zoom->GetInputForLink(0)));
    ConnectComponents(Top(), *dynamic_cast<CConnectorOut*>(button->GetOutputForLink(0)),
                      *dynamic_cast<CConnectorIn*>(zoom->GetInputForLink(1)));
    window.RedrawNow();
    X11WindowRig::Settle();

    const float before = view.GetZoom();
    const float expected = std::max(1.0f, GetPreferences().m_defaultZoom) * 2.0f;
    ASSERT_NE(before, expected) << "the view starts at another zoom";
    // The middle of the button's face (two by two grid units, one in from its position and two
    // down), pressed as the view's press rules give a component's inner area its press.
    const Gdiplus::PointF face = view.SchematicToWindow(
        Gdiplus::PointF((static_cast<float>(button->GetX()) + 2) * before, (static_cast<float>(button->GetY()) + 3) * before));
    ASSERT_TRUE(window.PressInnerArea(InstHandle(button), POINT{LONG(face.X), LONG(face.Y)}));
    EXPECT_TRUE(X11WindowRig::PumpUntil([&] { return view.GetZoom() == expected; })) << view.GetZoom();
    EXPECT_FLOAT_EQ(frame->GetStatusBar().GetLogic().GetSliderPosition(), StatusWindow::SliderPositionForZoom(expected))
        << "the status bar shows it";
}

}  // namespace
