#pragma once
// The panes of the editing application's frame around the schematic window: the navigator strip,
// the help pane and the status bar. Each is a child window drawn by our window layer; the logic
// of the strip and of the status bar lives in the editor (ModuleNavStrip, StatusWindow).
#include <memory>

#include "editor/INavStripWindow.h"
#include "editor/IStatusWindowFrame.h"
#include "editor/ModuleNavStrip.h"
#include "editor/StatusWindow.h"
#include "platform/mfc/CString.h"
#include "window/CWnd.h"

class CSchematicModifier;

// The strip of module thumbnails along the top; a click on a thumbnail goes to that module.
class NavStripPane : public CWnd, public INavStripWindow {
public:
    NavStripPane() : m_strip(this) {}
    ModuleNavStrip& GetStrip() { return m_strip; }

    // --- INavStripWindow
    RECT GetClientRect() const override;
    void ShowPicture(const Gdiplus::Bitmap& picture) override;
    bool GetCursorInClient(POINT* point) const override;
    void SendMouseMove(POINT point, WPARAM keys) override;
    void DrawScrollBar(Gdiplus::Graphics* graphics, const NavStripScrollBar& bar) override;
    using CWnd::GetClientRect;

protected:
    void OnSize(UINT type, int width, int height) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd() override { return FALSE; }
    void OnLButtonDown(UINT flags, POINT point) override;
    BOOL OnMouseWheel(UINT flags, short delta, POINT point) override;

private:
    ModuleNavStrip m_strip;
};

// The help texts of the point under the pointer: a title and a body.
class HelpPane : public CWnd {
public:
    void SetTexts(const CString& title, const CString& body);
    const CString& GetTitle() const { return m_title; }
    const CString& GetBody() const { return m_body; }

protected:
    void OnPaint() override;
    BOOL OnEraseBkgnd() override { return FALSE; }

private:
    CString m_title;
    CString m_body;
};

// The bottom line: the application's message on the left, the zoom and the processor load on
// the right.
class StatusBarPane : public CWnd, public IStatusWindowFrame {
public:
    static constexpr int kZoomElement = 0;

    StatusBarPane() : m_logic(this) {}
    StatusWindow& GetLogic() { return m_logic; }
    void SetMessage(const CString& text);
    const CString& GetMessage() const { return m_message; }

    // --- IStatusWindowFrame
    RECT GetClientRect() const override;
    void Repaint() override { Invalidate(); }
    void SetControlsAttached(bool attached) override { m_attached = attached; }
    void ShowLoadMeter(bool shown) override { m_loadShown = shown, Invalidate(); }
    bool GetElementSize(int element, SIZE* size) const override;
    void PlaceElement(int element, const RECT& rect) override;
    HWND GetHandle() const override { return m_hWnd; }
    UINT_PTR GetControlId() const override { return GetDlgCtrlID(); }
    void NotifyParent(WPARAM code, const HelpTextsRecord& record) override;
    using CWnd::GetClientRect;

protected:
    void OnSize(UINT type, int width, int height) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd() override { return FALSE; }

private:
    StatusWindow m_logic;
    CString m_message;
    bool m_attached = false;
    bool m_loadShown = false;
    RECT m_elements[4]{};
};
