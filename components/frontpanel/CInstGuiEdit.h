#pragma once
// The text field of a front panel. It draws its text inside its area; a left click in the area,
// or a trigger, opens an in-place edit over it in the window that shows the panel. It reports the
// text while it is typed, or only when editing ends, and whether editing is under way. Single-line,
// multi-line or a password field (its text shown and edited as dots, and not stored).
#include "components/frontpanel/CInstViewBase.h"
#include "components/frontpanel/CVKGuiEdit.h"
#include "core/MousePositionInfo.h"

class CInstGuiEdit final : public CInstViewBase, public IVKGuiEditOwner {
public:
    CInstGuiEdit(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);
    ~CInstGuiEdit() override;

    // The text; a password field stores an empty one.
    void LoadData(CArchive& ar, std::int16_t version) override;
    void SaveData(CArchive& ar) override;
    // Output 2: editing is under way.
    bool R2L_GetBoolean(TriggerId id, WORD index) override;
    // Output 1: the text.
    CString R2L_GetString(TriggerId id, WORD index) override;
    MousePositionInfo* L2R_GetMousePositionInfo(TriggerId id, Gdiplus::PointF* point, WORD index) override;
    // Input 5 sets the text without sending it; input 7 opens the edit.
    void L2R_TriggerId(TriggerId id, WORD index) override;
    void L2R_MouseEvent(TriggerId id, MouseMessage* message, WORD index) override;
    void L2R_Draw(TriggerId id, Gdiplus::Graphics* graphics, float zoom, float dx, float dy, WORD index,
                  const Gdiplus::RectF* clip) override;

    // Opens the edit control over the area in the panel's window; nothing while it is open.
    void BeginEdit();
    // A fresh id on output 1, unless text output is held back.
    void SendText();
    void OnEditTextChanged() override;
    void OnEditEnd(const CString& startText, const CString& text, bool tab) override;

    const CString& GetText() const { return m_text; }
    CVKGuiEdit& GetEditControl() { return m_edit; }

private:
    bool PullBoolean(int input, TriggerId id);

    MousePositionInfo m_info{-1, CString()};
    CString m_text;
    TriggerId m_lastTextId = 0xFFFFFFFF;
    bool m_suppressTextOutput = false;
    bool m_reportAtEnd = false;
    bool m_notEditing = true;
    // Last, so its window goes before the rest of the field.
    CVKGuiEdit m_edit;
};
