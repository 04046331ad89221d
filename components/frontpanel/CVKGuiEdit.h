#pragma once
// The in-place edit over a front-panel edit field. The field keeps it as a member and creates its
// window for each edit; each window reports its end once.
#include "components/frontpanel/CInPlaceEdit.h"

// What the control tells the edit field that owns it.
class IVKGuiEditOwner {
public:
    virtual ~IVKGuiEditOwner() = default;
    // Every change of the control's text; the owner reads it from the control.
    virtual void OnEditTextChanged() = 0;
    virtual void OnEditEnd(const CString& startText, const CString& text, bool tab) = 0;
};

class CVKGuiEdit : public CInPlaceEdit {
public:
    explicit CVKGuiEdit(IVKGuiEditOwner* owner = nullptr) : m_owner(owner) {}
    ~CVKGuiEdit() override;

    void SetOwner(IVKGuiEditOwner* owner) { m_owner = owner; }
    void CloseEdit(bool tab, bool clickedOutside) override;
    // The window exists and has not reported its end yet.
    bool IsEditing() const { return m_hWnd != nullptr && !m_ended; }

protected:
    int OnCreate(LPCREATESTRUCT createStruct) override;
    BOOL OnReflectedChange() override;

private:
    IVKGuiEditOwner* m_owner;
    bool m_ended = false;
};
