/*
 * Drives the schematic window on a headless screen and checks its pixels, buffers, flags, timers
 * and module state. A base fixture creates the window under a host and captures debug text and
 * message boxes; derived fixtures add an engine with a plug-in editor, or an engine with two
 * modules linked to the window. Tests set a run mode, send or post messages or queue redraws, and
 * pump messages where paints and timers must run. Direct redraws reach the screen but leave the
 * back buffer stale, which refreshPending records until a paint rebuilds it.
 */
#include "editor/CSchematicWnd.h"
#include "core/SynthSessionState.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <optional>
#include <vector>

#include "asm/CodeFaultRecord.h"
#include "core/CPreferences.h"
#include "core/CSynth.h"
#include "core/SynthCrashReport.h"
#include "core/SynthWindowLink.h"
#include "window/DropTarget.h"
#include "editor/IRecoverySaveHandler.h"
#include "modules/CInstCustom.h"
#include "platform/gdiplus/Gdiplus.h"
#include "support/CapturingMessageSink.h"
#include "support/HeadlessWindowTest.h"
#include "support/MessagePump.h"
#include "support/ScopedPreference.h"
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
    // The key overrides record the key and do not call the base class, so no key command runs and
    // changes the window during a test.
    void OnKeyDown(UINT key, UINT, UINT) override { keysDown.push_back(key); }
    void OnKeyUp(UINT key, UINT, UINT) override { keysUp.push_back(key); }
    void DispatchMouseMove(UINT, POINT, bool fromMessage) override {
        // The Alt key re-runs the hover without a mouse message behind it, so a dispatch flagged
        // as coming from a message would mean that a real move slipped in.
        EXPECT_FALSE(fromMessage);
        ++mouseMoveDispatches;
    }
};

class SchematicWndTest : public HeadlessWindowTest {
protected:
    // The default size of 120 x 80 is also the size of the bitmap in Picture, so a picture covers
    // the whole window. The assertion leaves only this helper, not the test that called it.
    void Create(CSchematicWnd& window, int width = 120, int height = 80) {
        window.CreateChild(host, width, height);
        ASSERT_TRUE(window.HasWindow());
    }
    // Paints whatever is invalid.
    static void Paint() { PumpPendingMessages(); }

    // Collects debug text and message boxes, so that tests can read what the window reported.
    CapturingMessageSink sink;
};

constexpr ARGB kSchematicFill = 0xffd7d7d7;
constexpr ARGB kOuterFill = 0xffd8d8d8;

TEST_F(SchematicWndTest, TheSizeDrivesBothBuffersAndTheNextPaintRebuildsThem) {
    ScopedRunMode plugin{2};
    CSchematicWnd window;
    Create(window);
    Paint();
    ASSERT_NE(window.GetPainting().GetBackBuffer().GetBitmap(), nullptr);
    ASSERT_NE(window.GetPainting().GetModuleBuffer().GetBitmap(), nullptr);
    // Kept for comparison only. The pointer is good for a check that the buffer stayed, but it
    // must not be followed once the size has changed.
    const Gdiplus::Bitmap* back = window.GetPainting().GetBackBuffer().GetBitmap();

    window.Resize(120, 80);
    EXPECT_EQ(window.GetPainting().GetBackBuffer().GetBitmap(), back) << "the same size keeps the buffers";
    EXPECT_NE(window.GetPainting().GetModuleBuffer().GetBitmap(), nullptr);

    window.Resize(150, 90);
    // A new size drops both bitmaps at once but is recorded straight away: the width reads 150
    // while there is no bitmap yet. The next paint makes the bitmaps at that size.
    EXPECT_EQ(window.GetPainting().GetBackBuffer().GetBitmap(), nullptr);
    EXPECT_EQ(window.GetPainting().GetModuleBuffer().GetBitmap(), nullptr);
    EXPECT_EQ(window.GetPainting().GetBackBuffer().GetWidth(), 150);
    window.InvalidateRect(nullptr, FALSE);
    Paint();
    ASSERT_NE(window.GetPainting().GetBackBuffer().GetBitmap(), nullptr);
    EXPECT_EQ(window.GetPainting().GetBackBuffer().GetBitmap()->GetWidth(), 150u);
    EXPECT_EQ(window.GetPainting().GetModuleBuffer().GetBitmap()->GetHeight(), 90u);
    // The point lies outside the old 120 x 80 area and between grid lines (x 144 and 152, y 80 and
    // 88), so it has the plain fill only if the new area was painted.
    EXPECT_EQ(screen.GetPixel(145, 85), kSchematicFill);
}

TEST_F(SchematicWndTest, CreationStartsTheTimersOfTheRunMode) {
    for (int mode : {0, 2}) {
        ScopedRunMode runMode{mode};
        CSchematicWnd window;
        Create(window);
        EXPECT_TRUE(window.GetTimers().IsRunning(WindowTimers::kGui));
        EXPECT_TRUE(window.GetTimers().IsRunning(WindowTimers::kAnimation));
        // The code check belongs to the editor, run mode 0; the other two timers run in both modes
        // tried here.
        EXPECT_EQ(window.GetTimers().IsRunning(WindowTimers::kCodeCheck), mode == 0) << mode;
        window.StopGuiTimer();
        EXPECT_FALSE(window.GetTimers().IsRunning(WindowTimers::kGui));
        // Starting twice must leave nothing behind that survives a single stop: destroying the
        // window afterwards has to end the timer.
        window.StartGuiTimer();
        window.StartGuiTimer();
        EXPECT_TRUE(window.GetTimers().IsRunning(WindowTimers::kGui));
        window.DestroyWindow();
        EXPECT_FALSE(window.GetTimers().IsRunning(WindowTimers::kGui));
        EXPECT_FALSE(window.GetTimers().IsRunning(WindowTimers::kAnimation));
    }
}

// A window whose default WM_CREATE processing fails.
class RefusedSchematicWnd : public CSchematicWnd {
public:
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        // An answer of -1 to WM_CREATE makes Windows give up the creation. All other messages keep
        // their normal handling.
        return message == WM_CREATE ? -1 : CSchematicWnd::DefWindowProc(message, wParam, lParam);
    }
};

TEST_F(SchematicWndTest, AFailedDefaultCreationFailsTheWindowBeforeAnyTimerStarts) {
    ScopedRunMode editor{0};
    RefusedSchematicWnd window;
    window.CreateChild(host, 120, 80);
    EXPECT_FALSE(window.HasWindow());
    EXPECT_FALSE(window.GetTimers().IsRunning(WindowTimers::kGui));
    EXPECT_FALSE(window.GetTimers().IsRunning(WindowTimers::kAnimation));
    EXPECT_FALSE(window.GetTimers().IsRunning(WindowTimers::kCodeCheck));
    // The failed creation must not leave a half-made window on the screen either.
    EXPECT_FALSE(HasAnyWindow());
}

TEST_F(SchematicWndTest, AParentThatDoesNotExistLeavesNoWindow) {
    CSchematicWnd window;
    // No window was added under this handle, so the creation has to fail on the parent. The reason
    // is expected in the debug text and not as a crash.
    window.CreateChild(reinterpret_cast<void*>(0x7777), 120, 80);
    EXPECT_FALSE(window.HasWindow());
    EXPECT_FALSE(window.GetTimers().IsRunning(WindowTimers::kGui));
    EXPECT_NE(sink.DebugText().find("does not exist"), std::string::npos);
}

// Without an engine the window shows the backgrounds: the schematic area from the corner, the
// outer fill beyond it.
TEST_F(SchematicWndTest, WithoutAnEngineOnlyTheBackgroundsArePainted) {
    ScopedRunMode plugin{2};
    CSchematicWnd window;
    Create(window);
    Paint();
    // With no engine the view is at zoom 8 from the origin, so (3, 3) lies inside the first grid
    // cell, x 8 is the first line and x 40, five units on, the first dark one.
    EXPECT_EQ(screen.GetPixel(3, 3), kSchematicFill);
    EXPECT_EQ(screen.GetPixel(8, 3), 0xffcdcdcdu) << "a grid line every 8 pixels";
    EXPECT_EQ(screen.GetPixel(40, 3), 0xffc0c0c0u) << "every fifth one darker";
}

TEST_F(SchematicWndTest, TheSchematicEndsAtItsExtentAndTheOuterFillFollows) {
    ScopedRunMode plugin{2};
    CSynth synth;
    synth.GetRootModule()->SetZoom(1);
    // At zoom 1 window x is schematic x less 1000, so the end at 1024 falls on window x 24. Pixel
    // 10 is schematic 1010, still inside; pixel 60 is 1060, clear of the frame as well.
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
        // The first four fields set up the window, and held is what is expected of the paint that
        // follows.
        CSchematicWnd::InteractionState state;
        bool overToolbox;
        bool captured;
        bool suppressed;
        bool held;
    };
    // States 1 and 13 let a paint through, while moving a selection, dragging a link and state 12
    // hold it back. Moving back over the toolbox lifts the hold of a move. The last two rows show
    // that a captured component or the suppress flag is enough without any gesture.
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
    // Serves only as something non-null to capture, so it needs neither an engine nor a parent.
    CInstCustom anyComponent(1, nullptr, nullptr, 0, 0);
    for (const Case& c : cases) {
        CSchematicWnd window;
        Create(window);
        // This paint uses up the area left invalid by the creation, so that the update area
        // checked below comes from the test's own invalidation.
        Paint();
        window.GetGestures().SetState(c.state);
        window.GetGestures().SetMovedBackOverToolbox(c.overToolbox);
        window.GetPointer().capturedComponent = c.captured ? &anyComponent : nullptr;
        window.GetPainting().Flags().suppress = c.suppressed;
        window.InvalidateRect(nullptr, FALSE);
        Paint();
        RECT update{};
        // A paint that was held back leaves its update area in place, and GetUpdateRect answers
        // non-zero for one that is not empty. That is how a held paint can be told from a finished
        // one.
        EXPECT_EQ(bool(window.GetUpdateRect(&update)), c.held) << int(c.state) << c.overToolbox << c.captured << c.suppressed;
        if (!c.held) continue;
        window.SendMessage(WM_KILLFOCUS);
        window.InvalidateRect(nullptr, FALSE);
        Paint();
        EXPECT_FALSE(window.GetUpdateRect(&update)) << "losing the focus lets the next paint through";
        window.InvalidateRect(nullptr, FALSE);
        Paint();
        // The gesture state and the suppress flag are still set, so they hold the second paint
        // back again. Only the captured row paints freely, since nothing holds it any more.
        EXPECT_EQ(bool(window.GetUpdateRect(&update)), !c.captured) << "once; the focus loss also ended the capture";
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
        // Everything painted so far is wiped from the screen, so any colour found below was put
        // there by the paint after it.
        screen.Clear(0xff000000);
        RECT part{0, 0, 10, 10};
        window.InvalidateRect(&part, FALSE);
        Paint();
        EXPECT_EQ(screen.GetPixel(3, 3), kSchematicFill) << mode;
        // The pixel (100, 60) lies far outside the invalid 10 x 10 corner. In the editor it stays
        // black; in the exported modes it is painted again.
        EXPECT_EQ(screen.GetPixel(100, 60), mode == 0 ? 0xff000000u : kSchematicFill) << mode;
    }
}

// A picture drawn by PaintTo into a bitmap of the window's size.
struct Picture {
    // The bitmap and the graphics are members, so both exist before this body runs. The flush
    // makes sure the drawing has reached the bitmap before a pixel is read.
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
    // Declared after the bitmap it draws into, so that it is made later and destroyed earlier.
    Gdiplus::Graphics graphics{&bitmap};
};

TEST_F(SchematicWndTest, APanPictureIsAllThatIsPainted) {
    ScopedRunMode editor{0};
    CSchematicWnd window;
    Create(window);
    auto pan = std::make_unique<Gdiplus::Bitmap>(50, 40, Gdiplus::PixelFormat32bppPARGB);
    {
        // The inner block ends this Graphics before the bitmap is handed to the window, so that
        // nothing still draws into it or holds on to it.
        Gdiplus::Graphics g(pan.get());
        g.Clear(Gdiplus::Color(0xffc02020));
    }
    window.GetGestures().SetPanPicture(std::move(pan));
    // The button covers (20, 20), so its shading would change that pixel if overlays were drawn
    // over a pan picture.
    window.GetRecording().SetHoveredButton(Gdiplus::RectF(10, 10, 30, 20), 0);
    Picture picture(window);
    EXPECT_EQ(picture.At(20, 20), 0xffc02020u) << "no overlay over it";
    EXPECT_EQ(picture.At(49, 39), 0xffc02020u);
    // The picture is 50 x 40, so (49, 39) is its last pixel. To its right and below it the outer
    // fill shows, not the schematic's own fill or grid.
    EXPECT_EQ(picture.At(60, 20), kOuterFill);
    EXPECT_EQ(picture.At(20, 60), kOuterFill);
}

// Takes the lowest byte, blue. The colours compared this way are greys, so one channel stands for
// all three.
int Channel(ARGB colour) { return int(colour & 0xff); }

TEST_F(SchematicWndTest, TheHoveredActionButtonIsShadedAndOutlinedOverTheModuleArea) {
    ScopedRunMode editor{0};
    CSynth synth;
    CSchematicWnd window;
    window.AttachSynth(&synth);
    Create(window);
    // Zoom 8: corner radius 2, a pen one pixel wide (pixel centres lie on whole coordinates).
    window.GetRecording().SetHoveredButton(Gdiplus::RectF(20, 20, 40, 20), 0);
    // PaintTo draws at once, so no message has to be pumped between setting the button and reading
    // the pixels.
    Picture picture(window);
    // 0x32404040 over 0xd7: 0xd7 - (0xd7 - 0x40) * 0x32 / 0xff.
    EXPECT_NEAR(Channel(picture.At(35, 30)), 0xd7 - (0xd7 - 0x40) * 0x32 / 0xff, 2);
    // In numbers the shaded fill is 215 - 151 * 50 / 255 = 186, and the outline on the button's
    // upper edge is about 190. The x of 35 keeps clear of the grid lines at 32 and 40, which would
    // change the colour underneath.
    EXPECT_NEAR(Channel(picture.At(35, 20)), 0xbe, 3) << "the outline";
    EXPECT_EQ(picture.At(35, 12), kSchematicFill);

    // The run mode is looked at when painting, so the same window with the same hovered button now
    // draws without the overlay.
    ScopedRunMode plugin{2};
    Picture exported(window);
    EXPECT_EQ(exported.At(35, 30), kSchematicFill) << "no overlays outside the editor";
}

TEST_F(SchematicWndTest, F10IsAnOrdinaryKeyAndAltReRunsTheHoverOncePerPressAndRelease) {
    ScopedRunMode editor{0};
    ObservedSchematicWnd window;
    Create(window);
    // Windows reports F10 as a system key. The window has to pass it to the ordinary key handlers,
    // and the recorded lists below show that it did.
    window.PostMessage(WM_SYSKEYDOWN, VK_F10, MakeKeyData(1, 0x44, false, false, false, false));
    window.PostMessage(WM_SYSKEYUP, VK_F10, MakeKeyData(1, 0x44, false, false, true, true));
    // Builds the key data of an Alt message: wasDown tells a repeat or a proper release from a
    // first press, and releasing marks the key going up.
    const auto alt = [&](UINT message, bool wasDown, bool releasing) {
        window.PostMessage(message, VK_MENU, MakeKeyData(1, 0x38, false, !releasing, wasDown, releasing));
    };
    // The first press and the first release each run the hover, two in all. The two repeats in
    // between do not, and neither does the last release, which says that the key was not down
    // before.
    alt(WM_SYSKEYDOWN, false, false);
    alt(WM_SYSKEYDOWN, true, false);
    alt(WM_SYSKEYDOWN, true, false);
    alt(WM_SYSKEYUP, true, true);
    alt(WM_SYSKEYUP, false, true);
    // Only the first of the three Shift messages is a fresh press. The later two, and the Control
    // message after them, say that the key was already down, so the key handler does not see them.
    for (int i = 0; i < 3; ++i) window.PostMessage(WM_KEYDOWN, VK_SHIFT, MakeKeyData(1, 0x2A, false, false, i > 0, false));
    window.PostMessage(WM_KEYDOWN, VK_CONTROL, MakeKeyData(1, 0x1D, false, false, true, false));
    PumpPendingMessages();
    // Alt is missing from both lists: it goes to the hover and not to the key handlers.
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
    // The width of 160 sets the page step: 400 - 160 = 240 and 400 + 160 = 560.
    Create(window, 160, 80);
    // The position counts only for the two thumb codes, where it becomes the new offset. Code 9 is
    // none of the codes listed before it and must leave the view where it is.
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
            // The offset belongs to the shown module and lasts from case to case, so each case has
            // to start from 400 again.
            shown->SetViewOffset(Gdiplus::PointF(400, 24));
            // WM_HSCROLL carries the scroll code in the low word and the thumb position in the
            // high word.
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
    // Sets up a press in progress: the button is down, a component is captured and the window
    // holds the mouse. The menu takes the button's release for itself, so the window has to end
    // all three on its own.
    window.GetPointer().leftButtonDown = true;
    window.GetPointer().capturedComponent = &anyComponent;
    window.SetCapture();
    CMenu menu;
    menu.CreatePopupMenu();
    menu.AppendMenu(MF_STRING, 40, "Item");
    // No answer has been scripted yet, so the headless screen treats the menu as dismissed and the
    // result is 0.
    EXPECT_EQ(window.ShowContextMenu(POINT{5, 6}, menu), 0u);
    EXPECT_FALSE(window.GetPointer().leftButtonDown);
    EXPECT_EQ(window.GetPointer().capturedComponent, nullptr);
    EXPECT_EQ(GetCapture(), nullptr);
    ASSERT_EQ(screen.GetShownMenus().size(), 1u);
    EXPECT_EQ(screen.GetShownMenus()[0].owner, window.m_hWnd);
    // With an answer scripted, the chosen item's id comes back unchanged, which shows that the 0
    // above meant a dismissal and not a failure to show the menu.
    screen.ScriptMenuAnswer(40);
    EXPECT_EQ(window.ShowContextMenu(POINT{5, 6}, menu), 40u);
}

class FileListDrop : public IDropData {
public:
    // The list flag is separate from the names, so a drop can hold names and still say that it has
    // no file list. An empty optional stands for a name that cannot be read.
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
    // The middle name is skipped and the order of the others kept. The byte 0xe9 has to come
    // through unchanged.
    EXPECT_EQ(::GetDroppedFileNames(drop), (std::vector<CString>{"/a/one.png", "/b/t\xe9te.txt"}));
    // One name is there, but the flag says that there is no list, and the flag decides.
    EXPECT_TRUE(::GetDroppedFileNames(FileListDrop({CString("x")}, false)).empty());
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
        // The factory has to be in place before a CVst2Editor is made, since the editor gets its
        // window from it. It is shared between tests, so the destructor takes it out again.
        SetEditorWindowFactory(&MakeSchematicEditorWindow);
        synth.GetRootModule()->SetZoom(1.5f);
        module = static_cast<CInstCustom*>(build::AddComponent(*synth.GetRootModule(), build::kUserModule, 20, 30));
        auto* gui = static_cast<CInstModuleGui*>(
            module->GetContents().AddComponent(std::make_unique<CInstModuleGui>(1191, &synth, module, 0, 0)));
        // The panel's size sets the window's size: 300 x 200 at the root's zoom of 1.5 gives 450 x
        // 300 pixels.
        gui->m_placement = Gdiplus::RectF(4, 6, 300, 200);
    }
    ~SchematicEditorTest() override { SetEditorWindowFactory(nullptr); }

    // Declared before the engine, so that the engine is both built and destroyed in run mode 2.
    ScopedRunMode plugin{2};
    CSynth synth;
    CInstCustom* module = nullptr;
};

TEST_F(SchematicEditorTest, OpenMakesTheNamedChildAtThePanelsSizeAndCloseTakesItOut) {
    CVst2Editor editor(nullptr, &synth, module);
    // The window exists as soon as the editor does, before any open, and is already linked to the
    // engine.
    auto* window = dynamic_cast<CSchematicWnd*>(editor.GetWindow());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(synth.Window().GetSchematicWindow(), window);
    EXPECT_FALSE(window->IsWindowVisible()) << "made on the desktop and closed";
    // The module's place and its panel's view place add up before the zoom: (20 + 4) * 1.5 = 36
    // across and (30 + 6) * 1.5 = 54 down. This puts the panel's corner at the window's corner.
    EXPECT_EQ(synth.GetRootModule()->GetViewOffset().X, (20 + 4) * 1.5f) << "the shown module's offset";
    EXPECT_EQ(synth.GetRootModule()->GetViewOffset().Y, (30 + 6) * 1.5f);
    const HWND second = screen.AddHostWindow(RECT{10, 10, 500, 400});
    // The same window is opened in one host window, then in another, then in the first again, so
    // nothing of an earlier parent may remain after a close.
    for (HWND parent : {host, second, host}) {
        ASSERT_TRUE(editor.open(parent));
        // The host's window is the parent for the native side only; the framework's own parent
        // handle stays null.
        EXPECT_EQ(window->GetParentHandle(), nullptr);
        EXPECT_EQ(reinterpret_cast<HWND>(window->GetNativeParent()), parent);
        EXPECT_EQ(window->GetWindowName(), "Window name");
        EXPECT_EQ(window->GetStyle() & (WS_CHILD | WS_VISIBLE), WS_CHILD | WS_VISIBLE);
        RECT client{};
        window->GetClientRect(&client);
        EXPECT_EQ(client.right, 450);
        EXPECT_EQ(client.bottom, 300);
        EXPECT_TRUE(window->GetTimers().IsRunning(WindowTimers::kGui));
        EXPECT_TRUE(synth.Session().IsEditorOpen());
        PumpPendingMessages();
        EXPECT_FALSE(window->refreshPending) << "the first paint rebuilt the picture";
        editor.close();
        EXPECT_FALSE(window->IsWindowVisible());
        EXPECT_EQ(window->GetNativeParent(), 0u);
        // Closing marks the picture stale, so the next open cannot show the one left from the last
        // time. The pump above has to run first, or the flag would still be set from before.
        EXPECT_TRUE(window->refreshPending);
        EXPECT_FALSE(synth.Session().IsEditorOpen());
    }
    // Opening and closing only move the window about; the editor keeps the one it was made with.
    EXPECT_EQ(editor.GetWindow(), window);
}

TEST_F(SchematicEditorTest, TheHostsIdleCallRunsTheWindowsTimers) {
    CVst2Editor editor(nullptr, &synth, module);
    ASSERT_TRUE(editor.open(host));
    auto* window = static_cast<CSchematicWnd*>(editor.GetWindow());
    // An empty rectangle asks for the whole component, which is why the request turns up among the
    // whole-component redraws.
    synth.Window().QueueRedraw(module, Gdiplus::RectF(), false);
    ASSERT_FALSE(synth.Window().GetWholeComponentRedraws().empty());
    // The editor's idle call is repeated until a timer has fallen due and emptied the queue. A
    // single call could come too early.
    ASSERT_TRUE(PumpMessagesUntil([&] {
        editor.idle();
        return synth.Window().GetWholeComponentRedraws().empty();
    }));
    EXPECT_TRUE(window->refreshPending) << "the direct redraw leaves the back buffer to the next paint";
    editor.close();
}

// --- Redraw paths

// The editor's window of 200 x 150 on an engine whose root holds a plain module at (4, 3) and one
// whose user-edited connectors need room below it, at (14, 3).
class UserConnectorModule : public CInstCustom {
public:
    using CInstCustom::CInstCustom;
    // Answers true without any real connectors, which is enough to make a redraw reserve the extra
    // space below the module.
    bool HasUserConnectors() override { return true; }
};

class SchematicRedrawTest : public SchematicWndTest {
protected:
    void SetUp() override {
        SchematicWndTest::SetUp();
        CInstCustom* root = synth.GetRootModule();
        plain = root->GetContents().AddComponent(std::make_unique<CInstCustom>(1, &synth, root, 4, 3));
        userConnectors = root->GetContents().AddComponent(std::make_unique<UserConnectorModule>(1, &synth, root, 14, 3));
        Create(window, 200, 150);
        window.AttachSynth(&synth);
        // The engine sends queued redraws to the window through this link, so the queue test draws
        // nothing without it.
        synth.Window().SetSchematicWindow(&window);
    }
    void TearDown() override {
        // The link is cut before the window is destroyed, so that the engine never holds a window
        // that is gone.
        synth.Window().SetSchematicWindow(nullptr);
        window.DestroyWindow();
        SchematicWndTest::TearDown();
    }
    // Painted at the zoom and offset, then the screen blacked out, so that only what a redraw
    // puts on the screen shows.
    void ShowAt(float zoom, Gdiplus::PointF offset = {}) {
        // The zoom and offset are set before the paint, which then builds the back buffer for them
        // and clears refreshPending. Tests that expect a direct redraw to set the flag again
        // depend on this.
        synth.GetRootModule()->SetZoom(zoom);
        synth.GetRootModule()->SetViewOffset(offset);
        window.InvalidateRect(nullptr, FALSE);
        Paint();
        screen.Clear(0xff000000);
    }
    // The bounding box of what is no longer black; empty when nothing is.
    RECT Drawn() const {
        // The box starts inside out, so the first coloured pixel sets all four sides. A right side
        // still at -1 means that none was found. Right and bottom lie one past the last pixel, as
        // usual for a RECT.
        RECT box{10000, 10000, -1, -1};
        for (int y = 0; y < 150; ++y)
            for (int x = 0; x < 200; ++x)
                if (screen.GetPixel(x, y) != 0xff000000u) {
                    box.left = std::min<LONG>(box.left, x), box.top = std::min<LONG>(box.top, y);
                    box.right = std::max<LONG>(box.right, x + 1), box.bottom = std::max<LONG>(box.bottom, y + 1);
                }
        return box.right < 0 ? RECT{} : box;
    }
    static RECT Rounded(float x, float y, float width, float height) {
        // Position and size are rounded apart: x 1.4 with width 2.4 ends at 1 + 2 = 3, although
        // 3.8 would round to 4. Expected rectangles must follow the same rule to match to the
        // pixel.
        const auto x0 = LONG(std::lround(x)), y0 = LONG(std::lround(y));
        return RECT{x0, y0, x0 + LONG(std::lround(width)), y0 + LONG(std::lround(height))};
    }

    ScopedRunMode editor{0};
    CSynth synth;
    CInst* plain = nullptr;
    CInst* userConnectors = nullptr;
    CSchematicWnd window;
};

void ExpectRect(const RECT& actual, const RECT& expected, const std::string& what) {
    EXPECT_EQ(actual.left, expected.left) << what;
    EXPECT_EQ(actual.top, expected.top) << what;
    EXPECT_EQ(actual.right, expected.right) << what;
    EXPECT_EQ(actual.bottom, expected.bottom) << what;
}

// The component's body grown by a quarter unit up and left, three quarters right, a quarter down,
// and 4.25 units more below for user-edited connectors; rounded half away from zero.
TEST_F(SchematicRedrawTest, AComponentsRedrawCoversItsSurroundingsOnly) {
    struct Case {
        float zoom;
        Gdiplus::PointF offset;
        bool userConnectors;
    };
    for (const Case& c : {Case{8, {0, 0}, false}, Case{8, {0, 0}, true}, Case{5, {3.5f, 2}, false}, Case{3, {-10, -6}, true}}) {
        ShowAt(c.zoom, c.offset);
        CInst* component = c.userConnectors ? userConnectors : plain;
        window.RedrawComponent(component);
        const float z = c.zoom;
        const Gdiplus::RectF body = InstHandle(component).GetBodyRectScaled(z);
        // At zoom 8 the corner moves 2 pixels up and left. The width grows by 8, leaving 6 on the
        // right, and the height by 4, leaving 2 below; user connectors add another 34. Taking off
        // the offset turns schematic pixels into window pixels.
        const RECT expected = Rounded(body.X - z / 4 - c.offset.X, body.Y - z / 4 - c.offset.Y, body.Width + z,
                                      body.Height + z / 2 + (c.userConnectors ? 4.25f * z : 0));
        ExpectRect(Drawn(), expected, "zoom " + std::to_string(z));
        // Drawing directly leaves the back buffer as it was, so the next paint has to rebuild it.
        EXPECT_TRUE(window.refreshPending);
    }
}

// A part of a component grows by one pixel at zoom 8 and three at zoom 24, within the component's
// rectangle (a module without a panel keeps its frame: 3 units narrower, one lower).
TEST_F(SchematicRedrawTest, APartOfAComponentGrowsByItsZoomsPixelsWithinTheComponent) {
    for (float zoom : {8.0f, 24.0f}) {
        ShowAt(zoom);
        const Gdiplus::RectF body = InstHandle(plain).GetBodyRectScaled(zoom);
        // The growth follows the zoom, one pixel for each 8: 8 / 8 = 1 and 24 / 8 = 3.
        const LONG grow = zoom == 8 ? 1 : 3;
        // Lies well inside the component, so the growth shows on all four sides without being cut
        // off.
        const RECT part{LONG(body.X) + 10, LONG(body.Y) + 6, LONG(body.X) + 20, LONG(body.Y) + 12};
        window.RedrawComponentRect(plain, part);
        ExpectRect(Drawn(), RECT{part.left - grow, part.top - grow, part.right + grow, part.bottom + grow},
                   "zoom " + std::to_string(zoom));

        screen.Clear(0xff000000);
        // Sticks out 30 pixels on both sides, so what is drawn has to stop at the component's own
        // left and right edges.
        const RECT beyond{LONG(body.X) - 30, LONG(body.Y) + 2, LONG(body.X + body.Width) + 30, LONG(body.Y) + 4};
        window.RedrawComponentRect(plain, beyond);
        const RECT own = Rounded(body.X, body.Y, body.Width - 3 * zoom, body.Height - zoom);
        const RECT drawn = Drawn();
        EXPECT_EQ(drawn.left, own.left) << zoom;
        // At zoom 24 the component may reach past the window, whose width of 200 then ends the
        // drawing first.
        EXPECT_EQ(drawn.right, std::min<LONG>(own.right, 200)) << zoom;

        screen.Clear(0xff000000);
        // This rectangle ends 10 pixels short of the component, more than the largest growth of 3,
        // so nothing is left to draw.
        window.RedrawComponentRect(plain, RECT{0, 0, LONG(body.X) - 10, LONG(body.Y) - 10});
        ExpectRect(Drawn(), RECT{}, "outside the component");
    }
}

TEST_F(SchematicRedrawTest, DirectRedrawsWaitForGesturesAndTheNextPaintRebuildsThePicture) {
    ShowAt(8);
    EXPECT_FALSE(window.refreshPending);
    const RECT part{40, 30, 50, 40};
    // State 1 lets an ordinary paint through but still holds back direct redraws, so the two rules
    // are not the same.
    for (int state = 1; state <= 6; ++state) {
        window.GetGestures().SetState(CSchematicWnd::InteractionState(state));
        window.RedrawComponent(plain);
        window.RedrawComponentRect(plain, part);
        ExpectRect(Drawn(), RECT{}, "state " + std::to_string(state));
    }
    window.GetGestures().SetState(CSchematicWnd::kIdle);
    window.GetPainting().Flags().noDirectRedraw = true;
    window.RedrawComponent(plain);
    ExpectRect(Drawn(), RECT{}, "no direct redraw");
    // A redraw that was refused must not mark the picture stale; only one that really drew does.
    EXPECT_FALSE(window.refreshPending);
    window.GetPainting().Flags().noDirectRedraw = false;

    window.RedrawComponentRect(plain, part);
    EXPECT_TRUE(window.refreshPending);
    // A mark in the old picture: a rebuilt one has the schematic there (a new bitmap may reuse the
    // old one's address, so the pointer proves nothing).
    ASSERT_NE(window.GetPainting().GetBackBuffer().GetBitmap(), nullptr);
    // The mark lies away from the modules and between grid lines, so a rebuilt picture has the
    // plain schematic fill there, while a reused one would still show the mark.
    window.GetPainting().GetBackBuffer().GetBitmap()->SetPixel(190, 140, Gdiplus::Color(0xffff00ff));
    window.InvalidateRect(nullptr, FALSE);
    Paint();
    EXPECT_FALSE(window.refreshPending);
    Gdiplus::Color rebuilt;
    ASSERT_NE(window.GetPainting().GetBackBuffer().GetBitmap(), nullptr);
    window.GetPainting().GetBackBuffer().GetBitmap()->GetPixel(190, 140, &rebuilt);
    EXPECT_EQ(rebuilt.GetValue(), kSchematicFill) << "rebuilt";
    EXPECT_EQ(screen.GetPixel(190, 140), kSchematicFill);
}

TEST_F(SchematicRedrawTest, ARectangleRedrawIsClippedToTheClientAreaAndAnEmptyOneDrawsNothing) {
    ShowAt(8);
    // A rectangle counts as empty when either side is zero, even if the other is not.
    window.RedrawRect(Gdiplus::Rect(20, 20, 0, 30));
    window.RedrawRect(Gdiplus::Rect(20, 20, 30, 0));
    ExpectRect(Drawn(), RECT{}, "empty");
    window.RedrawRect(Gdiplus::Rect(150, 100, 200, 200));
    // The request reaches to (350, 250), and the 200 x 150 client area cuts it off at its right
    // and lower edges.
    ExpectRect(Drawn(), RECT{150, 100, 200, 150}, "beyond the client area");
}

// The queue's requests: other modules' components are skipped, corrupt rectangles dropped, and a
// component taken out since it asked is not drawn.
TEST_F(SchematicRedrawTest, TheRedrawQueueDropsWhatCannotOrMustNotBeDrawn) {
    ShowAt(8);
    // The new module sits inside the plain one and not in the root, which is the module shown, so
    // its redraw must not appear.
    auto* inner = static_cast<CInstCustom*>(plain)->GetContents().AddComponent(std::make_unique<CInstCustom>(1, &synth, static_cast<CInstCustom*>(plain), 2, 2));
    synth.Window().QueueRedraw(inner, Gdiplus::RectF(), false);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // A rectangle that is not a number and one far too wide for pixel coordinates must both be
    // dropped, or the conversion to whole pixels would have no meaningful result.
    synth.Window().QueueRedraw(plain, Gdiplus::RectF(nan, 0, 2, 2), false);
    synth.Window().QueueRedraw(plain, Gdiplus::RectF(0, 0, 1e30f, 2), false);
    synth.Window().QueueRedraw(userConnectors, Gdiplus::RectF(), false);
    // Keeping the removed component alive means that the queue's pointer still leads to an object.
    // The request has to be dropped because the component has left the module.
    std::unique_ptr<CInst> removed = synth.GetRootModule()->GetContents().RemoveComponent(userConnectors);
    synth.FlushRedrawQueue();
    ExpectRect(Drawn(), RECT{}, "nothing to draw");

    // A good request after the dropped ones shows that the queue still works and that the empty
    // screen above was not just a window that cannot draw.
    synth.Window().QueueRedraw(plain, Gdiplus::RectF(1, 1, 1, 1), false);
    synth.FlushRedrawQueue();
    EXPECT_NE(Drawn().right, 0) << "a good request is drawn";
}

// --- Timers

TEST_F(SchematicRedrawTest, HoverPhasesAdvanceEveryAnimationTickAndStayBelowTheLimit) {
    window.GetReadouts().SetLinkHover(true, 3599.99f);
    window.GetReadouts().SetConnectorHover(true, 10);
    window.SendMessage(WM_TIMER, WindowTimers::kIds[WindowTimers::kAnimation]);
    // One tick adds 0.02. The link phase would reach 3600.01 and comes back as 1800.01, so it
    // drops by 1800 and not to zero. The connector phase is far from the limit and simply goes
    // from 10 to 10.02.
    EXPECT_NEAR(window.GetReadouts().GetLinkHoverPhase(), 1800.01f, 1e-3);
    EXPECT_NEAR(window.GetReadouts().GetConnectorHoverPhase(), 10.02f, 1e-4);
    window.GetReadouts().SetConnectorHover(false, 5);
    window.SendMessage(WM_TIMER, WindowTimers::kIds[WindowTimers::kAnimation]);
    EXPECT_EQ(window.GetReadouts().GetConnectorHoverPhase(), 5.0f) << "only an active hover moves";
}

TEST_F(SchematicRedrawTest, TheCodeCheckReportsARecordedFaultAndRunsOn) {
    std::array<std::uint8_t, 16> code{};
    // The fault record is reached through free functions and outlives a test, so it is cleared
    // before the test, and again at its end for the tests that follow.
    ClearCodeFault();
    window.SendMessage(WM_TIMER, WindowTimers::kIds[WindowTimers::kCodeCheck]);
    EXPECT_TRUE(synth.CrashReport().GetCrashText().IsEmpty());
    // Nothing in the array is run; it only gives the record a code range of 16 bytes and a fault
    // address 4 bytes into it.
    RecordCodeFault(code.data(), std::int32_t(code.size()), code.data() + 4);
    window.SendMessage(WM_TIMER, WindowTimers::kIds[WindowTimers::kCodeCheck]);
    EXPECT_FALSE(synth.CrashReport().GetCrashText().IsEmpty());
    EXPECT_TRUE(window.GetTimers().IsRunning(WindowTimers::kCodeCheck));
    ClearCodeFault();
}

struct CountingRecoverySave : IRecoverySaveHandler {
    // Counts the call first and then answers with succeeds, so failed saves are counted too.
    bool Save() override { return ++saves, succeeds; }
    void Stop() override { ++stops; }
    bool succeeds = true;
    int saves = 0;
    int stops = 0;
};

TEST_F(SchematicRedrawTest, WithoutAHandlerTheFirstRecoverySaveFailsAndSwitchesRecoveryOffOnce) {
    qm::test::ScopedPreference<bool> recovery(&CPreferences::m_enableAutoRecovery, true);
    window.SetFocus();
    // Restart stands for a change to the schematic, and it starts the timer while the preference
    // is on.
    window.GetRecoverySave().Restart();
    ASSERT_TRUE(window.GetRecoverySave().IsTimerRunning());
    window.SendMessage(WM_TIMER, RecoverySave::kTimer);
    EXPECT_FALSE(GetPreferences().m_enableAutoRecovery);
    EXPECT_FALSE(window.GetRecoverySave().IsTimerRunning());
    CString text;
    // The expected text is loaded from the same string resource, so the test does not depend on
    // its wording.
    ASSERT_TRUE(text.LoadString(RecoverySave::kFailedText));
    ASSERT_EQ(sink.MessageBoxes().size(), 1u);
    EXPECT_EQ(sink.MessageBoxes()[0].text, text);
    // The timer message is sent although the timer has stopped. With recovery switched off it must
    // not bring up a second message box.
    window.SendMessage(WM_TIMER, RecoverySave::kTimer);
    EXPECT_EQ(sink.MessageBoxes().size(), 1u) << "said once";
}

// A save that succeeds starts the next round only while the window has the focus; the next change
// starts it again. A change after a save is what the next save saves.
TEST_F(SchematicRedrawTest, TheRecoverySaveRunsAgainOnlyWhileFocusedAndAfterAChange) {
    qm::test::ScopedPreference<bool> recovery(&CPreferences::m_enableAutoRecovery, true);
    CountingRecoverySave handler;
    window.GetRecoverySave().SetHandler(&handler);
    window.SetFocus();
    window.GetRecoverySave().Restart();
    window.SendMessage(WM_TIMER, RecoverySave::kTimer);
    EXPECT_EQ(handler.saves, 1);
    EXPECT_TRUE(window.GetRecoverySave().IsTimerRunning()) << "focused";
    // Without a Restart in between there is no change to save, so the tick comes and goes without
    // calling the handler.
    window.SendMessage(WM_TIMER, RecoverySave::kTimer);
    EXPECT_EQ(handler.saves, 1) << "nothing changed since";

    window.GetRecoverySave().Restart();
    window.OnNativeFocusLost();
    window.SendMessage(WM_TIMER, RecoverySave::kTimer);
    // Losing the focus does not stop a save that is due; it only keeps the next round from
    // starting.
    EXPECT_EQ(handler.saves, 2);
    EXPECT_FALSE(window.GetRecoverySave().IsTimerRunning()) << "not while unfocused";
    window.GetRecoverySave().Restart();
    EXPECT_TRUE(window.GetRecoverySave().IsTimerRunning()) << "the next change starts it";

    handler.succeeds = false;
    window.SendMessage(WM_TIMER, RecoverySave::kTimer);
    // A failed save tells the handler to stop, once, and switches the preference off.
    EXPECT_EQ(handler.stops, 1);
    EXPECT_FALSE(GetPreferences().m_enableAutoRecovery);
    // The handler is a local of this test and the window outlives it, so the pointer has to be
    // taken back first.
    window.GetRecoverySave().SetHandler(nullptr);
}

TEST_F(SchematicRedrawTest, TheRecoverySaveFallsDueTheSetNumberOfSecondsAfterAChange) {
    qm::test::ScopedPreference<bool> recovery(&CPreferences::m_enableAutoRecovery, true);
    qm::test::ScopedPreference<std::int32_t> frequency(&CPreferences::m_recoverySaveFrequency, 1);
    CountingRecoverySave handler;
    window.GetRecoverySave().SetHandler(&handler);
    window.SetFocus();
    window.GetRecoverySave().Restart();
    // With the delay set to one second, 700 ms must pass without a save. The wait below allows up
    // to 3 seconds, so a slow machine does not fail the test.
    PumpMessagesFor(std::chrono::milliseconds(700));
    EXPECT_EQ(handler.saves, 0);
    EXPECT_TRUE(PumpMessagesUntil([&] { return handler.saves == 1; }, std::chrono::seconds(3)));
    window.GetRecoverySave().SetHandler(nullptr);
}

// Timer 1 after "Complete Delay", then timer 2 at 100 ms, blinking every 50 ms to the count of 5,
// then timer 3; the three share one id. Any other id acts as timer 1.
TEST_F(SchematicRedrawTest, TheAutoLinkTimersFollowOneAnotherUnderOneId) {
    qm::test::ScopedPreference<std::int32_t> delay(&CPreferences::m_completeDelay, 20);
    window.GetAutoLinking().StartTimer();
    EXPECT_EQ(window.GetAutoLinking().GetTimer(), AutoLinking::kDelayTimer);
    std::vector<UINT_PTR> seen{window.GetAutoLinking().GetTimer()};
    ASSERT_TRUE(PumpMessagesUntil([&] {
        // Looked at again and again while messages are pumped, and noted only when the timer
        // differs from the last one, so the list gives the order without repeats.
        if (window.GetAutoLinking().GetTimer() != seen.back()) seen.push_back(window.GetAutoLinking().GetTimer());
        return window.GetAutoLinking().GetTimer() == 0;
    }));
    EXPECT_EQ(seen, (std::vector<UINT_PTR>{1, 2, 3, 0}));
    EXPECT_EQ(window.GetAutoLinking().GetBlinkCount(), 0) << "making the links resets the blinks";

    window.SendMessage(WM_TIMER, 77);
    // Id 77 does what the delay timer does, which is to hand over to the blink timer, even though
    // no delay was running.
    EXPECT_EQ(window.GetAutoLinking().GetTimer(), AutoLinking::kBlinkTimer);
}

}  // namespace
