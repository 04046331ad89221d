/*
 * Builds a property panel inside a module out of ordinary components and links. The constructor
 * adds the ports, the panel GUI, the background and the caption; the other methods then add parts
 * that take their view from that GUI. Areas, colours and fixed texts are not set on a part
 * directly but come from constant components linked to its inputs. Parts and constants share one
 * running position, which spreads them over the module's schematic.
 */
#include "modules/PropertyPanelParts.h"

#include <memory>

#include "catalogue/ComponentCreation.h"
#include "core/IEditableText.h"
#include "modules/CInstAllIn.h"
#include "modules/CInstAllOut.h"
#include "modules/CInstCustom.h"
#include "modules/CInstModuleGui.h"
#include "modules/CInstWirelessIn.h"
#include "platform/StringUtils.h"

namespace {

using namespace connector_types;

// The same ids as the generic port ids in PortRecord.h; the two places must agree.
constexpr std::int16_t kInputPortTypeId = 138;
constexpr std::int16_t kOutputPortTypeId = 139;
constexpr std::int16_t kStringEditTypeId = 88;
constexpr std::int16_t kFloatEditTypeId = 11;
constexpr std::int16_t kBooleanEditTypeId = 406;
constexpr std::int16_t kFillRectTypeId = 218;
constexpr std::int16_t kFillRoundRectTypeId = 53;
constexpr std::int16_t kTextTypeId = 96;
constexpr std::int16_t kMouseAreaTypeId = 65;
constexpr std::int16_t kLeftDownTypeId = 89;
constexpr std::int16_t kGuiEditTypeId = 193;

// Inputs of the drawing and control components used here.
constexpr int kAreaInput = 1;
// Input numbers depend on the component: 3 is the text of a text part, the radius of a rounded
// rectangle and the text colour of an edit field.
constexpr int kColourInput = 2;
constexpr int kTextInput = 3;
constexpr int kTextFontInput = 4;
constexpr int kRadiusInput = 3;
constexpr int kEditFontInput = 2;
constexpr int kEditTextColourInput = 3;
constexpr int kEditSetTextInput = 5;
constexpr int kEditReportAtEndInput = 6;

constexpr const char* kBackground = "(255:212:212:212)";
constexpr const char* kButtonFace = "(255:170:170:170)";

// Places in the panel's schematic: the ports and the view's parts on the left, then columns.
constexpr int kFirstColumn = 14;
constexpr int kColumnWidth = 16;
constexpr int kRowHeight = 5;
constexpr int kLastRow = 1000;

}  // namespace

PropertyPanelParts::PropertyPanelParts(CInstCustom& module, ConnectorTypeId valueType, ConnectorTypeId outputType,
                                       float width, float height)
    : m_module(module), m_width(width), m_nextX(kFirstColumn) {
    CSynth* synth = module.GetSynth();
    // The module's contents take over the component; the pointer that comes back is only for
    // linking and configuring it.
    auto add = [&](std::unique_ptr<CInst> component) { return module.GetContents().AddComponent(std::move(component)); };
    m_label = add(CreateModuleInputPort(kInputPortTypeId, synth, &module, 2, 2));
    m_label->SetOutputType(0, kString);
    m_value = add(CreateModuleInputPort(kInputPortTypeId, synth, &module, 2, 6));
    m_value->SetOutputType(0, valueType);
    m_output = add(CreateModuleOutputPort(kOutputPortTypeId, synth, &module, 2, 10));
    m_output->SetInputType(0, outputType);
    CInst* properties = add(std::make_unique<CInstWirelessIn>(CInstWirelessIn::kTypeId, synth, &module, 2, 16));
    properties->SetOutputType(0, kView);
    properties->SetLabel("Properties");
    m_gui = add(std::make_unique<CInstModuleGui>(CInstModuleGui::kFrontPanelTypeId, synth, &module, 2, 22));
    module.LinkPins(properties, m_gui, 0, 0);
    // The cast holds because m_gui was created as a CInstModuleGui just above.
    static_cast<CInstModuleGui*>(m_gui)->SetViewRect(false, Gdiplus::RectF(1, 1, width, height));

    // The background needs m_gui, so it comes after the view is set up. It fills the whole panel,
    // while the caption keeps 0.25 free on both sides: at width 10 it runs from 0.25 to 9.75.
    FillRect(0, 0, width, height, kBackground);
    CInst* caption = AddOnView(kTextTypeId);
    SetArea(caption, kAreaInput, 0.25f, 0.1f, width - 0.5f, kCaptionHeight);
    SetText(caption, kColourInput, kInk);
    SetText(caption, kTextFontInput, kTextFont);
    // The caption shows what arrives at the label port, so it can change without rebuilding the
    // panel.
    Link(m_label, 0, caption, kTextInput);
    module.ArrangeConnectors();
}

CInst* PropertyPanelParts::AddInputPort(ConnectorTypeId type) {
    // Beside the column of the first ports, below the value port, so the port order follows.
    const auto y = static_cast<WORD>(10 + 4 * m_extraPorts++);
    // Each extra port lies 4 below the last: a count of 0 gives y 10, a count of 1 gives 14.
    CInst* port = m_module.GetContents().AddComponent(
        CreateModuleInputPort(kInputPortTypeId, m_module.GetSynth(), &m_module, 8, y));
    port->SetOutputType(0, type);
    m_module.ArrangeConnectors();
    return port;
}

// Places the component at the running position and then moves that position on, so the order of
// calls decides the layout in the schematic, not on the panel.
CInst* PropertyPanelParts::Add(std::int16_t typeId) {
    CInst* component = m_module.GetContents().AddComponent(
        CreateComponent(typeId, m_module.GetSynth(), &m_module, m_nextX, m_nextY));
    m_nextY += kRowHeight;
    // Past row 1000 a new column starts at row 2, 16 further right. Such a column holds 200
    // components, at rows 2, 7 and so on to 997.
    if (m_nextY > kLastRow) {
        m_nextY = 2;
        m_nextX += kColumnWidth;
    }
    return component;
}

// Links the GUI's output 0 to input 0, so a type used here must take its view there; its own
// settings start at input 1.
CInst* PropertyPanelParts::AddOnView(std::int16_t typeId) {
    CInst* component = Add(typeId);
    Link(m_gui, 0, component, 0);
    return component;
}

// The text is set only if the component implements IEditableText; any other component is returned
// as it was created.
CInst* PropertyPanelParts::EditBox(std::int16_t typeId, const CString& text) {
    CInst* edit = Add(typeId);
    if (auto* editable = dynamic_cast<IEditableText*>(edit)) editable->SetEditedText(text);
    return edit;
}

// Each call adds a new component, even for a text used before.
CInst* PropertyPanelParts::Constant(const CString& text) { return EditBox(kStringEditTypeId, text); }

// "%g" keeps six significant digits: 0.5 becomes "0.5", but 1234567 becomes "1.23457e+06".
CInst* PropertyPanelParts::NumberConstant(float value) { return EditBox(kFloatEditTypeId, FormatString("%g", value)); }

CInst* PropertyPanelParts::BooleanConstant(bool value) { return EditBox(kBooleanEditTypeId, value ? "True" : "False"); }

// Passes the rectangle as one text, x, y, width, height: "1,2,3.5,4".
void PropertyPanelParts::SetArea(CInst* component, int input, float x, float y, float w, float h) {
    SetText(component, input, FormatString("%g,%g,%g,%g", x, y, w, h));
}

void PropertyPanelParts::SetText(CInst* component, int input, const CString& text) {
    Link(Constant(text), 0, component, input);
}

// Takes each pin next to its component, whereas LinkPins wants both components first and then both
// pins.
void PropertyPanelParts::Link(CInst* source, int output, CInst* target, int input) {
    m_module.LinkPins(source, target, output, input);
}

CInst* PropertyPanelParts::FillRect(float x, float y, float w, float h, const CString& colour) {
    CInst* fill = AddOnView(kFillRectTypeId);
    SetArea(fill, kAreaInput, x, y, w, h);
    SetText(fill, kColourInput, colour);
    return fill;
}

CInst* PropertyPanelParts::Text(float x, float y, float w, float h, const CString& text) {
    CInst* label = AddOnView(kTextTypeId);
    SetArea(label, kAreaInput, x, y, w, h);
    SetText(label, kColourInput, kInk);
    SetText(label, kTextInput, text);
    SetText(label, kTextFontInput, kTextFont);
    return label;
}

// A fixed text is output 0 of a constant, so both forms of the button share one path.
CInst* PropertyPanelParts::Button(float x, float y, float w, float h, const CString& text) {
    return Button(x, y, w, h, Constant(text), 0);
}

// Returns the press component from ClickArea, not the drawn face, so callers link their action to
// it. The text is inset: a button at 2,3 sized 4 by 1.3 gets its text at 2.25,3.15 sized 3.5 by 1.
CInst* PropertyPanelParts::Button(float x, float y, float w, float h, CInst* textSource, int output) {
    CInst* face = AddOnView(kFillRoundRectTypeId);
    SetArea(face, kAreaInput, x, y, w, h);
    SetText(face, kColourInput, kButtonFace);
    Link(NumberConstant(0.5f), 0, face, kRadiusInput);
    CInst* label = AddOnView(kTextTypeId);
    SetArea(label, kAreaInput, x + 0.25f, y + 0.15f, w - 0.5f, h - 0.3f);
    SetText(label, kColourInput, kInk);
    SetText(label, kTextFontInput, kTextFont);
    Link(textSource, output, label, kTextInput);
    return ClickArea(x, y, w, h);
}

// Unlike FillRect, takes the colour from another component's output, so it follows that source.
CInst* PropertyPanelParts::ColourRect(float x, float y, float w, float h, CInst* source, int output) {
    CInst* fill = AddOnView(kFillRectTypeId);
    SetArea(fill, kAreaInput, x, y, w, h);
    Link(source, output, fill, kColourInput);
    return fill;
}

// The mouse area covers the rectangle and feeds the press component, which is what callers get
// back.
CInst* PropertyPanelParts::ClickArea(float x, float y, float w, float h) {
    CInst* area = AddOnView(kMouseAreaTypeId);
    SetArea(area, kAreaInput, x, y, w, h);
    CInst* press = Add(kLeftDownTypeId);
    Link(area, 0, press, 0);
    return press;
}

// The frame is a larger rectangle added before the colour: a swatch at 2,2 sized 1 by 1 gets a
// frame at 1.875,1.875 sized 1.25 by 1.25.
void PropertyPanelParts::Swatch(float x, float y, float w, float h, CInst* source, int output) {
    constexpr float kFrame = 0.125f;
    FillRect(x - kFrame, y - kFrame, w + 2 * kFrame, h + 2 * kFrame, kInk);
    ColourRect(x, y, w, h, source, output);
}

// The source supplies the text shown in the field. The field itself is returned, so the caller can
// link its outputs to whatever takes the edited text.
CInst* PropertyPanelParts::EditField(float x, float y, float w, float h, CInst* source, int output) {
    FillRect(x, y, w, h, kPaper);
    CInst* field = AddOnView(kGuiEditTypeId);
    SetArea(field, kAreaInput, x, y, w, h);
    SetText(field, kEditFontInput, kTextFont);
    SetText(field, kEditTextColourInput, kInk);
    Link(BooleanConstant(true), 0, field, kEditReportAtEndInput);
    Link(source, output, field, kEditSetTextInput);
    return field;
}
