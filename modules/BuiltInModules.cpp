#include "modules/BuiltInModules.h"

#include <memory>
#include <utility>

#include "core/CConnectorBase.h"
#include "core/CInst.h"
#include "core/ConnectorTypeIds.h"
#include "catalogue/ComponentCreation.h"
#include "modules/CInstAllIn.h"
#include "modules/CInstAllOut.h"
#include "modules/CInstCustom.h"
#include "modules/PropertyPanelParts.h"
#include "modules/RetiredTypes.h"

namespace {

using namespace connector_types;

// --- The property panels. Each builder fills an empty module; the owner's value arrives on
// port 1 and its controls hand a value of the owner's type to output port 0 only when the user
// acts on them, so the owner's own changes never come back to it.

constexpr std::int16_t kColourDialogTypeId = 171;
constexpr std::int16_t kFileDialogTypeId = 103;
constexpr std::int16_t kPopupListTypeId = 194;
constexpr std::int16_t kIntNegateTypeId = 303;
constexpr std::int16_t kBoolNotTypeId = 256;
constexpr std::int16_t kGuiEditTypeId = 193;
constexpr std::int16_t kMouseAreaTypeId = 65;
constexpr std::int16_t kLeftDownTypeId = 89;
// The edit field's input that sets its text without sending it.
constexpr int kSetTextInput = 5;
constexpr std::int16_t kDrawBitmapTypeId = 106;
constexpr std::int16_t kColourToIntTypeId = 223;
constexpr std::int16_t kIntToColourTypeId = 64;
constexpr std::int16_t kFontAttributesTypeId = 381;
constexpr std::int16_t kPenAttributesTypeId = 382;
constexpr std::int16_t kStringFormatAttributesTypeId = 383;
constexpr std::int16_t kFontTypeId = 215;
constexpr std::int16_t kPenTypeId = 214;
constexpr std::int16_t kStringFormatTypeId = 216;
constexpr std::int16_t kBitmapArrayTypeId = 269;
constexpr std::int16_t kBitmapGetAtTypeId = 270;

constexpr float kRowTop = PropertyPanelParts::kCaptionHeight + 0.25f;
constexpr float kRowHeight = 1.75f;
constexpr float kRowStep = 2.0f;
constexpr float kNameWidth = 4.5f;

// A row of a panel that edits several attributes: the attribute's name, then its edit field fed
// by (source, output); the field's text goes to (target, input).
void AttributeRow(PropertyPanelParts& panel, int row, const char* name, CInst* source, int output, CInst* target,
                  int input) {
    const float y = kRowTop + kRowStep * static_cast<float>(row);
    panel.Text(0.25f, y, kNameWidth, kRowHeight, name);
    CInst* field = panel.EditField(kNameWidth + 0.5f, y, panel.Width() - kNameWidth - 0.75f, kRowHeight, source, output);
    panel.Link(field, 1, target, input);
}

void BuildEditControlPanel(CInstCustom& module) {
    PropertyPanelParts panel(module, kString, kString, 14, 4);
    CInst* field = panel.EditField(0.25f, kRowTop, 13.5f, kRowHeight, panel.ValuePort(), 0);
    panel.Link(field, 1, panel.OutputPort(), 0);
}

// The dialog starts at the owner's colour and keeps its alpha; its choice is the panel's output.
void BuildColourControlPanel(CInstCustom& module) {
    PropertyPanelParts panel(module, kColour, kColour, 8, 5);
    panel.Swatch(0.5f, kRowTop + 0.25f, 7.0f, 2.5f, panel.ValuePort(), 0);
    CInst* press = panel.ClickArea(0.5f, kRowTop + 0.25f, 7.0f, 2.5f);
    CInst* channels = panel.Add(kColourToIntTypeId);
    panel.Link(panel.ValuePort(), 0, channels, 0);
    CInst* dialog = panel.Add(kColourDialogTypeId);
    panel.Link(press, 2, dialog, 0);
    panel.Link(channels, 0, dialog, 1);
    panel.Link(panel.ValuePort(), 0, dialog, 2);
    panel.Link(dialog, 0, panel.OutputPort(), 0);
}

void BuildPushButtonPanel(CInstCustom& module) {
    PropertyPanelParts panel(module, kTrigger, kTrigger, 8, 4);
    CInst* press = panel.Button(0.5f, kRowTop, 7.0f, kRowHeight, panel.LabelPort(), 0);
    panel.Link(press, 2, panel.OutputPort(), 0);
}

// A box with a mark while the owner's value is true, and a click that sends the opposite value. The
// value lives in a holder that passes nothing on (an edit field that is not on the view), read
// afresh from port 1 when the owner sends it and before and after each click; the mark is filled
// with a colour whose alpha is the holder's value negated (true is -1, so 255), made at each draw. Port 1 and every send of the
// click have one link each, so no fan-out is under way while the owner is asked for its value (a
// box would answer its input then).
void BuildCheckBoxPanel(CInstCustom& module) {
    PropertyPanelParts panel(module, kBoolean, kBoolean, 8, 4);
    const float x = 0.5f;
    const float y = kRowTop;
    const float side = kRowHeight;
    panel.FillRect(x - 0.125f, y - 0.125f, side + 0.25f, side + 0.25f, PropertyPanelParts::kInk);
    panel.FillRect(x, y, side, side, PropertyPanelParts::kPaper);

    // The area's Mouse output serves its last link first: read, send, then read again.
    CInst* area = panel.AddOnView(kMouseAreaTypeId);
    panel.SetArea(area, 1, x, y, side, side);
    CInst* readAfter = panel.Add(kLeftDownTypeId);
    CInst* send = panel.Add(kLeftDownTypeId);
    CInst* readBefore = panel.Add(kLeftDownTypeId);
    for (CInst* press : {readAfter, send, readBefore}) panel.Link(area, 0, press, 0);
    CInst* holder = panel.Add(kGuiEditTypeId);
    panel.Link(panel.ValuePort(), 0, holder, kSetTextInput);
    panel.Link(readBefore, 2, holder, kSetTextInput);
    panel.Link(readAfter, 2, holder, kSetTextInput);
    CInst* opposite = panel.Add(kBoolNotTypeId);
    panel.Link(holder, 1, opposite, 0);
    panel.Link(opposite, 0, panel.OutputPort(), 0);
    panel.Link(send, 2, panel.OutputPort(), 0);

    CInst* alpha = panel.Add(kIntNegateTypeId);
    panel.Link(holder, 1, alpha, 0);
    CInst* ink = panel.Add(kIntToColourTypeId);
    panel.Link(alpha, 0, ink, 0);
    const float inset = 0.4f;
    panel.ColourRect(x + inset, y + inset, side - 2 * inset, side - 2 * inset, ink, 0);
}

void BuildFontControlPanel(CInstCustom& module) {
    PropertyPanelParts panel(module, kFont, kFont, 16, 8);
    CInst* split = panel.Add(kFontAttributesTypeId);
    panel.Link(panel.ValuePort(), 0, split, 0);
    CInst* join = panel.Add(kFontTypeId);
    AttributeRow(panel, 0, "Family", split, 0, join, 0);
    AttributeRow(panel, 1, "Size", split, 1, join, 1);
    AttributeRow(panel, 2, "Style", split, 2, join, 2);
    panel.Link(join, 0, panel.OutputPort(), 0);
}

// The colour as its four channels above a swatch of the owner's colour: the channels are what
// the joined pen reads whichever attribute changes.
void BuildPenControlPanel(CInstCustom& module) {
    PropertyPanelParts panel(module, kPen, kPen, 16, 16);
    CInst* split = panel.Add(kPenAttributesTypeId);
    panel.Link(panel.ValuePort(), 0, split, 0);
    CInst* channels = panel.Add(kColourToIntTypeId);
    panel.Link(split, 0, channels, 0);
    CInst* colour = panel.Add(kIntToColourTypeId);
    CInst* join = panel.Add(kPenTypeId);
    panel.Link(colour, 0, join, 0);
    static const char* const kChannels[] = {"Alpha", "Red", "Green", "Blue"};
    for (int channel = 0; channel < 4; ++channel)
        AttributeRow(panel, channel, kChannels[channel], channels, channel, colour, channel);
    AttributeRow(panel, 4, "Width", split, 1, join, 1);
    AttributeRow(panel, 5, "Style", split, 2, join, 2);
    panel.Swatch(kNameWidth + 0.5f, kRowTop + kRowStep * 6, 10.5f, kRowHeight, split, 0);
    panel.Link(join, 0, panel.OutputPort(), 0);
}

void BuildStringFormatControlPanel(CInstCustom& module) {
    PropertyPanelParts panel(module, kStringFormat, kStringFormat, 16, 8);
    CInst* split = panel.Add(kStringFormatAttributesTypeId);
    panel.Link(panel.ValuePort(), 0, split, 0);
    CInst* join = panel.Add(kStringFormatTypeId);
    AttributeRow(panel, 0, "Flags", split, 0, join, 0);
    AttributeRow(panel, 1, "Alignment", split, 1, join, 1);
    AttributeRow(panel, 2, "Line align", split, 2, join, 2);
    panel.Link(join, 0, panel.OutputPort(), 0);
}

// The chosen file goes through a bitmap list and out of it again, so the panel hands over a
// bitmap of its own and keeps no file open.
void BuildBitmapControlPanel(CInstCustom& module) {
    PropertyPanelParts panel(module, kBitmap, kBitmap, 10, 11);
    panel.FillRect(0.5f, kRowTop, 9.0f, 6.5f, PropertyPanelParts::kPaper);
    CInst* preview = panel.AddOnView(kDrawBitmapTypeId);
    panel.SetArea(preview, 1, 0.5f, kRowTop, 9.0f, 6.5f);
    panel.Link(panel.ValuePort(), 0, preview, 2);
    CInst* press = panel.Button(2.0f, kRowTop + 7.0f, 6.0f, kRowHeight, "Load\x85");
    CInst* dialog = panel.Add(kFileDialogTypeId);
    panel.Link(press, 2, dialog, 0);
    panel.SetText(dialog, 1, "Images|*.png;*.jpg;*.jpeg;*.gif;*.bmp;*.tif;*.tiff|");
    CInst* list = panel.Add(kBitmapArrayTypeId);
    panel.Link(dialog, 0, list, 0);
    panel.Link(dialog, 1, list, 2);
    CInst* entry = panel.Add(kBitmapGetAtTypeId);
    panel.Link(list, 0, entry, 0);
    panel.Link(list, 1, entry, 2);
    panel.Link(entry, 0, panel.OutputPort(), 0);
}

// The index selector's panel: its options (port 3, joined by commas) in a list whose current item
// is the owner's index (port 1); port 2, the selected text, keeps the ports numbered as the owner
// serves them.
void BuildDropListPanel(CInstCustom& module) {
    PropertyPanelParts panel(module, kInt, kInt, 12, 4);
    panel.AddInputPort(kString);
    CInst* options = panel.AddInputPort(kString);
    panel.FillRect(0.5f, kRowTop, 11.0f, kRowHeight, PropertyPanelParts::kPaper);
    CInst* list = panel.AddOnView(kPopupListTypeId);
    panel.SetArea(list, 1, 0.5f, kRowTop, 11.0f, kRowHeight);
    panel.SetText(list, 2, PropertyPanelParts::kTextFont);
    panel.SetText(list, 3, PropertyPanelParts::kInk);
    panel.SetText(list, 4, PropertyPanelParts::kPaper);
    panel.Link(options, 0, list, 5);
    panel.Link(panel.ValuePort(), 0, list, 7);
    panel.Link(list, 2, panel.OutputPort(), 0);
}

constexpr std::int16_t kDezipGlideTypeId = 533;
constexpr std::int16_t kDezipLengthTypeId = 29;
constexpr std::int16_t kDezipInputPortTypeId = 138;
constexpr std::int16_t kDezipOutputPortTypeId = 139;

// The inside of the dezip stream primitive as resource 4005 stores it: two input ports (Stream,
// Float), a glide, the Int edit box that holds its length, and a Stream output port.
void BuildDezipInnerModule(CInstCustom& module) {
    CSynth* synth = module.GetSynth();
    auto add = [&](std::unique_ptr<CInst> component) { return module.GetContents().AddComponent(std::move(component)); };
    CInst* signal = add(CreateModuleInputPort(kDezipInputPortTypeId, synth, &module, 2, 4));
    signal->SetOutputType(0, connector_types::kStream);
    CInst* time = add(CreateModuleInputPort(kDezipInputPortTypeId, synth, &module, 2, 10));
    time->SetOutputType(0, connector_types::kFloat);
    CInst* glide = add(CreateComponent(kDezipGlideTypeId, synth, &module, 20, 4));
    CInst* length = add(CreateComponent(kDezipLengthTypeId, synth, &module, 4, 14));
    CInst* out = add(CreateModuleOutputPort(kDezipOutputPortTypeId, synth, &module, 40, 4));
    out->SetInputType(0, connector_types::kStream);
    module.LinkPins(signal, glide, 0, 0);
    module.LinkPins(length, glide, 0, 1);
    module.LinkPins(glide, out, 0, 0);
    module.ArrangeConnectors();
}

// --- The replacements of retired types (modules/RetiredTypes.h): a full one is its component
// behind ports in the component's own connector order; a stand-in holds at most the component that
// reads the old record or is triggered after a load, and grows its ports when it is linked.
constexpr std::int16_t kInputPortTypeId = 138;
constexpr std::int16_t kOutputPortTypeId = 139;
constexpr WORD kInputPortX = 2;
constexpr WORD kInnerX = 20;
constexpr WORD kOutputPortX = 40;

WORD RetiredPortY(std::size_t index) { return static_cast<WORD>(2 * index + 3); }

void BuildRetiredReplacement(CInstCustom& module, UINT resource) {
    const std::int16_t typeId = ReplacementComponent(resource);
    if (typeId == 0) return;
    CSynth* synth = module.GetSynth();
    CModuleContents& contents = module.GetContents();
    CInst* inner = contents.AddComponent(CreateComponent(typeId, synth, &module, kInnerX, 3));
    if (ReplacementKindOf(resource) != ReplacementKind::Full) return;
    for (std::size_t i = 0; i < inner->GetInputCount(); ++i) {
        CInst* port = contents.AddComponent(CreateModuleInputPort(kInputPortTypeId, synth, &module, kInputPortX,
                                                                  static_cast<std::int16_t>(RetiredPortY(i))));
        port->SetOutputType(0, inner->GetInputForLink(static_cast<std::int16_t>(i))->GetType());
        module.LinkPins(port, inner, 0, static_cast<int>(i));
    }
    for (std::size_t i = 0; i < inner->GetOutputCount(); ++i) {
        CInst* port = contents.AddComponent(CreateModuleOutputPort(kOutputPortTypeId, synth, &module, kOutputPortX,
                                                                   static_cast<std::int16_t>(RetiredPortY(i))));
        port->SetInputType(0, inner->GetOutputForLink(static_cast<std::int16_t>(i))->GetType());
        module.LinkPins(inner, port, static_cast<int>(i), 0);
    }
    module.ArrangeConnectors();
}

template <UINT Resource>
void BuildRetired(CInstCustom& module) {
    BuildRetiredReplacement(module, Resource);
}

// The roles: 4000 to 4009 are property panels (4005 is the inside of the dezip stream primitive);
// 4500 to 4582 rebuild retired component types.
constexpr BuiltInModule kBuiltInModules[] = {
    {4000, "editcontrol", &BuildEditControlPanel, ""},
    {4001, "colourcontrol", &BuildColourControlPanel, ""},
    {4002, "pushbutton", &BuildPushButtonPanel, ""},
    {4003, "checkbox", &BuildCheckBoxPanel, ""},
    {4004, "droplist", &BuildDropListPanel, ""},
    {4005, "", &BuildDezipInnerModule, ""},
    {4006, "fontcontrol", &BuildFontControlPanel, ""},
    {4007, "pencontrol", &BuildPenControlPanel, ""},
    {4008, "stringformatcontrol", &BuildStringFormatControlPanel, ""},
    {4009, "bitmapcontrol", &BuildBitmapControlPanel, ""},
    {4500, "Dummy", &BuildRetired<4500>, ""},
    {4501, "ADSR", &BuildRetired<4501>, ""},
    {4502, "Slider - Horizontal", &BuildRetired<4502>, ""},
    {4503, "Server", &BuildRetired<4503>, ""},
    {4504, "Client", &BuildRetired<4504>, ""},
    {4505, "Int Add", &BuildRetired<4505>, ""},
    {4506, "To PolyInt", &BuildRetired<4506>, ""},
    {4507, "Float Array to Poly", &BuildRetired<4507>, ""},
    {4508, "Int to Float", &BuildRetired<4508>, ""},
    {4509, "Float to Int", &BuildRetired<4509>, ""},
    {4510, "Read Int", &BuildRetired<4510>, ""},
    {4511, "Read Nibbles", &BuildRetired<4511>, ""},
    {4512, "Write Byte", &BuildRetired<4512>, ""},
    {4513, "Is Playing", &BuildRetired<4513>, ""},
    {4514, "MonoToGraph", &BuildRetired<4514>, ""},
    {4515, "ADSR", &BuildRetired<4515>, ""},
    {4516, "ADSR", &BuildRetired<4516>, ""},
    {4517, "MIDI to Poly", &BuildRetired<4517>, ""},
    {4518, "RampLFO", &BuildRetired<4518>, ""},
    {4519, "SineLFO", &BuildRetired<4519>, ""},
    {4520, "TimeInfo", &BuildRetired<4520>, ""},
    {4521, "Down", &BuildRetired<4521>, ""},
    {4522, "DCounter", &BuildRetired<4522>, ""},
    {4523, "Biquad", &BuildRetired<4523>, ""},
    {4524, "Clock", &BuildRetired<4524>, ""},
    {4525, "PSection", &BuildRetired<4525>, ""},
    {4526, "TextFile", &BuildRetired<4526>, ""},
    {4527, "WFile", &BuildRetired<4527>, ""},
    {4528, "GtoF", &BuildRetired<4528>, ""},
    {4529, "Envelope", &BuildRetired<4529>, ""},
    {4530, "MsgLog", &BuildRetired<4530>, ""},
    {4531, "ARGBtoBitmap", &BuildRetired<4531>, ""},
    {4532, "BmpToARGB", &BuildRetired<4532>, ""},
    {4533, "Dbg", &BuildRetired<4533>, ""},
    {4534, "Debug", &BuildRetired<4534>, ""},
    {4535, "Graph", &BuildRetired<4535>, ""},
    {4536, "1st Channel", &BuildRetired<4536>, ""},
    {4537, "Dead Primitive", &BuildRetired<4537>, ""},
    {4538, "Table", &BuildRetired<4538>, ""},
    {4539, "Mem2FA", &BuildRetired<4539>, ""},
    {4540, "MemAddress (32Bit ONLY)", &BuildRetired<4540>, ""},
    {4541, "Read", &BuildRetired<4541>, ""},
    {4542, "Read", &BuildRetired<4542>, ""},
    {4543, "ReadByte", &BuildRetired<4543>, ""},
    {4544, "Wave Array Read", &BuildRetired<4544>, ""},
    {4545, "Wave Array Read", &BuildRetired<4545>, ""},
    {4546, "Table Read", &BuildRetired<4546>, ""},
    {4547, "vlcBitmap", &BuildRetired<4547>, ""},
    {4548, "VLC", &BuildRetired<4548>, ""},
    {4549, "", &BuildRetired<4549>, ""},
    {4550, "Crash", &BuildRetired<4550>, ""},
    {4551, "Block (depcrated)", &BuildRetired<4551>, ""},
    {4552, "Chord", &BuildRetired<4552>, ""},
    {4553, "FFT Display", &BuildRetired<4553>, ""},
    {4554, "XBox360", &BuildRetired<4554>, ""},
    {4555, "XBox360", &BuildRetired<4555>, ""},
    {4556, "GUI (deprecated)", &BuildRetired<4556>, ""},
    {4557, "FFT", &BuildRetired<4557>, ""},
    {4558, "iFFT", &BuildRetired<4558>, ""},
    {4559, "RealImg", &BuildRetired<4559>, ""},
    {4560, "MagPhase", &BuildRetired<4560>, ""},
    {4561, "GraphFFT", &BuildRetired<4561>, ""},
    {4562, "GraphLines", &BuildRetired<4562>, ""},
    {4563, "LynxMotion PS2", &BuildRetired<4563>, ""},
    {4564, "Wave Display", &BuildRetired<4564>, ""},
    {4565, "Log", &BuildRetired<4565>, ""},
    {4566, "Load", &BuildRetired<4566>, ""},
    {4567, "CanDo", &BuildRetired<4567>, ""},
    {4568, "VST", &BuildRetired<4568>, ""},
    {4569, "draw", &BuildRetired<4569>, ""},
    {4570, "Sync", &BuildRetired<4570>, ""},
    {4571, "Sleep", &BuildRetired<4571>, ""},
    {4572, "Float to Poly", &BuildRetired<4572>, ""},
    {4573, "Float to Trigger", &BuildRetired<4573>, ""},
    {4574, "FLStudio", &BuildRetired<4574>, ""},
    {4575, "Fruity Controller", &BuildRetired<4575>, ""},
    {4576, "GetPort", &BuildRetired<4576>, ""},
    {4577, "SetPort", &BuildRetired<4577>, ""},
    {4578, "FiltPort", &BuildRetired<4578>, ""},
    {4579, "V to P", &BuildRetired<4579>, ""},
    {4580, "FltArray", &BuildRetired<4580>, ""},
    {4581, "Array", &BuildRetired<4581>, ""},
    {4582, "Fonts", &BuildRetired<4582>, ""},
};

// Panels built with a stand-in where the right control does not exist yet.
constexpr struct {
    UINT id;
    const char* note;
} kStandIns[] = {
    {4007, "the colour is edited as four channel fields above a swatch, not through the colour dialog: a dialog "
           "choice and a typed width must both reach the joined pen, and no component holds a colour from either"},
    {4009, "the preview is drawn into its area without keeping the bitmap's aspect: no fitting draw component "
           "exists yet"},
};

}  // namespace

std::span<const BuiltInModule> BuiltInModules() { return kBuiltInModules; }

const char* BuiltInModuleStandIn(UINT id) {
    for (const auto& standIn : kStandIns)
        if (standIn.id == id) return standIn.note;
    return nullptr;
}
