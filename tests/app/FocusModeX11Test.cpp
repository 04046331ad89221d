// Focus Mode in the editing application's frame under the test's own Xvfb: the selected module's
// front panel alone in the window, which takes the panel's size and keeps it when the panel
// changes; the schematic is not edited meanwhile; full screen comes and goes; Esc, the window's
// close and a focus-mode component's close all return to editing with the window as it was, and
// the process's focus-mode flag is set only in between.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/AppCommands.h"
#include "app/AppFrame.h"
#include "catalogue/ComponentCreation.h"
#include "core/MainWindowNotifications.h"
#include "editor/CSchematicModifier.h"
#include "editor/CSchematicWnd.h"
#include "modules/CInstCustom.h"
#include "modules/CInstModuleGui.h"
#include "platform/RunMode.h"
#include "platform/gdiplus/Gdiplus.h"
#include "plugin/PluginHeader.h"
#include "support/EditedPanel.h"
#include "window/CMenu.h"
#include "window/WindowBackend.h"
// After the others: the X11 headers it brings define macros (None, Bool) that clash with their names.
#include "support/AppFrameFixture.h"

namespace {

constexpr int kFocusModeType = 1067;

using qm::test::X11WindowRig;

class FocusModeX11Test : public qm::test::AppFrameFixture {
protected:
    void SetUp() override {
        AppFrameFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        panel = std::make_unique<qm::test::EditedPanel>(Synth(), Top(), 20, 10);
        panel->module->SetPanelEditMode(false);
        frame->GetView().GetModifier().SetSelection({InstHandle(panel->module)});
        frame->GetView().refreshPending = true;
        frame->GetView().RedrawNow();
        X11WindowRig::Settle();
        editing = frame->GetPlacement();
    }
    void TearDown() override {
        AppFrameFixture::TearDown();
        EXPECT_FALSE(FocusModeFlag.load()) << "the flag went with the window";
        FocusModeFlag = false;
    }
    bool FocusOffered() {
        CMenu view;
        app_commands::BuildMenu(2, frame->GetMenuState(), view);
        const auto* item = view.FindCommand(app_commands::kFocusMode);
        return item && !item->IsGrey();
    }
    SIZE Client(CWnd& window) {
        RECT r{};
        window.GetClientRect(&r);
        return SIZE{r.right, r.bottom};
    }
    // The panel's size in the view's pixels.
    SIZE PanelPixels() {
        const float zoom = frame->GetView().GetModifier().GetZoom();
        const Gdiplus::RectF rect = FrontPanelRect(*panel->module);
        return SIZE{LONG(std::ceil(rect.Width * zoom)), LONG(std::ceil(rect.Height * zoom))};
    }
    void ExpectBackToEditing(const char* how) {
        EXPECT_FALSE(frame->IsInFocusMode()) << how;
        EXPECT_FALSE(frame->HasQuit()) << how;
        EXPECT_FALSE(FocusModeFlag.load()) << how;
        EXPECT_TRUE(IsSchematicEditable()) << how;
        const RECT now = frame->GetPlacement();
        EXPECT_EQ(now.right - now.left, editing.right - editing.left) << how;
        EXPECT_EQ(now.bottom - now.top, editing.bottom - editing.top) << how;
        ASSERT_EQ(frame->GetView().GetModifier().GetSelection().size(), 1u) << how;
        EXPECT_EQ(frame->GetView().GetModifier().GetSelection().front().Get(), panel->module) << how;
        EXPECT_EQ(frame->GetView().GetModifier().GetScrollOffset().X, 0) << how;
    }

    std::unique_ptr<qm::test::EditedPanel> panel;
    RECT editing{};
};

TEST_F(FocusModeX11Test, ThePanelAloneTakesTheWindowAndKeepsItsSize) {
    EXPECT_FALSE(FocusModeFlag.load());
    ASSERT_TRUE(FocusOffered());
    frame->RunCommand(app_commands::kFocusMode);
    ASSERT_TRUE(frame->IsInFocusMode());
    EXPECT_EQ(frame->GetFocusedModule(), panel->module);
    EXPECT_TRUE(FocusModeFlag.load());
    EXPECT_FALSE(IsSchematicEditable());
    X11WindowRig::Settle();

    // The view fills the window, which is the panel's size, scrolled to the panel.
    CSchematicModifier& modifier = frame->GetView().GetModifier();
    const SIZE wanted = PanelPixels();
    EXPECT_EQ(Client(*frame).cx, wanted.cx);
    EXPECT_EQ(Client(*frame).cy, wanted.cy);
    EXPECT_EQ(Client(frame->GetView()).cx, wanted.cx);
    EXPECT_EQ(Client(frame->GetView()).cy, wanted.cy);
    const float zoom = modifier.GetZoom();
    const Gdiplus::RectF rect = FrontPanelRect(*panel->module);
    EXPECT_FLOAT_EQ(modifier.GetScrollOffset().X, std::round((20 + rect.X) * zoom));
    EXPECT_FLOAT_EQ(modifier.GetScrollOffset().Y, std::round((10 + rect.Y) * zoom));
    EXPECT_TRUE(modifier.GetSelection().empty());
    EXPECT_FALSE(frame->GetNavStrip().IsWindowVisible());
    EXPECT_FALSE(frame->GetHelpPane().IsWindowVisible());
    EXPECT_FALSE(frame->GetStatusBar().IsWindowVisible());

    // The panel grows: the engine tells the main window, which follows.
    panel->front->SetViewRect(false, Gdiplus::RectF(0, 0, 36, 24));
    X11WindowRig::Settle();
    EXPECT_EQ(Client(*frame).cx, PanelPixels().cx);
    EXPECT_EQ(Client(*frame).cy, PanelPixels().cy);
    EXPECT_GT(PanelPixels().cx, wanted.cx);

    // Full screen and back.
    MainWindowNotification record;
    frame->SendMessage(WM_NOTIFY, kFullScreenNotification, reinterpret_cast<LPARAM>(&record));
    EXPECT_TRUE(frame->IsFullScreen());
    const SIZE screen = GetWindowBackend().ScreenSize();
    EXPECT_EQ(Client(frame->GetView()).cx, screen.cx);
    // The panel alone: the other components of the schematic around it are not drawn.
    {
        const SIZE shown = Client(frame->GetView());
        Gdiplus::Bitmap picture(shown.cx, shown.cy, Gdiplus::PixelFormat32bppARGB);
        {
            Gdiplus::Graphics graphics(&picture);
            frame->GetView().PaintTo(&graphics);
        }
        int others = 0;
        for (const auto& component : Top().GetContents().GetComponents()) {
            if (component.get() == panel->module) continue;
            const Gdiplus::RectF body = modifier.SchematicToWindow(InstHandle(component.get()).GetBodyRectScaled(zoom));
            const int x = int(body.X + body.Width / 2), y = int(body.Y + body.Height / 2);
            if (x < 0 || y < 0 || x >= shown.cx || y >= shown.cy) continue;
            ++others;
            Gdiplus::Color colour;
            picture.GetPixel(x, y, &colour);
            EXPECT_EQ(colour.GetValue(), 0xffd8d8d8u) << CString(component->GetLabel()).GetString();
        }
        EXPECT_GT(others, 0) << "the demo schematic has components in sight of the full screen";
    }
    frame->SendMessage(WM_NOTIFY, kFullScreenNotification, reinterpret_cast<LPARAM>(&record));
    EXPECT_FALSE(frame->IsFullScreen());
    EXPECT_EQ(Client(*frame).cx, PanelPixels().cx);
    EXPECT_TRUE(frame->IsInFocusMode());

    // Esc returns to editing.
    ASSERT_EQ(qm::test::RunXdotool({"key", "Escape"}), 0);
    ASSERT_TRUE(X11WindowRig::PumpUntil([&] { return !frame->IsInFocusMode(); }));
    ExpectBackToEditing("Esc");
    EXPECT_TRUE(frame->GetHelpPane().IsWindowVisible());
}

TEST_F(FocusModeX11Test, WhileFocusedTheSchematicIsNotEditedAndACloseRequestEndsFocusNotTheProgram) {
    CInst* closer = PlaceType(kFocusModeType);
    ASSERT_NE(closer, nullptr);
    ASSERT_TRUE(frame->EnterFocusMode());
    X11WindowRig::Settle();
    const int count = Top().GetContents().GetComponentCount();
    // A letter that inserts a component while editing, and a press on the panel, edit nothing.
    ASSERT_EQ(qm::test::RunXdotool({"key", "a"}), 0);
    ASSERT_TRUE(Click(POINT{4, 4}));
    X11WindowRig::Settle();
    EXPECT_EQ(Top().GetContents().GetComponentCount(), count);
    EXPECT_TRUE(frame->GetView().GetModifier().GetSelection().empty());
    EXPECT_FALSE(frame->GetView().GetRecording().CanUndo());

    // The focus-mode component asks the main window to close: focus mode ends, the program stays.
    closer->L2R_TriggerId(closer->NextTriggerId(), 0);
    ASSERT_TRUE(X11WindowRig::PumpUntil([&] { return !frame->IsInFocusMode(); }));
    ExpectBackToEditing("the component");
    // Outside focus mode it does nothing.
    closer->L2R_TriggerId(closer->NextTriggerId(), 0);
    X11WindowRig::Settle();
    EXPECT_FALSE(frame->HasQuit());

    // The window's own close request in focus mode.
    ASSERT_TRUE(frame->EnterFocusMode());
    frame->SendMessage(WM_CLOSE);
    ExpectBackToEditing("WM_CLOSE");
}

TEST_F(FocusModeX11Test, OnlyOneSelectedModuleWithAFrontPanelIsFocused) {
    auto* plain = static_cast<CInstCustom*>(PlaceType(1));
    ASSERT_NE(plain, nullptr);
    CSchematicModifier& modifier = frame->GetView().GetModifier();
    const struct {
        const char* what;
        std::vector<InstHandle> selection;
    } cases[] = {
        {"nothing", {}},
        {"a module without a panel", {InstHandle(plain)}},
        {"two modules", {InstHandle(panel->module), InstHandle(plain)}},
    };
    for (const auto& c : cases) {
        modifier.SetSelection(c.selection);
        EXPECT_FALSE(FocusOffered()) << c.what;
        frame->RunCommand(app_commands::kFocusMode);
        EXPECT_FALSE(frame->IsInFocusMode()) << c.what;
        EXPECT_FALSE(FocusModeFlag.load()) << c.what;
        EXPECT_FALSE(frame->GetStatusBar().GetMessage().IsEmpty()) << c.what;
    }
    // A module that shows its properties panel, or is minimised, shows its front panel for the
    // time of focus mode.
    auto* properties = static_cast<CInstModuleGui*>(panel->module->GetContents().AddComponent(
        CreateComponent(CInstModuleGui::kPropertiesPanelTypeId, &Synth(), panel->module, 0, 30)));
    ASSERT_NE(properties, nullptr);
    for (const bool minimised : {false, true}) {
        if (minimised) panel->module->ToggleMinimized();
        else panel->module->ToggleProperties();
        const CInstModuleGui* before = panel->module->GetDisplayedPanel();
        ASSERT_NE(before, panel->front) << minimised;
        modifier.SetSelection({InstHandle(panel->module)});
        ASSERT_TRUE(frame->EnterFocusMode()) << minimised;
        EXPECT_EQ(panel->module->GetDisplayedPanel(), panel->front) << minimised;
        frame->LeaveFocusMode();
        EXPECT_EQ(panel->module->GetDisplayedPanel(), before) << minimised;
        if (minimised) panel->module->ToggleMinimized();
        else panel->module->ToggleProperties();
        EXPECT_EQ(panel->module->GetDisplayedPanel(), panel->front);
    }
}

}  // namespace
