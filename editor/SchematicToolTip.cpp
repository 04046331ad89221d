// The schematic window's tooltip on the window layer's tooltip: shown beside the pointer for the
// rectangle it was asked for, the window under the pointer told just before it appears.
#include "editor/IToolTip.h"
#include "window/CWnd.h"
#include "window/ToolTipPicture.h"
#include "window/WindowBackend.h"

namespace {

// Below and right of the pointer, clear of the cursor's picture.
constexpr POINT kOffsetFromPointer{12, 20};
constexpr WPARAM kToolTipShowing = 99003;

class SchematicToolTip : public IToolTip {
public:
    explicit SchematicToolTip(CWnd& owner) : m_owner(owner) {}
    ~SchematicToolTip() override { Hide(); }

    // PENDING(editor tools): the hover delay before showing and the automatic hiding.
    void RelayEvent(const MSG&) override {}

    void ShowAt(const CString& text, const RECT& rectangle) override {
        if (m_shown && text == m_text && EqualRect(rectangle, m_rectangle)) return;
        POINT at{};
        POINT pointer{};
        if (GetCursorPos(&pointer)) {
            at = POINT{pointer.x + kOffsetFromPointer.x, pointer.y + kOffsetFromPointer.y};
        } else {
            at = POINT{rectangle.left, rectangle.bottom};
            if (m_owner.m_hWnd) m_owner.ClientToScreen(&at);
        }
        const std::unique_ptr<Gdiplus::Bitmap> picture = MakeToolTipPicture(text);
        if (!picture) {
            Hide();
            return;
        }
        if (HWND under = WindowFromPoint(pointer)) ::SendMessage(under, WM_NOTIFY, kToolTipShowing, 0);
        GetWindowBackend().ShowToolTip(text, picture->SourceSurface(), at);
        m_shown = true;
        m_text = text;
        m_rectangle = rectangle;
    }

    void Hide() override {
        if (!m_shown) return;
        GetWindowBackend().HideToolTip();
        m_shown = false;
    }

    bool IsShown() const override { return m_shown; }
    void DestroyWindow() override { Hide(); }

private:
    static bool EqualRect(const RECT& a, const RECT& b) {
        return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
    }

    CWnd& m_owner;
    bool m_shown = false;
    CString m_text;
    RECT m_rectangle{};
};

}  // namespace

std::unique_ptr<IToolTip> MakeToolTip(CWnd& owner) { return std::make_unique<SchematicToolTip>(owner); }
