#pragma once
// The window of a view window component: a hidden top-level window made with the component, with
// a caption and a close box that only hides it, painting and mouse input handed to the component,
// and the host of native controls and pop-up menus of the components on its chain.
#include "components/frontpanel/CInstViewWindow.h"
#include "core/ISchematicControlParent.h"
#include "window/CWnd.h"

class CInstViewWindow::CViewWindow : public CWnd, public ISchematicControlParent {
public:
    static constexpr DWORD kExStyle = WS_EX_DLGMODALFRAME;
    static constexpr DWORD kStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME;
    // The creation size, 100 x 100 dialog units of the dialog font (4 x 8 units a 6 x 13 character).
    static constexpr int kCreationWidth = 100 * 6 / 4;
    static constexpr int kCreationHeight = 100 * 13 / 8;

    explicit CViewWindow(CInstViewWindow& owner) : m_owner(owner) {}
    ~CViewWindow() override;
    // No parent, at (0, 0), not visible, an empty caption.
    BOOL Create();

    UINT_PTR ShowContextMenu(POINT point, CMenu& menu) override;
    CWnd* GetWnd() override { return this; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnDestroy() override;
    void OnPaint() override;
    BOOL OnEraseBkgnd() override { return TRUE; }
    void OnSize(UINT type, int width, int height) override;
    void OnLButtonDown(UINT flags, POINT point) override;
    void OnLButtonDblClk(UINT flags, POINT point) override;
    void OnLButtonUp(UINT flags, POINT point) override;
    void OnRButtonDown(UINT flags, POINT point) override;
    void OnRButtonDblClk(UINT flags, POINT point) override;
    void OnRButtonUp(UINT flags, POINT point) override;
    void OnMouseMove(UINT flags, POINT point) override;
    void OnMouseLeave() override;
    BOOL OnMouseWheel(UINT flags, short delta, POINT point) override;
    BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message) override;
    void OnKeyDown(UINT key, UINT repeatCount, UINT flags) override;

private:
    bool HoldsCapture() const { return GetCapture() == m_hWnd; }

    CInstViewWindow& m_owner;
};
