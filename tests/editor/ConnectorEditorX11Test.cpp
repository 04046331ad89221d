// Under Xvfb the connector editor is a popup of its own above the schematic window, its button's
// tooltip shows in the X11 tooltip window once the pointer rests, and a press outside closes both.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/CSynth.h"
#include "core/ConnectorTypeIds.h"
#include "editor/CIOModifierWnd.h"
#include "editor/CSchematicWnd.h"
#include "modules/CInstCustom.h"
#include "support/MissingTool.h"
#include "support/ScopedRunMode.h"
#include "support/ScriptedComponent.h"
#include "support/X11WindowRig.h"
#include "support/Xdotool.h"
#include "window/KeyState.h"

// After the engine's headers: Xlib's macros would rename their types.
#include "support/X11WindowState.h"

namespace {

// Lets its inputs be retyped and offers three types, with the template type at the head of the
// list. The tooltip check further down relies on that order, since it rests on the first button
// and expects the text for "Template".
class RetypableComponent : public ScriptedComponent {
public:
    using ScriptedComponent::ScriptedComponent;
    bool CanSetInputType(WORD) override { return true; }
    std::vector<ConnectorTypeId> GetAllowedInputTypes(WORD) override {
        return {connector_types::kTemplate, connector_types::kFloat, connector_types::kStream};
    }
};

using qm::test::StateOf;
using qm::test::X11WindowState;

TEST(ConnectorEditorX11Test, ThePopupAndItsTooltipShowOverTheWindowAndAPressOutsideClosesThem) {
    qm::test::X11WindowRig rig(300, 200, true, 640, 480);
    if (!rig.SkipReason().empty()) QM_SKIP_OR_FAIL_WITHOUT_TOOL(rig.SkipReason());
    ASSERT_TRUE(rig.IsReady());
    ResetKeyState();
    qm::test::ScopedRunMode editor{0};
    CSynth synth;
    CInstCustom& root = *synth.GetRootModule();
    root.SetZoom(8);
    root.SetViewOffset(Gdiplus::PointF(0, 0));
    auto* component = static_cast<RetypableComponent*>(
        root.GetContents().AddComponent(std::make_unique<RetypableComponent>(&synth, &root, 218)));
    component->MoveBy(4, 4);
    {
        // The window gets a block of its own inside the lifetime of the synth and the rig, because
        // it is attached to the one and is a child of the other's host window.
        CSchematicWnd window;
        window.AttachSynth(&synth);
        window.CreateChild(rig.Host().Id(), 300, 200);
        ASSERT_TRUE(window.HasWindow());
        qm::test::X11WindowRig::Settle();

        // Client (150, 60) is turned into screen pixels here, and the same point is later compared
        // with the popup's X position.
        POINT at{150, 60};
        window.ClientToScreen(&at);
        ASSERT_TRUE(window.ShowConnectorEditor(at, InstHandle(component), 0));
        CIOModifierWnd* popup = window.GetConnectorEditor();
        ASSERT_NE(popup, nullptr);
        qm::test::X11WindowRig::Settle();
        // The handle is copied while the popup is open. After the press the editor is closed and
        // the popup pointer must not be used, yet the last check still needs the handle to ask for
        // its X window.
        const HWND popupHandle = popup->GetSafeHwnd();
        const unsigned long popupWindow = GetX11Display().NativeWindowOf(popupHandle);
        const X11WindowState shown = StateOf(popupWindow);
        EXPECT_TRUE(shown.viewable);
        // A window manager leaves an override-redirect window alone, so the position checks below
        // can ask for the exact point.
        EXPECT_TRUE(shown.overrideRedirect) << "a popup of its own, not a child clipped by the window";
        EXPECT_EQ(shown.x, at.x);
        EXPECT_EQ(shown.y, at.y);

        // Resting on the first type button.
        const Gdiplus::RectF first = popup->GetButtons().front()->GetRect();
        // The button's rectangle is relative to the popup, whose top-left is at the point, so
        // adding the two gives the button's centre in screen pixels, which is what the mouse tool
        // takes.
        const std::string x = std::to_string(at.x + int(first.X + first.Width / 2));
        const std::string y = std::to_string(at.y + int(first.Y + first.Height / 2));
        ASSERT_EQ(qm::test::RunXdotool({"mousemove", "--sync", x, y}), 0);
        // The tooltip comes only after the pointer has rested, so messages have to be pumped until
        // its window exists. Asking straight after the move would be too early.
        ASSERT_TRUE(qm::test::X11WindowRig::PumpUntil([] { return GetX11Display().GetToolTipWindow() != 0; }));
        EXPECT_TRUE(StateOf(GetX11Display().GetToolTipWindow()).viewable);
        ASSERT_EQ(popup->GetToolTip().GetLines().size(), 1u);
        EXPECT_EQ(popup->GetToolTip().GetLines()[0], CString("Change connector to \"Template\""));

        // The popup holds the pointer: a press anywhere else reaches it, and closes it.
        ASSERT_EQ(qm::test::RunXdotool({"mousemove", "--sync", std::to_string(at.x - 60), std::to_string(at.y + 100)}), 0);
        ASSERT_EQ(qm::test::RunXdotool({"click", "1"}), 0);
        // The click comes back through the X server as an event, so the closing is waited for and
        // not expected at once.
        EXPECT_TRUE(qm::test::X11WindowRig::PumpUntil([&] { return window.GetConnectorEditor() == nullptr; }));
        EXPECT_TRUE(qm::test::X11WindowRig::PumpUntil([] { return GetX11Display().GetToolTipWindow() == 0; }));
        EXPECT_EQ(GetX11Display().NativeWindowOf(popupHandle), 0u) << "its X window is gone";
        window.DestroyWindow();
    }
}

}  // namespace
