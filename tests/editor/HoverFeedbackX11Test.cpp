// Under Xvfb the plug-in's window shows the cursor kind and the tooltip a module's panel reports
// under the pointer, in the X11 tooltip window, and takes both away over empty space.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/CSynth.h"
#include "core/HitRecord.h"
#include "editor/CSchematicWnd.h"
#include "modules/CInstCustom.h"
#include "support/MessagePump.h"
#include "support/MissingTool.h"
#include "support/ScopedRunMode.h"
#include "support/ScriptedComponent.h"
#include "support/X11WindowRig.h"
#include "support/Xdotool.h"
#include "window/KeyState.h"

// After the engine's headers: Xlib's macros would rename their types.
#include "support/X11WindowState.h"

namespace {

// A module as the plug-in's hit test sees it: its panel answers with a cursor kind and a tooltip.
class AnsweringModule : public ScriptedComponent {
public:
    using ScriptedComponent::ScriptedComponent;
    bool IsEnterableModule() override { return true; }
    HitRecord* HitTest(float, float) override { return &record; }
    HitRecord record;
};

using qm::test::StateOf;
using qm::test::X11WindowState;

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
        const X11WindowState shown = StateOf(GetX11Display().GetToolTipWindow());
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

// Every way out of a tooltip, each from a tooltip just shown over the module: the pointer leaving
// the component or the window, the window moving, hiding or closing, and any press. After a press
// the same tooltip stays away while the pointer rests on it; after leaving, it comes back.
TEST(HoverFeedbackX11Test, ATooltipGoesEveryWayOut) {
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
    qm::test::ScopedRunMode plugin{2};
    const std::string id = rig.HostIdText();
    using WayOut = std::function<void(CSchematicWnd&)>;
    const auto xdotool = [](std::vector<std::string> arguments) { ASSERT_EQ(qm::test::RunXdotool(arguments), 0); };
    struct Case {
        const char* what;
        WayOut wayOut;
        bool staysAwayAfter;
        bool backOnReturn = false;
    };
    const Case cases[] = {
        {"the pointer leaves the component", [&](CSchematicWnd&) { xdotool({"mousemove", "--sync", "--window", id, "190", "140"}); }, false, true},
        {"the pointer leaves the window", [&](CSchematicWnd&) { xdotool({"mousemove", "--sync", "300", "220"}); }, false, true},
        {"the window hides", [](CSchematicWnd& window) { window.ShowWindow(SW_HIDE); }, false},
        {"the window closes", [](CSchematicWnd& window) { window.DestroyWindow(); }, false},
        {"a left press", [&](CSchematicWnd&) { xdotool({"click", "1"}); }, true},
        {"a middle press", [&](CSchematicWnd&) { xdotool({"click", "2"}); }, true},
        {"a right press", [&](CSchematicWnd&) { xdotool({"click", "3"}); }, true},
        // Last: the host stays where it went.
        {"the window moves", [&](CSchematicWnd&) { xdotool({"windowmove", id, "3", "3"}); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CSchematicWnd window;
        window.AttachSynth(&synth);
        window.CreateChild(rig.Host().Id(), 200, 150);
        ASSERT_TRUE(window.HasWindow());
        qm::test::X11WindowRig::Settle();
        const Gdiplus::RectF body = window.GetModifier().SchematicToWindow(InstHandle(module).GetBodyRectScaled(8));
        const std::string x = std::to_string(int(body.X + body.Width / 2)), y = std::to_string(int(body.Y + body.Height / 2));
        // Parked off the body first: a synced move to where the pointer already is never returns.
        xdotool({"mousemove", "--window", id, "190", "140"});
        xdotool({"mousemove", "--sync", "--window", id, x, y});
        ASSERT_TRUE(qm::test::X11WindowRig::PumpUntil([] { return GetX11Display().GetToolTipWindow() != 0; }));
        c.wayOut(window);
        EXPECT_TRUE(qm::test::X11WindowRig::PumpUntil([] { return GetX11Display().GetToolTipWindow() == 0; }));
        if (c.staysAwayAfter) {
            PumpMessagesFor(std::chrono::milliseconds(100));
            PumpWindowMessages();
            EXPECT_EQ(GetX11Display().GetToolTipWindow(), 0u) << "the press's own tooltip does not come back under the resting pointer";
        }
        if (c.backOnReturn) {
            // A pixel on: a move to the window's last dispatched point is taken for a repeat.
            const std::string nextX = std::to_string(int(body.X + body.Width / 2) + 1);
            xdotool({"mousemove", "--sync", "--window", id, nextX, y});
            EXPECT_TRUE(qm::test::X11WindowRig::PumpUntil([] { return GetX11Display().GetToolTipWindow() != 0; }))
                << "only a press keeps the tooltip away";
        }
        if (window.HasWindow()) window.DestroyWindow();
        PumpWindowMessages();
    }
}

}  // namespace
