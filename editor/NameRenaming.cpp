/*
 * Marks the label or connector name under the pointer and renames it in place. Hovering chooses a
 * target and its mark, Start lays an edit box over that target, and End takes the finished text,
 * performs a rename action if it changed and, after Tab, picks the next target and calls Start
 * again. The target handle, the connector number (negative for the label) and the marked flag are
 * shared by these steps, so an old mark must be repainted before its target is replaced.
 */
#include "editor/NameRenaming.h"

#include <algorithm>
#include <cmath>

#include "catalogue/CGOSingleLineText.h"
#include "core/CRenderQualityScope.h"
#include "core/GdiplusHelpers.h"
#include "editor/CSchematicWnd.h"
#include "editor/IEditActionFactory.h"
#include "editor/CLabelEdit.h"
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

// Halves go away from zero: 2.5 gives 3 and -2.5 gives -3. The value must be finite, which callers
// check with IsFinite before converting.
int RoundHalfAway(float value) { return static_cast<int>(std::round(value)); }

bool IsFinite(const RectF& r) {
    return std::isfinite(r.X) && std::isfinite(r.Y) && std::isfinite(r.Width) && std::isfinite(r.Height);
}

// GetKeyState sets the top bit of its signed result while the key is down, hence the test for a
// negative value.
bool ShiftHeld() { return GetKeyState(VK_SHIFT) < 0; }
bool CtrlHeld() { return GetKeyState(VK_CONTROL) < 0; }

}  // namespace

NameRenaming::NameRenaming(CSchematicWnd& window) : m_window(window) {}

NameRenaming::~NameRenaming() = default;

void NameRenaming::Close() {
    if (IsOpen()) m_box->Abandon();
}

// The box object outlives its window, so the pointer alone does not tell whether a rename is
// running.
bool NameRenaming::IsOpen() const { return m_box && m_box->GetSafeHwnd(); }

CLabelEdit* NameRenaming::GetBox() const { return IsOpen() ? m_box.get() : nullptr; }

void NameRenaming::SetTarget(const InstHandle& component, int connector) {
    m_target = component;
    m_connector = connector;
}

// The label is tested first and wins over a connector name at the same point. An empty label
// counts only with ctrl. A failed connector test becomes kNoName, since -1 would mean the label.
int NameRenaming::NameAt(const InstHandle& component, PointF p, bool ctrl) const {
    if (component.IsEmpty()) return kNoName;
    if (component.HitLabel(m_window.GetModifier().MeasuringGraphics(), p, m_window.GetModifier().GetZoom()) && (ctrl || !component.GetLabel().IsEmpty())) return -1;
    const int connector = m_window.GetModifier().HitTestConnectorName(component, p, ctrl);
    return connector >= 0 ? connector : kNoName;
}

RectF NameRenaming::MarkRect() const {
    if (m_target.IsEmpty()) return RectF();
    return m_window.GetModifier().SchematicToWindow(m_connector < 0 ? m_window.GetModifier().GetLabelRect(m_target)
                                                                : m_window.GetModifier().GetConnectorLabelRect(m_target, m_connector));
}

void NameRenaming::RepaintMark() {
    if (m_target.IsEmpty()) return;
    const float z = m_window.GetModifier().GetZoom();
    RectF r = MarkRect();
    // One zoom unit on each side covers the outer half of the mark's outline, whose pen is 0.15 of
    // a unit wide.
    r.Inflate(z, z);
    if (!IsFinite(r)) return;
    m_window.RedrawRect(Rect(RoundHalfAway(r.X), RoundHalfAway(r.Y), RoundHalfAway(r.Width), RoundHalfAway(r.Height)));
}

void NameRenaming::UpdateHover(POINT point) {
    // While a box is open the target belongs to the rename, so hovering must not move it.
    if (!IsSchematicEditable() || m_window.GetInteractionState() != CSchematicWnd::kIdle || GetKeyState(VK_LMENU) < 0 || IsOpen()) return;
    const PointF p = m_window.GetModifier().WindowToSchematic(PointF(float(point.x), float(point.y)));
    InstHandle hit(nullptr);
    int name = kNoName;
    if (m_window.GetRecording().GetHoveredPosition() < 0 && !m_window.GetReadouts().IsConnectorHovered() && m_window.GetModifier().HitTestComponent(p, hit))
        name = NameAt(hit, p, CtrlHeld());
    if (name == kNoName) {
        if (!m_marked) return;
        // The flag drops before the repaint so that the mark is not wanted any more, and the
        // target goes last because RepaintMark takes its rectangle from it.
        m_marked = false;
        RepaintMark();
        SetTarget(InstHandle(nullptr), -1);
        return;
    }
    // Moving straight from one name to another wipes the old mark while the old target is still
    // set.
    if (m_marked && !(hit == m_target && name == m_connector)) {
        m_marked = false;
        RepaintMark();
    }
    SetTarget(hit, name);
    m_marked = true;
    RepaintMark();
}

// Labels, names being edited and empty names shown with Ctrl get a rounded box; other connector
// names get the open tab. Only editing fills the box with opaque white.
void NameRenaming::DrawMark(Graphics* graphics, bool editing) {
    if (!graphics || m_target.IsEmpty()) return;
    const RectF r = MarkRect();
    if (!IsFinite(r) || r.Width <= 0 || r.Height <= 0) return;
    const float z = m_window.GetModifier().GetZoom();
    const bool label = m_connector < 0;
    const bool empty = label ? m_target.GetLabel().IsEmpty() : m_target.GetConnectorName(m_connector).IsEmpty();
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
    if (m_target.IsInputNumber(m_connector)) {
        // Angles run clockwise from the right, so 90 is the bottom of the circle and a sweep of
        // 180 passes the left side to the top. The path is never closed, which leaves the right
        // end open.
        tab.AddLine(right, bottom, r.X + d / 2, bottom);
        tab.AddArc(r.X, r.Y, d, d, 90, 180);
        tab.AddLine(r.X + d / 2, r.Y, right, r.Y);
    } else {
        tab.AddLine(r.X, r.Y, right - d / 2, r.Y);
        // The mirror image: from the top at 270 through the right side to the bottom.
        tab.AddArc(right - d, r.Y, d, d, 270, 180);
        tab.AddLine(right - d / 2, bottom, r.X, bottom);
    }
    graphics->DrawPath(&pen, &tab);
}

void NameRenaming::Start() {
    if (IsOpen() || m_target.IsEmpty() || !m_window.GetSafeHwnd()) return;
    const InstHandle target = m_target;
    const int connector = m_connector;
    if (connector >= target.GetConnectorCount() || !m_window.IsInShownModule(target.Get())) return;
    const float z = m_window.GetModifier().GetZoom();
    // Also turns away a NaN zoom; the box arithmetic below divides by z.
    if (!(z > 0)) return;
    if (connector >= 0 && !m_window.GetModifier().IsSelected(target)) {
        m_window.GetModifier().SetSelected(target, true);
        m_window.RedrawNow();
    }
    RectF text = MarkRect();
    // The height comes from a fixed sample word, so the box is one line high even when the name is
    // empty.
    const float height = MeasureTextInPixels(m_window.GetModifier().MeasuringGraphics(), "Dummy", kArialRegular, 1.1f * z).Height;
    // The label box reaches 0.3 of a line above the text and is 1.4 lines high.
    text.Y += text.Height * 0.3f / 1.4f;
    // Overwritten only after the shift above has used the full height: a label box 14 pixels high
    // moves the text down by 3.
    text.Height = height;
    if (!IsFinite(text)) return;
    m_marked = true;
    {
        // The white field is painted directly, and the inner scope releases the device context
        // before the edit window is created.
        CClientDC dc(&m_window);
        DrawMark(dc.GetGraphics(), true);
    }
    RECT box{RoundHalfAway(text.X), RoundHalfAway(text.Y), 0, 0};
    box.right = box.left + RoundHalfAway(text.Width);
    box.bottom = box.top + RoundHalfAway(text.Height);
    // Fits the edit window inside the mark. At zoom 16 the left edge moves right by 3, the right
    // edge moves left by 2 (3 - 5) and the bottom stays (1 - 1); at zoom 2 both sides move right
    // by 1 and the bottom drops by 4.
    const LONG shift = 1 + LONG(std::floor(z / 8));
    box.left += shift;
    box.right += shift - LONG(std::trunc(z / 3));
    box.bottom += std::max(LONG(1), LONG(std::trunc(8 / z))) - LONG(std::trunc(z / 9));
    const CString initial = connector < 0 ? target.GetEditLabel() : target.GetConnectorName(connector);
    // Tab reaches this point from within End, so the old box is kept rather than destroyed. The
    // assignment frees the one retired before it.
    m_retired = std::move(m_box);
    m_box = std::make_unique<CLabelEdit>();
    if (!m_box->Create(kEditStyle, box, &m_window, kEditId)) return;
    // The text goes in before the focus: the box takes its starting text (Escape's) then.
    m_box->SetWindowText(initial);
    m_box->SetFocus();
    m_box->SetSel(0, -1);
}

void NameRenaming::Cancel() {
    // Emptied before the box closes, because End takes an empty target as nothing to rename. The
    // caller does the repainting.
    SetTarget(InstHandle(nullptr), -1);
    m_marked = false;
    Close();
}

void NameRenaming::End(const CString& text, bool tab, bool clickedOutside) {
    // Copies, because SetTarget overwrites the members before the old values are last used.
    const InstHandle target = m_target;
    const int connector = m_connector;
    // The target may have gone while the box was open: nothing is left to rename.
    if (target.IsEmpty() || !m_window.IsInShownModule(target.Get()) || connector >= target.GetConnectorCount()) {
        Cancel();
        m_window.RedrawNow();
        return;
    }
    CSchematicModifier* context = &m_window.GetModifier();
    if (connector < 0) {
        if (text != target.GetEditLabel()) m_window.PerformAction(m_window.GetActionFactory().RenameComponent(context, target, text));
        SetTarget(InstHandle(nullptr), -1);
        if (tab) {
            m_window.GetPointer().capturedComponent = nullptr;
            const std::vector<InstHandle> order = m_window.GetModifier().GetTabOrder(false);
            const auto at = std::find(order.begin(), order.end(), target);
            InstHandle next(nullptr);
            if (at != order.end()) {
                // Component order does not wrap: with A, B, C, Tab on C and Shift+Tab on A find no
                // next one, and Start then returns at once on the empty target.
                if (!ShiftHeld() && at + 1 != order.end()) next = *(at + 1);
                if (ShiftHeld() && at != order.begin()) next = *(at - 1);
            }
            if (next.IsEmpty()) m_marked = false;
            SetTarget(next, -1);
            // The full redraw comes before Start, which draws its white field straight onto the
            // window.
            m_window.RedrawNow();
            Start();
        } else if (clickedOutside) {
            // The click that ended the edit is played again once the capture, the mark and the
            // hover state are up to date, so it acts on what lies under the cursor.
            m_window.GetPointer().capturedComponent = nullptr;
            m_marked = false;
            m_window.RedrawNow();
            m_window.RedispatchMouseMove();
            m_window.ReplayLeftPressAtCursor();
        } else {
            m_window.RedrawNow();
        }
        return;
    }
    if (text != target.GetConnectorName(connector))
        m_window.PerformAction(m_window.GetActionFactory().RenameConnector(context, target, connector, text));
    m_window.GetPointer().capturedComponent = nullptr;
    if (tab) {
        const int count = target.GetConnectorCount();
        // Connectors do wrap. Adding count - 1 instead of subtracting 1 keeps the left side from
        // going negative: with 4 connectors, Shift+Tab on 0 gives 3 and Tab on 3 gives 0.
        SetTarget(target, ShiftHeld() ? (connector + count - 1) % count : (connector + 1) % count);
        m_window.RedrawNow();
        Start();
    } else {
        SetTarget(target, -1);
        m_marked = false;
        m_window.RedrawNow();
    }
}
