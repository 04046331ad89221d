// The dialog service drawn by our window layer, under Xvfb: xdotool presses the dialogs' buttons
// and keys while their modal loop runs; the choosers' child processes are scripts of the test.
#include "window/X11DialogService.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/CapturingMessageSink.h"
#include "support/ChildProcess.h"
#include "support/MissingTool.h"
#include "support/ScopedEnvironment.h"
#include "support/TempFolder.h"
#include "support/X11WindowRig.h"
#include "window/ChooserProgram.h"
#include "window/DrawnDialog.h"

namespace {

using qm::test::StartXdotool;

// The middle of a rectangle along one axis, as the word xdotool expects. Halves round down: edges
// at 10 and 21 give 15.
std::string Centre(const RECT& r, bool x) { return std::to_string(x ? (r.left + r.right) / 2 : (r.top + r.bottom) / 2); }

// Under Xvfb, with xdotool's actions started once each dialog has opened.
class X11Dialogs : public ::testing::Test {
protected:
    void SetUp() override {
        if (!rig.SkipReason().empty()) QM_SKIP_OR_FAIL_WITHOUT_TOOL(rig.SkipReason());
        ASSERT_TRUE(rig.IsReady());
        // With no chooser programs the service draws its own choosers. Otherwise a zenity
        // installed on the machine would open instead, and the hook would see no dialog.
        service.SetChooserPrograms({});
    }
    void TearDown() override {
        // The hook holds a pointer to this fixture, so it must be gone before the fixture is.
        DrawnDialog::SetOpenedHook(nullptr);
        // Waiting collects the children and makes sure that no late key press or click falls into
        // the next test.
        for (pid_t pid : started) qm::test::WaitForChildProcess(pid);
    }
    // Each opened dialog gets the next action list; the actions may name its buttons' centres.
    void OnOpen(std::function<std::vector<std::string>(DrawnDialog&)> actions) {
        // The actions are copied into the hook because dialogs open after OnOpen has returned. The
        // hook stays in place until it is replaced, so one call serves a whole series of dialogs.
        DrawnDialog::SetOpenedHook([this, actions](DrawnDialog& dialog) {
            qm::test::X11WindowRig::Settle();
            // The list is built here since the buttons have their places on the screen only now.
            // xdotool is started and not waited for: the dialog's loop in this process has to run
            // to receive what it sends.
            started.push_back(StartXdotool(actions(dialog)));
        });
    }
    // Sends key presses only, 30 ms apart, to whichever dialog opens next.
    void Keys(std::vector<std::string> keys) {
        OnOpen([keys](DrawnDialog&) {
            std::vector<std::string> actions{"key", "--delay", "30"};
            actions.insert(actions.end(), keys.begin(), keys.end());
            return actions;
        });
    }

    qm::test::X11WindowRig rig{200, 100, true, 800, 600};
    X11DialogService service;
    std::vector<pid_t> started;
};

TEST_F(X11Dialogs, AMessageBoxPressedNoAnswersNo) {
    OnOpen([](DrawnDialog& box) {
        // Buttons are counted from zero in the order of the box's type, so 1 is No.
        const RECT no = box.GetButtonScreenRect(1);
        return std::vector<std::string>{"mousemove", Centre(no, true), Centre(no, false), "click", "1"};
    });
    EXPECT_EQ(service.MessageBox(nullptr, "Quit without saving?", "Quit", MB_YESNO | MB_ICONQUESTION), IDNO);
    EXPECT_FALSE(HasAnyWindow() && CWnd::FromHandle(GetFocus())) << "the box is gone";
}

// Escape closes every dialog without a button: Cancel, or for a box the button that changes nothing.
TEST_F(X11Dialogs, EscapeAnswersCancelEverywhere) {
    // Set once for the whole test: each dialog below opens after the one before has closed and
    // gets its own Escape.
    Keys({"Escape"});
    EXPECT_EQ(service.MessageBox(nullptr, "Go on?", "Box", MB_OKCANCEL), IDCANCEL);
    EXPECT_EQ(service.MessageBox(nullptr, "Go on?", "Box", MB_YESNO), IDNO);
    CString text = "kept";
    EXPECT_FALSE(service.PromptText(nullptr, "Name", "New name", text));
    EXPECT_EQ(text, "kept");
    // Both the colour and its alpha differ from zero, so a change to either would show after the
    // cancel.
    Gdiplus::ARGB colour = 0x80102030;
    EXPECT_FALSE(service.ChooseColour(nullptr, colour));
    EXPECT_EQ(colour, 0x80102030u);
    DialogForm form;
    form.Add(FormFieldKind::TextEntry, "name", "Name");
    // With OK as the only button there is none that stands for Cancel, so closing the form gives
    // -1 and not a button's index.
    form.buttons = {FormButton{"OK"}};
    EXPECT_EQ(service.RunForm(nullptr, form), -1);
    std::vector<CString> paths;
    EXPECT_FALSE(service.OpenFile(nullptr, "Open", "All|*.*|", "", false, paths));
    CString folder;
    EXPECT_FALSE(service.ChooseFolder(nullptr, "Folder", folder));
}

TEST_F(X11Dialogs, AFormRefusesAButtonItsModelDisabledAndTakesItOnceEnabled) {
    DialogForm form;
    form.title = "Rename";
    form.Add(FormFieldKind::TextEntry, "name", "Name");
    form.Add(FormFieldKind::CheckBox, "copy", "Keep a copy");
    // OK starts disabled; from then on the model decides, by whether the name is empty.
    form.buttons = {FormButton{"OK", false}, FormButton{"Cancel"}};
    int modelRuns = 0;
    // The lambda refers to the test's own variables, which is sound because RunForm returns before
    // they go out of scope.
    form.model = [&](DialogForm& f, int) {
        ++modelRuns;
        f.buttons[0].enabled = !f.fields[0].text.IsEmpty();
    };
    OnOpen([](DrawnDialog& dialog) {
        const RECT ok = dialog.GetButtonScreenRect(0);
        // The first click meets the disabled OK and does nothing. Then "ab" goes into the name,
        // Tab moves to the check box and Space sets it. The pointer has not moved since, so the
        // second click meets the same button, now enabled, and the form returns 0.
        return std::vector<std::string>{"mousemove", Centre(ok, true), Centre(ok, false), "click", "1", "key", "--delay", "30",
                                        "a", "b", "Tab", "space", "click", "1"};
    });
    EXPECT_EQ(service.RunForm(nullptr, form), 0);
    EXPECT_EQ(form.fields[0].text, "ab");
    EXPECT_TRUE(form.fields[1].checked);
    // Two typed letters and the check box make at least three changes.
    EXPECT_GE(modelRuns, 3);
}

TEST_F(X11Dialogs, AButtonThatStaysOpenShowsWhatItsModelSetAndLeavingAnEntryRunsItsLeftModel) {
    DialogForm form;
    form.title = "Export";
    form.Add(FormFieldKind::TextEntry, "folder", "Folder");
    // Add returns the new field, so its text is set within the same statement and no reference is
    // held across the next Add, which may move the fields.
    form.Add(FormFieldKind::TextEntry, "id", "ID").text = "AAAA";
    form.Add(FormFieldKind::TextEntry, "more", "More").visible = false;
    // The third value of the second button makes it stay open: pressing it runs the pressed model
    // and leaves the form running.
    form.buttons = {FormButton{"OK"}, FormButton{"New ID", true, true}};
    std::vector<int> left;
    // Takes one slash off the end of the entry that lost the focus; the slash inside "a/b/" stays.
    form.left = [&](DialogForm& f, int field) {
        left.push_back(field);
        CString& text = f.fields[size_t(field)].text;
        if (text.Right(1) == "/") text = text.Left(text.GetLength() - 1);
    };
    form.pressed = [&](DialogForm& f, int) {
        // Changes the model's data only. That the dialog then shows it is what the checks after
        // RunForm depend on.
        f.fields[1].text = "BBBB";
        f.fields[2].visible = true;
    };
    // X sends keys to the entry under the pointer: the pointer leaves the dialog after its click.
    OnOpen([](DrawnDialog& dialog) {
        // Typing gives "a/b/", and Tab leaves the entry, which cuts it to "a/b". The click on New
        // ID shows the third field and moves the focus to that button. Two steps back with
        // Shift+Tab pass OK and reach the new field, which takes the z, and Return then presses
        // OK.
        const RECT newId = dialog.GetButtonScreenRect(1);
        return std::vector<std::string>{"key", "--delay", "30", "a", "slash", "b", "slash", "Tab", "mousemove", Centre(newId, true),
                                        Centre(newId, false), "click", "1", "mousemove", "0", "0", "key", "--delay", "30",
                                        "shift+Tab", "shift+Tab", "z", "Return"};
    });
    EXPECT_EQ(service.RunForm(nullptr, form), 0);
    EXPECT_EQ(form.fields[0].text, "a/b") << "its left model ran when Tab took the focus away";
    EXPECT_EQ(form.fields[1].text, "BBBB") << "the entry showed what the pressed model set";
    EXPECT_EQ(form.fields[2].text, "z") << "the field it showed took the focus and a key";
    // Fatal, as the next line reads the first element.
    ASSERT_GE(left.size(), 2u);
    EXPECT_EQ(left[0], 0);
}

TEST_F(X11Dialogs, ALinkIsFollowedByAClickAndBySpaceAndShowsTheLinkCursor) {
    DialogForm form;
    form.title = "Driver";
    form.Add(FormFieldKind::StaticText, "text", "A driver is needed.");
    form.Add(FormFieldKind::Link, "link", "Where to get it").colour = 0xFF0000FF;
    form.buttons = {FormButton{"OK"}};
    // Filled in by the hook, so that the model, which gets the form and not the dialog, can ask
    // which cursor is shown.
    DrawnDialog* shown = nullptr;
    std::vector<HCURSOR> cursorsAtClick;
    form.model = [&](DialogForm&, int field) {
        EXPECT_EQ(field, 1);
        // Recorded inside the model, because at this moment the pointer still rests on the link.
        cursorsAtClick.push_back(shown ? shown->GetShownCursor() : nullptr);
    };
    OnOpen([&](DrawnDialog& dialog) {
        shown = &dialog;
        const RECT link = dialog.GetFieldScreenRect(1);
        // The pause lets the dialog handle the pointer's move before the button goes down. Space
        // needs no Tab before it, since the click has put the focus on the link; Return then ends
        // the form with OK.
        return std::vector<std::string>{"mousemove", Centre(link, true), Centre(link, false), "sleep", "0.2", "click", "1",
                                        "key", "--delay", "30", "space", "Return"};
    });
    EXPECT_EQ(service.RunForm(nullptr, form), 0);
    ASSERT_EQ(cursorsAtClick.size(), 2u) << "the click and Space on the focused link";
    EXPECT_EQ(cursorsAtClick[0], reinterpret_cast<HCURSOR>(std::uintptr_t{5007}));
}

TEST_F(X11Dialogs, PromptAndColourTakeTypedValues) {
    // Ctrl+A selects the old name, so the first typed letter replaces it instead of adding to it.
    Keys({"ctrl+a", "t", "w", "o", "Return"});
    CString text = "one";
    ASSERT_TRUE(service.PromptText(nullptr, "Rename", "Name", text));
    EXPECT_EQ(text, "two");
    // Tab to the hex field, type a colour: the alpha stays.
    Keys({"Tab", "Tab", "Tab", "ctrl+a", "numbersign", "a", "b", "c", "d", "e", "f", "Return"});
    // Black with alpha 40. The typed #abcdef replaces the lower 24 bits, which gives 40ABCDEF.
    Gdiplus::ARGB colour = 0x40000000;
    ASSERT_TRUE(service.ChooseColour(nullptr, colour));
    EXPECT_EQ(colour, 0x40ABCDEFu);
}

TEST_F(X11Dialogs, TheDrawnChooserListsAFolderAndChoosesAFile) {
    qm::test::TempFolder folder;
    std::filesystem::create_directory(folder.Path() + "/kit");
    for (const char* name : {"b.wav", "a.txt", "kit/snare.wav"}) std::ofstream(folder.Path() + "/" + name) << "x";
    // The list: "..", "kit/", "b.wav"; a.txt is filtered out.
    Keys({"End", "Return"});
    std::vector<CString> paths;
    // End selects the last entry, which is b.wav because folders come first and the filter hides
    // a.txt.
    ASSERT_TRUE(service.OpenFile(nullptr, "Open", "Sounds|*.wav|", (folder.Path() + "/").c_str(), false, paths));
    ASSERT_EQ(paths.size(), 1u);
    EXPECT_EQ(std::string(paths[0]), folder.Path() + "/b.wav");

    // Into kit/, the first file there.
    Keys({"Down", "Return", "Down", "Return"});
    // Down goes from ".." to "kit/" and Return enters it. There the list starts at ".." again, so
    // the second Down reaches snare.wav.
    ASSERT_TRUE(service.OpenFile(nullptr, "Open", "Sounds|*.wav|", (folder.Path() + "/").c_str(), false, paths));
    EXPECT_EQ(std::string(paths.at(0)), folder.Path() + "/kit/snare.wav");

    // Saving: the focus starts on the name, and a typed name gets the default extension.
    Keys({"ctrl+a", "t", "a", "k", "e", "Return"});
    CString saved = (folder.Path() + "/old.wav").c_str();
    // The focus is on the proposed "old.wav", which Ctrl+A lets the typed "take" replace. As that
    // has no extension, the default "wav" is added, in the folder of the path passed in.
    ASSERT_TRUE(service.SaveFile(nullptr, "Save", "Sounds|*.wav|All files|*.*|", "wav", saved));
    EXPECT_EQ(std::string(saved), folder.Path() + "/take.wav");

    // A folder: the one selected when the button is pressed; Enter would go into it.
    Keys({"Down", "Tab", "Return"});
    CString chosen = (folder.Path() + "/").c_str();
    // Down selects "kit/", Tab leaves the list for the button, and Return presses it.
    ASSERT_TRUE(service.ChooseFolder(nullptr, "Folder", chosen));
    EXPECT_EQ(std::string(chosen), folder.Path() + "/kit");
}

TEST_F(X11Dialogs, PanelsKeepPaintingWhileABoxIsOpen) {
    // Counts its timer messages, which get through only if the loop of the open box serves other
    // windows too.
    struct Ticking : CWnd {
        int ticks = 0;
        void OnTimer(UINT_PTR) override { ++ticks; }
    } panel;
    ASSERT_TRUE(panel.CreateEx(0, "Panel", "Panel", WS_CHILD | WS_VISIBLE, 0, 0, 50, 50, static_cast<HWND>(rig.Host().Id())));
    panel.SetTimer(1, 10);
    // The box stays open for at least 200 ms, room for about 20 ticks of the 10 ms timer; asking
    // for more than three leaves a margin on a busy machine.
    OnOpen([](DrawnDialog&) { return std::vector<std::string>{"sleep", "0.2", "key", "Return"}; });
    EXPECT_EQ(service.MessageBox(nullptr, "Wait", "Box", MB_OK), IDOK);
    EXPECT_GT(panel.ticks, 3);
}

// The process sink shows boxes of a thread that has a window of ours; elsewhere the sink before it answers.
TEST_F(X11Dialogs, TheMessageSinkShowsBoxesOnTheWindowsThread) {
    CapturingMessageSink before;
    // Differs from what Escape gives below, so the returned value tells which of the two sinks
    // answered.
    before.SetAnswer(IDRETRY);
    DialogMessageSink sink(&before);
    // The thread has no window of ours yet, so the question goes on to the sink before, which
    // counts it.
    EXPECT_EQ(sink.OnMessageBox("No window", "Box", MB_RETRYCANCEL), IDRETRY);
    EXPECT_EQ(before.MessageBoxes().size(), 1u);

    CWnd window;
    ASSERT_TRUE(window.CreateEx(0, "Panel", "Panel", WS_CHILD | WS_VISIBLE, 0, 0, 50, 50, static_cast<HWND>(rig.Host().Id())));
    Keys({"Escape"});
    EXPECT_EQ(sink.OnMessageBox("A window", "Box", MB_RETRYCANCEL), IDCANCEL);
    // Still one: the second box was drawn and not passed on.
    EXPECT_EQ(before.MessageBoxes().size(), 1u);
}

// A chooser program: a script that records its arguments and answers as the test wrote.
class ChooserPrograms : public ::testing::Test {
protected:
    void SetUp() override {
        // Both programs are put in place, so which one runs is the service's choice and not a
        // matter of what is there.
        WriteScript("zenity");
        WriteScript("kdialog");
    }
    void WriteScript(const char* name) {
        const std::string script = folder.Path() + "/" + name;
        // The script writes its arguments to a file, one to a line, and then reads the answer into
        // the same shell. An "exit 1" or "kill -9 $$" in the answer therefore ends the chooser
        // itself and not a child of it.
        std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" << folder.Path() << "/" << name
                              << ".args'\n. '" << folder.Path() << "/answer'\n";
        ::chmod(script.c_str(), 0755);
    }
    void Answer(const std::string& shell) { std::ofstream(folder.Path() + "/answer") << shell << "\n"; }
    // The file is written anew at each run, so this gives the arguments of the last call. It is
    // empty if the program has not run.
    std::vector<std::string> Arguments(const char* name) {
        std::ifstream in(folder.Path() + "/" + name + ".args");
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    qm::test::TempFolder folder;
    // Declared after the folder, whose path it needs. The scripts' folder comes first in PATH, so
    // they are found before installed programs of the same name.
    qm::test::ScopedEnvironmentVariable path{"PATH", (folder.Path() + ":" + std::getenv("PATH")).c_str()};
    X11DialogService service;
};

TEST_F(ChooserPrograms, ZenityGetsTheFilterAndTitleAndItsAnswerBecomesThePath) {
    Answer("echo '/music/take 1.wav'");
    std::vector<CString> paths;
    ASSERT_TRUE(service.OpenFile(nullptr, "Pick a take", "Sounds|*.wav;*.aif|All files|*.*|", "/music/", false, paths));
    EXPECT_EQ(paths, (std::vector<CString>{"/music/take 1.wav"}));
    // The semicolons between patterns become spaces, and each pair of label and patterns becomes
    // an argument of its own. A title with spaces stays one argument, because the script quotes
    // "$@".
    EXPECT_EQ(Arguments("zenity"), (std::vector<std::string>{"--file-selection", "--title=Pick a take", "--filename=/music/",
                                                              "--file-filter=Sounds | *.wav *.aif", "--file-filter=All files | *.*"}));

    Answer("echo /music/new");
    CString saved = "/music/";
    ASSERT_TRUE(service.SaveFile(nullptr, "Save", "Sounds|*.wav|", "wav", saved));
    // The answer has no extension, so the service adds the default one to what the program
    // returned.
    EXPECT_EQ(saved, "/music/new.wav");
    const std::vector<std::string> save = Arguments("zenity");
    EXPECT_NE(std::find(save.begin(), save.end(), "--save"), save.end());

    Answer("echo /music");
    CString folderAnswer;
    ASSERT_TRUE(service.ChooseFolder(nullptr, "Where", folderAnswer));
    EXPECT_EQ(folderAnswer, "/music");
    // The third argument, after the file selection switch and the title; at() throws if there are
    // fewer.
    EXPECT_EQ(Arguments("zenity").at(2), "--directory");
}

TEST_F(ChooserPrograms, AChooserThatFailsAnswersCancel) {
    // Four ways to fail: a path with a failing exit status, success without output, an end by a
    // signal, and output of empty lines only. A path counts only together with a clean exit, and
    // the caller's list stays as it was.
    for (const char* answer : {"echo /x; exit 1", "exit 0", "kill -9 $$", "echo; echo"}) {
        Answer(answer);
        std::vector<CString> paths{"kept"};
        EXPECT_FALSE(service.OpenFile(nullptr, "Open", "", "", false, paths)) << answer;
        EXPECT_EQ(paths, (std::vector<CString>{"kept"}));
    }
}

TEST_F(ChooserPrograms, KdialogWhenZenityIsMissing) {
    // The first name is not found in PATH, so the service goes on to the next in the list.
    service.SetChooserPrograms({"no-such-chooser", "kdialog"});
    Answer("echo /music/a.wav");
    std::vector<CString> paths;
    ASSERT_TRUE(service.OpenFile(nullptr, "Open", "Sounds|*.wav;*.aif|", "/music/", false, paths));
    EXPECT_EQ(paths.at(0), "/music/a.wav");
    // The arguments follow kdialog's own form: the title is a separate word, and the patterns
    // stand in parentheses after the label.
    EXPECT_EQ(Arguments("kdialog"),
              (std::vector<std::string>{"--title", "Open", "--getopenfilename", "/music/", "Sounds (*.wav *.aif)"}));
}

}  // namespace
