#pragma once
// The in-place text edit of Ruby components: every change of its text and its end go to the
// owning component's editChanged and editFinished, while the edit is active. The component
// creates it at its first edit request and reuses it; the window closes itself.
#include "components/frontpanel/CInPlaceEdit.h"

class CInstRubyEdit;

class CVKGuiEditRuby : public CInPlaceEdit {
public:
    explicit CVKGuiEditRuby(CInstRubyEdit* owner) : m_owner(owner) {}
    ~CVKGuiEditRuby() override;

    void CloseEdit(bool tab, bool clickedOutside) override;
    // Cleared while the edit is being set up, so the text set then reports nothing.
    void SetActive(bool active) { m_active = active; }
    bool IsActive() const { return m_active; }

protected:
    int OnCreate(LPCREATESTRUCT createStruct) override;
    void OnDestroy() override;
    BOOL OnReflectedChange() override;

private:
    CInstRubyEdit* m_owner;
    bool m_finished = false;
    bool m_active = true;
};
