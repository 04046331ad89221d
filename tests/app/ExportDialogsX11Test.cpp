// The export dialogs in the editing application's frame, under the test's own Xvfb with xdotool:
// the component menu of a module opens "Create VST/VSTi" on its VST2 page; the 64-bit box checked,
// a name and a folder typed and the first export button pressed write the plug-in there; Cancel
// writes nothing. Shift+Ctrl+Alt+T in the view opens the trigger limit; a program export over an
// existing file asks before it replaces it.
#include "app/AppFrame.h"
#include "app/SchematicDocument.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/CPreferences.h"
#include "core/CSynth.h"
#include "core/CSynthRuntime.h"
#include "editor/CSchematicModifier.h"
#include "editor/CSchematicWnd.h"
#include "editor/dialogs/EditorExportDialogs.h"
#include "modules/CInstCustom.h"
#include "platform/FileUtils.h"
#include "platform/StringUtils.h"
#include "support/CapturingMessageSink.h"
#include "support/ChildProcess.h"
#include "support/ExportRig.h"
#include "support/MissingTool.h"
#include "support/ScopedRunMode.h"
#include "support/TempFolder.h"
#include "support/X11WindowRig.h"
#include "support/Xdotool.h"
#include "window/DrawnDialog.h"
#include "window/KeyState.h"
#include "window/X11DialogService.h"
#include "TestPaths.h"

namespace {

using namespace qm::test;
namespace fs = std::filesystem;

// Where "Create VST/VSTi..." lies in the component menu: below Cut, Copy, Delete, Make Module,
// Add to Toolbox and Help (22 pixels each) and three separators (9 each), from a 2-pixel margin.
constexpr int kMenuItemOffsetX = 20;
// Comes to 2 + 132 + 27 + 11 = 172 pixels below the click that opened the menu. The closing 11 is
// half an item's height, so the pointer lands in the middle of the row. An item or separator added
// above the export items moves them and must be counted here.
constexpr int kMenuItemOffsetY = 2 + 6 * 22 + 3 * 9 + 11;

std::string Text(long value) { return std::to_string(value); }

// The export's progress window opens as the dialogs do; the tests leave it be.
bool IsProgressWindow(DrawnDialog& dialog) {
    CString title;
    dialog.GetWindowText(title);
    return title == ResourceString(7400);
}

// Takes a rectangle in screen coordinates, since the mousemove names no window. The midpoint is in
// whole pixels: edges 100 and 181 give 140.
std::vector<std::string> ClickAt(const RECT& r) {
    return {"mousemove", Text((r.left + r.right) / 2), Text((r.top + r.bottom) / 2), "click", "1"};
}

class ExportDialogsX11 : public ::testing::Test {
protected:
    // The dialog service and the counting dialogs are installed before the frame exists, and what
    // they replace is kept for TearDown. The parent window comes last, because the frame has a
    // handle only after Create.
    void SetUp() override {
        if (!rig.SkipReason().empty()) QM_SKIP_OR_FAIL_WITHOUT_TOOL(rig.SkipReason());
        ASSERT_TRUE(rig.IsReady());
        ResetKeyState();
        previousService = SetDialogService(&GetX11DialogService());
        previousDialogs = GetExportDialogs();
        SetExportDialogs(&dialogs);
        CPreferences& p = GetPreferences();
        // Each test starts from default export settings. The cancel test relies on this when it
        // expects an empty name and a 64-bit export that is still off.
        p.m_vst32 = p.m_vst64 = CVstExportSettings{};
        p.m_exportedVst3Last = false;
        p.m_fileCompression = false;
        frame = std::make_unique<AppFrame>();
        ASSERT_TRUE(frame->Create(0, 0, 1000, 700));
        X11WindowRig::Settle();
        ASSERT_TRUE(frame->OpenFile(QM_EXAMPLE_SCHEMATIC));
        dialogs.SetParentWindow(frame->m_hWnd);
        X11WindowRig::Settle();
    }
    // The hook goes first, because the lambdas set as hooks capture locals of a test body that has
    // already ended. The xdotool children are then waited for while the display and the frame
    // still exist. The No answer is in place before the frame is destroyed, for a question raised
    // on the way out.
    void TearDown() override {
        DrawnDialog::SetOpenedHook(nullptr);
        for (pid_t pid : started) WaitForChildProcess(pid);
        sink.SetAnswer(IDNO);
        frame.reset();
        SetExportDialogs(previousDialogs);
        SetDialogService(previousService);
    }
    CInstCustom& Top() { return frame->GetDocument().GetTopModule(); }
    // Gives the first component with that label in the example schematic, or null when there is
    // none. The pointer is borrowed from the module's contents.
    CInst* Voice() {
        for (const auto& component : Top().GetContents().GetComponents())
            if (component->GetLabel() == CString("Voice")) return component.get();
        return nullptr;
    }
    // The module's menu opened with the right button on its body and an export item chosen: 0
    // "Create VST/VSTi...", 1 "Create Standalone...".
    void ChooseMenuItem(int below) {
        // Works out the middle of the module's body in three steps: schematic units scaled by the
        // zoom, then view pixels, then screen pixels for xdotool.
        CSchematicWnd& view = frame->GetView();
        CSchematicModifier& modifier = view.GetModifier();
        CInst* voice = Voice();
        ASSERT_NE(voice, nullptr);
        const Gdiplus::RectF body = modifier.SchematicToWindow(InstHandle(voice).GetBodyRectScaled(modifier.GetZoom()));
        POINT p{LONG(body.X + body.Width / 2), LONG(body.Y + body.Height / 2)};
        view.ClientToScreen(&p);
        // One child process performs the whole gesture, and the method returns without waiting for
        // it, so the caller has to pump events until the outcome shows. The pause of 0.4 seconds
        // gives the menu time to open before the pointer moves to the item. With below at 1 the
        // click falls 172 + 22 = 194 pixels under the first one.
        started.push_back(StartXdotool({"mousemove", "--sync", Text(p.x), Text(p.y), "click", "3", "sleep", "0.4", "mousemove",
                                        Text(p.x + kMenuItemOffsetX), Text(p.y + kMenuItemOffsetY + 22 * below), "sleep", "0.2", "click",
                                        "1"}));
    }
    ScopedRunMode editor{0};
    // Declared ahead of the frame so that the display is destroyed after it.
    X11WindowRig rig{10, 10, true, 1024, 768};
    ScopedApplicationFolder application{GetFolderPart(QM_PLUGIN_TEMPLATE)};
    ScopedPreferences preferences;
    CapturingMessageSink sink;
    TempFolder out;
    // Counts the plug-in dialog's runs that ended and the overwrite questions answered.
    class CountedDialogs : public EditorExportDialogs {
    public:
        // The count rises only after the base class has returned, so a test that sees asked at 1
        // knows the question has been answered and not merely shown.
        OverwriteAnswer AskOverwrite(const CString& path) override {
            const OverwriteAnswer answer = EditorExportDialogs::AskOverwrite(path);
            ++asked;
            return answer;
        }
        int asked = 0;
        // Counted on return for the same reason: once ended is 1 the dialog's run is over, whether
        // it exported or not, and the folder can be checked.
        bool RunVstExportDialog(CInstCustom& module, PluginExportKind& kind) override {
            const bool exported = EditorExportDialogs::RunVstExportDialog(module, kind);
            ++ended;
            return exported;
        }
        int ended = 0;
    } dialogs;
    IDialogService* previousService = nullptr;
    IExportDialogs* previousDialogs = nullptr;
    std::unique_ptr<AppFrame> frame;
    std::vector<pid_t> started;
    int opened = 0;
};

TEST_F(ExportDialogsX11, TheModulesMenuOpensTheVst2PageAndItsExportWritesThePluginThere) {
    const std::string target = out.Path() + "/E2E Plug (64).so";
    std::vector<std::string> shownTitles;
    // The hook only plans the input and starts xdotool, then returns, so that the dialog can
    // handle the clicks and keys as they arrive. Every position is read now, before any of the
    // input is sent.
    DrawnDialog::SetOpenedHook([&](DrawnDialog& dialog) {
        if (IsProgressWindow(dialog)) return;
        X11WindowRig::Settle();
        ++opened;
        CString title;
        dialog.GetWindowText(title);
        shownTitles.push_back(title.GetString());
        DialogForm& form = dialog.GetForm();
        // The rectangle lookup takes an index, which is the distance of the found field from the
        // start of the form's fields.
        const auto field = [&](const char* name) { return int(form.FindField(name) - form.fields.data()); };
        EXPECT_TRUE(form.FindField("8909")->visible) << "the VST2 page";
        // The export button is disabled until the 64-bit box, the name and the folder have been
        // filled in by the script below.
        EXPECT_FALSE(form.buttons[std::size_t(form.FindButton("8922"))].enabled);
        std::vector<std::string> actions = ClickAt(dialog.GetFieldScreenRect(field("8908")));
        for (const auto& [name, text] : {std::pair{"8909", std::string("E2E Plug")}, std::pair{"8915", out.Path()}}) {
            const std::vector<std::string> click = ClickAt(dialog.GetFieldScreenRect(field(name)));
            actions.insert(actions.end(), click.begin(), click.end());
            // Selects what the field already holds, so that the typed text replaces it instead of
            // being added to it.
            actions.insert(actions.end(), {"key", "--delay", "20", "ctrl+a"});
            const std::vector<std::string> keys = KeysOf(text);
            actions.insert(actions.end(), keys.begin(), keys.end());
        }
        // The export button's place once the model enabled it (the layout does not move).
        const std::vector<std::string> press = ClickAt(dialog.GetButtonScreenRect(form.FindButton("8922")));
        // Leaves the dialog time to take in the last typed key and enable the button before it is
        // pressed.
        actions.insert(actions.end(), {"sleep", "0.3"});
        actions.insert(actions.end(), press.begin(), press.end());
        started.push_back(StartXdotool(actions));
    });
    ChooseMenuItem(0);
    EXPECT_TRUE(X11WindowRig::PumpUntil([&] { return fs::exists(target); })) << "opened " << opened;
    // A single title shows that the dialog opened once and that no further question followed.
    ASSERT_EQ(shownTitles, std::vector<std::string>{"Create VST/VSTi"});
    const std::vector<AppendedFileEntry> entries = ReadEntries(target);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].name, "mod.qms");
    EXPECT_EQ(GetPreferences().m_vst64.m_name, "E2E Plug");
    EXPECT_TRUE(GetPreferences().m_vst64.m_exportEnabled);
}

TEST_F(ExportDialogsX11, CancelAtTheStartWritesNothing) {
    DrawnDialog::SetOpenedHook([&](DrawnDialog& dialog) {
        if (IsProgressWindow(dialog)) return;
        X11WindowRig::Settle();
        ++opened;
        started.push_back(StartXdotool(ClickAt(dialog.GetButtonScreenRect(dialog.GetForm().FindButton("2")))));
    });
    ChooseMenuItem(0);
    // Waits for the dialog's run to end, not for it to open, so the checks below see the state
    // after Cancel.
    EXPECT_TRUE(X11WindowRig::PumpUntil([&] { return dialogs.ended == 1; }));
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(fs::is_empty(out.Path()));
    EXPECT_FALSE(GetPreferences().m_vst64.m_exportEnabled);
    EXPECT_EQ(GetPreferences().m_vst64.m_name, "");
}

TEST_F(ExportDialogsX11, ShiftCtrlAltTOpensTheTriggerLimitAndItsOkStoresTheLowLimit) {
    // Starting from 1 leaves the box unchecked, so the one click on it checks it and the change to
    // 1000 can only come from the dialog.
    GetPreferences().m_triggerLimit = 1;
    std::vector<std::string> shownTitles;
    DrawnDialog::SetOpenedHook([&](DrawnDialog& dialog) {
        if (IsProgressWindow(dialog)) return;
        X11WindowRig::Settle();
        CString title;
        dialog.GetWindowText(title);
        shownTitles.push_back(title.GetString());
        DialogForm& form = dialog.GetForm();
        EXPECT_FALSE(form.FindField("7301")->checked) << "the high limit to start with";
        std::vector<std::string> actions = ClickAt(dialog.GetFieldScreenRect(int(form.FindField("7301") - form.fields.data())));
        const std::vector<std::string> ok = ClickAt(dialog.GetButtonScreenRect(form.FindButton("1")));
        actions.insert(actions.end(), ok.begin(), ok.end());
        started.push_back(StartXdotool(actions));
    });
    CSchematicWnd& view = frame->GetView();
    // The shortcut is sent as plain keys to whichever window has the focus, so the view must have
    // it first.
    view.SetFocus();
    POINT p{20, 20};
    view.ClientToScreen(&p);
    started.push_back(StartXdotool({"mousemove", "--sync", Text(p.x), Text(p.y), "key", "ctrl+shift+alt+t"}));
    EXPECT_TRUE(X11WindowRig::PumpUntil([&] { return GetPreferences().m_triggerLimit == 1000; }));
    EXPECT_EQ(shownTitles, std::vector<std::string>{"Trigger Limit"});
    // OK has to reach the synth that is already running as well as the stored preference.
    EXPECT_EQ(frame->GetDocument().GetSynth().GetRuntime().GetTriggerLimitMode(), 1000);
}

TEST_F(ExportDialogsX11, AProgramExportOverAnExistingFileAsksAndCancelKeepsIt) {
    CPreferences& p = GetPreferences();
    p.m_exe64 = CExeExportSettings{};
    // The folder and the 64-bit choice are set in the preferences beforehand, so the script needs
    // only to press OK.
    p.m_exe64.m_folder = out.Path().c_str();
    p.m_exe64.m_exportEnabled = true;
    p.m_warnOverwrites = true;
    std::string target;
    std::vector<std::string> shownTitles;
    DrawnDialog::SetOpenedHook([&](DrawnDialog& dialog) {
        if (IsProgressWindow(dialog)) return;
        X11WindowRig::Settle();
        CString title;
        dialog.GetWindowText(title);
        shownTitles.push_back(title.GetString());
        DialogForm& form = dialog.GetForm();
        // The same hook serves both dialogs and tells them apart by how many titles it has seen.
        // The first call sets target, which the second compares with the path in the question.
        if (shownTitles.size() == 1) {
            // The program's name is the module's: the file of that name is there already.
            target = out.Path() + "/" + form.FindField("8719")->text.GetString() + " (64)";
            // The stream is a temporary that closes at the end of this statement, so the file is
            // complete on disk before OK is clicked.
            std::ofstream(target) << "old";
            started.push_back(StartXdotool(ClickAt(dialog.GetButtonScreenRect(form.FindButton("1")))));
            return;
        }
        EXPECT_EQ(form.FindField("7201")->label, CString(target.c_str()));
        started.push_back(StartXdotool(ClickAt(dialog.GetButtonScreenRect(form.FindButton("2")))));
    });
    ChooseMenuItem(1);
    // Waits for the answer, so the file is read only after Cancel has been handled.
    EXPECT_TRUE(X11WindowRig::PumpUntil([&] { return dialogs.asked == 1; }));
    ASSERT_EQ(shownTitles, (std::vector<std::string>{"Create Standalone", "Replace File"}));
    EXPECT_EQ(ReadFileBytes(target), (std::vector<BYTE>{'o', 'l', 'd'}));
    EXPECT_TRUE(GetPreferences().m_warnOverwrites);
    EXPECT_EQ(FilesStartingWith(out.Path(), "").size(), 1u) << "nothing else written";
}

}  // namespace
