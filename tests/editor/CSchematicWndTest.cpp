#include "editor/CSchematicWnd.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "core/CSynth.h"
#include "editor/DropData.h"
#include "modules/CInstCustom.h"
#include "platform/gdiplus/Gdiplus.h"
#include "support/CapturingMessageSink.h"
#include "support/MessagePump.h"
#include "support/ScopedRunMode.h"
#include "window/CMenu.h"
#include "window/HeadlessScreen.h"
#include "window/KeyState.h"

using Gdiplus::ARGB;
using qm::test::ScopedRunMode;

namespace {

// The schematic window with what reaches its key handler and its mouse-move dispatcher counted.
class ObservedSchematicWnd : public CSchematicWnd {
public:
    std::vector<UINT> keysDown;
    std::vector<UINT> keysUp;
    int mouseMoveDispatches = 0;

protected:
    void OnKeyDown(UINT key, UINT, UINT) override { keysDown.push_back(key); }
    void OnKeyUp(UINT key, UINT, UINT) override { keysUp.push_back(key); }
    void DispatchMouseMove(UINT, POINT, bool fromMessage) override {
        EXPECT_FALSE(fromMessage);
        ++mouseMoveDispatches;
    }
};

class SchematicWndTest : public ::testing::Test {
protected:
    void SetUp() override {
        DiscardPendingMessages();
        screen.Reset();
        screen.SetScreenSize(400, 300);
        host = screen.AddHostWindow(RECT{0, 0, 400, 300});
        ResetKeyState();
    }
    void TearDown() override {
        DestroyAllWindowsOfBackend();
        DiscardPendingMessages();
        screen.Reset();
        ResetKeyState();
    }
    void Create(CSchematicWnd& window, int width = 120, int height = 80) {
        window.CreateChild(host, width, height);
        ASSERT_TRUE(window.HasWindow());
    }
    // Paints whatever is invalid.
    static void Paint() { PumpPendingMessages(); }

    HeadlessScreen& screen = GetHeadlessScreen();
    HWND host = nullptr;
    CapturingMessageSink sink;
};

constexpr ARGB kSchematicFill = 0xffd7d7d7;
constexpr ARGB kOuterFill = 0xffd8d8d8;

TEST_F(SchematicWndTest, TheSizeDrivesBothBuffersAndTheNextPaintRebuildsThem) {
    ScopedRunMode plugin{2};
    CSchematicWnd window;
    Create(window);
    Paint();
    ASSERT_NE(window.GetBackBuffer().GetBitmap(), nullptr);
    ASSERT_NE(window.GetModuleBuffer().GetBitmap(), nullptr);
    const Gdiplus::Bitmap* back = window.GetBackBuffer().GetBitmap();

    window.Resize(120, 80);
    EXPECT_EQ(window.GetBackBuffer().GetBitmap(), back) << "the same size keeps the buffers";
    EXPECT_NE(window.GetModuleBuffer().GetBitmap(), nullptr);

    window.Resize(150, 90);
    EXPECT_EQ(window.GetBackBuffer().GetBitmap(), nullptr);
    EXPECT_EQ(window.GetModuleBuffer().GetBitmap(), nullptr);
    EXPECT_EQ(window.GetBackBuffer().GetWidth(), 150);
    window.InvalidateRect(nullptr, FALSE);
    Paint();
    ASSERT_NE(window.GetBackBuffer().GetBitmap(), nullptr);
    EXPECT_EQ(window.GetBackBuffer().GetBitmap()->GetWidth(), 150u);
    EXPECT_EQ(window.GetModuleBuffer().GetBitmap()->GetHeight(), 90u);
    EXPECT_EQ(screen.GetPixel(145, 85), kSchematicFill);
}

TEST_F(SchematicWndTest, CreationStartsTheTimersOfTheRunMode) {
    for (int mode : {0, 2}) {
        ScopedRunMode runMode{mode};
        CSchematicWnd window;
        Create(window);
        EXPECT_TRUE(window.IsGuiTimerRunning());
        EXPECT_TRUE(window.IsAnimationTimerRunning());
        EXPECT_EQ(window.IsCodeCheckTimerRunning(), mode == 0) << mode;
        window.StopGuiTimer();
        EXPECT_FALSE(window.IsGuiTimerRunning());
        window.StartGuiTimer();
        window.StartGuiTimer();
        EXPECT_TRUE(window.IsGuiTimerRunning());
        window.DestroyWindow();
        EXPECT_FALSE(window.IsGuiTimerRunning());
        EXPECT_FALSE(window.IsAnimationTimerRunning());
    }
}

// A window whose default WM_CREATE processing fails.
class RefusedSchematicWnd : public CSchematicWnd {
public:
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        return message == WM_CREATE ? -1 : CSchematicWnd::DefWindowProc(message, wParam, lParam);
    }
};

TEST_F(SchematicWndTest, AFailedDefaultCreationFailsTheWindowBeforeAnyTimerStarts) {
    ScopedRunMode editor{0};
    RefusedSchematicWnd window;
    window.CreateChild(host, 120, 80);
    EXPECT_FALSE(window.HasWindow());
    EXPECT_FALSE(window.IsGuiTimerRunning());
    EXPECT_FALSE(window.IsAnimationTimerRunning());
    EXPECT_FALSE(window.IsCodeCheckTimerRunning());
    EXPECT_FALSE(HasAnyWindow());
}

TEST_F(SchematicWndTest, AParentThatDoesNotExistLeavesNoWindow) {
    CSchematicWnd window;
    window.CreateChild(reinterpret_cast<void*>(0x7777), 120, 80);
    EXPECT_FALSE(window.HasWindow());
    EXPECT_FALSE(window.IsGuiTimerRunning());
    EXPECT_NE(sink.DebugText().find("does not exist"), std::string::npos);
}

// Without an engine the window shows the backgrounds: the schematic area from the corner, the
// outer fill beyond it.
TEST_F(SchematicWndTest, WithoutAnEngineOnlyTheBackgroundsArePainted) {
    ScopedRunMode plugin{2};
    CSchematicWnd window;
    Create(window);
    Paint();
    EXPECT_EQ(screen.GetPixel(3, 3), kSchematicFill);
    EXPECT_EQ(screen.GetPixel(8, 3), 0xffcdcdcdu) << "a grid line every 8 pixels";
    EXPECT_EQ(screen.GetPixel(40, 3), 0xffc0c0c0u) << "every fifth one darker";
}

TEST_F(SchematicWndTest, TheSchematicEndsAtItsExtentAndTheOuterFillFollows) {
    ScopedRunMode plugin{2};
    CSynth synth;
    synth.GetRootModule()->SetZoom(1);
    synth.GetRootModule()->SetViewOffset(Gdiplus::PointF(1000, 0));
    CSchematicWnd window;
    window.AttachSynth(&synth);
    Create(window);
    Paint();
    EXPECT_NE(screen.GetPixel(10, 50), kOuterFill);
    EXPECT_EQ(screen.GetPixel(60, 50), kOuterFill) << "past 1024 grid units";
}

// What holds a paint back in the editor; a force-paint (focus lost) lets the next one through.
TEST_F(SchematicWndTest, TheEditorHoldsPaintsBackDuringGestures) {
    ScopedRunMode editor{0};
    struct Case {
        CSchematicWnd::InteractionState state;
        bool overToolbox;
        bool captured;
        bool suppressed;
        bool held;
    };
    const Case cases[] = {
        {CSchematicWnd::kIdle, false, false, false, false},
        {CSchematicWnd::InteractionState(1), false, false, false, false},
        {CSchematicWnd::kMovingSelection, false, false, false, true},
        {CSchematicWnd::kMovingSelection, true, false, false, false},
        {CSchematicWnd::kLinkDrag, false, false, false, true},
        {CSchematicWnd::InteractionState(12), false, false, false, true},
        {CSchematicWnd::InteractionState(13), false, false, false, false},
        {CSchematicWnd::kIdle, false, true, false, true},
        {CSchematicWnd::kIdle, false, false, true, true},
    };
    CInstCustom anyComponent(1, nullptr, nullptr, 0, 0);
    for (const Case& c : cases) {
        CSchematicWnd window;
        Create(window);
        Paint();
        window.SetInteractionState(c.state);
        window.SetMovedBackOverToolbox(c.overToolbox);
        window.SetCapturedComponent(c.captured ? &anyComponent : nullptr);
        window.SetPaintSuppressed(c.suppressed);
        window.InvalidateRect(nullptr, FALSE);
        Paint();
        RECT update{};
        EXPECT_EQ(bool(window.GetUpdateRect(&update)), c.held) << int(c.state) << c.overToolbox << c.captured << c.suppressed;
        if (!c.held) continue;
        window.SendMessage(WM_KILLFOCUS);
        window.InvalidateRect(nullptr, FALSE);
        Paint();
        EXPECT_FALSE(window.GetUpdateRect(&update)) << "losing the focus lets the next paint through";
        window.InvalidateRect(nullptr, FALSE);
        Paint();
        EXPECT_TRUE(window.GetUpdateRect(&update)) << "once";
    }
}

// The exported run modes repaint all of the window whatever was invalid; the editor only the
// invalid part.
TEST_F(SchematicWndTest, ThePluginRepaintsTheWholeClientAreaOnEveryPaint) {
    for (int mode : {0, 2, 3}) {
        ScopedRunMode runMode{mode};
        CSchematicWnd window;
        Create(window);
        Paint();
        screen.Clear(0xff000000);
        RECT part{0, 0, 10, 10};
        window.InvalidateRect(&part, FALSE);
        Paint();
        EXPECT_EQ(screen.GetPixel(3, 3), kSchematicFill) << mode;
        EXPECT_EQ(screen.GetPixel(100, 60), mode == 0 ? 0xff000000u : kSchematicFill) << mode;
    }
}

// A picture drawn by PaintTo into a bitmap of the window's size.
struct Picture {
    explicit Picture(CSchematicWnd& window) {
        window.PaintTo(&graphics);
        graphics.Flush();
    }
    ARGB At(int x, int y) {
        Gdiplus::Color colour;
        bitmap.GetPixel(x, y, &colour);
        return colour.GetValue();
    }
    Gdiplus::Bitmap bitmap{120, 80, Gdiplus::PixelFormat32bppARGB};
    Gdiplus::Graphics graphics{&bitmap};
};

TEST_F(SchematicWndTest, APanPictureIsAllThatIsPainted) {
    ScopedRunMode editor{0};
    CSchematicWnd window;
    Create(window);
    auto pan = std::make_unique<Gdiplus::Bitmap>(50, 40, Gdiplus::PixelFormat32bppPARGB);
    {
        Gdiplus::Graphics g(pan.get());
        g.Clear(Gdiplus::Color(0xffc02020));
    }
    window.SetPanPicture(std::move(pan));
    window.SetHoveredActionButton(Gdiplus::RectF(10, 10, 30, 20), 0);
    Picture picture(window);
    EXPECT_EQ(picture.At(20, 20), 0xffc02020u) << "no overlay over it";
    EXPECT_EQ(picture.At(49, 39), 0xffc02020u);
    EXPECT_EQ(picture.At(60, 20), kOuterFill);
    EXPECT_EQ(picture.At(20, 60), kOuterFill);
}

int Channel(ARGB colour) { return int(colour & 0xff); }

TEST_F(SchematicWndTest, TheHoveredActionButtonIsShadedAndOutlinedOverTheModuleArea) {
    ScopedRunMode editor{0};
    CSynth synth;
    CSchematicWnd window;
    window.AttachSynth(&synth);
    Create(window);
    // Zoom 8: corner radius 2, a pen one pixel wide (pixel centres lie on whole coordinates).
    window.SetHoveredActionButton(Gdiplus::RectF(20, 20, 40, 20), 0);
    Picture picture(window);
    // 0x32404040 over 0xd7: 0xd7 - (0xd7 - 0x40) * 0x32 / 0xff.
    EXPECT_NEAR(Channel(picture.At(35, 30)), 0xd7 - (0xd7 - 0x40) * 0x32 / 0xff, 2);
    EXPECT_NEAR(Channel(picture.At(35, 20)), 0xbe, 3) << "the outline";
    EXPECT_EQ(picture.At(35, 12), kSchematicFill);

    ScopedRunMode plugin{2};
    Picture exported(window);
    EXPECT_EQ(exported.At(35, 30), kSchematicFill) << "no overlays outside the editor";
}

TEST_F(SchematicWndTest, F10IsAnOrdinaryKeyAndAltReRunsTheHoverOncePerPressAndRelease) {
    ScopedRunMode editor{0};
    ObservedSchematicWnd window;
    Create(window);
    window.PostMessage(WM_SYSKEYDOWN, VK_F10, MakeKeyData(1, 0x44, false, false, false, false));
    window.PostMessage(WM_SYSKEYUP, VK_F10, MakeKeyData(1, 0x44, false, false, true, true));
    const auto alt = [&](UINT message, bool wasDown, bool releasing) {
        window.PostMessage(message, VK_MENU, MakeKeyData(1, 0x38, false, !releasing, wasDown, releasing));
    };
    alt(WM_SYSKEYDOWN, false, false);
    alt(WM_SYSKEYDOWN, true, false);
    alt(WM_SYSKEYDOWN, true, false);
    alt(WM_SYSKEYUP, true, true);
    alt(WM_SYSKEYUP, false, true);
    for (int i = 0; i < 3; ++i) window.PostMessage(WM_KEYDOWN, VK_SHIFT, MakeKeyData(1, 0x2A, false, false, i > 0, false));
    window.PostMessage(WM_KEYDOWN, VK_CONTROL, MakeKeyData(1, 0x1D, false, false, true, false));
    PumpPendingMessages();
    EXPECT_EQ(window.keysDown, (std::vector<UINT>{VK_F10, VK_SHIFT}));
    EXPECT_EQ(window.keysUp, std::vector<UINT>{VK_F10});
    EXPECT_EQ(window.mouseMoveDispatches, 2);

    ScopedRunMode plugin{2};
    alt(WM_SYSKEYDOWN, false, false);
    PumpPendingMessages();
    EXPECT_EQ(window.mouseMoveDispatches, 2) << "Alt is the host's outside the editor";
}

TEST_F(SchematicWndTest, HorizontalScrollingStepsInGridUnitsInTheEditorOnly) {
    CSynth synth;
    CInstCustom* shown = synth.GetRootModule();
    shown->SetZoom(8);
    CSchematicWnd window;
    window.AttachSynth(&synth);
    Create(window, 160, 80);
    struct Case {
        UINT code;
        UINT position;
        float x;
    };
    // From x 400: a line is one grid unit (8 pixels), a page the client width.
    const Case cases[] = {{SB_LINELEFT, 0, 392}, {SB_LINERIGHT, 0, 408}, {SB_PAGELEFT, 0, 240},
                          {SB_PAGERIGHT, 0, 560}, {SB_THUMBPOSITION, 300, 300}, {SB_THUMBTRACK, 500, 500},
                          {9, 0, 400}};
    for (int mode : {0, 1, 2, 3}) {
        ScopedRunMode runMode{mode};
        for (const Case& c : cases) {
            shown->SetViewOffset(Gdiplus::PointF(400, 24));
            window.SendMessage(WM_HSCROLL, WPARAM(c.code | (c.position << 16)));
            EXPECT_EQ(shown->GetViewOffset().X, mode == 0 ? c.x : 400.0f) << mode << " " << c.code;
            EXPECT_EQ(shown->GetViewOffset().Y, 24.0f);
        }
    }
}

TEST_F(SchematicWndTest, ADismissedContextMenuAnswersZeroAndEndsTheMousePress) {
    CSchematicWnd window;
    Create(window);
    CInstCustom anyComponent(1, nullptr, nullptr, 0, 0);
    window.SetLeftButtonDown(true);
    window.SetCapturedComponent(&anyComponent);
    window.SetCapture();
    CMenu menu;
    menu.CreatePopupMenu();
    menu.AppendMenu(MF_STRING, 40, "Item");
    EXPECT_EQ(window.ShowContextMenu(POINT{5, 6}, menu), 0u);
    EXPECT_FALSE(window.IsLeftButtonDown());
    EXPECT_EQ(window.GetCapturedComponent(), nullptr);
    EXPECT_EQ(GetCapture(), nullptr);
    ASSERT_EQ(screen.GetShownMenus().size(), 1u);
    EXPECT_EQ(screen.GetShownMenus()[0].owner, window.m_hWnd);
    screen.ScriptMenuAnswer(40);
    EXPECT_EQ(window.ShowContextMenu(POINT{5, 6}, menu), 40u);
}

class FileListDrop : public IDropData {
public:
    explicit FileListDrop(std::vector<std::optional<CString>> names, bool hasList = true)
        : m_names(std::move(names)), m_hasList(hasList) {}
    bool HasFileList() const override { return m_hasList; }
    std::size_t GetFileCount() const override { return m_names.size(); }
    std::optional<CString> GetFileName(std::size_t i) const override { return m_names[i]; }

private:
    std::vector<std::optional<CString>> m_names;
    bool m_hasList;
};

TEST_F(SchematicWndTest, DroppedFileNamesComeInDropOrderWithoutTheUnreadableOnes) {
    const FileListDrop drop({CString("/a/one.png"), std::nullopt, CString("/b/t\xe9te.txt")});
    EXPECT_EQ(CSchematicWnd::GetDroppedFileNames(drop), (std::vector<CString>{"/a/one.png", "/b/t\xe9te.txt"}));
    EXPECT_TRUE(CSchematicWnd::GetDroppedFileNames(FileListDrop({CString("x")}, false)).empty());
}

}  // namespace

#include "modules/CInstModuleGui.h"
#include "plugin/CVst2Editor.h"
#include "plugin/IEditorWindow.h"
#include "support/PluginRig.h"

namespace {

namespace build = qm::pluginbuild;

// The plug-in's editor with the schematic window: a module with a 300 x 200 front panel at
// (20, 30) in a root at zoom 1.5, its panel's view at (4, 6).
class SchematicEditorTest : public SchematicWndTest {
protected:
    SchematicEditorTest() {
        SetEditorWindowFactory(&MakeSchematicEditorWindow);
        synth.GetRootModule()->SetZoom(1.5f);
        module = static_cast<CInstCustom*>(build::AddComponent(*synth.GetRootModule(), build::kUserModule, 20, 30));
        auto* gui = static_cast<CInstModuleGui*>(
            module->GetContents().AddComponent(std::make_unique<CInstModuleGui>(1191, &synth, module, 0, 0)));
        gui->m_placement = Gdiplus::RectF(4, 6, 300, 200);
    }
    ~SchematicEditorTest() override { SetEditorWindowFactory(nullptr); }

    ScopedRunMode plugin{2};
    CSynth synth;
    CInstCustom* module = nullptr;
};

TEST_F(SchematicEditorTest, OpenMakesTheNamedChildAtThePanelsSizeAndCloseTakesItOut) {
    CVst2Editor editor(nullptr, &synth, module);
    auto* window = dynamic_cast<CSchematicWnd*>(editor.GetWindow());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(synth.GetSchematicWindow(), window);
    EXPECT_FALSE(window->IsWindowVisible()) << "made on the desktop and closed";
    EXPECT_EQ(synth.GetRootModule()->GetViewOffset().X, (20 + 4) * 1.5f) << "the shown module's offset";
    EXPECT_EQ(synth.GetRootModule()->GetViewOffset().Y, (30 + 6) * 1.5f);
    const HWND second = screen.AddHostWindow(RECT{10, 10, 500, 400});
    for (HWND parent : {host, second, host}) {
        ASSERT_TRUE(editor.open(parent));
        EXPECT_EQ(window->GetParentHandle(), nullptr);
        EXPECT_EQ(reinterpret_cast<HWND>(window->GetNativeParent()), parent);
        EXPECT_EQ(window->GetWindowName(), "Window name");
        EXPECT_EQ(window->GetStyle() & (WS_CHILD | WS_VISIBLE), WS_CHILD | WS_VISIBLE);
        RECT client{};
        window->GetClientRect(&client);
        EXPECT_EQ(client.right, 450);
        EXPECT_EQ(client.bottom, 300);
        EXPECT_TRUE(window->IsGuiTimerRunning());
        EXPECT_TRUE(synth.IsEditorOpen());
        PumpPendingMessages();
        EXPECT_FALSE(window->refreshPending) << "the first paint rebuilt the picture";
        editor.close();
        EXPECT_FALSE(window->IsWindowVisible());
        EXPECT_EQ(window->GetNativeParent(), 0u);
        EXPECT_TRUE(window->refreshPending);
        EXPECT_FALSE(synth.IsEditorOpen());
    }
    EXPECT_EQ(editor.GetWindow(), window);
}

TEST_F(SchematicEditorTest, TheHostsIdleCallRunsTheWindowsTimers) {
    CVst2Editor editor(nullptr, &synth, module);
    ASSERT_TRUE(editor.open(host));
    auto* window = static_cast<CSchematicWnd*>(editor.GetWindow());
    synth.QueueRedraw(module, Gdiplus::RectF(), false);
    ASSERT_FALSE(synth.GetWholeComponentRedraws().empty());
    ASSERT_TRUE(PumpMessagesUntil([&] {
        editor.idle();
        return synth.GetWholeComponentRedraws().empty();
    }));
    EXPECT_TRUE(window->refreshPending) << "the direct redraw leaves the back buffer to the next paint";
    editor.close();
}

}  // namespace
