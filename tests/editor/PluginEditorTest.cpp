// The plug-in's editor window showing two front panels: against one picture kept under tests/,
// painted headless into the screen image and under Xvfb into the host's window (XGetImage); and a
// panel's redraw request reaching the screen through the window's timer.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/CSynth.h"
#include "editor/CSchematicWnd.h"
#include "modules/CInstCustom.h"
#include "platform/gdiplus/Gdiplus.h"
#include "plugin/CVst2Editor.h"
#include "plugin/IEditorWindow.h"
#include "support/CapturingMessageSink.h"
#include "support/GoldenImage.h"
#include "support/MessagePump.h"
#include "support/MissingTool.h"
#include "support/PanelShapes.h"
#include "support/ScopedEnvironment.h"
#include "support/ScopedRunMode.h"
#include "support/X11HostWindow.h"
#include "support/X11WindowRig.h"
#include "window/HeadlessScreen.h"
#include "window/X11Display.h"

namespace {

constexpr const char* kGolden = "tests/core/golden/editor-plugin.png";

// The plug-in's top module (a 40 x 24 panel at (4, 4)) and a second module whose 12 x 8 panel
// lies over it, in a root at zoom 4: a 160 x 96 window.
struct TwoPanelPlugin : qm::test::PanelShapes {
    TwoPanelPlugin() {
        using namespace qm::test;
        synth.GetRootModule()->SetZoom(4.0f);
        top = AddModule(4, 4, Gdiplus::RectF(0, 0, 40, 24));
        Shape(*top, kFillRectangle, Gdiplus::RectF(0, 0, 40, 24), 0xfff4f0e8, false, &background);
        Shape(*top, kDrawRectangle, Gdiplus::RectF(2, 2, 16, 10), 0xff204080, true);
        CInst* rounded = Shape(*top, kFillRoundRectangle, Gdiplus::RectF(2, 14, 16, 8), 0xff40a040, false);
        Source(*top, *rounded, 3)->floatValue = 2;
        Shape(*top, kFillEllipse, Gdiplus::RectF(20, 2, 8, 8), 0xc0e04040, false);

        second = AddModule(28, 12, Gdiplus::RectF(0, 0, 12, 8));
        Shape(*second, kFillRectangle, Gdiplus::RectF(0, 0, 12, 8), 0xff204080, false);
        Shape(*second, kFillEllipse, Gdiplus::RectF(2, 1, 8, 6), 0xffe0c040, false);
    }

    CInstCustom* top = nullptr;
    CInstCustom* second = nullptr;
    qm::test::ViewValueSource* background = nullptr;
};

class PluginEditorTest : public ::testing::Test {
protected:
    PluginEditorTest() { SetEditorWindowFactory(&MakeSchematicEditorWindow); }
    ~PluginEditorTest() override {
        DestroyAllWindowsOfBackend();
        DiscardPendingMessages();
        SetEditorWindowFactory(nullptr);
    }

    CapturingMessageSink sink;
    qm::test::ScopedRunMode runMode{2};
    TwoPanelPlugin plugin;
};

TEST_F(PluginEditorTest, HeadlessTheEditorShowsBothPanelsAsThePicture) {
    HeadlessScreen& screen = GetHeadlessScreen();
    screen.Reset();
    screen.SetScreenSize(300, 200);
    const HWND host = screen.AddHostWindow(RECT{20, 10, 260, 160});
    {
        CVst2Editor editor(nullptr, &plugin.synth, plugin.top);
        ASSERT_TRUE(editor.open(host));
        PumpPendingMessages();
        const std::unique_ptr<Gdiplus::Bitmap> shown = screen.Capture(RECT{20, 10, 180, 106});
        ASSERT_NE(shown, nullptr);
        EXPECT_TRUE(qm::test::MatchesGolden(*shown, kGolden));
        editor.close();
    }
    screen.Reset();
}

TEST_F(PluginEditorTest, UnderXvfbTheHostsWindowShowsTheSamePicture) {
    qm::test::X11WindowRig rig(240, 150, false);
    if (!rig.SkipReason().empty()) QM_SKIP_OR_FAIL_WITHOUT_TOOL(rig.SkipReason());
    ASSERT_TRUE(rig.IsReady());
    qm::test::X11HostWindow& host = rig.Host();
    {
        CVst2Editor editor(nullptr, &plugin.synth, plugin.top);
        ASSERT_TRUE(editor.open(host.Id()));
        // The editor is painted once its window is mapped and exposed.
        const auto shownColour = [&] { return host.PixelAt(2, 2) == 0xfff4f0e8u; };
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
}

// The window's 160 x 96 pixels as the screen shows them, 0xAARRGGBB row by row.
using Shown = std::vector<std::uint32_t>;

// A primitive behind the top panel asks for a redraw of (1, 1, 2, 2) of the panel: within one tick
// of timer 101 that rectangle (grown by the redraw's pixel) changes on the screen, and nothing
// else. Panel grid (1, 1) is the window's pixel (4, 4) at zoom 4.
// settle() returns once the paint has reached the screen: an X server may take the requests of the
// editor's connection after a read on another connection.
void ExpectOnlyTheRequestedRectangleChanges(TwoPanelPlugin& plugin, CVst2Editor& editor, const std::function<Shown()>& show,
                                            const std::function<void()>& settle = [] {}) {
    const Shown before = show();
    ASSERT_EQ(before.size(), 160u * 96u);
    plugin.background->colour = 0xffc03030;
    CInst* shape = plugin.top->GetContents().GetComponents()[1].get();
    Gdiplus::RectF area(1, 1, 2, 2);
    static_cast<CConnectorIn*>(shape->GetInputForLink(0))->R2L_RedrawArea(shape->NextTriggerId(), &area);
    static_cast<CSchematicWnd*>(editor.GetWindow())->SendMessage(WM_TIMER, WindowTimers::kIds[WindowTimers::kGui]);
    settle();

    const Shown after = show();
    ASSERT_EQ(after.size(), before.size());
    int changed = 0;
    for (int y = 0; y < 96; ++y) {
        for (int x = 0; x < 160; ++x) {
            const std::size_t at = std::size_t(y) * 160 + std::size_t(x);
            if (before[at] == after[at]) continue;
            ++changed;
            EXPECT_TRUE(x >= 3 && x < 13 && y >= 3 && y < 13) << x << ", " << y;
        }
    }
    EXPECT_GT(changed, 80) << "all of it but the outline drawn over the background";
    for (POINT p : {POINT{3, 3}, POINT{12, 3}, POINT{3, 12}, POINT{12, 12}}) EXPECT_EQ(after[std::size_t(p.y) * 160 + std::size_t(p.x)], 0xffc03030u);
    for (POINT p : {POINT{2, 2}, POINT{13, 13}}) EXPECT_EQ(after[std::size_t(p.y) * 160 + std::size_t(p.x)], 0xfff4f0e8u);
}

TEST_F(PluginEditorTest, HeadlessAPanelsRedrawRequestChangesOnlyItsRectangleWithinOneGuiTick) {
    HeadlessScreen& screen = GetHeadlessScreen();
    screen.Reset();
    screen.SetScreenSize(300, 200);
    const HWND host = screen.AddHostWindow(RECT{0, 0, 300, 200});
    {
        CVst2Editor editor(nullptr, &plugin.synth, plugin.top);
        ASSERT_TRUE(editor.open(host));
        PumpPendingMessages();
        ExpectOnlyTheRequestedRectangleChanges(plugin, editor, [&] {
            Shown shown;
            for (int y = 0; y < 96; ++y)
                for (int x = 0; x < 160; ++x) shown.push_back(screen.GetPixel(x, y));
            return shown;
        });
        editor.close();
    }
    screen.Reset();
}

TEST_F(PluginEditorTest, UnderXvfbAPanelsRedrawRequestChangesOnlyItsRectangleWithinOneGuiTick) {
    qm::test::X11WindowRig rig(240, 150, false);
    if (!rig.SkipReason().empty()) QM_SKIP_OR_FAIL_WITHOUT_TOOL(rig.SkipReason());
    ASSERT_TRUE(rig.IsReady());
    qm::test::X11HostWindow& host = rig.Host();
    {
        CVst2Editor editor(nullptr, &plugin.synth, plugin.top);
        ASSERT_TRUE(editor.open(host.Id()));
        ASSERT_TRUE(PumpMessagesUntil(
            [&] {
                editor.idle();
                return host.PixelAt(2, 2) == 0xfff4f0e8u;
            },
            std::chrono::seconds(5)));
        // The exposures of the mapping are all painted before the picture is taken.
        PumpMessagesFor(std::chrono::milliseconds(100));
        editor.idle();
        PumpPendingMessages();
        ExpectOnlyTheRequestedRectangleChanges(
            plugin, editor, [&] { return host.PixelsOf(0, 0, 160, 96); },
            [&] { PumpMessagesUntil([&] { return host.PixelAt(3, 3) == 0xffc03030u; }, std::chrono::seconds(2)); });
        editor.close();
    }
}

}  // namespace
