/*
 * Holds one ARGB colour that the input, the panel, the editing state and the mouse can all change,
 * and that reads of the output hand out directly. Input and state changes are passed to the open
 * panel and then sent on the output; a panel change is only sent on. Mouse edits end in
 * ApplyAsEdit, which goes through SetStateData and records the colour from before. While the
 * slider is dragged the new colour is only shown: nothing is sent or recorded until the button is
 * released.
 */
#include "components/frontpanel/CInstColor.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "components/frontpanel/CColorEditStateData.h"
#include "components/frontpanel/ViewValues.h"
#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "core/GdiplusHelpers.h"
#include "core/IComponentEngine.h"
#include "core/ISchematicWindow.h"
#include "core/MouseMessage.h"
#include "core/SynthWindowLink.h"
#include "platform/StringUtils.h"
#include "platform/gdiplus/Gdiplus.h"
#include "platform/mfc/CArchive.h"
#include "window/IDialogService.h"

using Gdiplus::ARGB;
using Gdiplus::RectF;

namespace {

constexpr UINT kColourPanelModule = 4001;
constexpr UINT kSwatchText = 20508;
constexpr UINT kSliderText = 20509;
constexpr ARGB kSliderGrey = 0xFF969696;
// Both areas are in the component's own units, measured from its top left corner; Draw adds the
// position and multiplies by the zoom. They do not overlap: the swatch ends at y = 4, the slider
// starts at 4.5.
const RectF kSwatch(1.375f, 2.0f, 2.25f, 2.0f);
const RectF kSlider(0.375f, 4.5f, 4.25f, 1.25f);

bool Inside(const RectF& area, float x, float y) {
    return x >= area.X && x < area.X + area.Width && y >= area.Y && y < area.Y + area.Height;
}

ARGB Alpha(ARGB colour) { return colour >> 24; }
ARGB WithAlpha(ARGB colour, ARGB alpha) { return (alpha << 24) | (colour & 0x00FFFFFF); }

}  // namespace

// --- Record

void CInstColor::LoadData(CArchive& ar, std::int16_t version) {
    // Remembered so that a failure in the colour bytes drops only panel state that this load
    // brought in, not state that was there before.
    const bool hadLink = m_propertyLink != nullptr;
    CInstProperty::LoadData(ar, version);
    try {
        BYTE a = 0, r = 0, g = 0, b = 0;
        ar >> a >> r >> g >> b;
        // Bytes 128, 255, 0, 0 give 0x80FF0000. The member is set only after all four were read,
        // so a short record leaves the old colour.
        m_colour = (ARGB(a) << 24) | (ARGB(r) << 16) | (ARGB(g) << 8) | ARGB(b);
    } catch (...) {
        if (!hadLink) DropPanelState();
        throw;
    }
}

void CInstColor::SaveData(CArchive& ar) {
    CInstProperty::SaveData(ar);
    ar << static_cast<BYTE>(m_colour >> 24) << static_cast<BYTE>(m_colour >> 16) << static_cast<BYTE>(m_colour >> 8)
       << static_cast<BYTE>(m_colour);
}

// --- Values

void CInstColor::L2R_TriggerId(TriggerId id, WORD) {
    // With no colour to pull the value becomes opaque black, not the previous colour.
    m_colour = PullColour(InputAt(0), id).value_or(0xFF000000);
    TriggerOpenPanel(NextTriggerId(), 1);
    if (CConnectorOut* output = OutputAt(0)) output->Send(NextTriggerId());
    Invalidate(true);
}

const ARGB* CInstColor::R2L_GetColor(TriggerId, WORD) { return &m_colour; }

void CInstColor::CreatePanelModule() { LoadPanelResource(kColourPanelModule); }

void CInstColor::OnPanelChanged(TriggerId id) {
    // The panel may report the same id more than once, and only the first report counts; this also
    // ends a trigger that comes round in a loop.
    if (!m_propertyLink || id == m_lastPanelId) return;
    m_lastPanelId = id;
    const ARGB* colour = m_propertyLink->ReadPanelColor(id, 0);
    if (!colour) return;
    m_colour = *colour;
    if (CConnectorOut* output = OutputAt(0)) output->Send(id);
    Invalidate(false);
}

CStateData* CInstColor::GetStateData() { return new CColorEditStateData(m_colour); }

void CInstColor::SetStateData(CStateData* state) {
    const auto* colour = dynamic_cast<const CColorEditStateData*>(state);
    if (!colour) return;
    m_colour = colour->colour;
    TriggerOpenPanel(NextTriggerId(), 1);
    if (CConnectorOut* output = OutputAt(0)) output->Send(NextTriggerId());
}

// The old colour is a parameter because SetStateData has already overwritten the member by the
// time the undo state is built. Without a schematic window the change still takes effect but no
// undo step is pushed.
void CInstColor::ApplyAsEdit(ARGB colour, ARGB before) {
    CColorEditStateData after(colour);
    SetStateData(&after);
    IComponentEngine* synth = GetEngine();
    if (synth && synth->Window().GetSchematicWindow()) PushUndoState(new CColorEditStateData(before));
    Invalidate(false);
}

void CInstColor::Invalidate(bool wholeView) {
    IComponentEngine* synth = GetEngine();
    // Nothing is redrawn unless the module on show is the one that holds this component; a null
    // argument stands for the whole view.
    if (synth && m_parent && synth->GetCurrentModule() == m_parent)
        synth->Window().InvalidateComponent(wholeView ? nullptr : this);
}

// --- Body

HitRecord* CInstColor::HitTest(float x, float y) {
    UINT text = 0;
    if (Inside(kSwatch, x, y))
        text = kSwatchText;
    else if (Inside(kSlider, x, y))
        text = kSliderText;
    else
        return nullptr;
    m_hit.area = -1;
    m_hit.text = ResourceString(text);
    return &m_hit;
}

CInstColor::~CInstColor() {
    IComponentEngine* synth = GetEngine();
    // Only a component that still has a drag under way may release the mouse, and the engine's
    // window is left alone while the engine itself is being destroyed.
    if (!m_dragging || !synth || IsSynthBeingDestroyed()) return;
    if (ISchematicWindow* window = synth->Window().GetSchematicWindow()) window->ReleaseMouse();
}

void CInstColor::CancelDrag() {
    m_dragging = false;
    m_colour = m_dragStartColour;
    Invalidate(false);
}

void CInstColor::HandleMouse(MouseMessage* message) {
    if (!message) return;
    const float x = message->x - m_x, y = message->y - m_y;
    IComponentEngine* synth = GetEngine();
    ISchematicWindow* window = synth ? synth->Window().GetSchematicWindow() : nullptr;
    // The window that held the capture is gone, or a press arrives as if none were held: the
    // release will never come.
    const bool captured = message->code == MouseMessage::MoveCaptured || message->code == MouseMessage::LeftUpCaptured;
    // A new press only clears the stale drag and is then handled as usual, starting from the
    // restored colour; a captured move or release has nothing left to act on and stops here.
    if (m_dragging && ((captured && !window) || message->code == MouseMessage::LeftDown)) {
        CancelDrag();
        if (captured) return;
    }
    switch (message->code) {
    case MouseMessage::LeftDown:
        if (Inside(kSwatch, x, y)) {
            // The dialog gets an opaque colour and the old alpha is put back on its answer:
            // 0x80112233 goes in as 0xFF112233, and a choice of 0xFF445566 is applied as
            // 0x80445566.
            ARGB chosen = m_colour | 0xFF000000;
            if (GetDialogService().ChooseColour(nullptr, chosen))
                ApplyAsEdit(WithAlpha(chosen, Alpha(m_colour)), m_colour);
        } else if (Inside(kSlider, x, y)) {
            if (window) window->CaptureMouse();
            m_dragStartX = x;
            m_dragStartY = y;
            m_dragStartColour = m_colour;
            m_dragging = true;
        }
        break;
    case MouseMessage::MoveCaptured:
        if (m_dragging) {
            // Counted from where the drag began, not from the last move, so rounding does not add
            // up and moving back restores the start. From alpha 128, 1.5 units to the right add 60
            // and give 188; 5 units would give 328 and are held at 255.
            const float moved = std::trunc(40.0f * (x - m_dragStartX));
            const float alpha = std::clamp(static_cast<float>(Alpha(m_dragStartColour)) + moved, 0.0f, 255.0f);
            m_colour = WithAlpha(m_dragStartColour, static_cast<ARGB>(alpha));
            Invalidate(false);
        }
        break;
    case MouseMessage::LeftUpCaptured:
        if (m_dragging) {
            m_dragging = false;
            if (window) window->ReleaseMouse();
            const ARGB dragged = m_colour;
            // The preview is undone first, so the whole drag goes in as a single edit from the
            // starting colour.
            m_colour = m_dragStartColour;
            ApplyAsEdit(dragged, m_dragStartColour);
        }
        break;
    default:
        break;
    }
}

// --- Drawing

void CInstColor::Draw(Gdiplus::Graphics* graphics, float x, float y, float zoom, const RectF* clip) {
    CInstProperty::Draw(graphics, x, y, zoom, clip);
    if (zoom == 0) return;
    const float z = zoom;
    const RectF swatch((x + kSwatch.X) * z, (y + kSwatch.Y) * z, kSwatch.Width * z, kSwatch.Height * z);
    const float corner = 0.5f * z;
    Gdiplus::HatchBrush checks(Gdiplus::HatchStyleLargeCheckerBoard, Gdiplus::Color(0xFFC8C8C8),
                               Gdiplus::Color(0xFFFFFFFF));
    // Drawn under the colour, so the checks show through when alpha is below 255; one pixel
    // smaller on each side to keep them from showing around the swatch's edge.
    FillRoundRect(graphics, &checks, RectF(swatch.X + 1, swatch.Y + 1, swatch.Width - 2, swatch.Height - 2), corner);
    Gdiplus::SolidBrush colour(m_colour);
    FillRoundRect(graphics, &colour, swatch, corner);

    Gdiplus::Pen line(Gdiplus::Color(kSliderGrey), 0.125f * z);
    graphics->DrawLine(&line, (x + 0.75f) * z, (y + 4.75f) * z, (x + 4.25f) * z, (y + 4.75f) * z);
    // Alpha 0 puts the marker's tip at 0.75 and 255 at 4.25, the two ends of the line; 128 lands
    // near 2.51. A drag changes alpha by 40 per unit, so the marker moves only about 0.55 units
    // for each unit of the mouse.
    const float m = 0.75f + static_cast<float>(Alpha(m_colour)) / 255.0f * 3.5f;
    const Gdiplus::PointF marker[] = {
        {(x + m) * z, (y + 4.875f) * z}, {(x + m - 0.375f) * z, (y + 5.625f) * z}, {(x + m + 0.375f) * z, (y + 5.625f) * z}};
    Gdiplus::SolidBrush grey(kSliderGrey);
    graphics->FillPolygon(&grey, marker, 3);
}
