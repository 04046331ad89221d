/*
 * Checks the dialog service that answers without showing windows. A test queues answers on
 * `service`, makes its requests through the `dialogs` interface, then compares the return value,
 * the output arguments and what the service recorded. Both references reach one shared object, so
 * state left by one test would leak into the next without the reset in the fixture. For forms, the
 * queued steps are played against the DialogForm and its callbacks run along the way, before the
 * named closing button decides the result.
 */
#include "window/HeadlessDialogService.h"

#include <gtest/gtest.h>

#include "platform/win32/MessageSink.h"

namespace {

class HeadlessDialogServiceTest : public ::testing::Test {
protected:
    // GoogleTest runs this even after a failed ASSERT, so answers that a test left unused cannot
    // serve the next one.
    void TearDown() override { service.Reset(); }
    HeadlessDialogService& service = GetHeadlessDialogService();
    IDialogService& dialogs = GetDialogService();
};

TEST_F(HeadlessDialogServiceTest, TheDefaultServiceIsTheHeadlessOne) { EXPECT_EQ(&dialogs, &service); }

TEST_F(HeadlessDialogServiceTest, UnscriptedRequestsAnswerCancel) {
    CString text("initial"), path("keep"), folder("keep");
    Gdiplus::ARGB colour = 0xFF123456;
    std::vector<CString> paths;
    EXPECT_FALSE(dialogs.PromptText(nullptr, "Title", "Name?", text));
    // A cancelled request must leave its in/out argument as the caller set it.
    EXPECT_EQ(text, "initial");
    EXPECT_FALSE(dialogs.ChooseColour(nullptr, colour));
    EXPECT_EQ(colour, 0xFF123456u);
    EXPECT_FALSE(dialogs.OpenFile(nullptr, "Open", "All|*.*||", "", true, paths));
    EXPECT_TRUE(paths.empty());
    EXPECT_FALSE(dialogs.SaveFile(nullptr, "Save", "All|*.*||", "txt", path));
    EXPECT_FALSE(dialogs.ChooseFolder(nullptr, "Folder", folder));
    DialogForm form;
    form.buttons = {{"OK"}, {"Cancel"}};
    // A form returns the index of the button that closed it, so -1 is free to mean that none did.
    EXPECT_EQ(dialogs.RunForm(nullptr, form), -1);
    // Requests are recorded even when they are cancelled: one for each of the six calls above.
    EXPECT_EQ(service.GetRequests().size(), 6u);
}

TEST_F(HeadlessDialogServiceTest, AMessageBoxClosedWithoutAButtonAnswersItsCancel) {
    // The answer depends on which buttons the box has: MB_YESNO has no Cancel and falls back to
    // IDNO. The last case adds MB_DEFBUTTON2, so its type is 0x106 and the button set 6 has to be
    // masked out before it is compared.
    const struct {
        UINT type;
        int answer;
    } cases[] = {{MB_OK, IDOK},           {MB_OKCANCEL, IDCANCEL}, {MB_YESNOCANCEL, IDCANCEL},
                 {MB_YESNO, IDNO},        {MB_RETRYCANCEL, IDCANCEL}, {MB_ABORTRETRYIGNORE, IDABORT},
                 {MB_CANCELTRYCONTINUE | MB_DEFBUTTON2, IDCANCEL}};
    for (const auto& c : cases) EXPECT_EQ(dialogs.MessageBox(nullptr, "Sure?", "Q", c.type), c.answer) << c.type;
    service.ScriptMessageBox(IDYES);
    EXPECT_EQ(dialogs.MessageBox(nullptr, "Sure?", "Q", MB_YESNO), IDYES);
    // back() is the newest request, the scripted one, after the seven from the loop.
    EXPECT_EQ(service.GetRequests().back().text, "Sure?");
}

TEST_F(HeadlessDialogServiceTest, ScriptedAnswersComeBackToTheRequestOfTheirKind) {
    // The folder is queued first but asked for last, which works only if each kind of request
    // takes from its own answers.
    service.ScriptFolder("/data/out");
    service.ScriptText("new name");
    service.ScriptColour(0x80FF0000);
    service.ScriptOpenFiles({"/a.txt", "/b.txt"});
    CString text, folder;
    Gdiplus::ARGB colour = 0;
    std::vector<CString> paths;
    ASSERT_TRUE(dialogs.PromptText(nullptr, "Rename", "Name", text));
    EXPECT_EQ(text, "new name");
    ASSERT_TRUE(dialogs.ChooseColour(nullptr, colour));
    EXPECT_EQ(colour, 0x80FF0000u);
    ASSERT_TRUE(dialogs.OpenFile(nullptr, "Open", "", "", false, paths));
    EXPECT_EQ(paths, (std::vector<CString>{"/a.txt"})) << "one file unless several are asked for";
    ASSERT_TRUE(dialogs.ChooseFolder(nullptr, "Where", folder));
    EXPECT_EQ(folder, "/data/out");
    // "Rename" used up the single text answer, so this second prompt is cancelled.
    EXPECT_FALSE(dialogs.PromptText(nullptr, "Again", "Name", text)) << "each answer serves once";
}

TEST_F(HeadlessDialogServiceTest, AFormRunsItsModelAfterEveryChangeAndAButtonItDisabledCancels) {
    DialogForm form;
    form.title = "Export";
    form.Add(FormFieldKind::Heading, "head", "Settings");
    form.Add(FormFieldKind::TextEntry, "name").text = "Untitled";
    form.Add(FormFieldKind::CheckBox, "stereo");
    FormField& rate = form.Add(FormFieldKind::ComboBox, "rate");
    rate.items = {"44100", "48000"};
    form.buttons = {{"OK"}, {"Cancel"}};
    std::vector<int> changed;
    // Receives the index of the changed field: head is 0, name 1, stereo 2 and rate 3. It keeps OK
    // enabled only while the name has text, and rate only while stereo is ticked.
    form.model = [&](DialogForm& f, int field) {
        changed.push_back(field);
        f.buttons[0].enabled = !f.FindField("name")->text.IsEmpty();
        f.FindField("rate")->enabled = f.FindField("stereo")->checked;
    };

    // Ticking stereo comes first so that the model has enabled rate before the rate step is
    // played. The 1 in that step selects items[1], "48000". The heading step is ignored, which
    // leaves the changes 2, 3, 1.
    service.ScriptForm({{"stereo", "", true}, {"rate", "", false, 1}, {"head", "x"}, {"name", "Synth"}}, "OK");
    EXPECT_EQ(dialogs.RunForm(nullptr, form), 0);
    EXPECT_EQ(changed, (std::vector<int>{2, 3, 1})) << "headings are not changed by the user";
    EXPECT_EQ(form.FindField("rate")->text, "48000");
    EXPECT_EQ(form.FindField("name")->text, "Synth");

    // The form keeps its state between runs. Clearing the name makes the model disable OK, so OK
    // cannot close this run; the name is still empty in the next one, but Cancel stays enabled and
    // returns its index 1.
    service.ScriptForm({{"name", ""}}, "OK");
    EXPECT_EQ(dialogs.RunForm(nullptr, form), -1);
    service.ScriptForm({}, "Cancel");
    EXPECT_EQ(dialogs.RunForm(nullptr, form), 1);
}

// A form that stays open through some of its buttons: the steps leave entries and press those
// buttons, whose models may ask other dialogs and show the result without closing the form.
TEST_F(HeadlessDialogServiceTest, StayOpenButtonsAndLeftEntriesRunTheirModelsAndNeverCloseTheForm) {
    DialogForm form;
    form.Add(FormFieldKind::TextEntry, "folder").text = "/out/";
    form.Add(FormFieldKind::TextEntry, "id").text = "AAAA";
    form.Add(FormFieldKind::CheckBox, "page2").visible = false;
    // The second value is whether the button is enabled, the third whether pressing it leaves the
    // form open. New ID starts disabled, and only a press of Browse can enable it.
    form.buttons = {{"Browse", true, true}, {"New ID", false, true}, {"OK"}};
    std::vector<CString> log;
    form.left = [&](DialogForm& f, int field) {
        log.push_back("left " + f.fields[size_t(field)].name);
        CString& text = f.fields[size_t(field)].text;
        // Takes one trailing slash off, so "/out/" becomes "/out".
        if (text.Right(1) == "/") text = text.Left(text.GetLength() - 1);
    };
    form.pressed = [&](DialogForm& f, int button) {
        log.push_back("pressed " + f.buttons[size_t(button)].name);
        CString folder = f.fields[0].text;
        // Asks the same service for another dialog while RunForm is still playing its steps. The
        // one scripted folder goes to Browse; the later press of New ID gets a cancel, and the
        // text stays "/chosen".
        if (GetDialogService().ChooseFolder(nullptr, "Folder", folder)) f.fields[0].text = folder;
        f.buttons[1].enabled = true;
    };
    form.model = [&](DialogForm& f, int field) { log.push_back("changed " + f.fields[size_t(field)].name); };

    service.ScriptFolder("/chosen");
    // Seven steps give five log entries: the first New ID press is ignored because the button is
    // still disabled, and the page2 change because that field is hidden. Browse then enables New
    // ID, so its second press counts. Text set by a callback is not reported as a change, so
    // "changed folder" does not appear.
    service.ScriptForm({FormChange::Press("New ID"), FormChange::Leave("folder"), {"page2", "", true}, FormChange::Press("Browse"),
                        FormChange::Press("New ID"), {"id", "BBBB"}, FormChange::Leave("id")},
                       "OK");
    EXPECT_EQ(dialogs.RunForm(nullptr, form), 2);
    EXPECT_EQ(log, (std::vector<CString>{"left folder", "pressed Browse", "pressed New ID", "changed id", "left id"}))
        << "a disabled button and a hidden field take nothing";
    EXPECT_EQ(form.fields[0].text, "/chosen");
    EXPECT_FALSE(form.fields[2].checked);

    service.ScriptForm({}, "Browse");
    EXPECT_EQ(dialogs.RunForm(nullptr, form), -1) << "a button that stays open cannot end the form";
    // OK closed the first run with index 2, so hiding it is what makes the difference here.
    form.buttons[2].visible = false;
    service.ScriptForm({}, "OK");
    EXPECT_EQ(dialogs.RunForm(nullptr, form), -1) << "nor can a hidden one";
}

TEST_F(HeadlessDialogServiceTest, AProgressFormRecordsWhatItShowsUntilItIsDestroyed) {
    // Serves one progress form only: the form opened at the end of the test is not cancelled.
    service.ScriptProgressCancel();
    {
        auto progress = dialogs.OpenProgress(nullptr, "Saving", "Start");
        progress->SetText("Half");
        progress->SetProgress(5, 10);
        EXPECT_TRUE(progress->IsCancelled());
        ASSERT_EQ(service.GetProgressForms().size(), 1u);
        EXPECT_TRUE(service.GetProgressForms()[0]->open);
    }
    // The record outlives the progress object, whose destruction at the end of the scope cleared
    // `open`.
    const auto& log = *service.GetProgressForms()[0];
    EXPECT_FALSE(log.open);
    // The text given to OpenProgress counts as the first one shown.
    EXPECT_EQ(log.texts, (std::vector<CString>{"Start", "Half"}));
    EXPECT_EQ(log.position, 5);
    EXPECT_FALSE(dialogs.OpenProgress(nullptr, "Again", "")->IsCancelled());
}

}  // namespace
