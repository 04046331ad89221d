// The external-DLL component in the editor: its body and pin labels, the grip that adds and
// removes pin pairs, and the value slots following pin edits.
#include <algorithm>
#include <cmath>

#include "catalogue/CPrimitiveSymbol.h"
#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "core/ColourGeometry.h"
#include "core/GdiplusHelpers.h"
#include "core/IComponentEngine.h"
#include "core/ISchematicWindow.h"
#include "core/MouseMessage.h"
#include "core/SynthListenerRegistries.h"
#include "core/SynthWindowLink.h"
#include "core/TextDrawing.h"
#include "modules/CInstExternalDll.h"
#include "platform/Codepage.h"
#include "platform/gdiplus/Gdiplus.h"

using namespace connector_types;
using Gdiplus::RectF;

namespace {

// The types a user pin may take, in the order GetAllowedInputTypes returns them. The fixed pins
// take no type from this list.
constexpr ConnectorTypeId kPinTypes[] = {kFloat, kInt, kString, kFloatArray, kIntArray, kStringArray,
                                         kBoolean, kBitmap, kValue};
constexpr Gdiplus::ARGB kBodyColour = 0xff606060;
constexpr Gdiplus::ARGB kShadowColour = 0x80808080;
constexpr Gdiplus::ARGB kLabelColour = 0xff808080;
constexpr Gdiplus::ARGB kGripIdleColour = 0xff969696;
constexpr Gdiplus::ARGB kWhite = 0xffffffff;

// Counts by dividing by ten, so 0 to 9 give 1 and 10 to 99 give 2. A negative value never enters
// the loop and gives 1.
int DecimalDigits(int value) {
    int digits = 1;
    while (value >= 10) {
        value /= 10;
        ++digits;
    }
    return digits;
}

RectF Moved(RectF rect, float x, float y) {
    rect.X += x;
    rect.Y += y;
    return rect;
}

}  // namespace

// --- Geometry

RectF CInstExternalDll::GripRect(int inputCount) { return RectF(-0.5f, 2.0f * inputCount + 2.25f, 1.125f, 1.0f); }

// The label widens by 0.4 units for each digit of the pin index after the first. Input 6 gets a
// label at y 14.2, 8 units wide; input 10 gets one at y 22.2, 8.4 units wide.
RectF CInstExternalDll::UserPinLabelRect(int inputIndex) {
    return RectF(0, 2.0f * inputIndex + 2.2f, 8 + 0.4f * (DecimalDigits(inputIndex) - 1), 1.6f);
}

// Takes the longer of the two pin lists, because the grip changes inputs and outputs in separate
// commands and the lists can differ in between. Six rows give a height of 16 units.
RectF CInstExternalDll::GetBodyRect(float zoom) {
    if (!m_symbol) return CInst::GetBodyRect(zoom);
    const float rows = static_cast<float>(std::max(m_inputs.size(), m_outputs.size()));
    return ScaleRectF(RectF(m_x - 1.0f, m_y, m_symbol->m_bodyRect.Width, 2 * rows + 4), zoom, true);
}

// Reports the grip alone; other points give null. With six inputs it spans x from -0.5 to below
// 0.625 and y from 14.25 to below 15.25. The answer points at m_hit, which the component owns and
// reuses, so the caller must not free it.
HitRecord* CInstExternalDll::HitTest(float x, float y) {
    const RectF grip = GripRect(static_cast<int>(m_inputs.size()));
    if (x < grip.X || x >= grip.X + grip.Width || y < grip.Y || y >= grip.Y + grip.Height) return nullptr;
    m_hit.area = kGripArea;
    return &m_hit;
}

// --- Drawing

void CInstExternalDll::Draw(Gdiplus::Graphics* graphics, float x, float y, float zoom, const RectF* clip) {
    CInst::Draw(graphics, x, y, zoom, clip);
    if (!m_symbol || zoom == 0) return;
    const int n = static_cast<int>(m_inputs.size());
    const RectF painted(x, y, m_symbol->m_bodyRect.Width - 2, 2.0f * n + 4);
    if (ComponentShadowFlag) {
        Gdiplus::SolidBrush shadow{Gdiplus::Color(kShadowColour)};
        FillRoundRect(graphics, &shadow, ScaleRectF(Moved(painted, 0.4f, 0.4f), zoom, true), zoom);
    }
    Gdiplus::SolidBrush body{Gdiplus::Color(kBodyColour)};
    FillRoundRect(graphics, &body, ScaleRectF(painted, zoom, true), zoom);
    m_symbol->Draw(graphics, zoom, x, y, false);

    Gdiplus::FontFamily family(u"Arial");
    Gdiplus::Font font(&family, 1.1f * zoom, Gdiplus::FontStyleRegular, Gdiplus::UnitPixel);
    Gdiplus::SolidBrush labelFill{Gdiplus::Color(kLabelColour)};
    for (int i = kFixedPins; i < n; ++i) {
        const CString name = m_inputs[static_cast<std::size_t>(i)]->GetName();
        // Drawing also keeps the names of a pair equal: the output takes the name its input has
        // now, so renaming the input is enough.
        if (CConnectorOut* output = OutputAt(i)) output->SetName(name);
        const RectF label = ScaleRectF(Moved(UserPinLabelRect(i), x, y), zoom, true);
        // The label is straight on the left and ends on the right in a half circle whose diameter
        // is the label's height.
        const float h = label.Height;
        Gdiplus::GraphicsPath shape;
        shape.AddLine(label.X, label.Y, label.X + label.Width - h, label.Y);
        shape.AddArc(label.X + label.Width - h, label.Y, h, h, -90.0f, 180.0f);
        shape.AddLine(label.X + label.Width - h, label.Y + h, label.X, label.Y + h);
        shape.CloseFigure();
        graphics->FillPath(&labelFill, &shape);
        const int lineEnd = name.Find('\n');
        const CString firstLine = lineEnd >= 0 ? name.Left(lineEnd) : name;
        const std::u16string wide = qm::Cp1252ToUtf16(
            std::string_view(firstLine.GetString(), static_cast<std::size_t>(firstLine.GetLength())));
        const RectF text(label.X + zoom, label.Y + 0.1f * zoom, label.Width - 1.5f * zoom, label.Height);
        DrawTextInRect(graphics, text, wide.c_str(), &font, kWhite, Gdiplus::StringAlignmentCenter,
                       Gdiplus::StringAlignmentCenter, false);
    }

    // One eighth of a grid unit, the step the grip is drawn in. The grip is 9 by 8 steps; its
    // filled body leaves out one step of width and two of height, which gives 8 by 6.
    const float w = 0.125f * zoom;
    const RectF grip = ScaleRectF(Moved(GripRect(n), x, y), zoom, true);
    const RectF gripBody(grip.X, grip.Y, grip.Width - w, grip.Height - 2 * w);
    graphics->FillRectangle(&body, gripBody);
    Gdiplus::Pen outline(Gdiplus::Color(m_dragging ? kBodyColour : kGripIdleColour), w);
    graphics->DrawRectangle(&outline, gripBody);
    Gdiplus::SolidBrush dots{Gdiplus::Color(kWhite)};
    for (float row : {1.5f, 3.5f})
        for (float column : {2.0f, 4.0f, 6.0f})
            graphics->FillRectangle(&dots, grip.X - 0.5f * w + column * w, grip.Y + row * w, w, w);

    // Connectors come last, so that the body and labels painted above do not cover them.
    DrawConnectors(graphics, x, y, zoom, false);
}

// --- The grip

void CInstExternalDll::HandleMouse(MouseMessage* message) {
    IComponentEngine* synth = GetEngine();
    if (!message || !synth) return;
    const float x0 = m_x, y0 = m_y;
    const int n = static_cast<int>(m_inputs.size());
    switch (message->code) {
    case MouseMessage::LeftDown: {
        const RectF grip = Moved(GripRect(n), x0, y0);
        if (message->x < grip.X || message->x >= grip.X + grip.Width || message->y < grip.Y ||
            message->y >= grip.Y + grip.Height)
            return;
        // The capture is recorded in three places: the window, its capture holder and the listener
        // list. LeftUpCaptured undoes the three together, so a change to one side needs the same
        // change on the other.
        synth->Window().CaptureMouse();
        synth->Window().SetMouseCaptureHolder(this);
        synth->Listeners().AddMouseCaptureComponent(this);
        m_dragging = true;
        m_dragRemainder = 0;
        // Keeps the pointer's distance from the end of the last row, so that the drag starts at
        // zero wherever the grip was caught. With six pins and the pointer 14.5 units below the
        // component's top, the anchor is 2.5.
        m_dragAnchor = message->y - y0 - 2.0f * n;
        synth->Window().RedrawComponentNow(this, false, false);
        return;
    }
    case MouseMessage::MoveCaptured: {
        if (!m_dragging) return;
        // The floor keeps the six fixed pin rows.
        float d = std::max(message->y - y0 - m_dragAnchor, 12.0f) - 2.0f * n;
        // Distances snap: below half a unit counts as none, above 1.5 as a whole row of 2, so one
        // message adds or removes at most one pair. With six pins a drag of 1.6 adds a pair; the
        // next message at the same place measures 13.6 - 14 = -0.4, which snaps to 0, so the new
        // pair stays.
        if (std::fabs(d) < 0.5f) d = 0;
        if (std::fabs(d) > 1.5f) d = d > 0 ? 2.0f : -2.0f;
        ISchematicWindow* window = synth->Window().GetSchematicWindow();
        const int outputs = static_cast<int>(m_outputs.size());
        bool removedLinked = false;
        if (d >= 2 && window) {
            // Connector indexes run through the inputs and then the outputs. Adding the input
            // first moves the outputs up by one, so the last output is then n + outputs and not n
            // + outputs - 1.
            window->ApplyConnectorCommand(*this, n - 1, CString("*Add"));
            window->ApplyConnectorCommand(*this, n + outputs, CString("*Add$"));
            // The first user pair starts as float instead of following fixed pin 5. The size test
            // skips this when the command added no input.
            if (n == kFixedPins && m_inputs.size() > kFixedPins) SetInputType(kFixedPins, kFloat);
            d -= 2;
        } else if (d <= -2 && window && n > kFixedPins) {
            // Asked before the deletes, while n - 1 still names the input about to go. The output
            // is deleted first, so that the input's index is still valid for the second command.
            removedLinked = ConnectorHasLinks(n - 1);
            window->ApplyConnectorCommand(*this, outputs + n - 1, CString("*Delete"));
            window->ApplyConnectorCommand(*this, n - 1, CString("*Delete$"));
            d += 2;
        }
        ResizeSlots();
        m_dragRemainder = d;
        synth->Window().InvalidateComponent(removedLinked ? nullptr : this, false, nullptr, false, false);
        return;
    }
    case MouseMessage::LeftUpCaptured:
        // A release that arrives while another component holds the capture leaves this component's
        // drag state alone.
        if (synth->Window().GetMouseCaptureHolder() != this) return;
        synth->Window().ReleaseMouse();
        synth->Window().SetMouseCaptureHolder(nullptr);
        synth->Listeners().RemoveMouseCaptureComponent(this);
        m_dragging = false;
        m_dragRemainder = 0;
        synth->Window().InvalidateComponent(nullptr, false, nullptr, false, false);
        return;
    default: return;
    }
}

// --- Pin editing

bool CInstExternalDll::CanSetInputType(WORD index) { return index >= kFixedPins && index < m_inputs.size(); }

std::vector<ConnectorTypeId> CInstExternalDll::GetAllowedInputTypes(WORD index) {
    if (!CanSetInputType(index)) return {};
    return std::vector<ConnectorTypeId>(std::begin(kPinTypes), std::end(kPinTypes));
}

void CInstExternalDll::SetInputType(int i, ConnectorTypeId type) {
    // Setting the type a pin already has returns here, so its stored value survives.
    if (i < kFixedPins || static_cast<std::size_t>(i) >= m_inputs.size() || InputAt(i)->GetType() == type) return;
    {
        // The old value goes while the pin still has its old type. Slots count from the first user
        // pin and held values from output 0: for pin 7 this clears row 1 and held value 7. The
        // lock ends before the base class changes the type.
        CSingleLock lock(&m_mutex, true);
        ClearSlot(i - kFixedPins);
        if (static_cast<std::size_t>(i) < m_held.size()) m_held[static_cast<std::size_t>(i)].Clear();
    }
    CInst::SetInputType(i, type);
    SetOutputType(i, type);
    if (type == kTemplate) OnInputLinksChanged(static_cast<WORD>(i));
}

// Fixed pins have no slot row, so input 6 maps to row 0. Subtracting before the test would give a
// negative row.
void CInstExternalDll::OnInputInserted(WORD index) {
    if (index >= kFixedPins) InsertSlot(index - kFixedPins);
}

// The later rows move up with their pins, so every pin keeps its value.
void CInstExternalDll::OnInputDeleted(WORD index) {
    if (index >= kFixedPins) EraseSlot(index - kFixedPins);
}

// Shifts the held values so that those of later outputs stay with their pins. An output at or past
// the end of m_held has nothing behind it to shift, so the list is left as it is.
void CInstExternalDll::OnOutputInserted(WORD index) {
    CSingleLock lock(&m_mutex, true);
    if (index < m_held.size()) m_held.insert(m_held.begin() + index, HeldPinValue());
}

void CInstExternalDll::OnOutputDeleted(WORD index) {
    CSingleLock lock(&m_mutex, true);
    if (index < m_held.size()) m_held.erase(m_held.begin() + index);
}
