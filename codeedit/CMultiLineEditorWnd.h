#pragma once
// The child window of an embedded editor while the user edits: a multi-line edit control (caret,
// keys, selection, clipboard, scrolling) that tells its editor of every change, of the focus it
// gains and loses, and of its end.
#include "window/CEdit.h"
#include "window/CFont.h"

class CMultiLineEditor;

class CMultiLineEditorWnd : public CEdit {
public:
    static constexpr DWORD kStyle = WS_CHILD | ES_MULTILINE | ES_AUTOVSCROLL | ES_AUTOHSCROLL;

    explicit CMultiLineEditorWnd(CMultiLineEditor& editor) : m_editor(editor) {}

    // A hidden child at the rectangle (parent's client pixels) with "Courier New" of that em height.
    BOOL Create(HWND parent, const RECT& rect, UINT id, int fontHeight);

protected:
    BOOL OnReflectedChange() override;
    void OnSetFocus(CWnd* oldWindow) override;
    void OnKillFocus(CWnd* newWindow) override;
    void OnDestroy() override;

private:
    CMultiLineEditor& m_editor;
    CFont m_font;
};
