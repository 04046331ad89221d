/*
 * Follows the properties panel of a component through its life: built when first opened, kept and
 * reused after closing, destroyed and rebuilt, loaded from a record, and refused when its module
 * cannot be made. The tests toggle the panel and look at the link that holds it, at the values
 * sent into recorded panel inputs, and at whether the properties view serves the panel. A trigger
 * button stands in for property components in general, and the last tests cover its own hit area,
 * sending and badge.
 */
#include "components/frontpanel/CInstProperty.h"

#include <gtest/gtest.h>

#include <vector>

#include "components/frontpanel/CInstButtonTrigger.h"
#include "core/MouseMessage.h"
#include "core/PrimitiveSymbolData.h"
#include "platform/gdiplus/Gdiplus.h"
#include "platform/mfc/CArchive.h"
#include "platform/mfc/CException.h"
#include "support/ArchiveBytes.h"
#include "support/CapturingMessageSink.h"
#include "modules/CInstAllOut.h"
#include "support/PanelModules.h"
#include "support/PropertyRig.h"

using qm::test::ArchiveBytes;
using qm::test::PropertyRig;

namespace {

// A property component whose panel is a resource that is missing or holds no module.
class UnbuildableProperty : public CInstProperty {
public:
    UnbuildableProperty(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
        : CInstProperty(typeId, synth, parent, x, y) {}
    // Opening calls this when there is no panel yet; the resource is a field so that a test can
    // choose the failing one first.
    void CreatePanelModule() override { LoadPanelResource(resource); }
    UINT resource = 3997;
};

TEST(PropertyPanel, FirstOpenLoadsThePanelOnceAndReopeningReusesIt) {
    PropertyRig rig;
    auto* button = rig.Add<CInstButtonTrigger>(17);
    EXPECT_EQ(button->GetPropertiesLink(), nullptr);
    button->TogglePanel();
    ASSERT_TRUE(button->HasPropertiesPanel());
    CModulePropertiesLink* link = button->GetPropertiesLink();
    ASSERT_NE(link, nullptr);
    CInstCustom* panel = link->GetPanel();
    ASSERT_NE(panel, nullptr);
    // The ports became panel ports.
    ASSERT_EQ(panel->GetInputPorts().size(), 2u);
    EXPECT_TRUE(panel->GetInputPorts()[1]->IsPropertyPort());
    EXPECT_TRUE(panel->GetOutputPorts()[0]->IsPropertyPort());
    // Recording can start no earlier than this, because the panel's inputs exist once it has been
    // built; the count below therefore holds the reopening alone.
    ScriptedComponent* valueIn = PropertyRig::RecordPanelInput(*button, 1);

    button->TogglePanel();
    EXPECT_FALSE(button->HasPropertiesPanel());
    EXPECT_EQ(link->GetPanel(), panel);
    button->TogglePanel();
    EXPECT_EQ(button->GetPropertiesLink(), link);
    EXPECT_EQ(link->GetPanel(), panel);
    // Reopening sends the value again.
    ASSERT_EQ(valueIn->triggers.size(), 1u);
}

TEST(PropertyPanel, OpeningSendsTheValueBeforeThePanelCountsAsOpen) {
    PropertyRig rig;
    auto* button = rig.Add<CInstButtonTrigger>(17);
    button->TogglePanel();
    ScriptedComponent* valueIn = PropertyRig::RecordPanelInput(*button, 1);
    std::vector<bool> openWhenSent;
    valueIn->onTrigger = [&](TriggerId, WORD) { openWhenSent.push_back(button->HasPropertiesPanel()); };
    button->TogglePanel();
    button->TogglePanel();
    // The panel was not yet marked open when the value went in. A panel that answers its new value
    // at once is thus still taken as closed, and OnPanelChanged on a closed panel sends nothing.
    EXPECT_EQ(openWhenSent, std::vector<bool>{false});
    EXPECT_TRUE(button->HasPropertiesPanel());
    EXPECT_TRUE(rig.Serves(PropertyRig::PanelViewInput(*button)));
}

TEST(PropertyPanel, RefreshSendsLabelThenValueAndDestroyKeepsAPinnedPanel) {
    PropertyRig rig;
    auto* button = rig.Add<CInstButtonTrigger>(17);
    button->RefreshPanel();  // no link: nothing
    button->TogglePanel();
    ScriptedComponent* labelIn = PropertyRig::RecordPanelInput(*button, 0);
    ScriptedComponent* valueIn = PropertyRig::RecordPanelInput(*button, 1);
    button->RefreshPanel();
    ASSERT_EQ(labelIn->triggers.size(), 1u);
    ASSERT_EQ(valueIn->triggers.size(), 1u);
    // The label goes first, under a lower id than the value.
    EXPECT_LT(labelIn->triggers[0].id, valueIn->triggers[0].id);

    CModulePropertiesLink* link = button->GetPropertiesLink();
    link->pinned = true;
    button->DeletePanelModule();
    EXPECT_NE(link->GetPanel(), nullptr);
    link->pinned = false;
    // This destroys the panel module but does not close the panel: the component still counts as
    // open, which is why the module builds it again below.
    button->DeletePanelModule();
    EXPECT_EQ(link->GetPanel(), nullptr);
    EXPECT_EQ(link->snapshot.size(), 1u);
    // The module builds it again for a component whose panel is open.
    rig.module->CreatePropertyPanels();
    EXPECT_NE(link->GetPanel(), nullptr);
}

TEST(PropertyPanel, AnOpenPanelJoinsThePropertiesViewAndLeavesIt) {
    PropertyRig rig;
    auto* button = rig.Add<CInstButtonTrigger>(17);
    button->TogglePanel();
    CInstWirelessIn* view = PropertyRig::PanelViewInput(*button);
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(rig.Serves(view));
    button->TogglePanel();
    EXPECT_FALSE(rig.Serves(view));
    button->TogglePanel();
    EXPECT_TRUE(rig.Serves(view));

    // Start and Stop match again: a component taken out of its module leaves the view when it stops.
    rig.properties->RemoveServedInput(view);
    button->Start();
    EXPECT_TRUE(rig.Serves(view));
    // The returned pointer owns the button and keeps it alive until it is added again, so the
    // plain pointer to it stays valid throughout.
    std::unique_ptr<CInst> taken = rig.module->GetContents().RemoveComponent(button);
    taken->Stop();
    EXPECT_FALSE(rig.Serves(view));
    rig.module->GetContents().AddComponent(std::move(taken));
    button->Start();
    EXPECT_TRUE(rig.Serves(view));
    // A closed panel is not entered by any re-match.
    button->TogglePanel();
    rig.module->RematchAllWireless();
    EXPECT_FALSE(rig.Serves(view));
}

TEST(PropertyPanel, APanelThatCannotBeBuiltShowsItsErrorAndStaysClosed) {
    for (const UINT resource : {3997u, qm::test::kBrokenPanelModule}) {
        SCOPED_TRACE(resource);
        CapturingMessageSink sink;
        PropertyRig rig;
        auto* component = rig.Add<UnbuildableProperty>(14);
        component->resource = resource;
        component->TogglePanel();
        EXPECT_FALSE(component->HasPropertiesPanel());
        // The link is made even though the build fails; it simply holds no panel.
        ASSERT_NE(component->GetPropertiesLink(), nullptr);
        EXPECT_EQ(component->GetPropertiesLink()->GetPanel(), nullptr);
        const auto boxes = sink.MessageBoxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, resource == 3997u ? "Built-in module 3997 not found."
                                                   : "Built-in module 3998 could not be loaded.");
    }
}

TEST(PropertyPanel, ATruncatedRecordLeavesNothingRegistered) {
    PropertyRig rig;
    auto* button = rig.Add<CInstButtonTrigger>(17);
    const std::size_t listed = rig.module->GetStartStopList().size();
    ArchiveBytes bytes;
    // The second byte is 1, so more fields must follow, and the bytes end before they are
    // complete. With 0 there, as in the button's record below, two bytes are the whole record.
    bytes.Bytes({1, 1}).I32(1).F32(1).F32(2);
    EXPECT_THROW(qm::test::LoadFromBytes(bytes.Get(), [&](CArchive& ar) { button->LoadData(ar, 160); }),
                 CArchiveException);
    EXPECT_EQ(button->GetPropertiesLink(), nullptr);
    EXPECT_FALSE(button->HasPropertiesPanel());
    EXPECT_EQ(rig.module->GetStartStopList().size(), listed);
}

TEST(ButtonTrigger, HitAreaClickPanelButtonAndRecordFromVersion59) {
    PropertyRig rig;
    auto* button = rig.Add<CInstButtonTrigger>(17);
    EXPECT_EQ(button->GetCaption(), "Button");
    // The hit area runs from x 1 up to 3 and from y 2 up to 4, with the left and top edges inside
    // and the right and bottom ones outside.
    const struct {
        float x, y;
        bool hit;
    } points[] = {{1, 2, true}, {2.99f, 3.99f, true}, {0.99f, 3, false}, {3, 3, false}, {2, 1.99f, false}, {2, 4, false}};
    for (const auto& p : points) {
        HitRecord* hit = button->HitTest(p.x, p.y);
        EXPECT_EQ(hit != nullptr, p.hit) << p.x << "," << p.y;
        if (hit) {
            EXPECT_EQ(hit->area, -1);
        }
    }
    MouseMessage up(MouseMessage::LeftUp, {2, 3}, 8);
    button->HandleMouse(&up);
    EXPECT_EQ(rig.SendsOn(0), 0);
    MouseMessage down(MouseMessage::LeftDown, {2, 3}, 8);
    button->HandleMouse(&down);
    EXPECT_EQ(rig.SendsOn(0), 1);

    // The panel's output presses the button with the panel's id; opening the panel presses nothing.
    button->OnPanelChanged(77);
    EXPECT_EQ(rig.SendsOn(0), 1);
    button->TogglePanel();
    EXPECT_EQ(rig.SendsOn(0), 1);
    button->OnPanelChanged(77);
    ASSERT_EQ(rig.SendsOn(0), 2);
    EXPECT_EQ(rig.sink->triggers.back().id, 77u);

    // Below version 59 there is no record; from 59 the panel state.
    auto* old = rig.Add<CInstButtonTrigger>(17);
    ArchiveBytes nothing;
    // Version 58 must not read a single byte, as the archive is empty.
    EXPECT_EQ(qm::test::LoadFromBytes(nothing.Get(), [&](CArchive& ar) { old->LoadData(ar, 58); }), 0u);
    ArchiveBytes open;
    open.Bytes({1, 0});
    EXPECT_EQ(qm::test::LoadFromBytes(open.Get(), [&](CArchive& ar) { old->LoadData(ar, 59); }), 0u);
    EXPECT_TRUE(old->HasPropertiesPanel());
}

// The badge: 2.8 x 2.5 units at the body's width and height less (4.8, 1.25), filled 0xff606060,
// the letter in 0xffe6e6e6, drawn only while the panel is open.
TEST(ButtonTrigger, TheBadgeIsDrawnOnlyWhileThePanelIsOpen) {
    PropertyRig rig;
    auto* button = rig.Add<CInstButtonTrigger>(17);
    const float zoom = 20;
    auto draw = [&] {
        auto bitmap = std::make_unique<Gdiplus::Bitmap>(400, 300, Gdiplus::PixelFormat32bppARGB);
        Gdiplus::Graphics graphics(bitmap.get());
        graphics.Clear(Gdiplus::Color(0xff0000ff));
        // ComponentShadowFlag outlives this drawing, so it is set to 0 for the one call and put
        // back afterwards for whatever draws next.
        const std::uint8_t shadow = ComponentShadowFlag;
        ComponentShadowFlag = 0;
        button->Draw(&graphics, 5, 5, zoom);
        ComponentShadowFlag = shadow;
        return bitmap;
    };
    const Gdiplus::RectF& body = button->GetSymbol()->m_bodyRect;
    const float bx = (5 + body.Width - 4.8f) * zoom, by = (5 + body.Height - 1.25f) * zoom;
    // At 20 pixels a unit the badge is 56 x 50 pixels, so the letter is sampled about 25 pixels in
    // and 37 down.
    const float w = 2.8f * zoom, h = 2.5f * zoom;
    auto pixel = [](Gdiplus::Bitmap& bitmap, float x, float y) {
        Gdiplus::Color colour;
        bitmap.GetPixel(static_cast<int>(x), static_cast<int>(y), &colour);
        return colour.GetValue();
    };
    // Inside the band, left of the letter, and below the symbol's body.
    const float probeX = bx + 0.2f * w, probeY = by + 0.4f * h;
    auto closed = draw();
    EXPECT_NE(pixel(*closed, probeX, probeY), 0xff606060u);
    button->TogglePanel();
    auto open = draw();
    EXPECT_EQ(pixel(*open, probeX, probeY), 0xff606060u);
    EXPECT_EQ(pixel(*open, bx + 0.45f * w, by + 0.75f * h), 0xffe6e6e6u);
}

}  // namespace
