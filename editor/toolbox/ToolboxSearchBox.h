#pragma once
// The toolbox's search box across the top of the pane: shows the search text, and on a click an
// edit control over it in which typing filters at once. The overlay (a clear cross) shows while
// there is text; pressing it empties the search.
#include <functional>
#include <memory>

#include "catalogue/CGOSingleLineText.h"
#include "window/CEdit.h"
#include "window/CWnd.h"

class ToolboxSearchBox : public CWnd {
public:
    static constexpr int kHeight = 39;
    using ChangeHandler = std::function<void(const CString& text)>;

    ToolboxSearchBox();
    ~ToolboxSearchBox() override;
    BOOL Create(HWND parent, const RECT& rect);
    // Called with the text after every change the user makes.
    void SetChangeHandler(ChangeHandler handler) { m_onChange = std::move(handler); }

    // Shows the edit control (made on first use) over the box, with the focus.
    void BeginEdit();
    // Empties the text and hides the overlay and the edit control; the change counts as the
    // user's (the handler hears it) only with countsAsEdit. Repainted at once.
    void Clear(bool countsAsEdit);
    const CString& GetText() const { return m_text; }
    bool IsEmpty() const { return m_empty; }
    bool IsEditActive() const { return m_editActive; }
    CEdit* GetEdit() const { return m_edit.get(); }
    CGOSingleLineText& GetOverlay() { return m_overlay; }

protected:
    void OnPaint() override;
    void OnSize(UINT type, int width, int height) override;
    void OnLButtonDown(UINT flags, POINT point) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    RECT EditRect() const;

    std::unique_ptr<CEdit> m_edit;
    CString m_text;
    bool m_countsAsEdit = true;
    CGOSingleLineText m_overlay;
    bool m_empty = true;
    bool m_editActive = false;
    ChangeHandler m_onChange;
};
