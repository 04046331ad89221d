#pragma once
// The dialog service without a screen: every request is recorded, and answered with the first
// scripted answer of its kind, or as Cancel when none is scripted. A scripted form answer takes
// its steps one by one (a field change, or a click on a link field, runs the form's model; leaving an entry its left model;
// pressing a button that stays open its pressed model) and then presses its button; a button
// that is missing, hidden, disabled or staying open by then leaves the form as Cancel. A step
// on a field or button that is missing, hidden or disabled is what a user cannot do: skipped.
#include <deque>

#include "window/IDialogService.h"

enum class DialogKind { MessageBox, PromptText, Colour, OpenFile, SaveFile, Folder, Form };

enum class FormStep { Change, Leave, Press };

struct FormChange {
    CString field;
    CString text;
    bool checked = false;
    int selection = -1;
    FormStep step = FormStep::Change;

    // The text entry loses the focus.
    static FormChange Leave(const CString& field) { return {field, CString(), false, -1, FormStep::Leave}; }
    // A button that stays open is pressed.
    static FormChange Press(const CString& button) { return {button, CString(), false, -1, FormStep::Press}; }
};

class HeadlessDialogService : public IDialogService {
public:
    struct Request {
        DialogKind kind;
        CString title;
        // The prompt or text, the filter of a file chooser.
        CString text;
        // What a chooser starts from: the path, extension or folder it was handed.
        CString initial;
        // A message box's MB_ flags.
        UINT type = 0;
    };
    struct ProgressLog {
        CString title;
        std::vector<CString> texts;
        int position = 0;
        int range = 0;
        bool open = false;
        bool cancelled = false;
    };

    void ScriptMessageBox(int answer);
    void ScriptText(const CString& text);
    void ScriptColour(Gdiplus::ARGB colour);
    void ScriptOpenFiles(const std::vector<CString>& paths);
    void ScriptSavePath(const CString& path);
    void ScriptFolder(const CString& folder);
    void ScriptForm(const std::vector<FormChange>& changes, const CString& button);
    // The next progress form opens already cancelled by the user.
    void ScriptProgressCancel() { m_cancelNextProgress = true; }
    const std::vector<Request>& GetRequests() const { return m_requests; }
    const std::vector<std::shared_ptr<ProgressLog>>& GetProgressForms() const { return m_progress; }
    void Reset();

    int MessageBox(HWND owner, const CString& text, const CString& caption, UINT type) override;
    bool PromptText(HWND owner, const CString& title, const CString& prompt, CString& text) override;
    bool ChooseColour(HWND owner, Gdiplus::ARGB& colour) override;
    bool OpenFile(HWND owner, const CString& title, const CString& filter, const CString& initialPath, bool multiple,
                  std::vector<CString>& paths) override;
    bool SaveFile(HWND owner, const CString& title, const CString& filter, const CString& defaultExtension, CString& path) override;
    bool ChooseFolder(HWND owner, const CString& title, CString& folder) override;
    int RunForm(HWND owner, DialogForm& form) override;
    std::unique_ptr<IProgressForm> OpenProgress(HWND owner, const CString& title, const CString& text) override;

private:
    struct Answer {
        explicit Answer(DialogKind kind = DialogKind::MessageBox, int button = 0) : kind(kind), button(button) {}
        DialogKind kind;
        int button;
        CString text;
        Gdiplus::ARGB colour = 0;
        std::vector<CString> paths;
        std::vector<FormChange> changes;
    };
    // The first scripted answer of the kind, taken from the script; false when none.
    bool Take(DialogKind kind, Answer& answer);

    std::deque<Answer> m_answers;
    std::vector<Request> m_requests;
    std::vector<std::shared_ptr<ProgressLog>> m_progress;
    bool m_cancelNextProgress = false;
};

// The default service of the process.
HeadlessDialogService& GetHeadlessDialogService();
