// Under Xvfb: a multi-line edit's text edited in the embedded editor's window, typed by xdotool,
// each keystroke sent on as it comes, and the edit end recorded when the focus goes back.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "codeedit/CMultiLineEditor.h"
#include "components/frontpanel/CInstMultiLineEdit.h"
#include "core/MouseMessage.h"
#include "core/SynthWindowLink.h"
#include "codeedit/EmbeddedEditNotification.h"
#include "modules/CInstCustom.h"
#include "support/MissingTool.h"
#include "support/SynthDoubles.h"
#include "support/WiredComponent.h"
#include "support/X11WindowRig.h"
#include "support/Xdotool.h"
#include "window/CEdit.h"
#include "window/DrawnDialog.h"
#include "window/IClipboard.h"
#include "window/X11DialogService.h"
#include "window/KeyState.h"

namespace {

// These tests run an edit box against a real X server: a press opens the embedded editor's window,
// xdotool sends keys to it, and the test pumps messages until the box's text is the one expected.
// Changes reach the box while the editor is open, whereas the before and after texts are recorded
// once, when the focus moves to the schematic window. The keys travel through the server, so text
// is awaited and not read at once. Each test resets the key state at both ends and takes the box
// down before the window its editor lives in.
TEST(MultiLineEditX11Test, XdotoolTypesIntoTheEditorWindow) {
    qm::test::X11WindowRig rig(240, 180, true);
    if (!rig.SkipReason().empty()) QM_SKIP_OR_FAIL_WITHOUT_TOOL(rig.SkipReason());
    ASSERT_TRUE(rig.IsReady());
    ResetKeyState();
    {
        CWnd schematic;
        ASSERT_TRUE(schematic.CreateEx(0, nullptr, "schematic", WS_CHILD | WS_VISIBLE, 0, 0, 240, 180,
                                       static_cast<HWND>(rig.Host().Id())));
        FakeSchematicWindow window;
        window.windowHandle = schematic.GetSafeHwnd();
        CString before, after;
        int records = 0;
        window.onEmbeddedEdit = [&](EmbeddedEditNotification& record) {
            ++records;
            before = record.before->text;
            after = record.after->text;
        };
        auto edit = std::make_unique<qm::test::WiredComponent<CInstMultiLineEdit>>(236);
        edit->synth.Window().SetSchematicWindow(&window);
        edit->synth.GetRootModule()->SetZoom(8);
        CInstMultiLineEdit& box = *edit->component;
        box.SetText("x", box.NextTriggerId());
        edit->sink->triggers.clear();
        qm::test::X11WindowRig::Settle();

        MouseMessage press(MouseMessage::LeftDown, Gdiplus::PointF(5, 1), 8);
        box.HandleMouse(&press);
        ASSERT_TRUE(box.GetEditingEditor().HasWindow());
        box.GetEditingEditor().SetCursorPos(POINT{0, 0});
        qm::test::X11WindowRig::Settle();
        ASSERT_EQ(qm::test::RunXdotool({"type", "--delay", "20", "ab"}), 0);
        ASSERT_EQ(qm::test::RunXdotool({"key", "Return"}), 0);
        EXPECT_TRUE(qm::test::X11WindowRig::PumpUntil([&] { return box.GetState().text == "ab\r\nx"; }))
            << box.GetState().text.GetString();
        EXPECT_EQ(edit->SendsOn(0), 3) << "once per change";

        schematic.SetFocus();
        EXPECT_FALSE(box.GetEditingEditor().HasWindow());
        EXPECT_EQ(records, 1);
        EXPECT_EQ(before, "x");
        EXPECT_EQ(after, "ab\r\nx");
        edit->synth.Window().SetSchematicWindow(nullptr);
        edit.reset();
        schematic.DestroyWindow();
    }
    ResetKeyState();
}

// The editor's shortcuts come from the keyboard as Ctrl with a letter: select all, cut, paste,
// undo and redo, the clipboard between them.
TEST(MultiLineEditX11Test, CtrlShortcutsEditThroughTheClipboardAndUndo) {
    qm::test::X11WindowRig rig(240, 180, true);
    if (!rig.SkipReason().empty()) QM_SKIP_OR_FAIL_WITHOUT_TOOL(rig.SkipReason());
    ASSERT_TRUE(rig.IsReady());
    // Key state outlasts a single test, so a modifier left over from earlier input would change
    // what the shortcuts below mean.
    ResetKeyState();
    {
        CWnd schematic;
        ASSERT_TRUE(schematic.CreateEx(0, nullptr, "schematic", WS_CHILD | WS_VISIBLE, 0, 0, 240, 180,
                                       static_cast<HWND>(rig.Host().Id())));
        FakeSchematicWindow window;
        window.windowHandle = schematic.GetSafeHwnd();
        // Held by pointer so that the box can be destroyed at a chosen point, after the engine
        // lets go of the window and before the schematic window is destroyed.
        auto edit = std::make_unique<qm::test::WiredComponent<CInstMultiLineEdit>>(236);
        edit->synth.Window().SetSchematicWindow(&window);
        edit->synth.GetRootModule()->SetZoom(8);
        CInstMultiLineEdit& box = *edit->component;
        box.SetText("one", box.NextTriggerId());
        qm::test::X11WindowRig::Settle();
        MouseMessage press(MouseMessage::LeftDown, Gdiplus::PointF(5, 1), 8);
        // The press opens the editor; without it there is no window for the keys to reach.
        box.HandleMouse(&press);
        ASSERT_TRUE(box.GetEditingEditor().HasWindow());
        qm::test::X11WindowRig::Settle();
        // Emptied first, so that the text found after the cut can only come from the cut.
        GetClipboard().Empty();

        const auto keys = [](std::vector<std::string> names) {
            // Puts the command and its delay in front of the key names, so that one xdotool run
            // sends the whole sequence in order.
            names.insert(names.begin(), {"key", "--delay", "20"});
            return qm::test::RunXdotool(std::move(names));
        };
        const auto textBecomes = [&](const char* text) {
            // Handles pending messages until the text matches; false means it did not become so in
            // time, and the caller then prints what the text was.
            return qm::test::X11WindowRig::PumpUntil([&] { return box.GetState().text == text; });
        };
        ASSERT_EQ(keys({"ctrl+a", "ctrl+x"}), 0);
        EXPECT_TRUE(textBecomes("")) << box.GetState().text.GetString();
        CString clipped;
        EXPECT_TRUE(GetClipboard().GetText(clipped));
        EXPECT_EQ(clipped, "one");
        // The first paste fills the emptied text and the second adds to it at the cursor, which
        // gives "oneone".
        ASSERT_EQ(keys({"ctrl+v", "ctrl+v"}), 0);
        EXPECT_TRUE(textBecomes("oneone")) << box.GetState().text.GetString();
        // Each paste is an undo step of its own, so one undo goes back to "one" and not to the
        // empty text; the redo then brings the second paste back.
        ASSERT_EQ(keys({"ctrl+z"}), 0);
        EXPECT_TRUE(textBecomes("one")) << box.GetState().text.GetString();
        ASSERT_EQ(keys({"ctrl+y"}), 0);
        EXPECT_TRUE(textBecomes("oneone")) << box.GetState().text.GetString();
        // End drops the selection and goes behind the text, so the paste appends the copied
        // "oneone". Without it the paste would replace the selected text with itself and nothing
        // would seem to happen.
        ASSERT_EQ(keys({"ctrl+a", "ctrl+c", "End", "ctrl+v"}), 0);
        EXPECT_TRUE(textBecomes("oneoneoneone")) << box.GetState().text.GetString();

        schematic.SetFocus();
        edit->synth.Window().SetSchematicWindow(nullptr);
        edit.reset();
        schematic.DestroyWindow();
    }
    ResetKeyState();
}

// The find dialog of the X11 dialog service takes the focus without ending the edit, and hands
// it back when it closes: the text found is typed over, and the edit ends where the focus goes next.
TEST(MultiLineEditX11Test, TheFindDialogTakesTheFocusAndGivesItBack) {
    qm::test::X11WindowRig rig(240, 180, true, 800, 600);
    if (!rig.SkipReason().empty()) QM_SKIP_OR_FAIL_WITHOUT_TOOL(rig.SkipReason());
    ASSERT_TRUE(rig.IsReady());
    ResetKeyState();
    X11DialogService dialogs;
    // The dialog service is shared by the process and dialogs is a local, so the previous one is
    // kept and put back before the test returns.
    IDialogService* before = SetDialogService(&dialogs);
    std::vector<pid_t> started;
    DrawnDialog::SetOpenedHook([&](DrawnDialog&) {
        qm::test::X11WindowRig::Settle();
        // xdotool is started without waiting for it, so that this hook can return and the dialog
        // can take the keys as they come. It types the text to find and confirms with Return. The
        // process id is kept to be waited for at the end.
        started.push_back(qm::test::StartXdotool({"key", "--delay", "30", "t", "w", "o", "Return"}));
    });
    {
        CWnd schematic;
        ASSERT_TRUE(schematic.CreateEx(0, nullptr, "schematic", WS_CHILD | WS_VISIBLE, 0, 0, 240, 180,
                                       static_cast<HWND>(rig.Host().Id())));
        FakeSchematicWindow window;
        window.windowHandle = schematic.GetSafeHwnd();
        // One pair of before and after texts per finished edit, so the size tells how many edits
        // have ended.
        std::vector<std::pair<CString, CString>> records;
        window.onEmbeddedEdit = [&](EmbeddedEditNotification& record) {
            records.emplace_back(record.before->text, record.after->text);
        };
        auto edit = std::make_unique<qm::test::WiredComponent<CInstMultiLineEdit>>(236);
        edit->synth.Window().SetSchematicWindow(&window);
        edit->synth.GetRootModule()->SetZoom(8);
        CInstMultiLineEdit& box = *edit->component;
        // Two lines, with the text to find on the second, so the match has to be sought beyond the
        // first line.
        box.SetText("one\r\ntwo", box.NextTriggerId());
        qm::test::X11WindowRig::Settle();
        MouseMessage press(MouseMessage::LeftDown, Gdiplus::PointF(5, 1), 8);
        box.HandleMouse(&press);
        CMultiLineEditor& editor = box.GetEditingEditor();
        ASSERT_TRUE(editor.HasWindow());
        qm::test::X11WindowRig::Settle();

        // This shortcut opens the dialog while messages are pumped on the next line; the hook then
        // does the typing, and the pump goes on until the match is selected.
        ASSERT_EQ(qm::test::RunXdotool({"key", "ctrl+f"}), 0);
        EXPECT_TRUE(qm::test::X11WindowRig::PumpUntil([&] { return editor.GetSelectedText() == "two"; }))
            << editor.GetSelectedText();
        EXPECT_TRUE(records.empty()) << "the dialog's focus ends no edit";
        qm::test::X11WindowRig::Settle();
        // With the dialog closed the focus has to be on the editor's own window, or the key typed
        // next would not reach it.
        EXPECT_EQ(CWnd::GetFocus(), editor.GetWindow()->GetSafeHwnd());
        // The match is still selected, so the typed character replaces it: "two" becomes "2" and
        // the first line stays.
        ASSERT_EQ(qm::test::RunXdotool({"type", "--delay", "20", "2"}), 0);
        EXPECT_TRUE(qm::test::X11WindowRig::PumpUntil([&] { return box.GetState().text == "one\r\n2"; }))
            << box.GetState().text.GetString();

        schematic.SetFocus();
        // The trip to the dialog and back did not split the edit: a single record runs from the
        // text before the press to the final one.
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].first, "one\r\ntwo");
        EXPECT_EQ(records[0].second, "one\r\n2");
        edit->synth.Window().SetSchematicWindow(nullptr);
        edit.reset();
        schematic.DestroyWindow();
    }
    // The hook refers to the local list of process ids, so it must not stay installed after the
    // test returns.
    DrawnDialog::SetOpenedHook(nullptr);
    // Collects each started xdotool process, so that none is left over when the test ends.
    for (pid_t pid : started) qm::test::WaitForChildProcess(pid);
    SetDialogService(before);
    ResetKeyState();
}

}  // namespace
