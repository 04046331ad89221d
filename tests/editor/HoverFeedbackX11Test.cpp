// Under Xvfb the plug-in's window shows the cursor kind and the tooltip a module's panel reports
// under the pointer, in the X11 tooltip window, and takes both away over empty space.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "core/CSynth.h"
#include "core/HitRecord.h"
#include "editor/CSchematicWnd.h"
#include "modules/CInstCustom.h"
#include "support/MissingTool.h"
#include "support/ScopedRunMode.h"
#include "support/ScriptedComponent.h"
#include "support/X11WindowRig.h"
#include "support/Xdotool.h"
#include "window/KeyState.h"

// After the engine's headers: Xlib's macros would rename their types.
#include <X11/Xlib.h>

namespace {

// A module as the plug-in's hit test sees it: its panel answers with a cursor kind and a tooltip.
class AnsweringModule : public ScriptedComponent {
public:
    using ScriptedComponent::ScriptedComponent;
    bool IsEnterableModule() override { return true; }
    HitRecord* HitTest(float, float) override { return &record; }
    HitRecord record;
};

struct ToolTipWindowState {
    bool viewable = false;
    bool overrideRedirect = false;
    int x = 0, y = 0;
};

ToolTipWindowState StateOf(unsigned long window) {
    ToolTipWindowState state;
    Display* display = XOpenDisplay(std::getenv("DISPLAY"));
    if (!display) return state;
    XWindowAttributes attributes{};
    if (window && XGetWindowAttributes(display, Window(window), &attributes)) {
        state.viewable = attributes.map_state == IsViewable;
        state.overrideRedirect = attributes.override_redirect;
        Window child = 0;
        XTranslateCoordinates(display, Window(window), DefaultRootWindow(display), 0, 0, &state.x, &state.y, &child);
    }
    XCloseDisplay(display);
    return state;
}

int ShownCursorOf(const CWnd& window) { return int(reinterpret_cast<std::uintptr_t>(window.GetShownCursor())); }

TEST(HoverFeedbackX11Test, AModulesCursorAndTooltipShowOverThePluginWindow) {
    qm::test::X11WindowRig rig(200, 150, true);
    if (!rig.SkipReason().empty()) QM_SKIP_OR_FAIL_WITHOUT_TOOL(rig.SkipReason());
    ASSERT_TRUE(rig.IsReady());
    ResetKeyState();
    CSynth synth;
    CInstCustom& root = *synth.GetRootModule();
    root.SetZoom(8);
    root.SetViewOffset(Gdiplus::PointF(0, 0));
    auto* module = static_cast<AnsweringModule*>(root.GetContents().AddComponent(std::make_unique<AnsweringModule>(&synth, &root, 218)));
    module->MoveBy(2, 2);
    module->record.area = 1;
    module->record.text = "Cutoff";
    // Made in the editor's run mode, where the component takes its symbol's size.
    qm::test::ScopedRunMode plugin{2};
    {
        CSchematicWnd window;
        window.AttachSynth(&synth);
        window.CreateChild(rig.Host().Id(), 200, 150);
        ASSERT_TRUE(window.HasWindow());
        qm::test::X11WindowRig::Settle();
        const Gdiplus::RectF body = window.GetModifier().SchematicToWindow(InstHandle(module).GetBodyRectScaled(8));
        const std::string id = rig.HostIdText();
        const std::string x = std::to_string(int(body.X + body.Width / 2)), y = std::to_string(int(body.Y + body.Height / 2));
        ASSERT_EQ(qm::test::RunXdotool({"mousemove", "--sync", "--window", id, x, y}), 0);
        ASSERT_TRUE(qm::test::X11WindowRig::PumpUntil([] { return GetX11Display().GetToolTipWindow() != 0; }));
        EXPECT_EQ(ShownCursorOf(window), CursorResourceForKind(1));
        const ToolTipWindowState shown = StateOf(GetX11Display().GetToolTipWindow());
        EXPECT_TRUE(shown.viewable);
        EXPECT_TRUE(shown.overrideRedirect);
        POINT pointer{};
        ASSERT_TRUE(GetCursorPos(&pointer));
        EXPECT_GT(shown.x, pointer.x) << "beside the pointer, not under it";
        EXPECT_GT(shown.y, pointer.y);

        ASSERT_EQ(qm::test::RunXdotool({"mousemove", "--sync", "--window", id, "190", "140"}), 0);
        ASSERT_TRUE(qm::test::X11WindowRig::PumpUntil([] { return GetX11Display().GetToolTipWindow() == 0; }));
        EXPECT_EQ(ShownCursorOf(window), 32512) << "the arrow over empty space";
        window.DestroyWindow();
    }
}

}  // namespace
