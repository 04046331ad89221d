/*
 * Draws a module's contents onto an in-memory canvas and checks which components and wires appear.
 * The first fixture places three counting squares in a linked row: component drawing is read from
 * their counters, wires from single pixels in the gaps. The run mode, the include and exclude
 * lists and the flags of Draw are varied against that picture. The last fixture builds components
 * from symbols laid out in the test and compares the whole bitmap with a stored image.
 */
#include "core/CModuleContents.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "catalogue/CPrimitiveSymbol.h"
#include "catalogue/ComponentCreation.h"
#include "catalogue/StdSymbolLayout.h"
#include "catalogue/SymbolTable.h"
#include "catalogue/SymbolTemplates.h"
#include "core/CLink.h"
#include "core/CSynth.h"
#include "core/SymbolConnectors.h"
#include "modules/CInstModuleGui.h"
#include "support/FakeTextMeasurer.h"
#include "support/GoldenImage.h"
#include "support/ScopedRunMode.h"
#include "support/ScriptedComponent.h"
#include "tests/platform/gdiplus/Canvas.h"

using Gdiplus::ARGB;
using Gdiplus::RectF;
using gdiplus_test::Canvas;

namespace {

// Pixels per grid unit: a square at grid x 12 with a width of 4 covers pixels 120 to 160.
constexpr float kZoom = 10;
// Compared exactly, so a pixel of this value inside a square means that no wire was drawn over it.
constexpr ARGB kBody = 0xff3060a0;

// A 4 x 4 square at a grid position, its input at the middle of the left side and its output at
// the middle of the right side; it fills its square when drawn and counts how often it was.
class Square : public ScriptedComponent {
public:
    // The connector positions are relative to the square's corner. At grid y 2 both lie on pixel
    // row (2 + 2) * 10 = 40, which keeps the wires on one row that is easy to sample.
    Square(CSynth* synth, CInstCustom* parent, WORD x, WORD y, bool module)
        : ScriptedComponent(synth, parent), m_module(module) {
        m_x = x;
        m_y = y;
        m_inputs.push_back(std::make_unique<CConnectorIn>(this, 0, 0, 2));
        m_outputs.push_back(std::make_unique<CConnectorOut>(this, 0, 4, 2));
        m_inputs[0]->SetType(2);
        m_outputs[0]->SetType(2);
    }
    // Lets a plain component pass for a module, since Draw treats the two differently.
    bool IsModule() override { return m_module; }
    void DrawAt(Gdiplus::Graphics* graphics, float zoom, const RectF*) override {
        ++draws;
        Gdiplus::SolidBrush brush{Gdiplus::Color(kBody)};
        graphics->FillRectangle(&brush, GetX() * zoom, GetY() * zoom, 4 * zoom, 4 * zoom);
    }
    int draws = 0;

private:
    bool m_module;
};

// Three squares in a row, A at grid x 2, B at 12 and C at 22, linked A -> B -> C along row 40.
class ContentsDraw : public ::testing::Test {
protected:
    ContentsDraw() {
        a = Add(2, 2, false);
        b = Add(12, 2, true);
        c = Add(22, 2, false);
        ab = ConnectComponents(module, a->Out(0), b->In(0));
        bc = ConnectComponents(module, b->Out(0), c->In(0));
    }
    Square* Add(WORD x, WORD y, bool isModule) {
        // The contents take ownership, and the returned pointer serves to read the counter and the
        // connectors.
        return static_cast<Square*>(contents.AddComponent(std::make_unique<Square>(&synth, &module, x, y, isModule)));
    }
    // Wire pixels in the gaps between the squares.
    bool WireAB(Canvas& canvas) { return canvas.Alpha(90, 40) != 0; }
    // B ends at pixel (12 + 4) * 10 = 160 and C begins at 220, so 190 lies midway; in the same way
    // 90 lies between 60 and 120. No square reaches these pixels, so any alpha there comes from a
    // wire.
    bool WireBC(Canvas& canvas) { return canvas.Alpha(190, 40) != 0; }

    // Declared first, so that the editor's run mode is in force while the synth and the module are
    // built.
    qm::test::ScopedRunMode editor{0};
    CSynth synth;
    TestModule module{&synth};
    CModuleContents& contents = module.GetContents();
    Square* a = nullptr;
    Square* b = nullptr;
    Square* c = nullptr;
    CLink* ab = nullptr;
    CLink* bc = nullptr;
};

TEST_F(ContentsDraw, PluginRunModesDrawOnlyModulesAndNoWires) {
    for (int mode : {1, 2, 3}) {
        SCOPED_TRACE(mode);
        // Replaces the fixture's mode until the end of this pass, so the drawing after the loop is
        // in editor mode again.
        qm::test::ScopedRunMode plugin(mode);
        for (bool useInclude : {false, true}) {
            a->draws = b->draws = c->draws = 0;
            Canvas canvas(280, 80);
            // Being on the include list does not help A, which is no module.
            const std::vector<CInst*> include = useInclude ? std::vector<CInst*>{a, b} : std::vector<CInst*>{};
            // After the two lists come touching links only, a pointer left null in these tests,
            // panel mode, links on top and no links.
            contents.Draw(&canvas.graphics, kZoom, include, {}, false, nullptr, false, true, false);
            EXPECT_EQ(a->draws, 0);
            EXPECT_EQ(b->draws, 1);
            EXPECT_EQ(c->draws, 0);
            EXPECT_FALSE(WireAB(canvas));
            EXPECT_FALSE(WireBC(canvas));
        }
    }
    // The editor draws all of them and the wires.
    Canvas canvas(280, 80);
    contents.Draw(&canvas.graphics, kZoom, {}, {}, false, nullptr, false, true, false);
    // B is left out because its counter still holds the last pass of the loop, while A and C stood
    // at 0.
    EXPECT_EQ(a->draws + c->draws, 2);
    EXPECT_TRUE(WireAB(canvas));
    EXPECT_TRUE(WireBC(canvas));
}

TEST_F(ContentsDraw, IncludeExcludeAndTouchingLinksChooseWhatIsDrawn) {
    struct Case {
        const char* name;
        std::vector<CInst*> include, exclude;
        // touchingOnly keeps a wire with one included end but drops a wire with one excluded end.
        // With A included, AB is drawn though B is not; with A excluded, AB goes though B is
        // drawn. Without the flag wires appear even where their components are left out.
        bool touchingOnly, noLinks;
        std::string drawn;  // the squares drawn, by name
        bool wireAB, wireBC;
    };
    const Case cases[] = {
        {"everything", {}, {}, false, false, "abc", true, true},
        {"no links", {}, {}, false, true, "abc", false, false},
        {"include, all links", {a}, {}, false, false, "a", true, true},
        {"include, touching", {a}, {}, true, false, "a", true, false},
        {"include wins over exclude", {c}, {c}, true, false, "c", false, true},
        {"exclude, touching", {}, {a}, true, false, "bc", false, true},
        {"exclude, all links", {}, {a}, false, false, "bc", true, true},
        {"touching without lists", {}, {}, true, false, "abc", true, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        a->draws = b->draws = c->draws = 0;
        Canvas canvas(280, 80);
        contents.Draw(&canvas.graphics, kZoom, k.include, k.exclude, k.touchingOnly, nullptr, false, true,
                      k.noLinks);
        std::string drawn;
        // The fixed order a, b, c makes the string comparable with the table.
        for (auto [square, name] : {std::pair{a, 'a'}, std::pair{b, 'b'}, std::pair{c, 'c'}}) {
            EXPECT_LE(square->draws, 1);
            if (square->draws) drawn += name;
        }
        EXPECT_EQ(drawn, k.drawn);
        EXPECT_EQ(WireAB(canvas), k.wireAB);
        EXPECT_EQ(WireBC(canvas), k.wireBC);
    }
}

TEST_F(ContentsDraw, LinksOnTopDecidesWhetherWiresCrossOverComponents) {
    // A wire from A straight across B's square to C.
    CLink* ac = ConnectComponents(module, a->Out(0), c->In(0));
    ASSERT_NE(ac, nullptr);
    for (bool onTop : {false, true}) {
        Canvas canvas(280, 80);
        contents.Draw(&canvas.graphics, kZoom, {}, {}, false, nullptr, false, onTop, false);
        // Pixel 140 is the middle of B's square, where the wire from A to C passes. It keeps the
        // body colour when the wires are drawn before the components.
        EXPECT_EQ(canvas.At(140, 40) == kBody, !onTop) << std::hex << canvas.At(140, 40);
    }
}

// A real module that counts how the contents draw it.
class CountedModule : public CInstCustom {
public:
    CountedModule(CSynth* synth, CInstCustom* parent) : CInstCustom(1, synth, parent, 30, 2) {}
    void DrawAt(Gdiplus::Graphics*, float, const RectF*) override { ++draws; }
    void DrawConnectorsAt(Gdiplus::Graphics*, float) override { ++connectorDraws; }
    int draws = 0;
    int connectorDraws = 0;
};

TEST_F(ContentsDraw, PanelModeDrawsModulesThatKeepTheirFrameWithTheirConnectorsOnly) {
    auto addModule = [&] {
        return static_cast<CountedModule*>(contents.AddComponent(std::make_unique<CountedModule>(&synth, &module)));
    };
    CountedModule* plain = addModule();
    CountedModule* framed = addModule();
    // Nothing is linked to this panel's input 2, so the module keeps its frame.
    framed->GetContents().AddComponent(CreateComponent(CInstModuleGui::kFrontPanelTypeId, &synth, framed, 2, 2));
    CountedModule* frameless = addModule();
    auto* gui = static_cast<CInstModuleGui*>(frameless->GetContents().AddComponent(
        CreateComponent(CInstModuleGui::kFrontPanelTypeId, &synth, frameless, 2, 2)));
    auto* on = static_cast<ScriptedComponent*>(
        frameless->GetContents().AddComponent(std::make_unique<ScriptedComponent>(&synth, frameless)));
    on->AddOutput(15);
    // A true value at the panel's input 2 takes the frame away; it arrives over a link inside the
    // module.
    on->boolValue = true;
    ConnectComponents(*frameless, on->Out(0), *static_cast<CConnectorIn*>(gui->GetInputForLink(2)));
    // Checks the setup first: framed must really show a panel, or it would only repeat the plain
    // case.
    ASSERT_NE(framed->GetDisplayedPanel(), nullptr);
    ASSERT_FALSE(frameless->PanelHasFrame());

    for (bool panelMode : {true, false}) {
        SCOPED_TRACE(panelMode);
        for (CountedModule* m : {plain, framed, frameless}) m->draws = m->connectorDraws = 0;
        a->draws = 0;
        Canvas canvas(400, 80);
        contents.Draw(&canvas.graphics, kZoom, {}, {}, false, nullptr, panelMode, true, false);
        EXPECT_EQ(plain->connectorDraws, panelMode ? 1 : 0);
        EXPECT_EQ(framed->connectorDraws, panelMode ? 1 : 0);
        EXPECT_EQ(plain->draws + framed->draws, panelMode ? 0 : 2);
        // Panel mode makes no difference to the module without a frame: it is drawn whole both
        // times.
        EXPECT_EQ(frameless->draws, 1);
        EXPECT_EQ(frameless->connectorDraws, 0);
        // Components that are not modules are drawn whole either way.
        EXPECT_EQ(a->draws, 1);
    }
}

// --- The golden picture

// A component drawn with a symbol of the test's own making, its connectors taken from the symbol.
// Built as type 0, so that nothing comes from the process's own symbol table.
class SymbolComponent : public CInst {
public:
    SymbolComponent(CSynth* synth, CInstCustom* parent, CPrimitiveSymbol* symbol, WORD x, WORD y)
        : CInst(0, synth, parent, x, y) {
        // Only the pointer is kept, so the symbol must outlive the component.
        m_symbol = symbol;
        CreateInputsFromSymbol(*symbol, this, m_inputs);
        CreateOutputsFromSymbol(*symbol, this, m_outputs);
    }
};

class ContentsGolden : public ::testing::Test {
protected:
    // A standard symbol titled with its width, with Float inputs and outputs in the rows given.
    CPrimitiveSymbol* Symbol(int typeId, const char* title, std::vector<float> inputs, std::vector<float> outputs) {
        CPrimitiveSymbol& s = *CreateSymbol(table, typeId);
        InitStdPrimitiveSymbol(s, title, true);
        for (float y : inputs) s.AddInput(y, 2, "", "");
        for (float y : outputs) s.AddOutput(y, 2, "", "");
        // Serves only as a surface to lay out against and is discarded; the picture is drawn on
        // another canvas.
        Gdiplus::Bitmap bitmap(10, 10, Gdiplus::PixelFormat32bppPARGB);
        Gdiplus::Graphics surface(&bitmap);
        // Runs after the connectors are added and before a component takes its own connectors from
        // the symbol.
        LayoutStdPrimitiveSymbol(&surface, s);
        return &s;
    }
    CInst* Add(CPrimitiveSymbol* symbol, WORD x, WORD y) {
        return contents.AddComponent(std::make_unique<SymbolComponent>(&synth, &module, symbol, x, y));
    }

    qm::test::ScopedRunMode editor{0};
    qm::test::FakeTextMeasurer measurer;
    // Declared ahead of the module, hence destroyed after the components that point to symbols
    // made in it.
    SymbolTable table;
    CSynth synth;
    TestModule module{&synth};
    CModuleContents& contents = module.GetContents();
};

TEST_F(ContentsGolden, SchematicAtZoomEightMatchesThePicture) {
    // A source, a one-in one-out stage and a two-input sink; the second wire has run into its
    // push limit, so it is red and dashed.
    CInst* source = Add(Symbol(7, "3", {}, {3}), 2, 3);
    CInst* stage = Add(Symbol(9, "3", {3}, {3}), 12, 6);
    CInst* sink = Add(Symbol(10, "4", {3, 5}, {}), 23, 2);
    // The components answer with a more general link type, while ConnectComponents needs the
    // concrete connectors.
    auto out = [](CInst* c) { return dynamic_cast<CConnectorOut*>(c->GetOutputForLink(0)); };
    auto in = [](CInst* c, int i) { return dynamic_cast<CConnectorIn*>(c->GetInputForLink(std::int16_t(i))); };
    ConnectComponents(module, *out(source), *in(stage, 0));
    CLink* flagged = ConnectComponents(module, *out(stage), *in(sink, 1));
    // The limit counts as hit, and false as the second argument picks the push flag, so no loop
    // has to run.
    flagged->SetLimitFlag(true, false);

    // At zoom 8 this is 32 by 14 grid units.
    Canvas canvas(256, 112);
    canvas.graphics.Clear(Gdiplus::Color(0xffffffff));
    contents.Draw(&canvas.graphics, 8, {}, {}, false, nullptr, false, true, false);
    // GDI+ may hold drawing operations back, so they are flushed before the bitmap is read.
    canvas.graphics.Flush();
    EXPECT_TRUE(qm::test::MatchesGolden(canvas.bitmap, "tests/core/golden/schematic-zoom8.png"));
}

}  // namespace
