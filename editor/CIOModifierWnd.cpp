/*
 * Shows a small popup of buttons for one connector: one button for each type it may take and, for
 * components with user connectors, a column of commands. The buttons are laid out once in the
 * constructor, and their rectangles then serve for size, hit tests and painting. A press marks a
 * button, and releasing over the same button carries its change or command to the owner window.
 * The popup closes itself before the change runs and deletes itself along with its window, so code
 * after Close may use only local copies.
 */
#include "editor/CIOModifierWnd.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "catalogue/CGOIOModifierAddBtn.h"
#include "catalogue/CGOIOModifierConnectorBtn.h"
#include "catalogue/CGOIOModifierMoveDownBtn.h"
#include "catalogue/CGOIOModifierMoveUpBtn.h"
#include "catalogue/CGOIOModifierRemoveBtn.h"
#include "catalogue/CGOIOModifierRenameBtn.h"
#include "core/CRenderQualityScope.h"
#include "editor/CSchematicWnd.h"
#include "editor/HelpTextsRecord.h"
#include "platform/gdiplus/Gdiplus.h"

using Gdiplus::RectF;

namespace {

// The type buttons' order; 0 ends a group.
constexpr ConnectorTypeId kTypeOrder[] = {20, 51, 21, 0, 9,  15, 2,  3,  1,  0,  23, 24, 33, 0,  39, 45, 44,
                                          0,  5,  46, 25, 0, 6,  47, 31, 0,  28, 48, 0,  4,  42, 0,  7,  8,
                                          12, 13, 14, 16, 43, 17, 18, 0,  32, 29, 0,  35, 36, 0,  27, 30};
constexpr float kMargin = 4;
constexpr float kTypeButton = 22;
constexpr float kGroupGap = 7;
constexpr int kTypesPerRow = 3;
constexpr float kCommandWidth = 16;
constexpr float kCommandHeight = 22;
// Width of the command strip: the 4 margin and 16 button leave 3 to its right edge. Type buttons
// then begin at 23 + 4 = 27.
constexpr float kCommandColumn = 23;
constexpr Gdiplus::ARGB kGround = 0xffe2e2e2;
constexpr Gdiplus::ARGB kLine = 0xffc8c8c8;
constexpr Gdiplus::ARGB kCommandGround = 0xffe6e6e6;
constexpr Gdiplus::ARGB kFrame = 0xff787878;

// Returns 0 for a command button. Since 0 is the separator in kTypeOrder, no type button is ever
// built with it.
ConnectorTypeId TypeOf(const CGOButton& button) {
    if (button.GetKind() != GraphicsObjKindIOModifierConnectorBtn) return 0;
    return const_cast<CGOIOModifierConnectorBtn&>(static_cast<const CGOIOModifierConnectorBtn&>(button)).GetIcon().GetConnectorTypeId();
}

bool Holds(const CGOButton& button, POINT point) {
    return const_cast<CGOButton&>(button).HitTest(Gdiplus::PointF(float(point.x), float(point.y))) != nullptr;
}

}  // namespace

CString ConnectorEditorButtonText(const CGOButton& button) {
    switch (button.GetKind()) {
        case GraphicsObjKindIOModifierConnectorBtn: return CString("Change connector to \"") + GetConnectorTypeName(TypeOf(button)) + "\"";
        case GraphicsObjKindIOModifierAddBtn: return "Add connector";
        case GraphicsObjKindIOModifierRemoveBtn: return "Delete connector";
        case GraphicsObjKindIOModifierRenameBtn: return "Rename connector";
        case GraphicsObjKindIOModifierMoveUpBtn: return "Move connector pp";
        case GraphicsObjKindIOModifierMoveDownBtn: return "Move connector down";
        default: return "";
    }
}

// A type button gives an empty text, which the release handler takes as no command to send.
CString ConnectorEditorCommand(const CGOButton& button) {
    switch (button.GetKind()) {
        case GraphicsObjKindIOModifierAddBtn: return "*Add";
        case GraphicsObjKindIOModifierRemoveBtn: return "*Delete";
        case GraphicsObjKindIOModifierRenameBtn: return "*Name";
        case GraphicsObjKindIOModifierMoveUpBtn: return "*MoveUp";
        case GraphicsObjKindIOModifierMoveDownBtn: return "*MoveDn";
        default: return "";
    }
}

CIOModifierWnd::CIOModifierWnd(const InstHandle& component, int connector)
    : m_component(component), m_connector(connector), m_userConnectors(component.HasUserConnectors()) {
    // The buttons must exist before the current type is set, because that call marks the matching
    // one as pressed.
    BuildButtons();
    SetCurrentType(m_component.GetConnectorType(m_connector));
}

CIOModifierWnd::~CIOModifierWnd() {
    // Deleted with its window still there: the window goes without deleting again.
    m_ownsItself = false;
    if (GetSafeHwnd()) DestroyWindow();
    if (m_owner) m_owner->ForgetConnectorEditor(this);
}

// Lays out the commands in a left column, then the allowed types in rows of three, grouped as in
// kTypeOrder. Types the connector may not take are left out without leaving a gap.
void CIOModifierWnd::BuildButtons() {
    if (m_userConnectors) {
        const auto at = [](float y) { return RectF(kMargin, y, kCommandWidth, kCommandHeight); };
        // The tops lie 22 apart, which is the button height, so the commands touch each other.
        m_buttons.push_back(std::make_unique<CGOIOModifierAddBtn>(at(4), true));
        m_buttons.push_back(std::make_unique<CGOIOModifierRemoveBtn>(at(26), true));
        m_buttons.push_back(std::make_unique<CGOIOModifierRenameBtn>(at(48), true));
        m_buttons.push_back(std::make_unique<CGOIOModifierMoveUpBtn>(at(70), true));
        m_buttons.push_back(std::make_unique<CGOIOModifierMoveDownBtn>(at(92), true));
    }
    const std::vector<ConnectorTypeId> allowed = m_component.GetAllowedConnectorTypes(m_connector);
    const float offset = m_userConnectors ? kCommandColumn : 0;
    float rowTop = 0;
    int inRow = 0;
    bool inGroup = false;
    // A separator after a group with buttons: the next button starts a new group.
    bool groupEnded = false;
    for (const ConnectorTypeId type : kTypeOrder) {
        if (type == 0) {
            // A group with no allowed type leaves groupEnded as it was, so several separators in a
            // row still give one line. A line is added only when another button follows, never
            // after the last group.
            groupEnded = groupEnded || inGroup;
            inGroup = false;
            continue;
        }
        if (std::find(allowed.begin(), allowed.end(), type) == allowed.end()) continue;
        // With four buttons in the first group, the fourth wraps to rowTop 22. The next group then
        // moves to 44, adds the gap of 7, draws its line at 51 and puts its first button at 4 + 51
        // = 55.
        if (groupEnded) {
            if (inRow > 0) rowTop += kTypeButton;
            rowTop += kGroupGap;
            m_groupLines.push_back(rowTop);
            inRow = 0;
            groupEnded = false;
        } else if (inRow == kTypesPerRow) {
            // The wrap waits for a fourth button, so a row of exactly three adds no empty row
            // below it.
            rowTop += kTypeButton;
            inRow = 0;
        }
        m_buttons.push_back(std::make_unique<CGOIOModifierConnectorBtn>(
            type, RectF(offset + kMargin + kTypeButton * float(inRow), kMargin + rowTop, kTypeButton, kTypeButton), true));
        ++inRow;
        inGroup = true;
    }
}

// Takes the furthest right and bottom button edges plus 5. The five commands alone end at 20 and
// 114, giving a popup of 25 by 119.
SIZE CIOModifierWnd::GetPopupSize() const {
    float right = 0, bottom = 0;
    for (const auto& button : m_buttons) {
        const RectF r = button->GetRect();
        right = std::max(right, r.GetRight());
        bottom = std::max(bottom, r.GetBottom());
    }
    return SIZE{LONG(right + 5), LONG(bottom + 5)};
}

// Fails without an owner window or when the popup already has a window of its own.
bool CIOModifierWnd::CreatePopup(CSchematicWnd* owner, POINT point) {
    if (!owner || !owner->GetSafeHwnd() || GetSafeHwnd()) return false;
    const SIZE size = GetPopupSize();
    // Moves the popup left or up when it would pass the far edge: on a screen 1920 wide, a popup
    // of 97 starts at 1823 at the latest.
    const int x = std::min(int(point.x), GetSystemMetrics(SM_CXVIRTUALSCREEN) - int(size.cx));
    const int y = std::min(int(point.y), GetSystemMetrics(SM_CYVIRTUALSCREEN) - int(size.cy));
    // A top-level popup: on this window layer a parent would make it a child, clipped by its owner.
    if (!CreateEx(WS_EX_TOPMOST, nullptr, "", WS_POPUP | WS_VISIBLE, x, y, int(size.cx), int(size.cy), nullptr, 0)) return false;
    // Owner and self-deletion are set only once the window exists, so after a failed creation the
    // caller still has to delete the object.
    m_owner = owner;
    m_ownsItself = true;
    m_toolTip.CreateForOwner();
    return true;
}

// Exactly the buttons of this type appear pressed. If the type has no button, none is pressed, but
// it is still remembered.
void CIOModifierWnd::SetCurrentType(ConnectorTypeId type) {
    for (const auto& button : m_buttons)
        if (button->GetKind() == GraphicsObjKindIOModifierConnectorBtn) button->SetPressed(TypeOf(*button) == type);
    m_currentType = type;
}

// Both paths can end with this object deleted: with a window, PostNcDestroy does it. Callers must
// not touch members afterwards.
void CIOModifierWnd::Close() {
    if (GetSafeHwnd()) {
        DestroyWindow();
    } else {
        delete this;
    }
}

void CIOModifierWnd::PostNcDestroy() {
    if (m_ownsItself) delete this;
}

BOOL CIOModifierWnd::PreTranslateMessage(MSG* msg) {
    m_toolTip.RelayEventCreating(*msg);
    return CWnd::PreTranslateMessage(msg);
}

// True only while the component is still in the module on show and the connector number is still
// in range: with 3 connectors left, number 3 is already gone.
bool CIOModifierWnd::ComponentExists() const {
    return m_owner && !m_component.IsEmpty() && m_owner->IsInShownModule(m_component.Get()) && m_connector < m_component.GetConnectorCount();
}

// Disabled buttons are passed over, so they neither show hover nor take a press.
CGOButton* CIOModifierWnd::EnabledButtonAt(POINT point) const {
    for (const auto& button : m_buttons)
        if (!button->IsDisabled() && Holds(*button, point)) return button.get();
    return nullptr;
}

void CIOModifierWnd::UpdateHover(POINT point) {
    CGOButton* hovered = EnabledButtonAt(point);
    bool changed = false;
    // The |= evaluates SetHover for each button even after one has changed, so the old button
    // loses its hover in the same pass that marks the new one.
    for (const auto& button : m_buttons) changed |= button->SetHover(button.get() == hovered);
    if (changed) {
        Invalidate(FALSE);
        UpdateWindow();
    }
    if (hovered) {
        const CString text = ConnectorEditorButtonText(*hovered);
        m_toolTip.ShowAtRect(text, hovered->GetRect());
        ShowHelpText(text);
    } else {
        m_toolTip.Hide();
        ShowHelpText("");
    }
}

// Sends the text to the main window as a notification. The record lives on the stack, so it must
// go by SendMessage, which returns after handling; a posted message would arrive with a dead
// pointer.
void CIOModifierWnd::ShowHelpText(const CString& text) {
    if (!m_owner) return;
    const HWND main = m_owner->GetMainWindowHandle();
    if (!main || !CWnd::FromHandle(main)) return;
    HelpTextsRecord record;
    record.source = GetSafeHwnd();
    record.sourceId = GetDlgCtrlID();
    record.code = 0;
    record.body = text;
    CWnd::FromHandle(main)->SendMessage(WM_NOTIFY, kHelpTextsNotification, LPARAM(&record));
}

void CIOModifierWnd::OnMouseMove(UINT, POINT point) {
    // While a button is held the hover stays frozen; the release brings it up to date.
    if (m_pressed) return;
    if (!m_tracksLeave) {
        // A leave request is good for one message only, so OnMouseLeave clears the flag and the
        // next move asks again.
        TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, GetSafeHwnd(), 0};
        TrackMouseEvent(&track);
        m_tracksLeave = true;
    }
    UpdateHover(point);
}

void CIOModifierWnd::OnMouseLeave() {
    m_tracksLeave = false;
    // Passing a point that is meant to hit no button clears the hover, the tooltip and the help
    // text in one go.
    UpdateHover(POINT{kNoPoint, kNoPoint});
}

void CIOModifierWnd::OnLButtonDown(UINT, POINT point) {
    RECT client{};
    GetClientRect(&client);
    // A press outside the client area dismisses the popup. The right and bottom edges count as
    // outside, so in a client 100 wide an x of 100 closes it.
    if (point.x < client.left || point.x >= client.right || point.y < client.top || point.y >= client.bottom) {
        Close();
        return;
    }
    m_pressPoint = point;
    const bool hadPressed = m_pressed != nullptr;
    bool changed = false;
    // A button still marked from an earlier press is released first, so at most one is selected.
    if (m_pressed) changed |= m_pressed->SetSelected(false);
    m_pressed = EnabledButtonAt(point);
    if (m_pressed) changed |= m_pressed->SetSelected(true);
    if (changed || !hadPressed) {
        Invalidate(FALSE);
        UpdateWindow();
    }
}

void CIOModifierWnd::OnLButtonUp(UINT, POINT point) {
    m_pressPoint = POINT{kNoPoint, kNoPoint};
    // Cleared before anything else, so hover works again after the release, whichever way the
    // method goes on.
    CGOButton* pressed = std::exchange(m_pressed, nullptr);
    if (pressed && Holds(*pressed, point)) {
        // The component went while the popup was open: nothing is left to change.
        if (!ComponentExists()) {
            Close();
            return;
        }
        // Everything needed later is copied to locals, because Close deletes the popup and with it
        // the button that pressed points to.
        CSchematicWnd* owner = m_owner;
        CInst& component = *m_component.Get();
        const int connector = m_connector;
        const int kind = pressed->GetKind();
        if (kind == GraphicsObjKindIOModifierConnectorBtn) {
            if (TypeOf(*pressed) != 0) SetCurrentType(TypeOf(*pressed));
            const ConnectorTypeId type = m_currentType;
            // Closed first: the change may rebuild what the popup points at.
            Close();
            owner->PerformConnectorTypeChange(InstHandle(&component), connector, type);
        } else {
            // The command is read from the button before Close, since the button does not outlive
            // it.
            const CString command = ConnectorEditorCommand(*pressed);
            Close();
            if (!command.IsEmpty()) owner->ApplyConnectorCommand(component, connector, command);
        }
        if (kind != GraphicsObjKindIOModifierRenameBtn) owner->RedrawNow();
        return;
    }
    // Releasing away from the button cancels the press: the mark goes and nothing is changed.
    if (pressed && pressed->SetSelected(false)) {
        Invalidate(FALSE);
        UpdateWindow();
    }
    UpdateHover(point);
}

void CIOModifierWnd::OnKeyDown(UINT key, UINT repeatCount, UINT flags) {
    if (key == VK_TAB || key == VK_RETURN || key == VK_ESCAPE) {
        // Returns without the base handler, because the object may no longer exist after Close.
        Close();
        return;
    }
    CWnd::OnKeyDown(key, repeatCount, flags);
}

// The order matters: the command column is painted over the ground, the buttons over both, and the
// frame last so that nothing covers it.
void CIOModifierWnd::Paint(Gdiplus::Graphics* graphics, SIZE client) {
    if (!graphics) return;
    const auto width = Gdiplus::REAL(client.cx), height = Gdiplus::REAL(client.cy);
    Gdiplus::SolidBrush ground{Gdiplus::Color(kGround)};
    graphics->FillRectangle(&ground, 0.0f, 0.0f, width, height);
    Gdiplus::Pen line{Gdiplus::Color(kLine), 1};
    // With a command column the group lines start at its edge, otherwise at 1, just inside the
    // frame.
    const float lineStart = m_userConnectors ? kCommandColumn : 1;
    for (const float y : m_groupLines) graphics->DrawLine(&line, lineStart, y, width, y);
    if (m_userConnectors) {
        Gdiplus::SolidBrush column{Gdiplus::Color(kCommandGround)};
        graphics->FillRectangle(&column, 0.0f, 0.0f, kCommandColumn, height);
        graphics->DrawLine(&line, kCommandColumn, 0.0f, kCommandColumn, height);
    }
    {
        auto quality = CRenderQualityScope::BeginSmooth(graphics, true);
        for (const auto& button : m_buttons) button->Draw(graphics, 1, Gdiplus::PointF(0, 0));
    }
    Gdiplus::Pen frame{Gdiplus::Color(kFrame), 1};
    // The frame is one pixel smaller than the client, because a rectangle drawn at the full width
    // and height would put its right and bottom lines outside.
    graphics->DrawRectangle(&frame, 0.0f, 0.0f, width - 1, height - 1);
}

void CIOModifierWnd::OnPaint() {
    CPaintDC dc(this);
    RECT client{};
    GetClientRect(&client);
    // A client without width or height is skipped, as no bitmap can be made for it.
    if (!dc.GetGraphics() || client.right < 1 || client.bottom < 1) return;
    // Drawn whole off screen first, so the popup never shows half a picture.
    Gdiplus::Bitmap buffer(client.right, client.bottom, Gdiplus::PixelFormat32bppPARGB);
    {
        // The inner block ends the drawing on the bitmap before the bitmap itself is copied to the
        // screen.
        Gdiplus::Graphics graphics(&buffer);
        Paint(&graphics, SIZE{client.right, client.bottom});
    }
    dc.GetGraphics()->DrawImage(&buffer, 0, 0);
}
