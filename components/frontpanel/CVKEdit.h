#pragma once
// The in-place edit over an edit box's text field. It lives from the box's BeginEdit to its first
// CloseEdit, which tells the owner once, destroys the window and deletes the control itself.
#include "components/frontpanel/CInPlaceEdit.h"

class CVKEdit;

// What the control tells the edit box that opened it.
class IVKEditOwner {
public:
    virtual ~IVKEditOwner() = default;
    // Every change of the control's text; the owner reads it from the control.
    virtual void OnEditTextChanged() = 0;
    virtual void NotifyEditEnd(const CString& oldText, const CString& newText, bool tab, bool clickedOutside) = 0;
    // The control is about to delete itself: the owner forgets its pointer to it.
    virtual void EditControlClosed(CVKEdit* control) = 0;
};

class CVKEdit : public CInPlaceEdit {
public:
    // Made with new: the first CloseEdit deletes it.
    explicit CVKEdit(IVKEditOwner* owner);
    ~CVKEdit() override;

    void CloseEdit(bool tab, bool clickedOutside) override;
    // The owner is going away: the control closes later without telling it.
    void DetachOwner() { m_owner = nullptr; }

protected:
    int OnCreate(LPCREATESTRUCT createStruct) override;
    BOOL OnReflectedChange() override;

private:
    IVKEditOwner* m_owner;
    bool m_closing = false;
    bool m_ownsItself = false;
};
