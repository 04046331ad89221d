#include "modules/BuiltInModules.h"

#include <memory>
#include <utility>

#include "core/CInst.h"
#include "core/ConnectorTypeIds.h"
#include "catalogue/ComponentCreation.h"
#include "modules/CInstAllIn.h"
#include "modules/CInstAllOut.h"
#include "modules/CInstCustom.h"
#include "modules/PropertyPanelParts.h"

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
    {4500, "Dummy", nullptr, "waits for the components that replace the retired type"},
    {4501, "ADSR", nullptr, "waits for the components that replace the retired type"},
    {4502, "Slider - Horizontal", nullptr, "waits for the components that replace the retired type"},
    {4503, "Server", nullptr, "waits for the components that replace the retired type"},
    {4504, "Client", nullptr, "waits for the components that replace the retired type"},
    {4505, "Int Add", nullptr, "waits for the components that replace the retired type"},
    {4506, "To PolyInt", nullptr, "waits for the components that replace the retired type"},
    {4507, "Float Array to Poly", nullptr, "waits for the components that replace the retired type"},
    {4508, "Int to Float", nullptr, "waits for the components that replace the retired type"},
    {4509, "Float to Int", nullptr, "waits for the components that replace the retired type"},
    {4510, "Read Int", nullptr, "waits for the components that replace the retired type"},
    {4511, "Read Nibbles", nullptr, "waits for the components that replace the retired type"},
    {4512, "Write Byte", nullptr, "waits for the components that replace the retired type"},
    {4513, "Is Playing", nullptr, "waits for the components that replace the retired type"},
    {4514, "MonoToGraph", nullptr, "waits for the components that replace the retired type"},
    {4515, "ADSR", nullptr, "waits for the components that replace the retired type"},
    {4516, "ADSR", nullptr, "waits for the components that replace the retired type"},
    {4517, "MIDI to Poly", nullptr, "waits for the components that replace the retired type"},
    {4518, "RampLFO", nullptr, "waits for the components that replace the retired type"},
    {4519, "SineLFO", nullptr, "waits for the components that replace the retired type"},
    {4520, "TimeInfo", nullptr, "waits for the components that replace the retired type"},
    {4521, "Down", nullptr, "waits for the components that replace the retired type"},
    {4522, "DCounter", nullptr, "waits for the components that replace the retired type"},
    {4523, "Biquad", nullptr, "waits for the components that replace the retired type"},
    {4524, "Clock", nullptr, "waits for the components that replace the retired type"},
    {4525, "PSection", nullptr, "waits for the components that replace the retired type"},
    {4526, "TextFile", nullptr, "waits for the components that replace the retired type"},
    {4527, "WFile", nullptr, "waits for the components that replace the retired type"},
    {4528, "GtoF", nullptr, "waits for the components that replace the retired type"},
    {4529, "Envelope", nullptr, "waits for the components that replace the retired type"},
    {4530, "MsgLog", nullptr, "waits for the components that replace the retired type"},
    {4531, "ARGBtoBitmap", nullptr, "waits for the components that replace the retired type"},
    {4532, "BmpToARGB", nullptr, "waits for the components that replace the retired type"},
    {4533, "Dbg", nullptr, "waits for the components that replace the retired type"},
    {4534, "Debug", nullptr, "waits for the components that replace the retired type"},
    {4535, "Graph", nullptr, "waits for the components that replace the retired type"},
    {4536, "1st Channel", nullptr, "waits for the components that replace the retired type"},
    {4537, "Dead Primitive", nullptr, "waits for the components that replace the retired type"},
    {4538, "Table", nullptr, "waits for the components that replace the retired type"},
    {4539, "Mem2FA", nullptr, "waits for the components that replace the retired type"},
    {4540, "MemAddress (32Bit ONLY)", nullptr, "waits for the components that replace the retired type"},
    {4541, "Read", nullptr, "waits for the components that replace the retired type"},
    {4542, "Read", nullptr, "waits for the components that replace the retired type"},
    {4543, "ReadByte", nullptr, "waits for the components that replace the retired type"},
    {4544, "Wave Array Read", nullptr, "waits for the components that replace the retired type"},
    {4545, "Wave Array Read", nullptr, "waits for the components that replace the retired type"},
    {4546, "Table Read", nullptr, "waits for the components that replace the retired type"},
    {4547, "vlcBitmap", nullptr, "waits for the components that replace the retired type"},
    {4548, "VLC", nullptr, "waits for the components that replace the retired type"},
    {4549, "", nullptr, "waits for the components that replace the retired type"},
    {4550, "Crash", nullptr, "waits for the components that replace the retired type"},
    {4551, "Block (depcrated)", nullptr, "waits for the components that replace the retired type"},
    {4552, "Chord", nullptr, "waits for the components that replace the retired type"},
    {4553, "FFT Display", nullptr, "waits for the components that replace the retired type"},
    {4554, "XBox360", nullptr, "waits for the components that replace the retired type"},
    {4555, "XBox360", nullptr, "waits for the components that replace the retired type"},
    {4556, "GUI (deprecated)", nullptr, "waits for the components that replace the retired type"},
    {4557, "FFT", nullptr, "waits for the components that replace the retired type"},
    {4558, "iFFT", nullptr, "waits for the components that replace the retired type"},
    {4559, "RealImg", nullptr, "waits for the components that replace the retired type"},
    {4560, "MagPhase", nullptr, "waits for the components that replace the retired type"},
    {4561, "GraphFFT", nullptr, "waits for the components that replace the retired type"},
    {4562, "GraphLines", nullptr, "waits for the components that replace the retired type"},
    {4563, "LynxMotion PS2", nullptr, "waits for the components that replace the retired type"},
    {4564, "Wave Display", nullptr, "waits for the components that replace the retired type"},
    {4565, "Log", nullptr, "waits for the components that replace the retired type"},
    {4566, "Load", nullptr, "waits for the components that replace the retired type"},
    {4567, "CanDo", nullptr, "waits for the components that replace the retired type"},
    {4568, "VST", nullptr, "waits for the components that replace the retired type"},
    {4569, "draw", nullptr, "waits for the components that replace the retired type"},
    {4570, "Sync", nullptr, "waits for the components that replace the retired type"},
    {4571, "Sleep", nullptr, "waits for the components that replace the retired type"},
    {4572, "Float to Poly", nullptr, "waits for the components that replace the retired type"},
    {4573, "Float to Trigger", nullptr, "waits for the components that replace the retired type"},
    {4574, "FLStudio", nullptr, "waits for the components that replace the retired type"},
    {4575, "Fruity Controller", nullptr, "waits for the components that replace the retired type"},
    {4576, "GetPort", nullptr, "waits for the components that replace the retired type"},
    {4577, "SetPort", nullptr, "waits for the components that replace the retired type"},
    {4578, "FiltPort", nullptr, "waits for the components that replace the retired type"},
    {4579, "V to P", nullptr, "waits for the components that replace the retired type"},
    {4580, "FltArray", nullptr, "waits for the components that replace the retired type"},
    {4581, "Array", nullptr, "waits for the components that replace the retired type"},
    {4582, "Fonts", nullptr, "waits for the components that replace the retired type"},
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
