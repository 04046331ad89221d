/*
 * Answers dialog requests from a script instead of a user. The Script methods queue answers tagged
 * with their dialog kind; a request first records what it was asked, then Take removes the
 * earliest answer of that kind, and without one it ends as dismissed. No request waits, so answers
 * must be queued before the code that asks for them runs. Progress forms bypass that queue and
 * write to logs the service also holds.
 */
#include "window/HeadlessDialogService.h"

#include <cstdio>

#include "platform/win32/MessageSink.h"

namespace {

// The log is owned jointly with the service, so its texts and last position stay readable after
// the form is destroyed, and a Reset while the form is open leaves it a valid log to write to.
class HeadlessProgressForm : public IProgressForm {
public:
    explicit HeadlessProgressForm(std::shared_ptr<HeadlessDialogService::ProgressLog> log) : m_log(std::move(log)) {}
    ~HeadlessProgressForm() override { m_log->open = false; }
    void SetText(const CString& text) override { m_log->texts.push_back(text); }
    void SetProgress(int position, int range) override {
        m_log->position = position;
        m_log->range = range;
    }
    bool IsCancelled() override { return m_log->cancelled; }

private:
    std::shared_ptr<HeadlessDialogService::ProgressLog> m_log;
};

}  // namespace

// One instance serves the whole process, so unused answers and recorded requests carry over to the
// next user until Reset.
HeadlessDialogService& GetHeadlessDialogService() {
    static HeadlessDialogService service;
    return service;
}

void HeadlessDialogService::ScriptMessageBox(int answer) { m_answers.push_back(Answer{DialogKind::MessageBox, answer}); }

void HeadlessDialogService::ScriptText(const CString& text) {
    Answer answer{DialogKind::PromptText};
    answer.text = text;
    m_answers.push_back(answer);
}

void HeadlessDialogService::ScriptColour(Gdiplus::ARGB colour) {
    Answer answer{DialogKind::Colour};
    answer.colour = colour;
    m_answers.push_back(answer);
}

void HeadlessDialogService::ScriptOpenFiles(const std::vector<CString>& paths) {
    Answer answer{DialogKind::OpenFile};
    answer.paths = paths;
    m_answers.push_back(answer);
}

void HeadlessDialogService::ScriptSavePath(const CString& path) {
    Answer answer{DialogKind::SaveFile};
    answer.text = path;
    m_answers.push_back(answer);
}

void HeadlessDialogService::ScriptFolder(const CString& folder) {
    Answer answer{DialogKind::Folder};
    answer.text = folder;
    m_answers.push_back(answer);
}

void HeadlessDialogService::ScriptForm(const std::vector<FormChange>& changes, const CString& button) {
    Answer answer{DialogKind::Form};
    answer.changes = changes;
    answer.text = button;
    m_answers.push_back(answer);
}

void HeadlessDialogService::Reset() {
    m_answers.clear();
    m_requests.clear();
    m_progress.clear();
    m_cancelNextProgress = false;
}

// Answers of other kinds are passed over and stay queued, so order counts only within a kind: with
// Colour, Folder, Colour queued, a Folder request takes the second entry and the next Colour
// request still gets the first. On false the answer is untouched.
bool HeadlessDialogService::Take(DialogKind kind, Answer& answer) {
    for (auto it = m_answers.begin(); it != m_answers.end(); ++it) {
        if (it->kind != kind) continue;
        // Copied out first, because the erase destroys the element.
        answer = *it;
        m_answers.erase(it);
        return true;
    }
    return false;
}

int HeadlessDialogService::MessageBox(HWND, const CString& text, const CString& caption, UINT type) {
    m_requests.push_back(Request{DialogKind::MessageBox, caption, text, CString(), type});
    Answer answer;
    return Take(DialogKind::MessageBox, answer) ? answer.button : DismissedMessageBoxAnswer(type);
}

bool HeadlessDialogService::PromptText(HWND, const CString& title, const CString& prompt, CString& text) {
    m_requests.push_back(Request{DialogKind::PromptText, title, prompt, text});
    Answer answer;
    if (!Take(DialogKind::PromptText, answer)) return false;
    text = answer.text;
    return true;
}

bool HeadlessDialogService::ChooseColour(HWND, Gdiplus::ARGB& colour) {
    // Eight hex digits and the terminator need nine bytes; 0xFF102030 is recorded as FF102030.
    char initial[16];
    std::snprintf(initial, sizeof initial, "%08X", unsigned(colour));
    m_requests.push_back(Request{DialogKind::Colour, CString(), CString(), initial});
    Answer answer;
    if (!Take(DialogKind::Colour, answer)) return false;
    colour = answer.colour;
    return true;
}

bool HeadlessDialogService::OpenFile(HWND, const CString& title, const CString& filter, const CString& initialPath,
                                     bool multiple, std::vector<CString>& paths) {
    m_requests.push_back(Request{DialogKind::OpenFile, title, filter, initialPath});
    Answer answer;
    // A scripted empty list is used up and still counts as Cancel, so the resize below can only
    // shorten the list, never add an empty path.
    if (!Take(DialogKind::OpenFile, answer) || answer.paths.empty()) return false;
    paths = answer.paths;
    if (!multiple) paths.resize(1);
    return true;
}

bool HeadlessDialogService::SaveFile(HWND, const CString& title, const CString& filter, const CString& defaultExtension,
                                     CString& path) {
    // Recorded before path is overwritten, with both starting values in one string: a.txt and txt
    // become a.txt|txt.
    m_requests.push_back(Request{DialogKind::SaveFile, title, filter, path + "|" + defaultExtension});
    Answer answer;
    if (!Take(DialogKind::SaveFile, answer)) return false;
    path = answer.text;
    return true;
}

bool HeadlessDialogService::ChooseFolder(HWND, const CString& title, CString& folder) {
    m_requests.push_back(Request{DialogKind::Folder, title, CString(), folder});
    Answer answer;
    if (!Take(DialogKind::Folder, answer)) return false;
    folder = answer.text;
    return true;
}

// Steps work directly on the caller's form, so their changes remain even when the result is -1.
// Each step looks its field or button up anew, and so meets whatever the callbacks of earlier
// steps enabled, disabled or hid.
int HeadlessDialogService::RunForm(HWND, DialogForm& form) {
    m_requests.push_back(Request{DialogKind::Form, form.title, CString(), CString()});
    Answer answer;
    if (!Take(DialogKind::Form, answer)) return -1;
    for (const FormChange& change : answer.changes) {
        if (change.step == FormStep::Press) {
            const int button = form.FindButton(change.field);
            if (button < 0) continue;
            const FormButton& pressed = form.buttons[size_t(button)];
            if (pressed.enabled && pressed.visible && pressed.staysOpen && form.pressed) form.pressed(form, button);
            continue;
        }
        FormField* field = form.FindField(change.field);
        // A user cannot change what is missing, hidden, disabled or only text.
        if (!field || !field->enabled || !field->visible || field->kind == FormFieldKind::Heading ||
            field->kind == FormFieldKind::StaticText)
            continue;
        // The callbacks take an index, worked out from the field's place in the vector: the third
        // field gives 2.
        const int index = int(field - form.fields.data());
        if (change.step == FormStep::Leave) {
            if (field->kind == FormFieldKind::TextEntry && form.left) form.left(form, index);
            continue;
        }
        switch (field->kind) {
            case FormFieldKind::TextEntry: field->text = change.text; break;
            case FormFieldKind::CheckBox: field->checked = change.checked; break;
            case FormFieldKind::ComboBox:
                // With three items only 0 to 2 pass. The continue belongs to the loop over the
                // steps, so a refused selection does not run the model either.
                if (change.selection < 0 || change.selection >= int(field->items.size())) continue;
                field->selection = change.selection;
                field->text = field->items[size_t(change.selection)];
                break;
            // Other kinds, such as a link, have no value to store here, but the step still reaches
            // the model below.
            default: break;
        }
        if (form.model) form.model(form, index);
    }
    // Looked up only after all steps, since a model may have changed the button's state by then.
    const int button = form.FindButton(answer.text);
    if (button < 0) return -1;
    const FormButton& closing = form.buttons[size_t(button)];
    return closing.enabled && closing.visible && !closing.staysOpen ? button : -1;
}

std::unique_ptr<IProgressForm> HeadlessDialogService::OpenProgress(HWND, const CString& title, const CString& text) {
    auto log = std::make_shared<ProgressLog>();
    log->title = title;
    log->texts.push_back(text);
    log->open = true;
    // The pending cancel is used up by this form, so one ScriptProgressCancel call affects a
    // single form.
    log->cancelled = m_cancelNextProgress;
    m_cancelNextProgress = false;
    m_progress.push_back(log);
    return std::make_unique<HeadlessProgressForm>(log);
}
