/*
 * Keeps the search text in step between the painted box, an edit control made on the first click
 * and the handler that is told of changes. Typing arrives as a change notification in OnCommand,
 * which copies the control's text, updates the overlay and calls the handler. Text set by the code
 * raises the same notification, so m_countsAsEdit is switched off around it to keep the handler
 * quiet. While the edit control is active the box paints no text of its own.
 */
#include "editor/toolbox/ToolboxSearchBox.h"

#include "core/CRenderQualityScope.h"
#include "core/StandardFonts.h"
#include "core/TextDrawing.h"
#include "platform/Codepage.h"
#include "platform/gdiplus/Gdiplus.h"

using Gdiplus::RectF;

namespace {

constexpr Gdiplus::ARGB kBackground = 0xffe2e2e2;
constexpr Gdiplus::ARGB kFieldColour = 0xffffffff;
constexpr Gdiplus::ARGB kTextColour = 0xff202020;
constexpr Gdiplus::ARGB kHintColour = 0x64000000;
constexpr int kMargin = 8;
constexpr int kOverlayWidth = 16;
constexpr UINT kEditId = 1;

}  // namespace

ToolboxSearchBox::ToolboxSearchBox() : m_overlay(RectF(), "x", 17, 10, 0x96000000) { m_overlay.SetVisible(false); }

ToolboxSearchBox::~ToolboxSearchBox() = default;

BOOL ToolboxSearchBox::Create(HWND parent, const RECT& rect) {
    return CreateEx(0, "QmToolboxSearchBox", "", WS_CHILD | WS_VISIBLE, rect.left, rect.top, rect.right - rect.left,
                    rect.bottom - rect.top, parent);
}

RECT ToolboxSearchBox::EditRect() const {
    RECT client{};
    GetClientRect(&client);
    // In a client area 300 wide and 39 high this is 8 to 276 across and 8 to 31 down; the 16
    // pixels after it belong to the overlay. The maximum keeps the control one pixel wide in a
    // very narrow box.
    return RECT{kMargin, kMargin, std::max(LONG(kMargin + 1), client.right - kMargin - kOverlayWidth), client.bottom - kMargin};
}

void ToolboxSearchBox::OnSize(UINT, int width, int) {
    // Begins where EditRect ends, so the cross and the edit control do not overlap at ordinary
    // widths.
    m_overlay.SetRect(RectF(float(width - kMargin - kOverlayWidth), float(kMargin), float(kOverlayWidth),
                            float(kHeight - 2 * kMargin)));
    if (m_edit && m_edit->m_hWnd) {
        const RECT r = EditRect();
        m_edit->MoveWindow(r.left, r.top, r.right - r.left, r.bottom - r.top);
    }
}

void ToolboxSearchBox::BeginEdit() {
    if (!m_hWnd) return;
    if (!m_edit) {
        m_edit = std::make_unique<CEdit>();
        // Made with the box's text, which is no change of the user's.
        m_countsAsEdit = false;
        m_edit->Create(WS_CHILD | ES_AUTOHSCROLL, EditRect(), this, kEditId);
        m_edit->SetWindowText(m_text);
        m_countsAsEdit = true;
    }
    m_edit->ShowWindow(SW_SHOW);
    m_edit->SetFocus();
    // Selects the whole text, so that typing replaces the earlier search.
    m_edit->SetSel(0, -1);
    // Stays true until Clear hides the control; losing the focus does not change it.
    m_editActive = true;
}

void ToolboxSearchBox::Clear(bool countsAsEdit) {
    // Set before the control is emptied, because its notification runs OnCommand inside
    // SetWindowText. The handler is reached only that way, so a box whose edit control was never
    // made is emptied without a call.
    m_countsAsEdit = countsAsEdit;
    m_text.Empty();
    m_overlay.SetVisible(false);
    m_empty = true;
    if (m_edit && m_edit->m_hWnd) {
        m_edit->SetWindowText("");
        m_edit->ShowWindow(SW_HIDE);
        m_editActive = false;
    }
    m_countsAsEdit = true;
    if (m_hWnd) {
        Invalidate(TRUE);
        UpdateWindow();
    }
}

BOOL ToolboxSearchBox::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (HIWORD(wParam) != EN_CHANGE || LOWORD(wParam) != kEditId || !m_edit) return CWnd::OnCommand(wParam, lParam);
    m_edit->GetWindowText(m_text);
    m_empty = m_text.IsEmpty();
    m_overlay.SetVisible(!m_empty);
    Invalidate(FALSE);
    // The text and the overlay follow every change; only the call to the handler depends on the
    // flag.
    if (m_countsAsEdit && m_onChange) m_onChange(m_text);
    return TRUE;
}

void ToolboxSearchBox::OnLButtonDown(UINT, POINT point) {
    if (m_overlay.IsVisible() && m_overlay.HitTest(Gdiplus::PointF(float(point.x), float(point.y)))) {
        // Cleared silently and then reported directly, so the handler hears of it once whether or
        // not an edit control exists.
        Clear(false);
        if (m_onChange) m_onChange(m_text);
        return;
    }
    BeginEdit();
}

void ToolboxSearchBox::OnPaint() {
    CPaintDC dc(this);
    Gdiplus::Graphics* graphics = dc.GetGraphics();
    if (!graphics) return;
    RECT client{};
    GetClientRect(&client);
    Gdiplus::SolidBrush background{Gdiplus::Color(kBackground)};
    graphics->FillRectangle(&background, RectF(0, 0, float(client.right), float(client.bottom)));
    const RECT edit = EditRect();
    // Wider than the edit control so that it also lies behind the overlay: in a box 300 wide it
    // runs from 5 to 295.
    const RectF field(float(edit.left - 3), float(edit.top), float(client.right - 2 * kMargin + 6), float(edit.bottom - edit.top));
    Gdiplus::SolidBrush white{Gdiplus::Color(kFieldColour)};
    graphics->FillRectangle(&white, field);
    const auto quality = CRenderQualityScope::BeginSmooth(graphics, false);
    if (!m_editActive) {
        const CString shown = m_empty ? CString("Search") : m_text;
        // The text is held in code page 1252, while the drawing call takes UTF-16.
        const std::u16string wide = qm::Cp1252ToUtf16(std::string_view(shown.GetString(), std::size_t(shown.GetLength())));
        const auto font = CreateStandardFont(17, 10);
        DrawTextInRect(graphics, RectF(float(edit.left), float(edit.top), float(edit.right - edit.left), float(edit.bottom - edit.top)),
                       reinterpret_cast<const WCHAR*>(wide.c_str()), font.get(), m_empty ? kHintColour : kTextColour,
                       Gdiplus::StringAlignmentNear, Gdiplus::StringAlignmentCenter, false);
    }
    m_overlay.DrawIfVisible(graphics, 1, Gdiplus::PointF(0, 0));
}
