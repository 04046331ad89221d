// The plug-in's editor window showing two front panels, against one picture kept under tests/:
// painted headless into the screen image, and under Xvfb into the host's window (XGetImage).
#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "catalogue/ComponentCreation.h"
#include "core/CSynth.h"
#include "editor/CSchematicWnd.h"
#include "modules/CInstCustom.h"
#include "modules/CInstModuleGui.h"
#include "platform/gdiplus/Gdiplus.h"
#include "plugin/CVst2Editor.h"
#include "plugin/IEditorWindow.h"
#include "support/CapturingMessageSink.h"
#include "support/GoldenImage.h"
#include "support/MessagePump.h"
#include "support/ScopedEnvironment.h"
#include "support/ScopedRunMode.h"
#include "support/ViewRig.h"
#include "support/X11HostWindow.h"
#include "support/XvfbServer.h"
#include "window/HeadlessScreen.h"
#include "window/X11Display.h"

namespace {

using qm::test::ViewValueSource;

// Builds a synth with two overlapping front panels, opens the plug-in editor on it and compares
// the result with one stored image, once through the headless screen and once through a real X
// server. Both tests compare the same 160 x 96 pixels, so a difference between the two ways of
// painting makes one of them fail. The shapes take their area and style from source components
// wired to their inputs, and those values are set before the editor opens. The window factory has
// to be registered by then too, which the fixture's constructor does.
constexpr const char* kGolden = "tests/core/golden/editor-plugin.png";

// The plug-in's top module (a 40 x 24 panel at (4, 4)) and a second module whose 12 x 8 panel
// lies over it, in a root at zoom 4: a 160 x 96 window.
struct TwoPanelPlugin {
    TwoPanelPlugin() {
        synth.GetRootModule()->SetZoom(4.0f);
        top = AddModule(4, 4, Gdiplus::RectF(0, 0, 40, 24));
        Shape(*top, 218, Gdiplus::RectF(0, 0, 40, 24), 0xfff4f0e8, false);
        Shape(*top, 219, Gdiplus::RectF(2, 2, 16, 10), 0xff204080, true);
        CInst* rounded = Shape(*top, 53, Gdiplus::RectF(2, 14, 16, 8), 0xff40a040, false);
        Source(*top, *rounded, 3)->floatValue = 2;
        // The alpha of 0xc0 lets about a quarter of the background through, so the picture also
        // covers blending.
        Shape(*top, 220, Gdiplus::RectF(20, 2, 8, 8), 0xc0e04040, false);

        // At zoom 4 the second panel starts 24 and 8 units from the first one's corner, which is
        // pixel (96, 32) of the window, and ends at (144, 64), wholly over the first panel.
        second = AddModule(28, 12, Gdiplus::RectF(0, 0, 12, 8));
        Shape(*second, 218, Gdiplus::RectF(0, 0, 12, 8), 0xff204080, false);
        Shape(*second, 220, Gdiplus::RectF(2, 1, 8, 6), 0xffe0c040, false);
    }

    // The module's contents own the front panel added here, and the root's contents own the
    // module, so the returned pointer is good only while the synth keeps it. Shape needs this
    // panel to exist, because it connects to the panel's output.
    CInstCustom* AddModule(WORD x, WORD y, Gdiplus::RectF view) {
        CInstCustom* root = synth.GetRootModule();
        auto* module = static_cast<CInstCustom*>(root->GetContents().AddComponent(std::make_unique<CInstCustom>(1, &synth, root, x, y)));
        auto* gui = static_cast<CInstModuleGui*>(
            module->GetContents().AddComponent(CreateComponent(CInstModuleGui::kFrontPanelTypeId, &synth, module, 0, 0)));
        gui->SetViewRect(false, view);
        return module;
    }
    static CInstModuleGui* GuiOf(CInstCustom& module) { return module.GetDisplayedPanel(); }
    // The new source gets an output of the same type as the target input before the two are
    // connected. The value is left for the caller to fill in through the returned pointer.
    ViewValueSource* Source(CInstCustom& module, CInst& component, int input) {
        auto* source = static_cast<ViewValueSource*>(module.GetContents().AddComponent(std::make_unique<ViewValueSource>(&synth, &module)));
        auto* to = static_cast<CConnectorIn*>(component.GetInputForLink(std::int16_t(input)));
        source->AddOutput(to->GetType());
        ConnectComponents(module, source->Out(0), *to);
        return source;
    }
    // A primitive on the panel's View output with an area, and a pen or colour on input 2.
    CInst* Shape(CInstCustom& module, std::int16_t type, Gdiplus::RectF area, Gdiplus::ARGB colour, bool pen) {
        CInst* component = module.GetContents().AddComponent(CreateComponent(type, &synth, &module, 0, 0));
        ConnectComponents(module, *static_cast<CConnectorOut*>(GuiOf(module)->GetOutputForLink(0)),
                          *static_cast<CConnectorIn*>(component->GetInputForLink(0)));
        Source(module, *component, 1)->area = area;
        ViewValueSource* style = Source(module, *component, 2);
        if (pen) {
            style->pen = {colour, 0.25f};
        } else {
            style->colour = colour;
        }
        return component;
    }

    // Comes before the synth, so run mode 2 is in force while the synth is built and until it is
    // destroyed.
    qm::test::ScopedRunMode plugin{2};
    CSynth synth;
    CInstCustom* top = nullptr;
    CInstCustom* second = nullptr;
};

class PluginEditorGoldenTest : public ::testing::Test {
protected:
    PluginEditorGoldenTest() { SetEditorWindowFactory(&MakeSchematicEditorWindow); }
    ~PluginEditorGoldenTest() override {
        // The destructor body runs before the members go, so the windows are destroyed while the
        // synth they show still exists. Messages left in the queue are dropped so that they cannot
        // reach the next test.
        DestroyAllWindowsOfBackend();
        DiscardPendingMessages();
        SetEditorWindowFactory(nullptr);
    }

    CapturingMessageSink sink;
    TwoPanelPlugin plugin;
};

TEST_F(PluginEditorGoldenTest, HeadlessTheEditorShowsBothPanelsAsThePicture) {
    HeadlessScreen& screen = GetHeadlessScreen();
    screen.Reset();
    screen.SetScreenSize(300, 200);
    const HWND host = screen.AddHostWindow(RECT{20, 10, 260, 160});
    {
        CVst2Editor editor(nullptr, &plugin.synth, plugin.top);
        ASSERT_TRUE(editor.open(host));
        PumpPendingMessages();
        // The host's top-left corner is at (20, 10), so this cuts out the 160 x 96 pixels of the
        // editor and leaves out the rest of the 240 x 150 host.
        const std::unique_ptr<Gdiplus::Bitmap> shown = screen.Capture(RECT{20, 10, 180, 106});
        ASSERT_NE(shown, nullptr);
        EXPECT_TRUE(qm::test::MatchesGolden(*shown, kGolden));
        editor.close();
    }
    screen.Reset();
}

TEST_F(PluginEditorGoldenTest, UnderXvfbTheHostsWindowShowsTheSamePicture) {
    qm::test::XvfbServer server(320, 240);
    if (!server.IsRunning()) GTEST_SKIP() << server.Reason();
    // DISPLAY must name the test server before the X11 backend is selected below.
    qm::test::ScopedEnvironmentVariable display("DISPLAY", server.DisplayName().c_str());
    qm::test::X11HostWindow host(server.DisplayName(), 240, 150);
    ASSERT_TRUE(host.IsOpen());
    ASSERT_TRUE(SetWindowBackend(&GetX11Display()));
    {
        CVst2Editor editor(nullptr, &plugin.synth, plugin.top);
        ASSERT_TRUE(editor.open(host.Id()));
        // The editor is painted once its window is mapped and exposed.
        const auto shownColour = [&] { return host.PixelAt(2, 2) == 0xfff4f0e8u; };
        // Each turn calls idle as a host would, and the wait ends as soon as the background colour
        // shows at (2, 2), or fails after five seconds.
        EXPECT_TRUE(PumpMessagesUntil(
            [&] {
                editor.idle();
                return shownColour();
            },
            std::chrono::seconds(5)));
        const std::vector<std::uint32_t> pixels = host.PixelsOf(0, 0, 160, 96);
        ASSERT_EQ(pixels.size(), 160u * 96u);
        Gdiplus::Bitmap shown(160, 96, Gdiplus::PixelFormat32bppARGB);
        for (int y = 0; y < 96; ++y)
            for (int x = 0; x < 160; ++x) shown.SetPixel(x, y, Gdiplus::Color(pixels[std::size_t(y) * 160 + std::size_t(x)]));
        EXPECT_TRUE(qm::test::MatchesGolden(shown, kGolden));
        editor.close();
    }
    // The windows go while the connection is still open, then the connection closes and the
    // backend is cleared. All this happens before the host window and the server go out of scope.
    DestroyAllWindowsOfBackend();
    GetX11Display().Disconnect();
    SetWindowBackend(nullptr);
}

}  // namespace
