/*
 * Keeps the text of an edit box and carries it between the drawn field, an in-place edit control,
 * output 0 and the undo state. BeginEdit places a control over the field; each change in it comes
 * back through OnEditTextChanged, which stores the text and triggers the output through
 * TextChanged. While m_suppressNotify is set, the text can change without a trigger. Redraw
 * requests are queued at the window, or wait for the redraw timer while an external event is in
 * progress.
 */
#include "components/frontpanel/CInstEditBase.h"

#include <algorithm>
#include <memory>
#include <cmath>

#include "catalogue/CPrimitiveSymbol.h"
#include "components/frontpanel/CEditBaseStateData.h"
#include "components/frontpanel/EditEndNotification.h"
#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "core/CPreferences.h"
#include "core/CRenderQualityScope.h"
#include "core/ColourGeometry.h"
#include "core/IComponentEngine.h"
#include "core/IModule.h"
#include "core/ISchematicWindow.h"
#include "core/MouseMessage.h"
#include "core/ProcessGlobals.h"
#include "core/ScopeGuards.h"
#include "core/StandardFonts.h"
#include "core/SynthListenerRegistries.h"
#include "core/SynthWindowLink.h"
#include "core/TextDrawing.h"
#include "platform/Codepage.h"
#include "platform/gdiplus/Gdiplus.h"
#include "platform/mfc/CArchive.h"
#include "window/CWnd.h"

using Gdiplus::RectF;

namespace {

constexpr Gdiplus::ARGB kBoxGreen = 0xff006000;
constexpr Gdiplus::ARGB kShadow = 0x80808080;
constexpr int kEditFontStyle = 22;
constexpr UINT kEditPanelModule = 4000;
constexpr std::int16_t kStringEditId = 88;
constexpr DWORD kEditStyle = 0x50000080;  // child, visible, auto-horizontal-scroll
constexpr UINT kEditControlId = 1;
// A width from a file is kept inside a module's schematic.
constexpr float kMaxEditWidth = 1020.0f;

}  // namespace

CInstEditBase::CInstEditBase(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInstProperty(typeId, synth, parent, x, y) {}

CInstEditBase::~CInstEditBase() {
    // An edit still open ends without a record: there is no box left to change.
    if (CVKEdit* control = m_editControl) {
        // Cleared before the control closes, so a NotifyEditEnd arriving meanwhile finds no
        // control and sends nothing.
        m_editControl = nullptr;
        control->DetachOwner();
        control->CloseEdit(false, false);
    }
    // A listener still registered would leave the registry with a pointer to a destroyed object.
    if (m_redrawQueued && !IsSynthBeingDestroyed())
        if (IComponentEngine* synth = GetEngine()) synth->Listeners().RemoveRedrawTimerListener(this);
}

// --- Record

void CInstEditBase::LoadData(CArchive& ar, std::int16_t version) {
    if (version >= 4) {
        float width = 0;
        ar >> width;
        // The record holds the field width, while Resize expects the whole box and takes 4 off
        // again. Going through Resize also applies the limits and moves the outputs.
        Resize(width + 4, 0);
    }
    if (version >= 54) {
        ReadPanelState(ar, version, true);
    } else if (version == 53) {
        ReadPanelState(ar, version, false);
        // Version 53 stores no link record, so a box loaded with an open panel gets a new link
        // here.
        if (m_panelOpen && !m_propertyLink) CreatePropertyLink();
    }
}

void CInstEditBase::SaveData(CArchive& ar) {
    // The width must come before the panel state, the order in which LoadData reads them.
    ar << m_editWidth;
    WritePanelState(ar);
}

// --- Running

void CInstEditBase::Stop() {
    // Drops a redraw still waiting for the timer; with the flag reset, a later request can
    // register again.
    if (m_redrawQueued) {
        if (IComponentEngine* synth = GetEngine()) synth->Listeners().RemoveRedrawTimerListener(this);
        m_redrawQueued = false;
    }
    CInstProperty::Stop();
}

// --- Geometry

const RectF* CInstEditBase::EditArea() const { return m_symbol ? m_symbol->FindArea("editArea") : nullptr; }

RectF CInstEditBase::GetBodyRect(float zoom) {
    if (!m_symbol) return CInst::GetBodyRect(zoom);
    const RectF& body = m_symbol->m_bodyRect;
    // The width follows the user's setting instead of the symbol; the extra 4 is the same margin
    // that Resize subtracts.
    return ScaleRectF(RectF(m_x + body.X, m_y + body.Y, m_editWidth + 4, body.Height), zoom, true);
}

RectF CInstEditBase::GetLabelRect(float x, float y) {
    return RectF(x, y - 1.5f, std::trunc(m_editWidth + 4), 2.0f);
}

void CInstEditBase::Resize(float width, float) {
    // A box width of 24 gives a field of 20 and puts the outputs at column 22. A width of 3 gives
    // -1, which is raised to 1, and a width that is not finite gives 10.
    float field = width - 4;
    if (!std::isfinite(field)) field = 10.0f;
    m_editWidth = std::clamp(field, 1.0f, kMaxEditWidth);
    const auto column = static_cast<std::int16_t>(std::trunc(m_editWidth + 2));
    for (std::size_t i = 0; i < m_outputs.size(); ++i) {
        m_outputs[i]->SetIndex(static_cast<int>(i));
        m_outputs[i]->SetOffset(column, m_outputs[i]->GetYOffset());
    }
}

HitRecord* CInstEditBase::HitTest(float x, float y) {
    const RectF* area = EditArea();
    // The right and bottom edges are outside the field, and the width tested is the current one,
    // not that of the symbol.
    if (!area || x < area->X || x >= area->X + m_editWidth || y < area->Y || y >= area->Y + area->Height) return nullptr;
    // The result points to a member that each hit reuses, so the caller must not delete it.
    m_hit.area = 1;
    return &m_hit;
}

// --- Drawing

void CInstEditBase::Draw(Gdiplus::Graphics* graphics, float x, float y, float zoom, const RectF*) {
    const RectF* area = EditArea();
    if (!area || zoom == 0) {
        CInst::Draw(graphics, x, y, zoom);
        return;
    }
    const float z = zoom;
    // The frame reaches 1 unit past the field at the left and right and 0.4 above and below: a 10
    // × 2 field at zoom 8 gets a frame of 96 × 22.4 pixels.
    const RectF frame((area->X + x - 1) * z, (area->Y + y - 0.4f) * z, (m_editWidth + 2) * z, (area->Height + 0.8f) * z);
    const RectF badge(frame.X + frame.Width - 2.8f * z, frame.Y + frame.Height - 1.25f * z, 2.8f * z, 2.5f * z);
    // Shadows go first so that the box, badge and connectors cover them.
    if (ComponentShadowFlag) {
        Gdiplus::SolidBrush shadow(kShadow);
        graphics->FillRectangle(&shadow, RectF(frame.X + 0.4f * z, frame.Y + 0.4f * z, frame.Width, frame.Height));
        if (m_panelOpen) DrawPanelBadgeShadow(graphics, badge, z);
        DrawConnectors(graphics, x, y, zoom, true);
    }
    Gdiplus::SolidBrush green(kBoxGreen);
    graphics->FillRectangle(&green, frame);
    if (m_panelOpen) DrawPanelBadge(graphics, badge, kBoxGreen, z);
    DrawConnectors(graphics, x, y, zoom, false);
    Gdiplus::SolidBrush white(0xffffffff);
    graphics->FillRectangle(&white, ScaleRectF(RectF(area->X + x, area->Y + y, m_editWidth, area->Height), z, true));
    {
        // The block ends the quality scope before the label is drawn.
        const CRenderQualityScope smooth = CRenderQualityScope::BeginSmooth(graphics, false);
        const std::unique_ptr<Gdiplus::Font> font = CreateStandardFont(kEditFontStyle, std::trunc((area->Height - 0.4f) * z));
        const std::u16string wide =
            qm::Cp1252ToUtf16(std::string_view(m_text.GetString(), static_cast<std::size_t>(m_text.GetLength())));
        const RectF textRect =
            ScaleRectF(RectF(area->X + x, area->Y + y + 0.125f, m_editWidth, area->Height - 0.125f), z, true);
        DrawTextInRect(graphics, textRect, wide.c_str(), font.get(), 0xff000000, Gdiplus::StringAlignmentNear,
                       Gdiplus::StringAlignmentNear, false);
    }
    DrawLabel(graphics, x, y, zoom);
}

// --- Editing

void CInstEditBase::HandleMouse(MouseMessage* message) {
    if (message && message->code == MouseMessage::LeftDown) BeginEdit();
}

void CInstEditBase::BeginEdit() {
    const RectF* area = EditArea();
    IComponentEngine* synth = GetEngine();
    // An edit that is already open is left alone, since m_editControl can track just one.
    if (!area || m_editControl || !synth || !m_parent) return;
    ISchematicWindow* window = synth->Window().GetSchematicWindow();
    HWND parentWindow = window ? window->GetWindowHandle() : nullptr;
    if (!parentWindow) return;
    const float zoom = AsModule(*m_parent).GetZoom();
    const Gdiplus::PointF offset = AsModule(*m_parent).GetViewOffset();
    RectF field = ScaleRectF(RectF(area->X + m_x, area->Y + m_y, m_editWidth, area->Height), zoom, true);
    // The view offset is subtracted after zooming, so it counts in zoomed pixels, and the result
    // is relative to the schematic window.
    field.X -= offset.X;
    field.Y -= offset.Y;
    // The number boxes leave their drag handle uncovered.
    const float right = field.X + field.Width - 0.5f - (GetTypeId() == kStringEditId ? 0.0f : zoom);
    const RECT place{LONG(std::trunc(field.X + 1.5f)), LONG(std::trunc(field.Y + 1.5f)), LONG(std::trunc(right)),
                     LONG(std::trunc(field.Y + field.Height - 0.5f))};
    // If Create fails, the unique_ptr deletes the control; once created, the control owns itself
    // and m_editControl merely refers to it.
    auto control = std::make_unique<CVKEdit>(this);
    if (!control->Create(kEditStyle, place, parentWindow, kEditControlId)) return;
    m_editControl = control.release();
    // Filling in the existing text is not a change by the user, so it must not trigger the output.
    const FlagScope quiet(&m_suppressNotify, true);
    m_editControl->SetWindowText(m_text);
    m_editControl->SetFocus();
    // Moving the focus can run handlers that close the edit, and EditControlClosed then clears the
    // pointer, hence the second test.
    if (m_editControl) m_editControl->SetSel(0, -1);
}

void CInstEditBase::OnEditTextChanged() {
    if (!m_editControl) return;
    // The text is stored even while notifications are held back; TextChanged decides whether the
    // output fires.
    m_editControl->GetWindowText(m_text);
    TextChanged();
    IComponentEngine* synth = GetEngine();
    ISchematicWindow* window = synth ? synth->Window().GetSchematicWindow() : nullptr;
    if (window && GetPreferences().m_navigatorUpdates == 0) window->RefreshNavStrip(false);
}

void CInstEditBase::NotifyEditEnd(const CString& oldText, const CString& newText, bool tab, bool clickedOutside) {
    if (m_editControl) SendEditEnd(oldText, newText, tab, clickedOutside);
}

void CInstEditBase::EditControlClosed(CVKEdit* control) {
    // A control other than the current one may report its closing without clearing the pointer to
    // the current one.
    if (control == m_editControl) m_editControl = nullptr;
}

void CInstEditBase::SendEditEnd(const CString& oldText, const CString& newText, bool tab, bool clickedOutside) {
    IComponentEngine* synth = GetEngine();
    ISchematicWindow* window = synth ? synth->Window().GetSchematicWindow() : nullptr;
    if (!window) return;
    EditEndNotification record;
    record.window = window->GetWindowHandle();
    if (CWnd* shown = CWnd::FromHandle(record.window)) record.controlId = shown->GetDlgCtrlID();
    record.component = this;
    record.oldText = oldText;
    record.newText = newText;
    record.tab = tab ? 1 : 0;
    record.clickedOutside = clickedOutside ? 1 : 0;
    // Text changes made while the window handles the record do not trigger the output. The record
    // lives on the stack, just for this call.
    const FlagScope quiet(&m_suppressNotify, true);
    window->NotifyEditEnd(record);
}

void CInstEditBase::TextChanged() {
    if (m_suppressNotify) return;
    const TriggerId id = NextTriggerId();
    // Stored before sending, so code reached from within Send already sees the new id.
    m_lastSentId = id;
    if (CConnectorOut* output = OutputAt(0)) output->Send(id);
}

void CInstEditBase::CreatePanelModule() { LoadPanelResource(kEditPanelModule); }

CStateData* CInstEditBase::GetStateData() { return new CEditBaseStateData(m_text); }

void CInstEditBase::SetStateData(CStateData* state) {
    // A null state or one of another type changes nothing. Otherwise the text is copied and the
    // output is triggered as after an edit.
    const auto* edit = dynamic_cast<const CEditBaseStateData*>(state);
    if (!edit) return;
    m_text = edit->text;
    TextChanged();
}

// --- Redraws

bool CInstEditBase::InCurrentModule() {
    IComponentEngine* synth = GetEngine();
    return synth && m_parent && synth->GetCurrentModule() == m_parent;
}

void CInstEditBase::RequestRedraw() {
    IComponentEngine* synth = GetEngine();
    if (!synth) return;
    // Outside external events the request goes straight to the window's queue and needs no timer.
    if (!ExternalEventInProgress) {
        synth->Window().QueueRedraw(this, RectF(), true);
        return;
    }
    // One registration covers every request made before the next tick.
    if (m_redrawQueued) return;
    m_redrawQueued = true;
    synth->Listeners().AddRedrawTimerListener(this);
}

bool CInstEditBase::OnRedrawTimer() {
    // InCurrentModule is true only with an engine, so GetEngine needs no test of its own. A box in
    // a module that is not current is not invalidated.
    if (InCurrentModule()) GetEngine()->Window().InvalidateComponent(this);
    // Lets the next request register anew.
    m_redrawQueued = false;
    return true;
}
