#pragma once
// The window back end without a display: the screen is an ARGB image that our windows paint into
// at their screen places, clipped by their parents; the host's windows are rectangles a test adds.
// Nothing produces events: tests post the WM_ messages a user would cause and pump the queue.
// Popup menus answer what the test scripted, 0 (dismissed) when nothing is scripted.
#include <deque>
#include <map>
#include <memory>
#include <vector>

#include "platform/gdiplus/GdiplusTypes.h"
#include "window/WindowBackend.h"

namespace Gdiplus {
class Bitmap;
}

class HeadlessScreen : public WindowBackend {
public:
    HeadlessScreen();
    ~HeadlessScreen() override;

    // The screen, cleared to opaque black; the work area becomes the whole screen.
    void SetScreenSize(int width, int height);
    void SetWorkArea(const RECT& area) { m_workArea = area; }
    void Clear(Gdiplus::ARGB colour);
    Gdiplus::ARGB GetPixel(int x, int y) const;
    // The pixels of a screen rectangle as a 32-bit ARGB bitmap.
    std::unique_ptr<Gdiplus::Bitmap> Capture(const RECT& screenRect) const;

    // A window of another program at a screen rectangle; its id goes where a host's window id does.
    HWND AddHostWindow(const RECT& screenRect);
    void RemoveHostWindow(HWND host);

    struct ShownMenu {
        POINT at{};
        HWND owner = nullptr;
        // The item texts, submenus' after their item, indented by one space per level.
        std::vector<CString> texts;
    };
    void ScriptMenuAnswer(UINT_PTR commandId) { m_menuAnswers.push_back(commandId); }
    const std::vector<ShownMenu>& GetShownMenus() const { return m_shownMenus; }

    // The drag image as the back end was last told: shown or not, where, and its size.
    bool IsDragImageShown() const { return m_dragImageShown; }
    POINT GetDragImagePosition() const { return m_dragImageAt; }
    SIZE GetDragImageSize() const { return m_dragImageSize; }

    // The tooltip as the back end was last told.
    bool IsToolTipShown() const { return m_toolTipShown; }
    const CString& GetToolTipText() const { return m_toolTipText; }
    POINT GetToolTipPosition() const { return m_toolTipAt; }

    bool IsPointerShown() const { return m_pointerShown; }
    bool IsTopmost(HWND hwnd) const;
    bool IsNativeVisible(HWND hwnd) const;
    // The window the back end shows the pointer over, with the cursor it was given.
    HCURSOR GetCursorOf(HWND hwnd) const;
    // Scripts, menus shown, the pointer, the drag image and the host windows back to their start.
    void Reset();

    bool CreateNative(CWnd& window, CString& error) override;
    void DestroyNative(CWnd& window) override;
    void ShowNative(CWnd& window, bool show) override;
    bool ReparentNative(CWnd& window, CString& error) override;
    void MoveNative(CWnd&) override {}
    cairo_surface_t* BeginPaint(CWnd& window) override;
    void EndPaint(CWnd& window, cairo_surface_t* surface) override;
    void SetFocusNative(CWnd&) override { m_foreignFocus = nullptr; }
    void SetForeignFocus(HWND native) override { m_foreignFocus = native; }
    // The window of another program that was last given the focus, while none of ours took it.
    HWND GetForeignFocus() const { return m_foreignFocus; }
    void SetCaptureNative(CWnd*) override {}
    void CursorChanged(CWnd& window) override;
    void ShowPointer(bool show) override { m_pointerShown = show; }
    bool WarpPointer(POINT screenPoint) override;
    bool GetPointer(POINT& screenPoint) override;
    HWND WindowAt(POINT screenPoint) override;
    POINT ClientOrigin(const CWnd& window) override;
    SIZE ScreenSize() override { return SIZE{m_width, m_height}; }
    RECT WorkArea() override { return m_workArea; }
    UINT_PTR TrackPopupMenu(const CMenu& menu, POINT screenPoint, CWnd* owner) override;
    int MenuItemHeight() override { return m_menuItemHeight; }
    void SetMenuItemHeight(int height) { m_menuItemHeight = height; }
    void PumpEvents(int) override {}
    bool RegisterDropTarget(CWnd& window, IDropTarget* target) override;
    void RevokeDropTarget(CWnd& window) override;
    // The target registered for a window, null when none: tests drag and drop through it.
    IDropTarget* GetDropTarget(HWND hwnd) const;
    void ShowDragImage(cairo_surface_t* picture, POINT screenTopLeft) override;
    void MoveDragImage(POINT screenTopLeft) override { m_dragImageAt = screenTopLeft; }
    void HideDragImage() override { m_dragImageShown = false; }
    void ShowToolTip(const CString& text, cairo_surface_t* picture, POINT screenTopLeft) override;
    void HideToolTip() override { m_toolTipShown = false; }

private:
    struct Native {
        bool visible = false;
        bool topmost = false;
        HCURSOR cursor = nullptr;
        IDropTarget* dropTarget = nullptr;
    };
    bool ParentExists(const CWnd& window, CString& error) const;
    // The window's screen rectangle clipped by its parents and the screen.
    RECT VisibleRect(const CWnd& window);

    cairo_surface_t* m_screen = nullptr;
    int m_width = 0;
    int m_height = 0;
    RECT m_workArea{};
    std::map<HWND, RECT> m_hosts;
    std::uintptr_t m_nextHost = 0x400001;
    std::map<HWND, Native> m_natives;
    std::deque<UINT_PTR> m_menuAnswers;
    std::vector<ShownMenu> m_shownMenus;
    POINT m_pointer{};
    bool m_dragImageShown = false;
    POINT m_dragImageAt{};
    SIZE m_dragImageSize{};
    bool m_toolTipShown = false;
    CString m_toolTipText;
    POINT m_toolTipAt{};
    bool m_pointerShown = true;
    HWND m_foreignFocus = nullptr;
    int m_menuItemHeight = kDefaultMenuItemHeight;

public:
    static constexpr int kDefaultMenuItemHeight = 19;
};
