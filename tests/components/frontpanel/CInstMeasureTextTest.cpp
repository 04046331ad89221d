/*
 * Checks when a text measuring component works out its box afresh and when it answers with the one
 * it has. The fixture wires scripted sources to its inputs and a recording sink to its output, and
 * the tests pull the area with chosen trigger ids, with a schematic window on the engine and
 * without one. A new id with a window leads to a measurement, while a repeated id or a missing
 * window leaves the last result standing.
 */
#include "components/frontpanel/CInstMeasureText.h"

#include <gtest/gtest.h>

#include "core/SynthWindowLink.h"
#include "support/SynthDoubles.h"
#include "support/ViewRig.h"

namespace {

using qm::test::ViewRig;
using qm::test::ViewValueSource;

constexpr std::int16_t kMeasureText = 1015;

struct Measuring {
    Measuring() {
        component = rig.Make(kMeasureText);
        text = rig.Source(*component, 0);
        layout = rig.Source(*component, 1);
        font = rig.Source(*component, 2);
        format = rig.Source(*component, 3);
        text->stringValue = "Measure me";
        layout->area = Gdiplus::RectF(0, 0, 100, 10);
        sink = rig.Add<ScriptedComponent>();
        sink->AddInput(8);
        ConnectComponents(*rig.synth.GetRootModule(), ViewRig::OutputOf(*component, 0), sink->In(0));
    }
    const Gdiplus::RectF* Box(TriggerId id) { return ViewRig::OutputOf(*component, 0).R2L_GetArea(id); }

    ViewRig rig;
    CInst* component;
    ViewValueSource *text, *layout, *font, *format;
    ScriptedComponent* sink;
};

TEST(CInstMeasureText, MeasuresOncePerIdWhileTheEngineHasAWindow) {
    Measuring m;
    FakeSchematicWindow window;
    m.rig.synth.Window().SetSchematicWindow(&window);
    const Gdiplus::RectF* box = m.Box(5);
    ASSERT_NE(box, nullptr);
    EXPECT_GT(box->Width, 1);
    EXPECT_GT(box->Height, 0.5f);
    EXPECT_LT(box->Height, 3);
    const int pulls = m.text->pulls;
    EXPECT_EQ(m.Box(5), box);
    EXPECT_EQ(m.text->pulls, pulls);
    // The default font is one unit high; a font twice as high measures taller.
    m.font->font = {u"Arial Black", 2};
    EXPECT_GT(m.Box(6)->Height, 1.5f);
    m.text->stringValue = "";
    EXPECT_TRUE(m.Box(7)->Equals(Gdiplus::RectF(0, 0, 0, 0)));
    // The window is declared after the rig and so is destroyed before it, which means the engine
    // has to let go of it first.
    m.rig.synth.Window().SetSchematicWindow(nullptr);
}

TEST(CInstMeasureText, WithoutAWindowTheLastResultStays) {
    Measuring m;
    EXPECT_TRUE(m.Box(1)->Equals(Gdiplus::RectF(0, 0, 0, 0)));
    EXPECT_EQ(m.text->pulls, 0);
    FakeSchematicWindow window;
    m.rig.synth.Window().SetSchematicWindow(&window);
    // A copy, because the returned pointer may show newer numbers after a later pull.
    const Gdiplus::RectF measured = *m.Box(2);
    m.rig.synth.Window().SetSchematicWindow(nullptr);
    m.text->stringValue = "Something else entirely";
    EXPECT_TRUE(m.Box(3)->Equals(measured));
}

TEST(CInstMeasureText, ATriggerOnAnyInputGoesOnOncePerId) {
    Measuring m;
    // The same id 9 arrives on all four inputs, and just one of the arrivals goes on to the sink.
    for (WORD input = 0; input < 4; ++input) m.component->L2R_TriggerId(9, input);
    ASSERT_EQ(m.sink->triggers.size(), 1u);
    EXPECT_EQ(m.sink->triggers[0].id, 9u);
}

}  // namespace
