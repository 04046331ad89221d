#pragma once
// The child window of an embedded editor while the user edits: it paints the editor's kit view
// with a caret, and turns keys, characters, the pointer and the wheel into the view's editing
// operations (the clipboard through the window layer's); it tells its editor of the focus it
// gains and loses, and of its end.
#include "window/CWnd.h"

class CMultiLineEditor;

class CMultiLineEditorWnd : public CWnd {
public:
    static constexpr DWORD kStyle = WS_CHILD;

    explicit CMultiLineEditorWnd(CMultiLineEditor& editor) : m_editor(editor) {}

    // A hidden child at the rectangle (parent's client pixels).
    BOOL Create(HWND parent, const RECT& rect, UINT id);

protected:
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    int OnCreate(LPCREATESTRUCT createStruct) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd() override { return TRUE; }
    void OnKeyDown(UINT key, UINT repeatCount, UINT flags) override;
    void OnChar(UINT character, UINT repeatCount, UINT flags) override;
    void OnLButtonDown(UINT flags, POINT point) override;
    void OnLButtonUp(UINT flags, POINT point) override;
    void OnMouseMove(UINT flags, POINT point) override;
    BOOL OnMouseWheel(UINT flags, short delta, POINT point) override;
    void OnSetFocus(CWnd* oldWindow) override;
    void OnKillFocus(CWnd* newWindow) override;
    void OnDestroy() override;

private:
    CMultiLineEditor& m_editor;
    bool m_selecting = false;
    bool m_focused = false;
};
