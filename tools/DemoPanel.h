#pragma once
// The demo's front panel, built with the engine's own front-panel components on the exported
// module's panel: a title, a slider for "Cutoff" and one for "Gain" (a mouse area whose drag sets
// the float preset, which tells the host; the bar, a round handle at its end and the value written
// beside the track follow the preset), a row of the three programs
// (a press on one selects it, the current one is lit) and the last note's name and frequency, written by
// a Ruby component from the host's MIDI. A redraw component repaints the panel whenever a value it
// shows changes. Header-only, for the demo, its tests and benchmarks.
#include <cmath>
#include <cstdint>
#include <string>

#include "catalogue/ComponentCreation.h"
#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "components/frontpanel/CInstAllEdit.h"
#include "modules/CInstCustom.h"
#include "modules/CInstModuleGui.h"
#include "platform/mfc/CArchive.h"
#include "platform/mfc/CFile.h"
#include "plugin/presets/CInstPresetFloat.h"
#include "plugin/presets/CInstPresetManager.h"
#include "tools/PluginSchematicBuilder.h"

namespace qm::demo {

namespace panel {

namespace build = qm::pluginbuild;

// The panel in grid units; at the root's zoom of 8 the editor is 320 x 192 pixels.
constexpr float kWidth = 40.0f;
constexpr float kHeight = 24.0f;
constexpr float kZoom = 8.0f;

// A slider's track: the bar grows from its left edge, the handle sits on its end, the mouse area
// covers both with a margin; the value is written right of the track, ending with the rows below.
constexpr float kTrackX = 12.0f;
constexpr float kTrackWidth = 18.0f;
constexpr float kTrackHeight = 2.0f;
constexpr float kHandleRadius = 1.375f;
constexpr float kValueX = kTrackX + kTrackWidth + kHandleRadius + 0.25f;
constexpr float kCutoffY = 6.0f;
constexpr float kGainY = 10.0f;
// The program row: three cells of kCellWidth from kTrackX; the note field is as wide.
constexpr float kProgramsY = 14.0f;
constexpr float kCellWidth = 8.0f;
constexpr float kRowWidth = 3 * kCellWidth;
// The note text.
constexpr float kNoteY = 18.5f;

constexpr int kStringBox = 88;
constexpr int kFloatBox = 11;
constexpr int kFrontPanel = CInstModuleGui::kFrontPanelTypeId;
constexpr int kFillRect = 218;
constexpr int kFillEllipse = 220;
constexpr int kViewSection = 84;
constexpr int kFormatString = 407;
constexpr int kFillRoundRect = 53;
constexpr int kDrawText = 96;
constexpr int kFloatToArea = 54;
constexpr int kFloatAdd = 59;
constexpr int kFloatSubtract = 63;
constexpr int kFloatMultiply = 56;
constexpr int kFloatDivide = 66;
constexpr int kMouseArea = 65;
constexpr int kMouseLeftDown = 89;
constexpr int kMouseDragX = 110;
constexpr int kRedraw = 132;
constexpr int kRuby = 1110;

// Connector types of the Ruby components' pins.
constexpr std::uint16_t kStringPin = 1;
constexpr std::uint16_t kMidiPin = 4;

// The last note-on's name and frequency, equal temperament at A4 = 440 Hz.
inline const char* const kNoteCode =
    "def event(c, v)\n"
    "  return unless v.is_a?(Midi) && v.status == 144 && v.data2 > 0\n"
    "  names = %w(C C# D D# E F F# G G# A A# B)\n"
    "  n = v.data1\n"
    "  output 0, format('%s%d  %.2f Hz', names[n % 12], n / 12 - 1, 440.0 * 2 ** ((n - 69) / 12.0))\n"
    "end\n";

// The text that names a note as the note component writes it.
inline std::string NoteText(int note) {
    static const char* const names[] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
    CString text;
    text.Format("%s%d  %.2f Hz", names[note % 12], note / 12 - 1, 440.0 * std::pow(2.0, (note - 69) / 12.0));
    return text.GetString();
}

struct Builder {
    CInstCustom& module;
    CInst* gui = nullptr;
    CInst* redraw = nullptr;
    int row = 0;
    // While set, components go to a block of their own right of the others, so the handles and
    // readouts move no place of the rest (the editing view and its tests know those places).
    bool aside = false;
    int asideRow = 0;

    // Linked as the editor links: both ends are told, so type-adaptive components take their types.
    void Link(CInst* from, CInst* to, int output, int input) {
        module.LinkPins(from, to, output, input);
        static_cast<CConnectorOut*>(from->GetOutputForLink(static_cast<std::int16_t>(output)))->NotifyLinksChanged();
        static_cast<CConnectorIn*>(to->GetInputForLink(static_cast<std::int16_t>(input)))->NotifyLinksChanged();
    }

    // Schematic places, so the components do not lie on each other in the editing view.
    std::pair<int, int> Place() {
        if (aside) {
            const int at = asideRow++;
            return {236 + (at % 6) * 12, 4 + (at / 6) * 8};
        }
        const int at = row++;
        return {140 + (at % 8) * 12, 4 + (at / 8) * 8};
    }
    CInst* Add(int type, const char* label = "") {
        const auto [x, y] = Place();
        return build::AddComponent(module, type, x, y, label);
    }
    // An edit box holding a text in one of the edit boxes' forms (area, colour, font, format).
    CInst* Text(const CString& text) {
        auto* box = static_cast<CInstAllEdit*>(Add(kStringBox));
        box->SetEditText(text);
        box->ApplyText();
        return box;
    }
    CInst* Number(float value) {
        auto* box = static_cast<CInstAllEdit*>(Add(kFloatBox));
        CString text;
        text.Format("%g", value);
        box->SetEditText(text);
        box->ApplyText();
        return box;
    }
    static CString Area(float x, float y, float w, float h) {
        CString text;
        text.Format("%g,%g,%g,%g", x, y, w, h);
        return text;
    }
    // A component on the panel's View chain, drawn in link order.
    CInst* OnPanel(int type) {
        CInst* component = Add(type);
        Link(gui, component, 0, 0);
        return component;
    }
    CInst* Fill(const CString& area, const char* colour, bool rounded = false) {
        CInst* fill = OnPanel(rounded ? kFillRoundRect : kFillRect);
        Link(Text(area), fill, 0, 1);
        Link(Text(colour), fill, 0, 2);
        if (rounded) Link(Number(0.6f), fill, 0, 3);
        return fill;
    }
    // Text in an area; the font is "family,size,style" in grid units, the format
    // "flags,alignment,line alignment".
    CInst* Label(const CString& area, const char* colour, CInst* text, const char* font, const char* format) {
        CInst* draw = OnPanel(kDrawText);
        Link(Text(area), draw, 0, 1);
        Link(Text(colour), draw, 0, 2);
        Link(text, draw, 0, 3);
        Link(Text(font), draw, 0, 4);
        Link(Text(format), draw, 0, 5);
        return draw;
    }
    CInst* Label(const CString& area, const char* colour, const char* text, const char* font, const char* format) {
        return Label(area, colour, Text(text), font, format);
    }
    // An ellipse filling its area, on a View output other than the panel's.
    void Ellipse(CInst* view, const CString& area, const char* colour) {
        CInst* ellipse = Add(kFillEllipse);
        Link(view, ellipse, 0, 0);
        Link(Text(area), ellipse, 0, 1);
        Link(Text(colour), ellipse, 0, 2);
    }
    // Any change on the output repaints the panel.
    void RepaintOn(CInst* source, int output) { Link(source, redraw, output, 1); }

    // A slider at row y driving the preset: the drag moves the value by the pointer's travel over
    // the track, from 0 to 1, and holds the preset's edit gesture while it lasts.
    void Slider(CInstPresetFloat& preset, const char* name, float y) {
        Label(Area(2, y - 0.5f, 9, 3), "(255:200:204:214)", name, "Arial,1.4,0", "0,0,1");
        Fill(Area(kTrackX, y, kTrackWidth, kTrackHeight), "(255:58:62:74)", true);
        CInst* width = Add(kFloatMultiply);
        Link(&preset, width, 0, 0);
        Link(Number(kTrackWidth), width, 0, 1);
        CInst* bar = Add(kFloatToArea);
        Link(Number(kTrackX), bar, 0, 0);
        Link(Number(y), bar, 0, 1);
        Link(width, bar, 0, 2);
        Link(Number(kTrackHeight), bar, 0, 3);
        CInst* fill = OnPanel(kFillRoundRect);
        Link(bar, fill, 0, 1);
        Link(Text("(255:232:144:48)"), fill, 0, 2);
        Link(Number(0.6f), fill, 0, 3);

        // The handle: a knob centred on the bar's end, drawn around (0, 0) of a section that the
        // value moves along the track.
        aside = true;
        CInst* end = Add(kFloatAdd);
        Link(width, end, 0, 0);
        Link(Number(kTrackX), end, 0, 1);
        CInst* handle = OnPanel(kViewSection);
        Link(end, handle, 0, 1);
        Link(Number(y + kTrackHeight / 2), handle, 0, 2);
        const float r = kHandleRadius;
        Ellipse(handle, Area(0.1f - r, 0.2f - r, 2 * r, 2 * r), "(96:0:0:0)");
        Ellipse(handle, Area(-r, -r, 2 * r, 2 * r), "(255:240:240:244)");
        Ellipse(handle, Area(-0.45f, -0.45f, 0.9f, 0.9f), "(255:232:144:48)");

        // The value as the host has it, from 0 to 1.
        CInst* value = Add(kFormatString);
        Link(&preset, value, 0, 0);
        Link(Text("%.2f"), value, 0, 1);
        Label(Area(kValueX, y - 0.5f, kTrackX + kRowWidth - kValueX, 3), "(255:240:240:244)", value, "Arial,1.4,0",
              "0,2,1");
        aside = false;

        CInst* area = OnPanel(kMouseArea);
        Link(Text(Area(kTrackX - r, y - 1, kTrackWidth + 2 * r, kTrackHeight + 2)), area, 0, 1);
        Link(Text(name), area, 0, 2);
        CInst* drag = Add(kMouseDragX, name);
        Link(area, drag, 0, 0);
        Link(Number(0.0f), drag, 0, 1);
        Link(Number(1.0f), drag, 0, 2);
        Link(Number(1.0f / kTrackWidth), drag, 0, 3);
        // A program change or a host change moves the drag's value too, so the next drag starts there.
        Link(&preset, drag, 0, 4);
        Link(drag, &preset, 0, 1);
        Link(drag, &preset, 4, 8);
        RepaintOn(&preset, 2);
    }

    CInst* Ruby(const char* label, const char* code, const build::RubyPins& inputs, const build::RubyPins& outputs) {
        CInst* ruby = Add(kRuby, label);
        build::LoadRecord(*ruby, [&](CArchive& ar) { build::WriteRubyRecord(ar, code, inputs, outputs); });
        return ruby;
    }
};

}  // namespace panel

// The panel on the exported module: the module's front panel with the components behind it.
// noteText, when given, stands in for the Ruby component's text (a picture to compare with);
// noteCode replaces the Ruby component's code.
inline void BuildDemoPanel(CInstCustom& module, CInst& midiIn, CInstPresetManager& manager, CInstPresetFloat& cutoff,
                           CInstPresetFloat& gain, const char* noteText = nullptr,
                           const char* noteCode = panel::kNoteCode) {
    using namespace panel;
    Builder b{module};
    b.gui = b.Add(kFrontPanel);
    static_cast<CInstModuleGui*>(b.gui)->SetViewRect(false, Gdiplus::RectF(0, 0, kWidth, kHeight));
    b.redraw = b.OnPanel(kRedraw);

    b.Fill(Builder::Area(0, 0, kWidth, kHeight), "(255:30:33:40)");
    b.Fill(Builder::Area(0, 0, kWidth, 4), "(255:44:48:58)");
    b.Label(Builder::Area(2, 0.5f, 36, 3), "(255:240:240:244)", "Quillmere Demo", "Arial,1.8,1", "0,0,1");

    b.Slider(cutoff, "Cutoff", kCutoffY);
    b.Slider(gain, "Gain", kGainY);

    // The program row: a cell per program with its name, the current one lit underneath.
    b.Label(Builder::Area(2, kProgramsY - 0.5f, 9, 3), "(255:200:204:214)", "Program", "Arial,1.4,0", "0,0,1");
    for (int p = 0; p < 3; ++p)
        b.Fill(Builder::Area(kTrackX + kCellWidth * float(p), kProgramsY, kCellWidth - 0.5f, 2.5f), "(255:58:62:74)",
               true);
    // The current program's cell starts at 12 + 8 × program.
    CInst* offset = b.Add(kFloatMultiply);
    b.Link(&manager, offset, 1, 0);
    b.Link(b.Number(kCellWidth), offset, 0, 1);
    CInst* left = b.Add(kFloatAdd);
    b.Link(offset, left, 0, 0);
    b.Link(b.Number(kTrackX), left, 0, 1);
    CInst* lit = b.Add(kFloatToArea);
    b.Link(left, lit, 0, 0);
    b.Link(b.Number(kProgramsY), lit, 0, 1);
    b.Link(b.Number(kCellWidth - 0.5f), lit, 0, 2);
    b.Link(b.Number(2.5f), lit, 0, 3);
    CInst* litFill = b.OnPanel(kFillRoundRect);
    b.Link(lit, litFill, 0, 1);
    b.Link(b.Text("(255:232:144:48)"), litFill, 0, 2);
    b.Link(b.Number(0.6f), litFill, 0, 3);
    b.RepaintOn(&manager, 1);
    static const char* const names[] = {"Bright", "Dark", "Soft"};
    for (int p = 0; p < 3; ++p)
        b.Label(Builder::Area(kTrackX + kCellWidth * float(p), kProgramsY, kCellWidth - 0.5f, 2.5f),
                "(255:240:240:244)", names[p], "Arial,1.2,0", "0,1,1");
    CInst* row = b.OnPanel(kMouseArea);
    b.Link(b.Text(Builder::Area(kTrackX, kProgramsY, 3 * kCellWidth, 2.5f)), row, 0, 1);
    b.Link(b.Text("Program"), row, 0, 2);
    // A press picks the cell under it: (x - 12) / 8, read as a whole program number.
    CInst* press = b.Add(kMouseLeftDown);
    b.Link(row, press, 0, 0);
    CInst* fromLeft = b.Add(kFloatSubtract);
    b.Link(press, fromLeft, 0, 0);
    b.Link(b.Number(kTrackX), fromLeft, 0, 1);
    CInst* cell = b.Add(kFloatDivide);
    b.Link(fromLeft, cell, 0, 0);
    b.Link(b.Number(kCellWidth), cell, 0, 1);
    b.Link(cell, &manager, 0, 1);

    // The last note, from the host's MIDI.
    b.Label(Builder::Area(2, kNoteY - 0.5f, 9, 3), "(255:200:204:214)", "Note", "Arial,1.4,0", "0,0,1");
    b.Fill(Builder::Area(kTrackX, kNoteY, kRowWidth, 2.5f), "(255:20:22:28)", true);
    CInst* note = nullptr;
    if (noteText) {
        note = b.Text(noteText);
    } else {
        note = b.Ruby("Note", noteCode, {{kMidiPin, "midi"}}, {{kStringPin, "text"}});
        b.Link(&midiIn, note, 0, 0);
    }
    b.Label(Builder::Area(kTrackX + 1, kNoteY, kRowWidth - 2, 2.5f), "(255:120:220:160)", note, "Arial,1.3,1",
            "0,0,1");
    b.RepaintOn(note, 0);
}

}  // namespace qm::demo
