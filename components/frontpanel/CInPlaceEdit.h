#pragma once
// The edit control laid over a component while its text is edited in place. It sizes its font to
// its own height, paints its own colours, keeps the mouse captured while open so that a click
// elsewhere ends it, and ends on Enter (single-line), Tab, Escape (the starting text put back) or
// the loss of the focus; ending destroys its window. Subclasses tell their owners (CloseEdit).
#include "window/CEdit.h"

class CInPlaceEdit : public CEdit {
public:
    CInPlaceEdit();
    ~CInPlaceEdit() override;

    BOOL PreTranslateMessage(MSG* msg) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // tab: ended by Tab; clickedOutside: ended by a click outside the control. Deletes the font and
    // destroys the window when it exists.
    virtual void CloseEdit(bool tab, bool clickedOutside);

    void SetBackgroundColour(COLORREF colour);
    void SetTextColour(COLORREF colour) { m_textColour = colour; }
    // style 1 bold, 2 italic, else regular; size in pixels, 0 for the control's height.
    void SetEditFont(const CString& faceName, int style, float size);

    COLORREF GetBackgroundColour() const { return m_backgroundColour; }
    COLORREF GetTextColour() const { return m_textColour; }
    const CString& GetStartText() const { return m_startText; }

protected:
    int OnCreate(LPCREATESTRUCT createStruct) override;
    void OnSetFocus(CWnd* oldWindow) override;
    void OnKillFocus(CWnd* newWindow) override;
    void OnLButtonDown(UINT flags, POINT point) override;
    void OnLButtonUp(UINT flags, POINT point) override;
    BOOL OnMouseWheel(UINT flags, short delta, POINT point) override;
    void CtlColor(COLORREF& text, COLORREF& background) override;

    CFont m_font;
    COLORREF m_backgroundColour = RGB(255, 255, 255);
    COLORREF m_textColour = RGB(0, 0, 0);
    CString m_startText;
};
