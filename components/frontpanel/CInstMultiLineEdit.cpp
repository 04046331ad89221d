/*
 * Holds one text state and two editors over it: one gets a window while the user edits, the other
 * paints the text in Draw. New text arrives through SetText, from a trigger or a MIDI message, or
 * through OnCodeChanged from the editor; both mark the parsed arrays dirty and trigger output 0.
 * Typed pulls work from the stored text. m_drawingStale puts off updating the drawing editor until
 * the next Draw, and a queued redraw has to be taken off the engine's listeners before the
 * component goes away.
 */
#include "components/frontpanel/CInstMultiLineEdit.h"

#include <algorithm>
#include <cmath>

#include "codeedit/CMultiLineEditor.h"
#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "core/ColourGeometry.h"
#include "core/IComponentEngine.h"
#include "core/IModule.h"
#include "core/ISchematicWindow.h"
#include "core/MouseMessage.h"
#include "core/ProcessGlobals.h"
#include "core/SynthListenerRegistries.h"
#include "core/SynthWindowLink.h"
#include "platform/gdiplus/Gdiplus.h"
#include "platform/mfc/CArchive.h"

using Gdiplus::RectF;

namespace {

constexpr Gdiplus::ARGB kFrameGreen = 0xff006000;
constexpr Gdiplus::ARGB kShadow = 0x80808080;
// A box size from a file is kept inside a module's schematic; NaN takes the least size.
constexpr float kMaxBoxSide = 1020.0f;

// 2000 becomes 1020, and 0.5 with a least of 1 becomes 1. NaN fails both comparisons and so falls
// through to least.
float Limited(float value, float least) { return value > kMaxBoxSide ? kMaxBoxSide : value >= least ? value : least; }

}  // namespace

// The base class gets kTypeId even for type 25; m_createdType keeps the older type because
// LoadData chooses the record form by it.
CInstMultiLineEdit::CInstMultiLineEdit(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInst(kTypeId, synth, parent, x, y),
      m_createdType(typeId == kOldTypeId ? kOldTypeId : kTypeId),
      m_editingEditor(std::make_unique<CMultiLineEditor>(this)),
      m_drawingEditor(std::make_unique<CMultiLineEditor>(this)) {
    // Resize takes the same 4 and 2 off again, so the text box stays 10 by 14 and the outputs go
    // to column 12.
    Resize(m_width + 4, m_height + 2);
}

CInstMultiLineEdit::~CInstMultiLineEdit() {
    // An edit still open closes without a record: there is no component left to change.
    m_editingEditor.reset();
    // A registration left behind would point to a deleted component. While the synth itself is
    // being destroyed, its listeners are left alone.
    if (m_redrawQueued && !IsSynthBeingDestroyed())
        if (IComponentEngine* synth = GetEngine()) synth->Listeners().RemoveRedrawTimerListener(this);
}

// --- Record

void CInstMultiLineEdit::LoadData(CArchive& ar, std::int16_t version) {
    // Everything is read before anything changes, so a refused record leaves the component as it was.
    float width = m_width, height = m_height;
    CString text;
    // Starts from the present flags, so a type 25 record, which holds none, leaves them as they
    // are.
    std::map<std::int32_t, std::int32_t> flags = m_state.lineFlags;
    if (m_createdType == kOldTypeId) {
        ar >> text;
    } else {
        ar >> width >> height >> text;
        LoadLineFlags(ar, version, flags);
    }
    m_state.text = text;
    m_state.lineFlags = std::move(flags);
    // The record holds the size of the text box, while Resize expects the outer size, 4 wider and
    // 2 higher.
    Resize(width + 4, height + 2);
    m_arrays.MarkDirty();
    m_drawingEditor->RestoreState(m_state);
    m_drawingStale = false;
}

void CInstMultiLineEdit::SaveData(CArchive& ar) {
    ar << m_width << m_height << m_state.text;
    SaveLineFlags(ar, m_state.lineFlags);
}

// --- Running

void CInstMultiLineEdit::DetachLinks() {
    CInst::DetachLinks();
    Stop();
}

void CInstMultiLineEdit::Stop() {
    if (m_redrawQueued) {
        if (IComponentEngine* synth = GetEngine()) synth->Listeners().RemoveRedrawTimerListener(this);
        m_redrawQueued = false;
    }
    CInst::Stop();
}

bool CInstMultiLineEdit::InShownModule() {
    IComponentEngine* synth = GetEngine();
    return synth && m_parent && synth->GetCurrentModule() == m_parent;
}

void CInstMultiLineEdit::RequestRedraw() {
    if (!InShownModule()) return;
    // During an external event the invalidation waits for the redraw timer. m_redrawQueued keeps
    // the listener from being added again, however many texts arrive before the timer fires.
    if (!ExternalEventInProgress) {
        GetEngine()->Window().InvalidateComponent(this);
        return;
    }
    if (m_redrawQueued) return;
    m_redrawQueued = true;
    GetEngine()->Listeners().AddRedrawTimerListener(this);
}

bool CInstMultiLineEdit::OnRedrawTimer() {
    // Another module may have come into view since the redraw was queued, so this is asked again;
    // the flag is cleared either way, and the next text can queue anew.
    if (InShownModule()) GetEngine()->Window().InvalidateComponent(this);
    m_redrawQueued = false;
    return true;
}

// --- The text

void CInstMultiLineEdit::SetText(const CString& text, TriggerId id) {
    // Text that arrives while the edit window is open is dropped, not kept for later. Equal text
    // stops here too, so the output's own text fed back to the input triggers nothing more.
    if (m_editingEditor->HasWindow() || text == m_state.text) return;
    m_state.text = text;
    // The line flags and the scroll position belong to the old lines, so they are reset with them.
    m_state.lineFlags.clear();
    m_state.firstVisibleLine = 0;
    m_drawingStale = true;
    // Must come before the send, since a component may pull an array while it is being triggered.
    m_arrays.MarkDirty();
    if (CConnectorOut* output = OutputAt(0)) output->Send(id);
    RequestRedraw();
}

void CInstMultiLineEdit::SendText() {
    if (!GetSynth()) return;
    if (CConnectorOut* output = OutputAt(0)) output->Send(NextTriggerId());
}

void CInstMultiLineEdit::L2R_TriggerId(TriggerId id, WORD index) {
    if (index != 0) return;
    if (CConnectorIn* input = InputAt(0)) SetText(input->R2L_GetString(id), id);
}

void CInstMultiLineEdit::L2R_Midi(TriggerId, MidiMessage* message, WORD) {
    CString line;
    // Each message replaces the whole text with its own line; one that MidiMessageText turns down
    // changes nothing.
    if (message && MidiMessageText(*message, line)) SetText(line, NextTriggerId());
}

// --- Typed reading

CString CInstMultiLineEdit::R2L_GetString(TriggerId, WORD) { return m_state.text; }

// The whole text has to match, in either case: "yes" gives true, while "1", "yes please" and an
// empty text give false.
bool CInstMultiLineEdit::R2L_GetBoolean(TriggerId, WORD) {
    CString upper = m_state.text;
    upper.MakeUpper();
    return upper == "TRUE" || upper == "YES" || upper == "T" || upper == "Y" || upper == "ON";
}

// The result points to a member that the next area pull overwrites.
const RectF* CInstMultiLineEdit::R2L_GetArea(TriggerId, WORD) {
    m_area = ParseAreaText(m_state.text);
    return &m_area;
}

const Gdiplus::ARGB* CInstMultiLineEdit::R2L_GetColor(TriggerId, WORD) {
    m_colour = ParseColourText(m_state.text);
    return &m_colour;
}

Gdiplus::Pen* CInstMultiLineEdit::R2L_GetPen(TriggerId, float zoom, WORD) {
    const PenText pen = ParsePenText(m_state.text, zoom);
    // A pen text without a colour takes m_colour, the last one parsed by a pen or colour pull and
    // opaque black at first.
    if (pen.hasColour) m_colour = pen.colour;
    m_pen = MakeTextPen(pen, m_colour);
    return m_pen.get();
}

Gdiplus::Font* CInstMultiLineEdit::R2L_GetFont(TriggerId, float zoom, WORD) {
    FontText font;
    // A face name alone is no font here: the default face stays.
    if (SplitEditText(m_state.text).size() >= 2) {
        font = ParseFontText(m_state.text, zoom);
    } else {
        font.size *= zoom;
    }
    // Deletes the font of the previous pull, so a caller cannot keep that pointer across pulls.
    m_font = MakeTextFont(font);
    return m_font.get();
}

Gdiplus::StringFormat* CInstMultiLineEdit::R2L_GetStringFormat(TriggerId, WORD) {
    m_stringFormat = MakeTextStringFormat(ParseStringFormatText(m_state.text));
    return m_stringFormat.get();
}

std::vector<float>* CInstMultiLineEdit::R2L_GetFloatArray(TriggerId, WORD) { return m_arrays.Floats(m_state.text); }

std::vector<std::int32_t>* CInstMultiLineEdit::R2L_GetIntArray(TriggerId, WORD) { return m_arrays.Ints(m_state.text); }

std::vector<CString>* CInstMultiLineEdit::R2L_GetStringArray(TriggerId, WORD) { return m_arrays.Strings(m_state.text); }

// --- Editing

float CInstMultiLineEdit::GetFontSize() { return 2.0f * (m_parent ? AsModule(*m_parent).GetZoom() : 1.0f); }

void CInstMultiLineEdit::OpenEditor(Gdiplus::PointF point) {
    IComponentEngine* synth = GetEngine();
    ISchematicWindow* window = synth ? synth->Window().GetSchematicWindow() : nullptr;
    if (m_editingEditor->HasWindow() || !window || !m_parent) return;
    // The text box begins one unit right of the component's edge, the same offset that HitTest and
    // Draw use.
    m_editingEditor->OpenOver(window, RectF(m_x + 1.0f, m_y, m_width, m_height), AsModule(*m_parent).GetZoom(),
                              AsModule(*m_parent).GetViewOffset(), m_state, point);
}

void CInstMultiLineEdit::HandleMouse(MouseMessage* message) {
    if (message && message->code == MouseMessage::LeftDown) OpenEditor(Gdiplus::PointF(message->x, message->y));
}

// The state is copied from the editor before the send, so pulls that follow read the new text. The
// drawing editor is left behind here and catches up in OnEditEnd.
void CInstMultiLineEdit::OnCodeChanged() {
    m_editingEditor->SaveState(m_state);
    m_arrays.MarkDirty();
    SendText();
}

int CInstMultiLineEdit::OnEditEnd(const CMultiLineStateData& start, const CMultiLineStateData& now) {
    m_state = now;
    m_drawingEditor->RestoreState(now);
    m_drawingStale = false;
    IComponentEngine* synth = GetEngine();
    // FinishEdit gets a null window when there is no engine or no schematic window.
    return m_editingEditor->FinishEdit(*this, synth ? synth->Window().GetSchematicWindow() : nullptr, start, now);
}

// Null or a state of another class fails the cast and changes nothing. Otherwise both editors take
// the snapshot, so an edit and the drawing agree, and output 0 triggers as for typed text.
void CInstMultiLineEdit::SetStateData(CStateData* state) {
    const auto* snapshot = dynamic_cast<const CMultiLineStateData*>(state);
    if (!snapshot) return;
    m_state = *snapshot;
    m_editingEditor->RestoreState(m_state);
    m_drawingEditor->RestoreState(m_state);
    m_drawingStale = false;
    m_arrays.MarkDirty();
    SendText();
}

// A separate copy on the heap, so later edits do not change the snapshot.
CStateData* CInstMultiLineEdit::GetStateData() { return new CMultiLineStateData(m_state); }

// --- Geometry and drawing

void CInstMultiLineEdit::Resize(float width, float height) {
    m_width = Limited(width - 4, 1.0f);
    m_height = Limited(height - 2, 2.0f);
    // Outputs sit on whole units: a text box 10.7 wide gives trunc(12.7), column 12. Only the
    // column changes; each output keeps its vertical offset.
    const auto column = static_cast<std::int16_t>(std::trunc(m_width + 2));
    for (std::size_t k = 0; k < m_outputs.size(); ++k) {
        m_outputs[k]->SetIndex(static_cast<int>(k));
        m_outputs[k]->SetOffset(column, m_outputs[k]->GetYOffset());
    }
}

RectF CInstMultiLineEdit::GetBodyRect(float zoom) {
    return ScaleRectF(RectF(m_x - 1.0f, m_y - 1.0f, m_width + 4, m_height + 2), zoom, true);
}

RectF CInstMultiLineEdit::GetLabelRect(float x, float y) { return RectF(x, y - 1.5f, std::trunc(m_width + 4), 2.0f); }

HitRecord* CInstMultiLineEdit::HitTest(float x, float y) {
    // Written as a negated range so that a NaN coordinate counts as a miss.
    if (!(x >= 1 && x < m_width + 1 && y >= 0 && y < m_height)) return nullptr;
    m_hit.area = 1;
    return &m_hit;
}

void CInstMultiLineEdit::Draw(Gdiplus::Graphics* graphics, float x, float y, float zoom, const RectF*) {
    if (!graphics || zoom == 0) return;
    if (m_drawingStale) {
        m_drawingEditor->RestoreState(m_state);
        m_drawingStale = false;
    }
    const float z = zoom;
    const RectF frame(x * z, (y - 0.4f) * z, (m_width + 2) * z, (m_height + 0.8f) * z);
    // Shadows are painted first, so the frame and connectors cover them. The white box comes later
    // and leaves a green border of 1 unit at the sides and 0.4 above and below.
    if (ComponentShadowFlag) {
        Gdiplus::SolidBrush shadow(kShadow);
        graphics->FillRectangle(&shadow, frame.X + 0.4f * z, frame.Y + 0.4f * z, frame.Width, frame.Height);
        DrawConnectors(graphics, x, y, zoom, true);
    }
    Gdiplus::SolidBrush green(kFrameGreen);
    graphics->FillRectangle(&green, frame);
    DrawConnectors(graphics, x, y, zoom, false);
    const RectF box((x + 1) * z, y * z, m_width * z, m_height * z);
    Gdiplus::SolidBrush white(0xffffffff);
    graphics->FillRectangle(&white, box);
    m_drawingEditor->DrawInto(graphics, box, z);
    if (GetSynth()) m_drawingEditor->DrawScrollMarks(graphics, box, z);
    DrawLabel(graphics, x, y, zoom);
}
