/*
 * Draws modules onto in-memory canvases and probes single pixels or counts them in small areas;
 * the layout of the port labels is checked directly, with a made-up text measure in place of a
 * font. DrawnModule and WirelessHome build a small schematic in a new engine under run mode 0, and
 * a test adds ports, panels or other modules before it draws. Modules are drawn at a fixed grid
 * position and zoom, from which the pixel coordinates in the tests follow. Tests of another run
 * mode set it in a nested scope after the fixture. The last tests cover creating components at a
 * window point and drawing a module's contents.
 */
#include "modules/ModuleDrawing.h"
#include "core/SynthSessionState.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>

#include "catalogue/ComponentCreation.h"
#include "core/CSynth.h"
#include "modules/CInstAllIn.h"
#include "modules/CInstAllOut.h"
#include "modules/CInstCustom.h"
#include "modules/CInstModuleGui.h"
#include "modules/CInstWirelessOut.h"
#include "support/ScopedPreference.h"
#include "support/ScopedRunMode.h"
#include "support/ScriptedComponent.h"
#include "support/WirelessSchematic.h"
#include "tests/platform/gdiplus/Canvas.h"

using Gdiplus::ARGB;
using Gdiplus::RectF;
using gdiplus_test::Blue;
using gdiplus_test::Canvas;
using gdiplus_test::Green;
using gdiplus_test::Red;
using qm::test::ScopedPreference;
using qm::test::ScopedRunMode;

namespace {

// Pixels per grid unit. The body begins one unit left of the position passed to Draw, hence 2 * 16
// - 16 = 16 across and 1 * 16 = 16 down.
constexpr float kZoom = 16;
// Modules are drawn at grid (2, 1): the body's top-left is pixel (16, 16).
constexpr float kX = 2, kY = 1;
// The tabs are opaque, so their colour can be compared exactly; the half-transparent body needs
// the tolerant IsBodyGrey.
constexpr ARGB kTab = 0xff8c8c8c;
constexpr ConnectorTypeId kFloat = 2;
constexpr ConnectorTypeId kBoolean = 15;

// One step either way absorbs the rounding that comes with half-transparent colours.
bool Near(int a, int b) { return a >= b - 1 && a <= b + 1; }
// The half-transparent grey of the body over a clear canvas.
bool IsBodyGrey(ARGB c) { return Near(int(c >> 24), 0x80) && Near(Red(c), 0x80) && Red(c) == Green(c) && Green(c) == Blue(c); }
// The limit lies below pure white so that slightly blended glyph pixels count too, while the tab's
// grey of 0x8c stays well out.
bool IsWhite(ARGB c) { return (c >> 24) == 0xff && Red(c) > 0xf0 && Green(c) > 0xf0 && Blue(c) > 0xf0; }

// The edges are cut to whole pixels, and the right and bottom ones are exclusive. Callers keep the
// area inside the canvas.
int CountPixels(Canvas& canvas, const RectF& area, bool (*test)(ARGB)) {
    int count = 0;
    for (int y = int(area.Y); y < int(area.Y + area.Height); ++y)
        for (int x = int(area.X); x < int(area.X + area.Width); ++x) count += test(canvas.At(x, y));
    return count;
}
// A new canvas is fully transparent, so any alpha at all means that something was drawn there.
bool Inked(ARGB c) { return (c >> 24) != 0; }

// A module in the engine's root; ports, panels and components are added on demand.
struct DrawnModule {
    DrawnModule() {
        module = static_cast<CInstCustom*>(
            root->GetContents().AddComponent(std::make_unique<CInstCustom>(1, &synth, root, 2, 1)));
    }
    // The component belongs to the module's contents; the returned pointer only borrows it.
    CInst* Add(std::int16_t type, WORD x, WORD y, const char* label = "") {
        CInst* made = module->GetContents().AddComponent(CreateComponent(type, &synth, module, x, y));
        made->SetLabel(label);
        return made;
    }
    // A null label leaves out the port on that side, while an empty string would still make one.
    // Ports of one side are stacked 4 units apart: the first lands at y 2, the second at 2 + 4 * 1
    // = 6. The connectors are arranged once, after the ports are in.
    void Ports(const char* input, const char* output) {
        if (input) Add(138, 2, WORD(2 + 4 * module->GetInputPorts().size()), input);
        if (output) Add(139, 10, WORD(2 + 4 * module->GetOutputPorts().size()), output);
        module->ArrangeConnectors();
    }
    // The cast is valid only for the type ids of module panels.
    CInstModuleGui* Gui(std::int16_t type) { return static_cast<CInstModuleGui*>(Add(type, 2, 2)); }
    // Links a Boolean output that is set to true to the panel's input 2, which switches its frame
    // off. The test using it asserts HasFrame() before it relies on that.
    void MakeFrameless(CInstModuleGui& gui) {
        auto* source = static_cast<ScriptedComponent*>(
            module->GetContents().AddComponent(std::make_unique<ScriptedComponent>(&synth, module)));
        source->AddOutput(kBoolean);
        source->boolValue = true;
        ConnectComponents(*module, source->Out(0), *static_cast<CConnectorIn*>(gui.GetInputForLink(2)));
    }
    void Draw(Canvas& canvas, float zoom = kZoom) { module->Draw(&canvas.graphics, kX, kY, zoom); }

    // Members are built from top to bottom and destroyed in reverse. The run mode is therefore set
    // before the engine exists and restored after it is gone, and root can be read from a finished
    // engine.
    ScopedRunMode editor{0};
    CSynth synth;
    CInstCustom* root = synth.GetRootModule();
    CInstCustom* module = nullptr;
};

// --- The port label rows, with every character 5 pixels wide at zoom 10

float FiveEach(const CString& text) { return 5.0f * float(text.GetLength()); }

// At zoom 10 a body of 160 leaves a row of 135. The input tab is its text plus one unit, so "In"
// gives 10 + 10 = 20. The output may use what remains after a gap of 1.5, for example 135 - 20 -
// 1.5 = 113.5 beside "ab". A text that fits is pushed to the right edge: "Out" takes 15 and starts
// at 141 - 15 = 126.
TEST(PinLabelRow, RowsLayOutShortenAndDropAsTheirTextsFit) {
    const CString forty("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMN");
    struct Case {
        const char* name;
        CString input;
        bool hasInput;
        CString output;
        bool hasOutput;
        float bodyWidth;
        bool drawn;
        CString inputText, outputText;
        float inputTab, outputLeft, outputSpace;
    };
    const Case cases[] = {
        // rw 135; the output tab, right-aligned, ends at rx + rw - 1 (141).
        {"<0> hides the input, not the output", "<0>", true, "Out", true, 160, true, "", "Out", 10, 126, 15},
        {"plain pair", "In", true, "Out", true, 160, true, "In", "Out", 20, 126, 15},
        {"no input connector", "", false, "Out", true, 160, true, "", "Out", 10, 126, 15},
        // 23 characters and ".." (125) stay below 135 - 6.5; the output is dropped.
        {"long input cut", forty, true, "Out", true, 160, true, forty.Left(23) + "..", "", 135, 0, 0},
        // The output space is 113.5; 20 characters and ".." (110) stay below it.
        {"long output cut", "ab", true, forty, true, 160, true, "ab", forty.Left(20) + "..", 20, 27.5f, 113.5f},
        {"first character does not fit", "ab", true, "cd", true, 20, true, "", "", -5, 0, 0},
        {"under two units", "In", true, "Out", true, 19.9f, false, "", "", 0, 0, 0},
        {"both empty", "<0>", true, "", true, 160, false, "", "", 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PinLabelRow row;
        ASSERT_EQ(LayOutPinLabelRow(0, c.input, c.hasInput, c.output, c.hasOutput, 0, 0, c.bodyWidth, 10, FiveEach, row),
                  c.drawn);
        // The row's contents are compared only when the function reports something to draw; the
        // zeros in those cases are mere fillers.
        if (!c.drawn) continue;
        EXPECT_STREQ(row.inputText.GetString(), c.inputText.GetString());
        EXPECT_STREQ(row.outputText.GetString(), c.outputText.GetString());
        EXPECT_FLOAT_EQ(row.inputTabWidth, c.inputTab);
        // With the output dropped, its position and space have no meaning and are not compared.
        if (row.outputText.IsEmpty()) continue;
        EXPECT_FLOAT_EQ(row.outputLeft, c.outputLeft);
        EXPECT_FLOAT_EQ(row.outputSpace, c.outputSpace);
    }
}

TEST(PinLabelRow, RowsStepTwoUnitsDownAndTheOutputSlackIsCutToEighthsOfAPixel) {
    PinLabelRow row;
    // An odd character width, so that the slack does not fall on an eighth of a pixel by itself:
    // "Out" measures 15.3.
    const auto measure = [](const CString& text) { return 5.1f * float(text.GetLength()); };
    ASSERT_TRUE(LayOutPinLabelRow(2, "", true, "Out", true, 100, 50, 160, 10, measure, row));
    EXPECT_FLOAT_EQ(row.row.X, 107);
    EXPECT_FLOAT_EQ(row.row.Y, 50 + 52);
    EXPECT_FLOAT_EQ(row.row.Height, 16);
    // Space 123.5 - 15.3 leaves 108.2 of slack, of which 108.125 is taken.
    EXPECT_FLOAT_EQ(row.outputLeft, 117.5f + 108.125f);
    // What the left edge gains the space loses, so the right edge stays put. The 15.375 left is
    // just above the 15.3 of the text, because the slack is rounded down: 108.2 * 8 = 865.6, cut
    // to 865.
    EXPECT_FLOAT_EQ(row.outputSpace, 123.5f - 108.125f);
}

// Cuts grow from one character, each with ".." added, and a cut equal to the width already counts
// as reaching it. That is why "a.." at 15 fails for a width of 15 and the result is empty.
TEST(PinLabelRow, ShorteningKeepsOneCharacterLessThanTheFirstCutThatReachesTheWidth) {
    EXPECT_STREQ(ShortenPinLabel("abcdef", 26, FiveEach).GetString(), "abc..");  // "abcd.." (30) reaches 26
    EXPECT_STREQ(ShortenPinLabel("abc", 1000, FiveEach).GetString(), "a..");    // never all of it
    EXPECT_STREQ(ShortenPinLabel("abcdef", 15, FiveEach).GetString(), "");      // "a.." does not fit
    EXPECT_STREQ(ShortenPinLabel("", 100, FiveEach).GetString(), "");
}

// --- The body

TEST(ModuleDraw, APlainModuleWithoutPortsDrawsOnlyItsRoundedGreyBody) {
    DrawnModule m;
    Canvas canvas(160, 100);
    m.Draw(canvas);
    // Body (16, 16, 96, 48), corners of diameter 16.
    EXPECT_TRUE(IsBodyGrey(canvas.At(64, 40))) << std::hex << canvas.At(64, 40);
    EXPECT_TRUE(IsBodyGrey(canvas.At(24, 17)));
    // The corner arc has its centre at (24, 24) and radius 8. This pixel's centre is about 9.2
    // away from it and stays clear, whereas (24, 17) lies where the straight top edge begins.
    EXPECT_EQ(canvas.At(17, 17), 0u);
    EXPECT_EQ(canvas.At(110, 62), 0u);
    int outside = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 160; ++x)
            if (x < 16 || x >= 112 || y < 16 || y >= 64) outside += Inked(canvas.At(x, y));
    EXPECT_EQ(outside, 0);
}

TEST(ModuleDraw, NothingIsDrawnAtAZoomThatIsNotPositive) {
    DrawnModule m;
    m.Ports("In", "Out");
    // The module has labelled ports, so body, tabs and connectors would all leave ink if the zoom
    // were accepted.
    for (float zoom : {0.0f, -8.0f}) {
        Canvas canvas(160, 100);
        m.Draw(canvas, zoom);
        EXPECT_EQ(CountPixels(canvas, RectF(0, 0, 160, 100), Inked), 0) << zoom;
    }
}

// Row 0 of a module 16 units wide: the input tab starts at x 27.2, the output tab ends at 267.2,
// both between y 35.2 and 60.8; the connector discs overlap their outer ends.
TEST(ModuleDraw, PortTabsAreGreyWithWhiteTextAndFollowTheirLabels) {
    struct Case {
        const char* name;
        const char* input;
        bool inputTab, outputTab;
    };
    const Case cases[] = {
        {"both labels", "Freq", true, true},
        {"<0> leaves only the output tab", "<0>", false, true},
        {"a long input label takes the row", "An input label long enough to fill the whole row of tabs", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DrawnModule m;
        m.Ports(c.input, "Out");
        m.module->Resize(18, 3);
        // Resize takes two units more than the width the module then reports, so 18 gives 16. The
        // probe positions below hold only for that width.
        ASSERT_EQ(m.module->GetWidth(), 16);
        Canvas canvas(300, 100);
        m.Draw(canvas);
        // Along the tabs' upper band, clear of the texts and of the connectors.
        EXPECT_EQ(canvas.At(50, 37) == kTab, c.inputTab) << std::hex << canvas.At(50, 37);
        EXPECT_EQ(canvas.At(245, 37) == kTab, c.outputTab) << std::hex << canvas.At(245, 37);
        if (!c.inputTab) {
            EXPECT_TRUE(IsBodyGrey(canvas.At(50, 37)));
        }
        if (!c.outputTab) {
            EXPECT_TRUE(IsBodyGrey(canvas.At(245, 37)));
        }
        if (c.inputTab) {
            // The limits are low because only nearly white pixels count, and their number depends
            // on the font.
            EXPECT_GT(CountPixels(canvas, RectF(30, 36, 100, 24), IsWhite), 10);
        }
        if (c.outputTab) {
            EXPECT_GT(CountPixels(canvas, RectF(150, 36, 110, 24), IsWhite), 5);
        }
    }
}

TEST(ModuleDraw, ABodyUnderTwoUnitsWideShowsNoTabs) {
    DrawnModule m;
    m.Ports("In", "Out");
    Canvas canvas(100, 100);
    // The labels are drawn on their own, without body or connectors, so any ink must come from a
    // tab. The width here is 30.4 pixels, below the 32 that two units take.
    m.module->DrawPinLabels(&canvas.graphics, 16, 16, 1.9f * kZoom, 48, kZoom);
    EXPECT_EQ(CountPixels(canvas, RectF(0, 0, 100, 100), Inked), 0);
    // The same module at six units does draw, which proves that the empty result above was due to
    // the width and not to missing labels.
    m.module->DrawPinLabels(&canvas.graphics, 16, 16, 6 * kZoom, 48, kZoom);
    EXPECT_GT(CountPixels(canvas, RectF(0, 0, 100, 100), Inked), 0);
}

TEST(ModuleDraw, AFramelessFrontPanelWithAnUnlinkedViewIsOutlinedFromThreeUnitsWide) {
    for (float width : {6.0f, 3.0f, 2.0f}) {
        SCOPED_TRACE(width);
        DrawnModule m;
        CInstModuleGui* gui = m.Gui(CInstModuleGui::kFrontPanelTypeId);
        m.MakeFrameless(*gui);
        // Only a panel without a frame gets the dashed outline, so the linked input must have
        // taken effect before drawing.
        ASSERT_FALSE(gui->HasFrame());
        gui->m_width = width;
        Canvas canvas(160, 100);
        m.Draw(canvas);
        // The top edge, dashed 4 on and 1 off in pen widths (2 pixels).
        int on = 0, off = 0;
        // The scan starts and stops short of the corners. The pattern is 8 pixels on and 2 off,
        // about 4 to 1; asking for more than 3 to 1 leaves room for where the dashes begin and for
        // smoothed edges.
        for (int x = 34; x < 16 + int(width) * 16 - 8; ++x) (Inked(canvas.At(x, 16)) ? on : off) += 1;
        if (width > 2) {
            EXPECT_GT(on, 3 * off);
            EXPECT_GT(off, 0);
            EXPECT_EQ(canvas.At(40, 40), 0u);  // not filled
        } else {
            // At two units the module leaves no trace at all, neither outline nor fill.
            EXPECT_EQ(CountPixels(canvas, RectF(0, 0, 160, 100), Inked), 0);
        }
    }
}

TEST(ModuleDraw, AFramedPanelIsFramedInGreyExceptInRunModeOne) {
    for (int mode : {0, 1}) {
        DrawnModule m;
        // Declared after the fixture, this mode overrides the fixture's and is undone first, so
        // the modes unwind in the right order.
        ScopedRunMode run(mode);
        m.Gui(CInstModuleGui::kFrontPanelTypeId);
        Canvas canvas(160, 100);
        m.Draw(canvas);
        // The view lies at (48, 32, 32, 16); the frame around it.
        EXPECT_EQ(IsBodyGrey(canvas.At(22, 40)), mode == 0) << mode;
        // This point lies inside the view, which stays clear in both modes; only the frame around
        // it depends on the mode.
        EXPECT_EQ(canvas.At(60, 38), 0u) << mode;
    }
}

TEST(ModuleDraw, TheSyncMarkerShowsWhileAnotherModuleOfTheTreeSharesTheIdAndTheModuleIsNotDragged) {
    struct Case {
        const char* name;
        std::int16_t otherId;
        bool dragging, marker;
    };
    const Case cases[] = {
        {"shared", 7, false, true},
        {"alone", 8, false, false},
        {"dragged", 7, true, false},
    };
    // Counts pixels clearly lighter than the body's 0x80 grey, so the body itself does not pass
    // for a marker.
    const auto lighter = [](ARGB c) { return (c >> 24) != 0 && Red(c) > 0x98; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DrawnModule m;
        // The other module sits at x 30, beyond the canvas, and is not drawn; it matters only
        // through its id.
        auto* other = static_cast<CInstCustom*>(
            m.root->GetContents().AddComponent(std::make_unique<CInstCustom>(1, &m.synth, m.root, 30, 1)));
        other->SetSyncId(c.otherId);
        m.module->SetSyncId(7);
        // The dragged case shares the id as well, so dragging alone must be what hides the marker.
        m.module->SetDragging(c.dragging);
        Canvas canvas(160, 100);
        m.Draw(canvas);
        // The marker's box: side 16 at (24, 40), near the body's lower left corner.
        EXPECT_EQ(CountPixels(canvas, RectF(24, 38, 18, 20), lighter) > 10, c.marker);
    }
}

// --- Error tab

TEST(ModuleDraw, AnErrorInsideShowsTheRedTabAndItsTextShrinksToTheMarkOnNarrowModules) {
    struct Case {
        float width;
        bool narrow;
    };
    for (const Case& c : {Case{20, false}, Case{14, true}}) {
        SCOPED_TRACE(c.width);
        DrawnModule m;
        m.module->Resize(c.width + 2, 3);
        m.module->MarkErrorInside();
        Canvas canvas(400, 100);
        m.Draw(canvas);
        // Tab from y 32 to 64; its upper band is clear of the text.
        EXPECT_EQ(canvas.At(30, 36), 0xffa01414u) << std::hex << canvas.At(30, 36);
        // A tab wide enough for the full text reaches x 96; the one shortened to the mark ends
        // before it.
        EXPECT_EQ(canvas.At(96, 36) == 0xffa01414u, !c.narrow);
        const int white = CountPixels(canvas, RectF(28, 38, 200, 26), IsWhite);
        if (c.narrow) {
            EXPECT_LT(white, 40);
        } else {
            EXPECT_GT(white, 150);
        }
        EXPECT_GT(white, 0);

        // In run mode 2 the error is still marked, yet the tab must be gone. A second canvas is
        // used because the first one already carries the red.
        ScopedRunMode exported(2);
        Canvas plain(400, 100);
        m.Draw(plain);
        EXPECT_NE(plain.At(30, 36), 0xffa01414u);
    }
}

// --- Wireless indicator and properties button

// Home module inside a parent; an outward output in home serves an input in a sibling module.
struct WirelessHome {
    // The parent module gives home a place for siblings, which is where the serving case puts its
    // input.
    WirelessHome() {
        parent = s.Module(*s.root);
        home = s.Module(*parent);
    }
    void Draw(Canvas& canvas) { home->Draw(&canvas.graphics, kX, kY, kZoom); }
    // Set before the schematic is built and restored after it is destroyed, as in DrawnModule.
    ScopedRunMode editor{0};
    WirelessSchematic s;
    CInstCustom* parent = nullptr;
    CInstCustom* home = nullptr;
};

TEST(ModuleDraw, TheWirelessIndicatorShowsOnlyForAnOutwardOutputAndTurnsGreenWhenItServes) {
    struct Case {
        const char* name;
        int outputType;
        bool serves;
        ARGB dot;  // 0: body grey
    };
    const Case cases[] = {
        {"outward, unserved", CInstWirelessOut::kOutwardTypeId, false, 0xffd2d2d2},
        {"outward, serving", CInstWirelessOut::kOutwardTypeId, true, 0xff96ff96},
        {"inward output", CInstWirelessOut::kTypeId, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WirelessHome w;
        CInstWirelessOut* output = w.s.Out(*w.home, kFloat, "k", c.outputType);
        // The input matches by key and type, and it lives in a sibling of home, outside the module
        // that holds the output.
        if (c.serves) w.s.In(*w.s.Module(*w.parent), kFloat, "k");
        // Matches again now that the input exists, so the output's list of served inputs is up to
        // date before the drawing reads it.
        output->RematchWireless();
        ASSERT_EQ(output->GetServedInputs().empty(), !c.serves);
        Canvas canvas(160, 100);
        w.Draw(canvas);
        // The dot, centred at (91.6, 48), in the lower right corner of the 6 x 3 body.
        const ARGB dot = canvas.At(91, 47);
        // A zero marks the case in which no indicator is expected and the body shows through.
        if (c.dot) {
            EXPECT_EQ(dot, c.dot) << std::hex << dot;
        } else {
            EXPECT_TRUE(IsBodyGrey(dot)) << std::hex << dot;
        }
    }
}

// A module whose pin the test sets.
class PinnableModule : public CInstCustom {
public:
    // Placed at (2, 1), the position at which the tests draw.
    PinnableModule(CSynth* synth, CInstCustom* parent) : CInstCustom(1, synth, parent, 2, 1) {}
    void Pin() { m_propertiesPinned = 1; }
};

TEST(ModuleDraw, ThePropertiesButtonShowsPCrossOrPinAndItsRing) {
    struct Case {
        const char* name;
        bool shown, pinned, autoClose;
        bool p, cross, pin, ring;
    };
    const Case cases[] = {
        {"closed", false, false, true, true, false, false, false},
        {"open, closes itself", true, false, true, false, true, false, false},
        {"open, auto close off", true, false, false, false, false, true, true},
        {"open, pinned", true, true, true, false, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The preference is shared by the whole program; the scope puts the old value back after
        // each case.
        ScopedPreference<bool> autoClose(&CPreferences::m_autoCloseProperties, c.autoClose);
        DrawnModule m;
        auto* module = static_cast<PinnableModule*>(
            m.root->GetContents().AddComponent(std::make_unique<PinnableModule>(&m.synth, m.root)));
        // The button belongs to modules that hold a properties panel, so one is added before
        // anything is drawn.
        module->GetContents().AddComponent(CreateComponent(CInstModuleGui::kPropertiesPanelTypeId, &m.synth, module, 2, 2));
        if (c.shown) module->ToggleProperties();
        // Pinning and switching auto close off lead to the same picture, a pin with its ring; the
        // cross appears only when the open properties would close by themselves.
        if (c.pinned) module->Pin();
        ASSERT_EQ(module->IsShowingProperties(), c.shown);
        Canvas canvas(420, 180);
        module->Draw(&canvas.graphics, kX, kY, kZoom);
        // Probes relative to (u, v), the module's lower right corner in pixels.
        const int u = int((kX + float(module->GetWidth())) * kZoom), v = int((kY + float(module->GetHeight())) * kZoom);
        // The disc is there in every case; only the sign on it and the ring change.
        EXPECT_EQ(canvas.At(u - 40, v - 16), 0xff878787u);
        EXPECT_EQ(canvas.At(u - 34, v - 22) == 0xffe6e6e6u, c.p);      // the P's bowl
        EXPECT_EQ(canvas.At(u - 37, v - 13) == 0xffe6e6e6u, c.cross);  // the cross's lower left arm
        EXPECT_EQ(canvas.At(u - 33, v - 21) == 0xffd2d2d2u, c.pin);    // the pin's head
        EXPECT_EQ(canvas.At(u - 43, v - 16) == 0xff606060u, c.ring);
    }
}

// --- What run mode 1 and a partial render leave out

TEST(ModuleDraw, RunModeOneAndPartialRendersLeaveOutConnectorsIndicatorAndButton) {
    struct Case {
        const char* name;
        int mode;
        bool partial;
        bool decorated;
    };
    const Case cases[] = {
        {"editor", 0, false, true},
        {"run mode 1", 1, false, false},
        {"partial render", 0, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WirelessHome w;
        // Overrides the fixture's mode 0 for this case and ends before the schematic is destroyed.
        ScopedRunMode run(c.mode);
        // Nothing matches this output, so its indicator keeps the unserved grey that is probed
        // below.
        w.s.Out(*w.home, kFloat, "k", CInstWirelessOut::kOutwardTypeId);
        w.home->GetContents().AddComponent(CreateComponent(138, &w.s.synth, w.home, 2, 2));
        auto* gui = static_cast<CInstModuleGui*>(w.home->GetContents().AddComponent(
            CreateComponent(CInstModuleGui::kFrontPanelTypeId, &w.s.synth, w.home, 2, 2)));
        w.home->GetContents().AddComponent(
            CreateComponent(CInstModuleGui::kPropertiesPanelTypeId, &w.s.synth, w.home, 2, 2));
        // The partial render is a state of this engine's session, so it ends with the fixture and
        // needs no reset.
        w.s.synth.Session().SetPartialRender(c.partial);
        Canvas canvas(160, 100);
        w.Draw(canvas);
        // The input connector left of the body, the indicator's dot at the top (properties GUI
        // present), the properties disc in the lower right corner.
        EXPECT_EQ(CountPixels(canvas, RectF(0, 0, 15, 100), Inked) > 0, c.decorated);
        EXPECT_EQ(canvas.At(91, 31) == 0xffd2d2d2u, c.decorated) << std::hex << canvas.At(91, 31);
        const int u = int((kX + float(w.home->GetWidth())) * kZoom), v = int((kY + float(w.home->GetHeight())) * kZoom);
        EXPECT_EQ(canvas.At(u - 40, v - 16) == 0xff878787u, c.decorated);
        // A partial render draws the panel live, without its bitmap.
        EXPECT_EQ(gui->GetCachedBitmap() != nullptr, !c.partial);
    }
}

// --- Creating at a window point

TEST(ModuleAddComponentAt, PixelsRoundToTheNearestGridPointAndBadPointsMakeNothing) {
    DrawnModule m;
    // The count is compared after the refused calls, to show that none of them left a half-made
    // component in the module.
    const std::size_t before = m.module->GetContents().GetComponents().size();
    EXPECT_EQ(m.module->AddComponentAt(-1, 5, CInstWirelessOut::kTypeId, 8), nullptr);
    EXPECT_EQ(m.module->AddComponentAt(5, -1, CInstWirelessOut::kTypeId, 8), nullptr);
    // A zoom of zero gives no grid position, since pixels are divided by the zoom.
    EXPECT_EQ(m.module->AddComponentAt(12, 12, CInstWirelessOut::kTypeId, 0), nullptr);
    // Dividing INT_MAX by 0.001 gives about 2.1e12, far beyond what a WORD grid coordinate can
    // hold.
    EXPECT_EQ(m.module->AddComponentAt(INT_MAX, 0, CInstWirelessOut::kTypeId, 0.001f), nullptr);
    // The point is good here, but the type id names no component.
    EXPECT_EQ(m.module->AddComponentAt(12, 12, -7, 8), nullptr);
    EXPECT_EQ(m.module->GetContents().GetComponents().size(), before);

    // 12 / 8 = 1.5, and adding 0.5 gives exactly 2 on both axes.
    CInst* made = m.module->AddComponentAt(12, 12, CInstWirelessOut::kTypeId, 8);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetX(), 2);
    EXPECT_EQ(made->GetY(), 2);
    EXPECT_EQ(made->GetParent(), m.module);
    EXPECT_EQ(m.module->GetContents().GetComponents().back().get(), made);
    // Half a unit is added and the rest cut off, so 1.875 becomes 1 and exactly 3 stays 3; halves
    // round up.
    CInst* rounded = m.module->AddComponentAt(11, 20, CInstWirelessOut::kTypeId, 8);
    ASSERT_NE(rounded, nullptr);
    EXPECT_EQ(rounded->GetX(), 1);  // 1.375 + 0.5
    EXPECT_EQ(rounded->GetY(), 3);  // 2.5 + 0.5
}

// --- The inner schematic

// Fills its 2 x 2 square and notes whether the engine's state mutex was held meanwhile.
class LockSquare : public ScriptedComponent {
public:
    LockSquare(CSynth* synth, CInstCustom* parent) : ScriptedComponent(synth, parent) {
        // The position is set directly, so that at zoom 10 the square covers 20 pixels from (40,
        // 20).
        m_x = 4;
        m_y = 2;
    }
    void DrawAt(Gdiplus::Graphics* graphics, float zoom, const RectF*) override {
        // Noted during the drawing, because the lock is released again by the time the test can
        // look.
        lockHeld = GetSynth()->StateMutex().IsHeldByCurrentThread();
        Gdiplus::SolidBrush brush{Gdiplus::Color(0xff3060a0)};
        // Only the zoom is applied here. The view offset must already be in the graphics'
        // transform when this is called.
        graphics->FillRectangle(&brush, GetX() * zoom, GetY() * zoom, 2 * zoom, 2 * zoom);
    }
    bool lockHeld = false;
};

TEST(ModuleContentsDrawing, TheInnerSchematicIsDrawnUnderTheLockAtTheModulesZoomAndViewOffset) {
    DrawnModule m;
    auto* square = static_cast<LockSquare*>(
        m.module->GetContents().AddComponent(std::make_unique<LockSquare>(&m.synth, m.module)));
    m.module->SetZoom(10);
    m.module->SetViewOffset(Gdiplus::PointF(15, 5));
    Canvas canvas(100, 60);
    m.module->RenderContents(&canvas.graphics);
    EXPECT_TRUE(square->lockHeld);
    // The lock covers the drawing only and must not outlast the call.
    EXPECT_FALSE(m.synth.StateMutex().IsHeldByCurrentThread());
    // (40, 20, 20, 20) moved by (-15, -5).
    EXPECT_EQ(canvas.At(26, 16), 0xff3060a0u);
    // The moved square spans x 25 to 45 and y 15 to 35. This probe and the one before it lie just
    // inside opposite corners, and the next lies just past the right edge.
    EXPECT_EQ(canvas.At(44, 34), 0xff3060a0u);
    EXPECT_EQ(canvas.At(46, 16), 0u);
    // The transform is back where it was.
    Gdiplus::SolidBrush mark{Gdiplus::Color(0xffff0000)};
    // With the offset still in force this mark would land at (-15, -5), off the canvas, and pixel
    // (0, 0) would stay clear.
    canvas.graphics.FillRectangle(&mark, 0, 0, 2, 2);
    EXPECT_EQ(canvas.At(0, 0), 0xffff0000u);
}

}  // namespace
