#pragma once
// A dialog of the editing environment as a form of the dialog service (window/IDialogService.h):
// its fields and buttons are named by their control ids, a subclass adds them, exchanges them
// with its settings (the check boxes through DDX_CheckBool) and answers the form's events by id.
// The dialog service draws it on X11 and answers it as scripted headless.
#include <cstdint>

#include "core/DialogDataExchange.h"
#include "platform/mfc/CString.h"
#include "platform/win32/Types.h"
#include "window/IDialogService.h"

class FormDialog {
public:
    FormDialog(const CString& title, HWND parent);
    virtual ~FormDialog();
    FormDialog(const FormDialog&) = delete;
    FormDialog& operator=(const FormDialog&) = delete;

    // The id of the button that closed the form; IDCANCEL for a form closed without one.
    int RunForm();
    DialogForm& Form() { return m_form; }
    // Null when the form has no control of that id.
    FormField* Field(int id);
    FormButton* Button(int id);
    static CString IdName(int id);
    HWND GetParentWindow() const { return m_parent; }

    // What the dialog's parts (pages) build and exchange with.
    FormField& AddField(FormFieldKind kind, int id, const CString& label);
    FormButton& AddButton(int id, const CString& label, bool staysOpen = false);
    // A field or button of the id, whichever the form has.
    void EnableControl(int id, bool enabled);
    void ShowControl(int id, bool visible);

    // The control's value to the member (saving) or the member to the control.
    void ExchangeCheck(CDataExchange& dx, int id, bool& value);
    void ExchangeText(CDataExchange& dx, int id, CString& value);
    // Decimal text; saving, text that is no number reads as 0.
    void ExchangeNumber(CDataExchange& dx, int id, std::int32_t& value);
    // The combo box's selection; a value outside its items shows none, and none keeps the value.
    void ExchangeSelection(CDataExchange& dx, int id, std::int32_t& value);

protected:
    // The user changed the control, a text entry lost the focus, a button that stays open was
    // pressed.
    virtual void OnChanged(int id) { (void)id; }
    virtual void OnLeft(int id) { (void)id; }
    virtual void OnPressed(int id) { (void)id; }

    HWND m_parent;

private:
    DialogForm m_form;
};
