// Renaming in place: the mark on the label or connector name under the pointer, the edit box
// opened over it, and what closing the box records and where Tab goes next.
#include <algorithm>
#include <cmath>

#include "catalogue/CGOSingleLineText.h"
#include "core/CRenderQualityScope.h"
#include "core/GdiplusHelpers.h"
#include "editor/CSchematicWnd.h"
#include "platform/RunMode.h"
#include "platform/gdiplus/Gdiplus.h"
#include "window/KeyState.h"

using Gdiplus::Graphics;
using Gdiplus::PointF;
using Gdiplus::Rect;
using Gdiplus::RectF;

namespace {

constexpr int kArialRegular = 22;
constexpr Gdiplus::ARGB kMarkPen = 0x40404040;
constexpr Gdiplus::ARGB kMarkFill = 0xffffffff;
constexpr Gdiplus::ARGB kEmptyNameFill = 0x20ffffff;

int RoundHalfAway(float value) { return static_cast<int>(std::round(value)); }

bool IsFinite(const RectF& r) {
    return std::isfinite(r.X) && std::isfinite(r.Y) && std::isfinite(r.Width) && std::isfinite(r.Height);
}

bool ShiftHeld() { return GetKeyState(VK_SHIFT) < 0; }
bool CtrlHeld() { return GetKeyState(VK_CONTROL) < 0; }

}  // namespace

// PENDING(editor tools): the rename box over the in-place edit control; until it is set, no box
// opens and renaming does nothing.
void CSchematicWnd::SetLabelEditor(std::unique_ptr<IInPlaceEditor> editor) {
    if (m_labelEditor) m_labelEditor->Close();
    m_labelEditor = std::move(editor);
}

bool CSchematicWnd::IsRenaming() const { return m_labelEditor && m_labelEditor->IsOpen(); }

void CSchematicWnd::SetRenameTarget(const InstHandle& component, int connector) {
    m_renameTarget = component;
    m_renameConnector = connector;
}

int CSchematicWnd::NameAt(const InstHandle& component, PointF p, bool ctrl) const {
    if (component.IsEmpty()) return kNoName;
    if (component.HitLabel(p, m_modifier->GetZoom()) && (ctrl || !component.GetLabel().IsEmpty())) return -1;
    const int connector = m_modifier->HitTestConnectorName(component, p, ctrl);
    return connector >= 0 ? connector : kNoName;
}

RectF CSchematicWnd::NameMarkRect() const {
    if (m_renameTarget.IsEmpty()) return RectF();
    return m_modifier->SchematicToWindow(m_renameConnector < 0 ? m_modifier->GetLabelRect(m_renameTarget)
                                                                : m_modifier->GetConnectorLabelRect(m_renameTarget, m_renameConnector));
}

void CSchematicWnd::RepaintNameMark() {
    if (m_renameTarget.IsEmpty()) return;
    const float z = m_modifier->GetZoom();
    RectF r = NameMarkRect();
    r.Inflate(z, z);
    if (!IsFinite(r)) return;
    RedrawRect(Rect(RoundHalfAway(r.X), RoundHalfAway(r.Y), RoundHalfAway(r.Width), RoundHalfAway(r.Height)));
}

void CSchematicWnd::UpdateNameHover(POINT point) {
    if (RunMode != 0 || GetInteractionState() != kIdle || GetKeyState(VK_LMENU) < 0 || IsRenaming()) return;
    const PointF p = SchematicPointOf(point);
    InstHandle hit(nullptr);
    int name = kNoName;
    if (m_hoveredActionPosition < 0 && !m_connectorHover && m_modifier->HitTestComponent(p, hit))
        name = NameAt(hit, p, CtrlHeld());
    if (name == kNoName) {
        if (!m_nameMarked) return;
        m_nameMarked = false;
        RepaintNameMark();
        SetRenameTarget(InstHandle(nullptr), -1);
        return;
    }
    if (m_nameMarked && !(hit == m_renameTarget && name == m_renameConnector)) {
        m_nameMarked = false;
        RepaintNameMark();
    }
    SetRenameTarget(hit, name);
    m_nameMarked = true;
    RepaintNameMark();
}

void CSchematicWnd::DrawNameMark(Graphics* graphics, bool editing) {
    if (!graphics || m_renameTarget.IsEmpty()) return;
    const RectF r = NameMarkRect();
    if (!IsFinite(r) || r.Width <= 0 || r.Height <= 0) return;
    const float z = m_modifier->GetZoom();
    const bool label = m_renameConnector < 0;
    const bool empty = label ? m_renameTarget.GetLabel().IsEmpty() : m_renameTarget.GetConnectorName(m_renameConnector).IsEmpty();
    const bool emptyShown = empty && CtrlHeld();
    auto quality = CRenderQualityScope::BeginSmooth(graphics, false);
    Gdiplus::Pen pen{Gdiplus::Color(kMarkPen), 0.15f * z};
    if (label || emptyShown || editing) {
        const float corner = 0.2f * r.Height;
        if (editing) {
            Gdiplus::SolidBrush fill{Gdiplus::Color(kMarkFill)};
            FillRoundRect(graphics, &fill, r, corner);
        } else if (emptyShown) {
            Gdiplus::SolidBrush fill{Gdiplus::Color(kEmptyNameFill)};
            FillRoundRect(graphics, &fill, r, corner);
        }
        DrawRoundRect(graphics, &pen, r, corner);
        return;
    }
    // A tab: closed by a half circle on the side of the connector's body end, open where the
    // name runs out.
    const float d = r.Height;
    const float right = r.GetRight(), bottom = r.GetBottom();
    Gdiplus::GraphicsPath tab;
    if (m_renameTarget.IsInputNumber(m_renameConnector)) {
        tab.AddLine(right, bottom, r.X + d / 2, bottom);
        tab.AddArc(r.X, r.Y, d, d, 90, 180);
        tab.AddLine(r.X + d / 2, r.Y, right, r.Y);
    } else {
        tab.AddLine(r.X, r.Y, right - d / 2, r.Y);
        tab.AddArc(right - d, r.Y, d, d, 270, 180);
        tab.AddLine(right - d / 2, bottom, r.X, bottom);
    }
    graphics->DrawPath(&pen, &tab);
}

void CSchematicWnd::StartRename() {
    if (!m_labelEditor || IsRenaming() || m_renameTarget.IsEmpty() || !m_hWnd) return;
    const InstHandle target = m_renameTarget;
    const int connector = m_renameConnector;
    if (connector >= target.GetConnectorCount() || !IsInShownModule(target.Get())) return;
    const float z = m_modifier->GetZoom();
    if (!(z > 0)) return;
    if (connector >= 0 && !m_modifier->IsSelected(target)) {
        m_modifier->SetSelected(target, true);
        RedrawNow();
    }
    RectF text = NameMarkRect();
    const float height = MeasureTextInPixels(m_modifier->MeasuringGraphics(), "Dummy", kArialRegular, 1.1f * z).Height;
    // The label box reaches 0.3 of a line above the text and is 1.4 lines high.
    text.Y += text.Height * 0.3f / 1.4f;
    text.Height = height;
    if (!IsFinite(text)) return;
    m_nameMarked = true;
    {
        CClientDC dc(this);
        DrawNameMark(dc.GetGraphics(), true);
    }
    RECT box{RoundHalfAway(text.X), RoundHalfAway(text.Y), 0, 0};
    box.right = box.left + RoundHalfAway(text.Width);
    box.bottom = box.top + RoundHalfAway(text.Height);
    const LONG shift = 1 + LONG(std::floor(z / 8));
    box.left += shift;
    box.right += shift - LONG(std::trunc(z / 3));
    box.bottom += std::max(LONG(1), LONG(std::trunc(8 / z))) - LONG(std::trunc(z / 9));
    const CString initial = connector < 0 ? target.GetEditLabel() : target.GetConnectorName(connector);
    const bool opened = m_labelEditor->Create(kLabelEditStyle, box, this, kLabelEditId, initial,
                                              [this](const CString& newText, bool tab, bool clickedOutside) {
                                                  EndRename(newText, tab, clickedOutside);
                                              });
    if (opened) m_labelEditor->FocusAndSelectAll();
}

void CSchematicWnd::CancelRename() {
    SetRenameTarget(InstHandle(nullptr), -1);
    m_nameMarked = false;
    if (m_labelEditor) m_labelEditor->Close();
}

void CSchematicWnd::ReplayLeftPressAtCursor() {
    POINT cursor{};
    GetCursorPos(&cursor);
    ScreenToClient(&cursor);
    OnLButtonDown(0, cursor);
    m_leftButtonDown = false;
}

void CSchematicWnd::EndRename(const CString& text, bool tab, bool clickedOutside) {
    const InstHandle target = m_renameTarget;
    const int connector = m_renameConnector;
    // The target may have gone while the box was open: nothing is left to rename.
    if (target.IsEmpty() || !IsInShownModule(target.Get()) || connector >= target.GetConnectorCount()) {
        CancelRename();
        RedrawNow();
        return;
    }
    CSchematicModifier* context = m_modifier.get();
    if (connector < 0) {
        if (text != target.GetEditLabel()) PerformAction(m_actionFactory->RenameComponent(context, target, text));
        SetRenameTarget(InstHandle(nullptr), -1);
        if (tab) {
            m_capturedComponent = nullptr;
            const std::vector<InstHandle> order = m_modifier->GetTabOrder(false);
            const auto at = std::find(order.begin(), order.end(), target);
            InstHandle next(nullptr);
            if (at != order.end()) {
                if (!ShiftHeld() && at + 1 != order.end()) next = *(at + 1);
                if (ShiftHeld() && at != order.begin()) next = *(at - 1);
            }
            if (next.IsEmpty()) m_nameMarked = false;
            SetRenameTarget(next, -1);
            RedrawNow();
            StartRename();
        } else if (clickedOutside) {
            m_capturedComponent = nullptr;
            m_nameMarked = false;
            RedrawNow();
            RedispatchMouseMove();
            ReplayLeftPressAtCursor();
        } else {
            RedrawNow();
        }
        return;
    }
    if (text != target.GetConnectorName(connector))
        PerformAction(m_actionFactory->RenameConnector(context, target, connector, text));
    m_capturedComponent = nullptr;
    if (tab) {
        const int count = target.GetConnectorCount();
        SetRenameTarget(target, ShiftHeld() ? (connector + count - 1) % count : (connector + 1) % count);
        RedrawNow();
        StartRename();
    } else {
        SetRenameTarget(target, -1);
        m_nameMarked = false;
        RedrawNow();
    }
}
