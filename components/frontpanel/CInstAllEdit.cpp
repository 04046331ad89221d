/*
 * Holds one value as float, int, boolean or string together with its text, and passes it from
 * input 0 to output 0. Edited text is turned into the value and back into text; values from the
 * input, the panel or a mouse drag are stored first and the text is derived from them. Two trigger
 * ids steer the flow: m_lastSentId marks the trigger whose value is already settled, so that its
 * echo from the panel or a pull changes nothing, and m_lastPulledId prevents a second pull for the
 * same trigger.
 */
#include "components/frontpanel/CInstAllEdit.h"

#include <algorithm>
#include <cmath>

#include "catalogue/CPrimitiveSymbol.h"
#include "catalogue/SymbolTable.h"
#include "components/frontpanel/CEditBaseStateData.h"
#include "components/frontpanel/EditTextForms.h"
#include "components/values/MathEvaluator.h"
#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "core/CStateData.h"
#include "core/ColourGeometry.h"
#include "core/IComponentEngine.h"
#include "core/IModule.h"
#include "core/ISchematicWindow.h"
#include "core/MouseMessage.h"
#include "core/SynthWindowLink.h"
#include "core/ValueConversion.h"
#include "platform/Codepage.h"
#include "platform/StringUtils.h"
#include "platform/gdiplus/Gdiplus.h"
#include "platform/mfc/CArchive.h"
#include "window/KeyState.h"
#include "window/WinUser.h"

using Gdiplus::RectF;

namespace {

constexpr ConnectorTypeId kString = 1, kFloat = 2, kInt = 3, kBoolean = 15;
constexpr UINT kBooleanPanelModule = 4003;

// Per value type: the component type whose symbol it shows, and its caption and description.
struct EditKind {
    ConnectorTypeId valueType;
    std::int16_t typeId;
    UINT captionId;
    UINT descriptionId;
};
// Both lookups below take the first row that matches, so a value type or a component id must
// appear in one row only.
constexpr EditKind kEditKinds[] = {
    {kString, 88, 20109, 20105},
    {kFloat, 11, 20106, 20102},
    {kInt, 29, 20107, 20103},
    {kBoolean, 406, 20108, 20104},
};

const EditKind* KindOfType(ConnectorTypeId type) {
    for (const EditKind& kind : kEditKinds)
        if (kind.valueType == type) return &kind;
    return nullptr;
}

// An id outside the table counts as a string box, so the constructor ends up with one of the four
// value types for any id.
ConnectorTypeId ValueTypeOfId(std::int16_t typeId) {
    for (const EditKind& kind : kEditKinds)
        if (kind.typeId == typeId) return kind.valueType;
    return kString;
}

// The retired ids of the same component.
std::int16_t CurrentId(std::int16_t typeId) {
    // The constructor maps the id before the base class and ValueTypeOfId see it, so a component
    // made with 118 is the same float box as one made with 11.
    switch (typeId) {
    case 117: return 88;
    case 118: return 11;
    case 119: return 29;
    default: return typeId;
    }
}

// 0 for a text that is no complete formula.
double EvaluateFormula(const CString& text) {
    MathEvaluator evaluator(false);
    double result = 0;
    if (!evaluator.Parse(text.GetString()) || !evaluator.Evaluate(result)) return 0;
    return result;
}

// Truncation toward zero as the processor's conversion does it: NaN and values outside the
// 32-bit range give the integer indefinite, INT32_MIN.
std::int32_t TruncateToInt(double value) {
    // The bounds lie one beyond the range at the lower end because the fraction is cut afterwards:
    // -2147483648.9 passes and becomes -2147483648. The condition is negated as a whole so that
    // NaN, which fails both comparisons, is caught too.
    if (!(value > -2147483649.0 && value < 2147483648.0)) return INT32_MIN;
    return static_cast<std::int32_t>(std::trunc(value));
}

}  // namespace

CInstAllEdit::CInstAllEdit(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInstEditBase(CurrentId(typeId), synth, parent, x, y), m_valueType(ValueTypeOfId(CurrentId(typeId))) {
    // The CInst:: prefix calls the base versions directly and keeps overrides out, here and in
    // SetType.
    CInst::SetInputType(0, m_valueType);
    CInst::SetOutputType(0, m_valueType);
    // DragHandle places the drag strip at this distance from the left edge, so the width also
    // decides where a number box can be dragged.
    if (m_symbol) m_editWidth = m_symbol->m_bodyRect.Width - 4;
    ValueToText();
}

CInstAllEdit::~CInstAllEdit() {
    // A box deleted mid-drag lets the mouse go and records nothing.
    if (m_dragging && !IsSynthBeingDestroyed()) EndDrag(false);
}

CString CInstAllEdit::GetCaption() {
    const EditKind* kind = KindOfType(m_valueType);
    return kind ? ResourceString(kind->captionId) : CString();
}

CString CInstAllEdit::GetDescription() {
    const EditKind* kind = KindOfType(m_valueType);
    return kind ? ResourceString(kind->descriptionId) : CString();
}

// --- Record

void CInstAllEdit::LoadData(CArchive& ar, std::int16_t version) {
    // Noted before the base class loads, so that a failing LoadValue drops the panel state only
    // when no panel link existed before this load.
    const bool hadLink = m_propertyLink != nullptr;
    CInstEditBase::LoadData(ar, version);
    try {
        LoadValue(ar);
    } catch (...) {
        if (!hadLink) DropPanelState();
        throw;
    }
    // LoadValue sets the typed value, so the text is rebuilt from it.
    ValueToText();
}

void CInstAllEdit::LoadValue(CArchive& ar) {
    // Reads what SaveData writes after the base class data. The two switches must stay in step,
    // since a value of another size would shift everything read after it.
    switch (m_valueType) {
    case kFloat: ar >> m_floatValue; break;
    case kInt: ar >> m_intValue; break;
    case kBoolean: {
        BYTE value = 0;
        ar >> value;
        m_boolValue = value != 0;
        break;
    }
    default: {
        CString value;
        ar >> value;
        SetStringValue(value);
        break;
    }
    }
}

void CInstAllEdit::SaveData(CArchive& ar) {
    CInstEditBase::SaveData(ar);
    switch (m_valueType) {
    case kFloat: ar << m_floatValue; break;
    case kInt: ar << m_intValue; break;
    case kBoolean: ar << static_cast<BYTE>(m_boolValue ? 1 : 0); break;
    default: ar << m_stringValue; break;
    }
}

// --- Type

std::vector<ConnectorTypeId> CInstAllEdit::GetAllowedInputTypes(WORD) { return {kFloat, kInt, kString, kBoolean}; }
std::vector<ConnectorTypeId> CInstAllEdit::GetAllowedOutputTypes(WORD) { return {kFloat, kInt, kString, kBoolean}; }

void CInstAllEdit::SetType(ConnectorTypeId type) {
    const EditKind* kind = KindOfType(type);
    if (type == m_valueType || !kind) return;
    // Without a symbol for the new type the old one stays, and the type still changes.
    if (CPrimitiveSymbol* symbol = ::GetSymbol(kind->typeId)) m_symbol = symbol;
    m_valueType = type;
    // TextChanged reads the present text as the new type: "3.7" from a float box becomes 3 and
    // then the text "3" in an int box. The flag leaves out its panel trigger while the type change
    // is still under way.
    m_suppressNotify = true;
    TextChanged();
    m_suppressNotify = false;
    // For numbers and booleans TextToValue leaves m_stringValue alone, so it is brought in line
    // with the converted text here.
    SetStringValue(m_text);
    CInst::SetInputType(0, type);
    CInst::SetOutputType(0, type);
}

// --- Text and value

void CInstAllEdit::SetStringValue(const CString& value) {
    // The array getters parse this string and keep the results. Marking them out of date only on a
    // real change spares a new parse when the same text arrives again.
    if (value == m_stringValue) return;
    m_stringValue = value;
    m_arrays.MarkDirty();
}

void CInstAllEdit::ValueToText() {
    switch (m_valueType) {
    case kFloat: m_text = FormatFloatValue(m_floatValue); break;
    case kInt: m_text = FormatString("%d", m_intValue); break;
    case kBoolean: m_text = m_boolValue ? "True" : "False"; break;
    default:
        if (m_stringValue != m_text) {
            m_text = m_stringValue;
            m_arrays.MarkDirty();
        }
        break;
    }
}

void CInstAllEdit::TextToValue() {
    switch (m_valueType) {
    case kFloat: m_floatValue = static_cast<float>(EvaluateFormula(m_text)); break;
    case kInt: m_intValue = TruncateToInt(EvaluateFormula(m_text)); break;
    // The comparison is exact: "true" or "1" gives false, and ValueToText then shows "False".
    case kBoolean: m_boolValue = m_text == "True"; break;
    default: SetStringValue(m_text); break;
    }
}

void CInstAllEdit::TextChanged() {
    // The way there and back leaves the text in the form of the value, so a formula is replaced by
    // its result and a text that is no formula by zero in a number box.
    TextToValue();
    ValueToText();
    if (!m_suppressNotify) TriggerOpenPanel(NextTriggerId(), 1);
    CInstEditBase::TextChanged();
}

// --- Pulls

bool CInstAllEdit::TakesInput(TriggerId id) {
    // Recorded before the answer is known and before the caller pulls. A second request with the
    // same id, even one that comes back through a loop of links, therefore gets the stored value
    // instead of pulling again.
    m_lastPulledId = id;
    const CConnectorIn* input = InputAt(0);
    // The id in m_lastSentId is left out because its value was settled before the send; a receiver
    // that pulls with it must get that value, not a new one from the input.
    return id != m_lastSentId && IsFanOutActive() && input && !input->GetLinks().empty();
}

bool CInstAllEdit::R2L_GetBoolean(TriggerId id, WORD) {
    if (id != m_lastPulledId && TakesInput(id)) {
        m_boolValue = InputAt(0)->R2L_GetBoolean(id);
        ValueToText();
    }
    return m_boolValue;
}

std::int32_t CInstAllEdit::R2L_GetInt(TriggerId id, WORD) {
    if (id != m_lastPulledId && TakesInput(id)) {
        m_intValue = InputAt(0)->R2L_GetInt(id);
        ValueToText();
    }
    return m_intValue;
}

float CInstAllEdit::R2L_GetFloat(TriggerId id, WORD) {
    if (id != m_lastPulledId && TakesInput(id)) {
        m_floatValue = InputAt(0)->R2L_GetFloat(id);
        ValueToText();
    }
    return m_floatValue;
}

CString CInstAllEdit::R2L_GetString(TriggerId id, WORD) {
    if (id != m_lastPulledId && TakesInput(id)) {
        SetStringValue(InputAt(0)->R2L_GetString(id));
        ValueToText();
    }
    return m_stringValue;
}

// The pointer leads to a member that the next call overwrites. The pen, font and string format
// getters below replace the object itself, so a caller must not keep their pointers across calls.
const RectF* CInstAllEdit::R2L_GetArea(TriggerId id, WORD index) {
    m_area = ParseAreaText(R2L_GetString(id, index));
    return &m_area;
}

const Gdiplus::ARGB* CInstAllEdit::R2L_GetColor(TriggerId id, WORD index) {
    m_colour = ParseColourText(R2L_GetString(id, index));
    return &m_colour;
}

Gdiplus::Pen* CInstAllEdit::R2L_GetPen(TriggerId id, float zoom, WORD index) {
    const PenText pen = ParsePenText(R2L_GetString(id, index), zoom);
    // A pen text without a colour uses the one left in m_colour by an earlier pen or colour
    // request.
    if (pen.hasColour) m_colour = pen.colour;
    m_pen = MakeTextPen(pen, m_colour);
    return m_pen.get();
}

Gdiplus::Font* CInstAllEdit::R2L_GetFont(TriggerId id, float zoom, WORD index) {
    m_font = MakeTextFont(ParseFontText(R2L_GetString(id, index), zoom));
    return m_font.get();
}

Gdiplus::StringFormat* CInstAllEdit::R2L_GetStringFormat(TriggerId id, WORD index) {
    m_stringFormat = MakeTextStringFormat(ParseStringFormatText(R2L_GetString(id, index)));
    return m_stringFormat.get();
}

std::vector<float>* CInstAllEdit::R2L_GetFloatArray(TriggerId id, WORD index) {
    // Called for its pull: it brings m_stringValue up to date, and the arrays are made from that
    // member. The other two array getters do the same.
    R2L_GetString(id, index);
    return m_arrays.Floats(m_stringValue);
}

std::vector<std::int32_t>* CInstAllEdit::R2L_GetIntArray(TriggerId id, WORD index) {
    R2L_GetString(id, index);
    return m_arrays.Ints(m_stringValue);
}

std::vector<CString>* CInstAllEdit::R2L_GetStringArray(TriggerId id, WORD index) {
    R2L_GetString(id, index);
    return m_arrays.Strings(m_stringValue);
}

// --- Pushes

void CInstAllEdit::PullInput(TriggerId id) {
    CConnectorIn* input = InputAt(0);
    if (!input) return;
    switch (m_valueType) {
    case kFloat: m_floatValue = input->R2L_GetFloat(id); break;
    case kInt: m_intValue = input->R2L_GetInt(id); break;
    case kBoolean: m_boolValue = input->R2L_GetBoolean(id); break;
    default: SetStringValue(input->R2L_GetString(id)); break;
    }
}

void CInstAllEdit::L2R_TriggerId(TriggerId id, WORD) {
    // Noted before the pull and the send, so that receivers asking back with this id get the
    // stored value and OnPanelChanged ignores the same id coming from the panel.
    m_lastSentId = id;
    PullInput(id);
    ValueToText();
    if (CConnectorOut* output = OutputAt(0)) output->Send(id);
    TriggerOpenPanel(id, 1);
    if (InCurrentModule() && m_editWidth > 1.0f) RequestRedraw();
}

bool CInstAllEdit::WantsMidiOnGuiThread(MidiMessage*, WORD) { return true; }

// --- The panel

void CInstAllEdit::CreatePanelModule() {
    if (m_valueType == kBoolean)
        LoadPanelResource(kBooleanPanelModule);
    else
        CInstEditBase::CreatePanelModule();
}

void CInstAllEdit::OnPanelChanged(TriggerId id) {
    // A send from this box also triggers its panel, which can report back with the same id.
    // Dropping that id keeps the two from triggering each other in a circle.
    if (!m_propertyLink || id == m_lastSentId) return;
    m_lastSentId = id;
    bool read = false;
    switch (m_valueType) {
    case kFloat: read = m_propertyLink->ReadPanelOutput(id, 0, m_floatValue); break;
    case kInt: read = m_propertyLink->ReadPanelOutput(id, 0, m_intValue); break;
    case kBoolean: read = m_propertyLink->ReadPanelOutput(id, 0, m_boolValue); break;
    default: {
        CString value;
        read = m_propertyLink->ReadPanelOutput(id, 0, value);
        if (read) SetStringValue(value);
        break;
    }
    }
    // After a failed read the old value stays and nothing is sent, though the id already counts as
    // handled.
    if (!read) return;
    ValueToText();
    if (CConnectorOut* output = OutputAt(0)) output->Send(id);
    if (InCurrentModule()) GetEngine()->Window().InvalidateComponent(this);
}

void CInstAllEdit::L2R_Midi(TriggerId id, MidiMessage* message, WORD) {
    CString text;
    // A null message, or one without a text form, leaves text and value alone but still triggers
    // the output.
    if (message && MidiMessageText(*message, text)) {
        m_text = text;
        // The value follows the input; the text keeps the message's form.
        PullInput(id);
    }
    if (CConnectorOut* output = OutputAt(0)) output->Send(id);
    if (InCurrentModule()) GetEngine()->Window().InvalidateComponent(this);
}

// --- Drawing and mouse

RectF CInstAllEdit::DragHandle(float x, float y) const {
    const RectF* area = EditArea();
    // A strip one unit wide at the right end of the edit area. HitTest passes 0, 0 to get it
    // relative to the component, HandleMouse passes the component's position. Without an edit area
    // it is 2 units high.
    return RectF(x + m_editWidth, y + (area ? area->Y : 0), 1.0f, area ? area->Height : 2.0f);
}

void CInstAllEdit::Draw(Gdiplus::Graphics* graphics, float x, float y, float zoom, const RectF* clip) {
    CInstEditBase::Draw(graphics, x, y, zoom, clip);
    if ((m_valueType != kFloat && m_valueType != kInt) || !EditArea() || zoom == 0) return;
    const RectF handle = ScaleRectF(DragHandle(x, y), zoom, true);
    const Gdiplus::ARGB accent = m_dragging ? 0xff4080e6 : 0xff808080;
    Gdiplus::LinearGradientBrush fill(handle, Gdiplus::Color(0xff808080), Gdiplus::Color(0xffe7e7e7), 270.0f);
    graphics->FillRectangle(&fill, handle);
    Gdiplus::Pen border(Gdiplus::Color(accent), 0.125f * zoom);
    graphics->DrawRectangle(&border, handle);

    const float centre = handle.X + handle.Width / 2;
    const float top = handle.Y, height = handle.Height, bottom = handle.Y + handle.Height;
    Gdiplus::Pen dark(Gdiplus::Color(m_dragging ? 0xff4080e6 : 0xff404040), 0.3f * zoom);
    Gdiplus::Pen light(Gdiplus::Color(0xffffffff), 0.3f * zoom);
    Gdiplus::Pen lightLine(Gdiplus::Color(0xffe1e1e1), 0.3f * zoom);
    // The zoom decides the detail. With a height of 40 and a zoom of 8 the line runs from 8 to 32
    // and the arrows fill 4 to 8 and 32 to 36; up to a zoom of 5 there are no arrows, so the line
    // starts higher, at 4.
    const float lineTop = top + height / (zoom <= 5 ? 10 : 5);
    if (zoom > 5) graphics->DrawLine(&lightLine, centre - 1, lineTop, centre - 1, bottom - height / 5);
    // Drawn before the dark pen gets its arrow cap, or this line would end in an arrow as well.
    graphics->DrawLine(&dark, centre, lineTop, centre, bottom - height / 5);
    if (zoom <= 5) return;
    // The arrows point out of the line's ends, each with its highlight a pixel to the left.
    for (Gdiplus::Pen* pen : {&dark, &light}) pen->SetEndCap(Gdiplus::LineCapArrowAnchor);
    graphics->DrawLine(&light, centre - 1, top + height / 5, centre - 1, top + height / 10);
    graphics->DrawLine(&light, centre - 1, bottom - height / 5, centre - 1, bottom - height / 10);
    graphics->DrawLine(&dark, centre, top + height / 5, centre, top + height / 10);
    graphics->DrawLine(&dark, centre, bottom - height / 5, centre, bottom - height / 10);
}

HitRecord* CInstAllEdit::HitTest(float x, float y) {
    if (m_valueType == kFloat || m_valueType == kInt) {
        // Tested before the base class, so the handle wins where it overlaps another hit area.
        const RectF handle = DragHandle(0, 0);
        if (x >= handle.X && x < handle.X + handle.Width && y >= handle.Y && y < handle.Y + handle.Height) {
            m_hit.area = 0;
            return &m_hit;
        }
    }
    return CInstEditBase::HitTest(x, y);
}

void CInstAllEdit::HandleMouse(MouseMessage* message) {
    if (!message) return;
    IComponentEngine* synth = GetEngine();
    ISchematicWindow* window = synth ? synth->Window().GetSchematicWindow() : nullptr;
    const bool number = m_valueType == kFloat || m_valueType == kInt;
    // A running drag takes the captured messages first; they must not reach the code below, which
    // starts new actions.
    if (number && m_dragging && (message->code == MouseMessage::MoveCaptured || message->code == MouseMessage::LeftUpCaptured)) {
        // The window that held the capture is gone: the drag ends where it was, unrecorded.
        if (!window) {
            EndDrag(false);
            return;
        }
        // DragUpdate needs the zoom to scale schematic distances. A component without a parent
        // module takes the step of the message instead.
        const float zoom = m_parent ? AsModule(*m_parent).GetZoom() : message->step;
        if (message->code == MouseMessage::LeftUpCaptured) {
            window->ReleaseMouse();
            // The last position is applied before the drag ends, so EndDrag compares the final
            // text with the snapshot.
            DragUpdate(message->x, message->y, zoom);
            EndDrag(true);
        } else {
            DragUpdate(message->x, message->y, zoom);
        }
        return;
    }
    if (message->code != MouseMessage::LeftDown) return;
    if (m_valueType == kBoolean) {
        // A click flips a boolean at once, without opening an edit control. The old text is kept
        // because SendEditEnd is given both the text before and the text after.
        const CString before = m_text;
        m_boolValue = !m_boolValue;
        m_text = m_boolValue ? "True" : "False";
        const TriggerId id = NextTriggerId();
        m_lastSentId = id;
        if (CConnectorOut* output = OutputAt(0)) output->Send(id);
        TriggerOpenPanel(id, 1);
        SendEditEnd(before, m_text, false, false);
        return;
    }
    if (number) {
        // Only one drag runs at a time: a click does nothing while this box is being dragged or
        // something else holds the mouse.
        if (m_dragging || (synth && synth->Window().GetMouseCaptureHolder())) return;
        const RectF handle = DragHandle(m_x, m_y);
        if (message->x >= handle.X && message->x < handle.X + handle.Width && message->y >= handle.Y &&
            message->y < handle.Y + handle.Height) {
            if (window) window->CaptureMouse();
            m_dragging = true;
            m_dragStep = 0;
            // DragUpdate computes each value from this start and not from the previous move, so
            // rounding does not add up and going back to the starting height restores the value.
            m_dragStartValue = m_valueType == kFloat ? m_floatValue : static_cast<float>(m_intValue);
            m_dragStart = Gdiplus::PointF(message->x, message->y);
            // Taken before the first change, as the state that undo returns to.
            m_dragBefore.reset(GetStateData());
            return;
        }
    }
    // Reached by a string box, and by a number box clicked beside its handle.
    BeginEdit();
}

void CInstAllEdit::DragUpdate(float qx, float qy, float zoom) {
    // At a zoom of 8 the factor is 1, so distances count as they are; at 16 they count double.
    // Downward movement gives a positive dy, which is why the rows are subtracted from the start
    // value.
    const float dx = (qx - m_dragStart.X) * zoom * 0.125f;
    const float dy = (qy - m_dragStart.Y) * zoom * 0.125f;
    // Up to one row from the start the step stays 0, so without Shift a slight movement of the
    // hand leaves the start value as it is.
    const bool far = std::fabs(dy) > 1;
    const bool ctrl = GetKeyState(VK_CONTROL) < 0;
    // Whole steps of four pixels sideways multiply the step by ten (Ctrl).
    const auto decades = [](float d) { return static_cast<int>(std::trunc(d)) / 4; };
    float step = 0;
    if (far) {
        if (ctrl && dx > 0) {
            // Decades are cut to whole numbers: a dx of 9.5 gives 9 / 4 = 2 and so a step of 100.
            // The step stops growing at 100000.
            step = std::min(std::pow(10.0f, static_cast<float>(decades(dx))), 100000.0f);
        } else if (m_valueType == kFloat) {
            // In a float box Ctrl makes the step finer to the left: a dx of -9.5 gives 1 / 100.
            // Without Ctrl the step equals dx to the right and shrinks tenfold for every 10 to the
            // left, so -20 gives 0.01.
            if (ctrl)
                step = dx == 0 ? 1.0f : 1.0f / std::min(std::pow(10.0f, static_cast<float>(-decades(dx))), 1000000.0f);
            else
                step = dx > 0 ? dx : dx == 0 ? 0.0f : 1.0f / std::pow(10.0f, std::fabs(dx) / 10);
        } else {
            // Without Ctrl the step of an int box grows smoothly to the right, a dx of 8 giving 10
            // to the power of 2 = 100. To the left it stays at 1, because a smaller step would
            // mean nothing for whole numbers.
            step = !ctrl && dx > 0 ? std::min(std::pow(10.0f, dx * 0.25f), 100000.0f) : 1.0f;
        }
    }
    // Shift keeps the step of the previous move, so the mouse can go up and down without sideways
    // drift changing the step.
    if (GetKeyState(VK_SHIFT) < 0) step = m_dragStep;
    m_dragStep = step;
    // Only whole rows count. In a float box starting at 10, a dy of -3.6 gives -3 rows, and a step
    // of 2 makes the value 10 - (-3 * 2) = 16.
    const float rows = std::trunc(dy);
    if (m_valueType == kFloat) {
        m_floatValue = m_dragStartValue - rows * step;
        ValueToText();
    } else {
        m_intValue = TruncateToInt(std::trunc(m_dragStartValue - std::trunc(rows * step - 0.5f)));
        m_text = FormatString("%d", m_intValue);
    }
    IComponentEngine* synth = GetEngine();
    if (synth) synth->Window().InvalidateComponent(this);
    // Each move is sent under an id of its own, so the receivers take it as a new event and pull
    // again.
    const TriggerId id = NextTriggerId();
    m_lastSentId = id;
    if (CConnectorOut* output = OutputAt(0)) output->Send(id);
    TriggerOpenPanel(id, 1);
    if (ISchematicWindow* window = synth ? synth->Window().GetSchematicWindow() : nullptr) window->RefreshNavStrip(false);
}

void CInstAllEdit::EndDrag(bool record) {
    m_dragging = false;
    // Moved into a local first, so the snapshot is freed at the end of this call unless it is
    // handed to PushUndoState.
    std::unique_ptr<CStateData> before = std::move(m_dragBefore);
    IComponentEngine* synth = GetEngine();
    ISchematicWindow* window = synth ? synth->Window().GetSchematicWindow() : nullptr;
    // When the drag is recorded, HandleMouse has already released the mouse; the other callers
    // leave that to this branch.
    if (!record) {
        if (window) window->ReleaseMouse();
        return;
    }
    const auto* snapshot = dynamic_cast<const CEditBaseStateData*>(before.get());
    // A drag that ends on its starting text adds no undo step. release() gives the snapshot away,
    // so it must not be used after this call.
    if (window && snapshot && snapshot->text != m_text) PushUndoState(before.release());
}
