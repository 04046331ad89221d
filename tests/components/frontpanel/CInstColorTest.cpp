#include "components/frontpanel/CInstColor.h"

#include <gtest/gtest.h>

#include <memory>

#include "components/frontpanel/CColorEditStateData.h"
#include "components/frontpanel/CInstColorDialog.h"
#include "components/frontpanel/DialogStateData.h"
#include "core/MouseMessage.h"
#include "core/SynthWindowLink.h"
#include "platform/mfc/CArchive.h"
#include "support/ArchiveBytes.h"
#include "support/PropertyRig.h"
#include "support/SynthDoubles.h"
#include "window/HeadlessDialogService.h"

using qm::test::ArchiveBytes;
using qm::test::PropertyRig;

namespace {

// The component sits at (10, 10) in the rig's module; messages carry module grid units.
MouseMessage At(int code, float x, float y) { return MouseMessage(code, {10 + x, 10 + y}, 8); }

class ColourFixture : public ::testing::Test {
protected:
    void SetUp() override {
        colour = rig.Add<CInstColor>(403);
        rig.synth.Window().SetSchematicWindow(&window);
        GetHeadlessDialogService().Reset();
    }
    void TearDown() override {
        rig.synth.Window().SetSchematicWindow(nullptr);
        for (const auto& change : window.stateChanges) delete change.before;
        GetHeadlessDialogService().Reset();
    }
    void Send(int code, float x, float y) {
        MouseMessage message = At(code, x, y);
        colour->HandleMouse(&message);
    }

    PropertyRig rig;
    FakeSchematicWindow window;
    CInstColor* colour = nullptr;
};

TEST_F(ColourFixture, SwatchAndSliderAreasWithTheirTexts) {
    const struct {
        float x, y;
        const char* text;
    } points[] = {
        {1.375f, 2, "Click to choose the colour."},  {3.6f, 3.99f, "Click to choose the colour."},
        {0.375f, 4.5f, "Drag to the left or right to change the transparency."},
        {4.6f, 5.7f, "Drag to the left or right to change the transparency."},
        {1.3f, 3, nullptr}, {2, 4.2f, nullptr}, {4.7f, 5, nullptr}, {2, 5.75f, nullptr},
    };
    for (const auto& p : points) {
        HitRecord* hit = colour->HitTest(p.x, p.y);
        ASSERT_EQ(hit != nullptr, p.text != nullptr) << p.x << "," << p.y;
        if (hit) {
            EXPECT_EQ(hit->area, -1);
            EXPECT_EQ(hit->text, p.text);
        }
    }
}

// A drag of the alpha slider changes the colour live and records one editing action at the end.
TEST_F(ColourFixture, AlphaDragClampsAndIsOneEditingAction) {
    CColorEditStateData start(0x0A123456);
    colour->SetStateData(&start);
    Send(MouseMessage::LeftDown, 1, 5);
    ASSERT_TRUE(colour->IsDragging());
    EXPECT_EQ(window.mouseCaptures, 1);
    Send(MouseMessage::MoveCaptured, 8, 5);
    EXPECT_EQ(colour->GetColour(), 0xFF123456u);
    Send(MouseMessage::MoveCaptured, 0.5f, 5);
    EXPECT_EQ(colour->GetColour(), 0x00123456u);
    Send(MouseMessage::MoveCaptured, 1.1f, 5);
    EXPECT_EQ(colour->GetColour(), 0x0E123456u);  // 10 + trunc(40 x 0.1)
    EXPECT_TRUE(window.stateChanges.empty());
    Send(MouseMessage::LeftUpCaptured, 1.1f, 5);
    EXPECT_FALSE(colour->IsDragging());
    EXPECT_EQ(window.mouseReleases, 1);
    EXPECT_EQ(colour->GetColour(), 0x0E123456u);
    ASSERT_EQ(window.stateChanges.size(), 1u);
    EXPECT_EQ(static_cast<CColorEditStateData*>(window.stateChanges[0].before)->colour, 0x0A123456u);
    // Moves without a drag do nothing.
    Send(MouseMessage::MoveCaptured, 4, 5);
    EXPECT_EQ(colour->GetColour(), 0x0E123456u);
}

// A drag whose capture is lost ends with the colour back where it began and nothing recorded:
// when the window that held the capture goes, or when a press arrives, which no held capture
// lets through; that press starts a drag of its own. Deleted mid-drag, it lets the mouse go.
TEST_F(ColourFixture, AnAlphaDragThatLosesItsCaptureEndsWhereItBeganUnrecorded) {
    CColorEditStateData start(0x0A123456);
    colour->SetStateData(&start);
    Send(MouseMessage::LeftDown, 1, 5);
    Send(MouseMessage::MoveCaptured, 2, 5);
    ASSERT_EQ(colour->GetColour(), 0x32123456u);
    rig.synth.Window().SetSchematicWindow(nullptr);
    Send(MouseMessage::MoveCaptured, 3, 5);
    EXPECT_FALSE(colour->IsDragging());
    EXPECT_EQ(colour->GetColour(), 0x0A123456u);
    Send(MouseMessage::LeftUpCaptured, 3, 5);
    EXPECT_EQ(colour->GetColour(), 0x0A123456u);
    rig.synth.Window().SetSchematicWindow(&window);
    EXPECT_TRUE(window.stateChanges.empty());

    Send(MouseMessage::LeftDown, 1, 5);
    Send(MouseMessage::MoveCaptured, 2, 5);
    // The capture went without a release: the next press begins again from the colour as it was.
    Send(MouseMessage::LeftDown, 1, 5);
    EXPECT_TRUE(colour->IsDragging());
    EXPECT_EQ(colour->GetColour(), 0x0A123456u);
    Send(MouseMessage::MoveCaptured, 1.5f, 5);
    Send(MouseMessage::LeftUpCaptured, 1.5f, 5);
    EXPECT_EQ(colour->GetColour(), 0x1E123456u);
    ASSERT_EQ(window.stateChanges.size(), 1u);
    EXPECT_EQ(static_cast<CColorEditStateData*>(window.stateChanges[0].before)->colour, 0x0A123456u);

    const int releases = window.mouseReleases;
    auto deleted = std::make_unique<CInstColor>(403, &rig.synth, rig.synth.GetRootModule(), 10, 10);
    MouseMessage press = At(MouseMessage::LeftDown, 1, 5);
    deleted->HandleMouse(&press);
    ASSERT_TRUE(deleted->IsDragging());
    deleted.reset();
    EXPECT_EQ(window.mouseReleases, releases + 1);
}

TEST_F(ColourFixture, TheSwatchTakesTheDialogsColourWithTheOldAlphaAndCancelChangesNothing) {
    CColorEditStateData start(0x80112233);
    colour->SetStateData(&start);
    Send(MouseMessage::LeftDown, 2, 3);
    EXPECT_EQ(colour->GetColour(), 0x80112233u);
    EXPECT_TRUE(window.stateChanges.empty());
    ASSERT_EQ(GetHeadlessDialogService().GetRequests().size(), 1u);
    EXPECT_EQ(GetHeadlessDialogService().GetRequests()[0].kind, DialogKind::Colour);

    GetHeadlessDialogService().ScriptColour(0xFFA0B0C0);
    const std::size_t sends = rig.sink->triggers.size();
    Send(MouseMessage::LeftDown, 2, 3);
    EXPECT_EQ(colour->GetColour(), 0x80A0B0C0u);
    EXPECT_EQ(window.stateChanges.size(), 1u);
    EXPECT_EQ(rig.sink->triggers.size(), sends + 1);
}

TEST_F(ColourFixture, ValuesFromTheInputThePanelAndTheRecord) {
    ASSERT_EQ(*colour->R2L_GetColor(1, 0), 0xFF000000u);
    // A record: A, R, G, B after the property bytes; the input is not read until a value arrives.
    const ArchiveBytes record = ArchiveBytes().Bytes({0, 0, 0x11, 0x22, 0x33, 0x44});
    qm::test::LoadFromBytes(record.Get(), [&](CArchive& ar) { colour->LoadData(ar, 160); });
    colour->OnLoaded();
    EXPECT_EQ(*colour->R2L_GetColor(1, 0), 0x11223344u);
    EXPECT_EQ(qm::test::StoreToBytes([&](CArchive& ar) { colour->SaveData(ar); }), record.Get());
    colour->L2R_TriggerId(colour->NextTriggerId(), 0);  // the source answers no colour
    EXPECT_EQ(colour->GetColour(), 0xFF000000u);

    // The panel's value (its colour dialog's choice) comes back once per id.
    colour->TogglePanel();
    CInstColorDialog* dialog = nullptr;
    for (const auto& inner : colour->GetPropertiesLink()->GetPanel()->GetContents().GetComponents())
        if (auto* found = dynamic_cast<CInstColorDialog*>(inner.get())) dialog = found;
    ASSERT_NE(dialog, nullptr);
    CColorDialogStateData blue(RGB(0, 0, 0xFF));
    dialog->SetStateData(&blue);
    EXPECT_EQ(colour->GetColour(), 0xFF0000FFu);
    const std::size_t sends = rig.sink->triggers.size();
    const TriggerId id = colour->NextTriggerId();
    colour->OnPanelChanged(id);
    colour->OnPanelChanged(id);
    EXPECT_EQ(rig.sink->triggers.size(), sends + 1);
    EXPECT_EQ(colour->GetColour(), 0xFF0000FFu);
}

}  // namespace
