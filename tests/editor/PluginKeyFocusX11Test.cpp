// Under Xvfb the plug-in's window gives the keyboard focus back to the host's window when it gets
// it, and a key typed over it still reaches the schematic's key-down components.
#include <gtest/gtest.h>

#include <memory>

#include "catalogue/ComponentCreation.h"
#include "core/CInstKeyDown.h"
#include "core/CSynth.h"
#include "core/SynthMidiSlots.h"
#include "editor/CSchematicWnd.h"
#include "modules/CInstCustom.h"
#include "support/MissingTool.h"
#include "support/ScopedRunMode.h"
#include "support/X11WindowRig.h"
#include "support/Xdotool.h"
#include "window/KeyState.h"

// After the engine's headers: Xlib's macros would rename their types.
#include <X11/Xlib.h>

namespace {

// The window the X server gives the keys to.
Window InputFocusOf(const char* displayName) {
    Display* display = XOpenDisplay(displayName);
    if (!display) return 0;
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    XCloseDisplay(display);
    return focus;
}

TEST(PluginKeyFocusX11Test, AClickGivesTheFocusBackToTheHostAndAKeyStillReachesTheKeyComponents) {
    qm::test::ScopedRunMode plugin{2};
    qm::test::X11WindowRig rig(200, 150, true);
    if (!rig.SkipReason().empty()) QM_SKIP_OR_FAIL_WITHOUT_TOOL(rig.SkipReason());
    ASSERT_TRUE(rig.IsReady());
    ResetKeyState();
    CSynth synth;
    std::unique_ptr<CInst> made = CreateComponent(210, &synth, synth.GetRootModule(), 60, 60);
    auto* keys = dynamic_cast<CInstKeyDown*>(made.get());
    ASSERT_NE(keys, nullptr);
    synth.GetRootModule()->GetContents().AddComponent(std::move(made));
    synth.Midi().AddKeyDownComponent(keys);
    {
        CSchematicWnd window;
        window.AttachSynth(&synth);
        window.CreateChild(rig.Host().Id(), 200, 150);
        ASSERT_TRUE(window.HasWindow());
        qm::test::X11WindowRig::Settle();
        const std::string id = rig.HostIdText();
        ASSERT_EQ(qm::test::RunXdotool({"mousemove", "--sync", "--window", id, "40", "40", "click", "1"}), 0);
        ASSERT_TRUE(qm::test::X11WindowRig::PumpUntil([&] { return window.GetKeys().GetFocusReturnWindow() != nullptr; }));
        EXPECT_EQ(window.GetKeys().GetFocusReturnWindow(), rig.Host().Id());
        const char* display = std::getenv("DISPLAY");
        ASSERT_TRUE(qm::test::X11WindowRig::PumpUntil(
            [&] { return InputFocusOf(display) == Window(reinterpret_cast<std::uintptr_t>(rig.Host().Id())); }));
        ASSERT_EQ(qm::test::RunXdotool({"key", "--delay", "20", "k"}), 0);
        EXPECT_TRUE(qm::test::X11WindowRig::PumpUntil([&] { return keys->R2L_GetInt(0, 0) == 'K'; }));
        EXPECT_NE(::GetFocus(), window.m_hWnd) << "the host keeps the focus";
        window.AttachSynth(nullptr);
        window.DestroyWindow();
    }
}

}  // namespace
