#pragma once
// The dialogs the system asks the user with: message box, text prompt, colour, open and save
// file, folder, a form of ordered fields with named buttons, and a modeless progress form. One
// service for the process, installed the way the message sink is; the default answers what a
// test scripted (HeadlessDialogService) and Cancel for everything else. Modal calls return when
// the user has answered; all of them belong to the windows' thread.
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/gdiplus/GdiplusTypes.h"
#include "platform/mfc/CString.h"
#include "platform/win32/Types.h"

// A link is a text the user clicks: the click is its change.
enum class FormFieldKind { Heading, TextEntry, CheckBox, ComboBox, StaticText, Link };

struct FormField {
    FormFieldKind kind = FormFieldKind::StaticText;
    // What the model and scripts name it by.
    CString name;
    CString label;
    // Text entry: its text (the initial text when the form opens).
    CString text;
    bool checked = false;
    std::vector<CString> items;
    int selection = -1;
    bool enabled = true;
    // A hidden field takes no room and no input (the pages of a form with tabs).
    bool visible = true;
    // A link's colour, drawn underlined; without one it looks as plain text.
    std::optional<Gdiplus::ARGB> colour{};
};

struct FormButton {
    CString name;
    bool enabled = true;
    // Pressing it runs the form's pressed model and leaves the form open, showing what that set.
    bool staysOpen = false;
    bool visible = true;
    // What the button shows; its name when empty.
    CString label{};

    const CString& Caption() const { return label.IsEmpty() ? name : label; }
};

struct DialogForm {
    CString title;
    std::vector<FormField> fields;
    std::vector<FormButton> buttons;
    // Runs after every change of a field (its index) and may set values and enable or disable
    // fields and buttons.
    std::function<void(DialogForm& form, int changedField)> model;
    // Runs when a button that stays open is pressed (its index).
    std::function<void(DialogForm& form, int pressedButton)> pressed;
    // Runs when a text entry loses the keyboard focus (its index), its text read.
    std::function<void(DialogForm& form, int leftField)> left;

    FormField& Add(FormFieldKind kind, const CString& name, const CString& label = CString());
    FormField* FindField(const CString& name);
    // -1 when none has the name.
    int FindButton(const CString& name) const;
};

// Shown while it lives; user input to other windows of ours waits meanwhile.
class IProgressForm {
public:
    virtual ~IProgressForm();
    virtual void SetText(const CString& text) = 0;
    virtual void SetProgress(int position, int range) = 0;
    // The user pressed its Cancel button.
    virtual bool IsCancelled() = 0;
};

class IDialogService {
public:
    virtual ~IDialogService();
    // IDOK, IDCANCEL, ... of the box's buttons (MB_ types of platform/win32/MessageSink.h).
    virtual int MessageBox(HWND owner, const CString& text, const CString& caption, UINT type) = 0;
    // False for Cancel; text holds the initial text and gets the answer.
    virtual bool PromptText(HWND owner, const CString& title, const CString& prompt, CString& text) = 0;
    // colour holds the initial colour and gets the answer.
    virtual bool ChooseColour(HWND owner, Gdiplus::ARGB& colour) = 0;
    // filter: "Name|*.ext;*.ext2|Name|*.*||". initialPath: a folder (ending in a separator) and
    // the file name to offer, either may be empty. paths gets the chosen files.
    virtual bool OpenFile(HWND owner, const CString& title, const CString& filter, const CString& initialPath, bool multiple,
                          std::vector<CString>& paths) = 0;
    // path holds the initial path (as initialPath above) and gets the answer; a typed name without
    // an extension gets the default extension.
    virtual bool SaveFile(HWND owner, const CString& title, const CString& filter, const CString& defaultExtension, CString& path) = 0;
    // folder holds the initial folder and gets the answer.
    virtual bool ChooseFolder(HWND owner, const CString& title, CString& folder) = 0;
    // The index of the button that closed the form; -1 for Cancel (closed without one). Buttons
    // that stay open never close it.
    virtual int RunForm(HWND owner, DialogForm& form) = 0;
    // Open until the form is destroyed.
    virtual std::unique_ptr<IProgressForm> OpenProgress(HWND owner, const CString& title, const CString& text) = 0;
};

// The answer of a message box closed without a button: Cancel when the box has one, else the
// button that changes nothing (OK, No, Abort).
int DismissedMessageBoxAnswer(UINT type);

// Not owned; null stands for the default service, both ways.
IDialogService* SetDialogService(IDialogService* service);
IDialogService& GetDialogService();
