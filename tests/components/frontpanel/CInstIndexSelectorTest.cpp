/*
 * Exercises a selector that splits the comma-separated text at input 0 into options, sorts them if
 * input 1 says so, selects by the name at input 2, and answers the index at output 0 and the text
 * at output 1. The first fixture wires scripted sources and sinks straight to it. The second puts
 * it beside a properties view, where its panel can open: a popup list there takes the options and
 * selection from the selector, and a choice in the list comes back as a selection. Sources are
 * given their value before they send, because the selector asks for it on the trigger.
 */
#include "components/frontpanel/CInstIndexSelector.h"

#include <gtest/gtest.h>

#include <vector>

#include "catalogue/CGraphicsObj.h"
#include "components/frontpanel/CInstGuiPopupList.h"
#include "modules/CInstCustom.h"
#include "platform/gdiplus/Gdiplus.h"
#include "support/ArchiveBytes.h"
#include "support/GenericComponents.h"
#include "support/PropertyRig.h"

using namespace connector_types;
using qm::test::ArchiveBytes;

namespace {

class IndexSelector : public GenericComponentTest {
protected:
    TriggerId NextId() { return synth.NextTriggerId(); }
    // The value is stored before the send, and a fresh id marks each call as a new change.
    void SetText(const char* text) {
        options->stringValue = text;
        options->Out(0).Send(NextId());
    }
    std::vector<CString> Options() const { return selector->GetOptions(); }

    // Declared before `options`, whose initializer connects a source to this selector.
    CInstIndexSelector* selector = Make<CInstIndexSelector>(408);
    ScriptedComponent* options = Source(*selector, 0, kString);
};

TEST_F(IndexSelector, TakesItsOwnHighlightAndLayout) {
    EXPECT_EQ(selector->GetOutlineColour(), 0xFF80C080u);
    EXPECT_EQ(selector->GetSelectedFillColour(), 0xFF004000u);
    EXPECT_EQ(selector->GetLayoutFactor(), 0.5f);
    // The body leaves room for the three inputs.
    EXPECT_EQ(selector->GetBodyHeight(), 9.0f);
}

TEST_F(IndexSelector, SortsTheOptionsAndSelectsByName) {
    // The sort flag and the name are only answers here. Nothing is sent for them; the selector
    // asks for both when the text arrives at input 0.
    ScriptedComponent* sort = Source(*selector, 1, kBoolean);
    sort->boolValue = true;
    ScriptedComponent* name = Source(*selector, 2, kString);
    name->stringValue = "c";
    ScriptedComponent* index = Sink(*selector, 0, kInt);
    ScriptedComponent* text = Sink(*selector, 1, kString);
    SetText("b, a ,c");
    EXPECT_EQ(Options(), (std::vector<CString>{"a", "b", "c"}));
    // The name is looked up after sorting: "c" is at index 2 of a, b, c.
    EXPECT_EQ(index->In(0).R2L_GetInt(NextId()), 2);
    EXPECT_EQ(text->In(0).R2L_GetString(NextId()), CString("c"));
    ASSERT_FALSE(index->triggers.empty());
    // Both outputs go out under one id, so a receiver of both can tell that they belong to a
    // single change.
    EXPECT_EQ(index->triggers.back().id, text->triggers.back().id);

    // A name that matches no option leaves the selection alone.
    name->stringValue = "z";
    name->Out(0).Send(NextId());
    EXPECT_EQ(selector->GetSelectedIndex(), 2);
}

TEST_F(IndexSelector, TheSelectionStaysWithinTheOptions) {
    ScriptedComponent* index = Sink(*selector, 0, kInt);
    ScriptedComponent* text = Sink(*selector, 1, kString);
    SetText("a,b,c,d,e");
    selector->SelectOption(4, true);
    EXPECT_EQ(text->In(0).R2L_GetString(NextId()), CString("e"));
    SetText("a,b");
    // Index 4 no longer exists among two options, and the selection falls back to the first, not
    // to the last one left.
    EXPECT_EQ(selector->GetSelectedIndex(), 0);
    SetText("");
    EXPECT_TRUE(Options().empty());
    // With no options the selection is -1 inside, but output 0 answers 0, so a reader of the index
    // never gets a negative one here.
    EXPECT_EQ(selector->GetSelectedIndex(), -1);
    EXPECT_EQ(index->In(0).R2L_GetInt(NextId()), 0);
    EXPECT_EQ(text->In(0).R2L_GetString(NextId()), CString());
    SetText("x");
    // The first option is selected again as soon as there is one.
    EXPECT_EQ(selector->GetSelectedIndex(), 0);
}

TEST_F(IndexSelector, ATriggerWithNothingChangedSendsNothing) {
    ScriptedComponent* index = Sink(*selector, 0, kInt);
    SetText("a,b");
    const std::size_t sent = index->triggers.size();
    // The same text under a new id reaches the selector but changes neither options nor selection,
    // so nothing goes out.
    options->Out(0).Send(NextId());
    EXPECT_EQ(index->triggers.size(), sent);
    // The second argument decides about sending: false changes the selection silently, true sends
    // it on.
    selector->SelectOption(1, false);
    EXPECT_EQ(index->triggers.size(), sent);
    selector->SelectOption(0, true);
    EXPECT_EQ(index->triggers.size(), sent + 1);
}

TEST_F(IndexSelector, RecordsKeepThePanelStateAndACutRecordRaisesTheArchiveError) {
    SetText("a,b,c");
    selector->SelectOption(2, false);
    const std::vector<std::uint8_t> saved = qm::test::StoreToBytes([&](CArchive& ar) { selector->SaveData(ar); });
    auto* loaded = Make<CInstIndexSelector>(408);
    EXPECT_EQ(qm::test::LoadFromBytes(saved, [&](CArchive& ar) { loaded->LoadData(ar, 160); }), 0u);
    // This selector has no source for its text, so the 2 can come only from the record.
    EXPECT_EQ(loaded->GetSelectedIndex(), 2);
    EXPECT_FALSE(loaded->HasPropertiesPanel());
    EXPECT_EQ(qm::test::StoreToBytes([&](CArchive& ar) { loaded->SaveData(ar); }), saved);

    auto* cut = Make<CInstIndexSelector>(408);
    // Leaving out the last byte alone is enough to make the load raise, so the record is read to
    // its very end.
    const std::vector<std::uint8_t> shortened(saved.begin(), saved.end() - 1);
    EXPECT_THROW(qm::test::LoadFromBytes(shortened, [&](CArchive& ar) { cut->LoadData(ar, 160); }),
                 CArchiveException);
}

// An index selector beside a "Properties" view, its inputs fed by the rig's source (the text at
// input 0) and its outputs taken by the rig's sink; its panel is built-in module 4004.
class IndexSelectorPanel : public ::testing::Test {
protected:
    void SetOptions(const char* text) {
        rig.source->stringValue = text;
        rig.source->Out(0).Send(selector->NextTriggerId());
    }
    // Answers the first popup list among the panel's components, or null if there is none. The
    // panel must be open, since the link and the panel are used unchecked.
    CInstGuiPopupList* PanelList() {
        for (const auto& inner : selector->GetPropertiesLink()->GetPanel()->GetContents().GetComponents())
            if (auto* list = dynamic_cast<CInstGuiPopupList*>(inner.get())) return list;
        return nullptr;
    }

    qm::test::PropertyRig rig;
    CInstIndexSelector* selector = rig.Add<CInstIndexSelector>(408);
};

TEST_F(IndexSelectorPanel, TheOpenPanelJoinsThePropertiesViewAndListsTheOptionsAtTheSelection) {
    SetOptions("b,a,c");
    selector->SelectOption(2, true);
    // Output 2 answers an empty text while the panel is closed and the options once it is open,
    // which is how the panel's list gets its items.
    EXPECT_EQ(selector->R2L_GetString(selector->NextTriggerId(), 2), CString());
    selector->TogglePanel();
    ASSERT_TRUE(selector->HasPropertiesPanel());
    EXPECT_EQ(selector->GetPropertiesLink()->GetPanel()->GetLabel(), "droplist");
    EXPECT_TRUE(rig.Serves(qm::test::PropertyRig::PanelViewInput(*selector)));
    EXPECT_EQ(selector->R2L_GetString(selector->NextTriggerId(), 2), CString("b,a,c"));
    CInstGuiPopupList* list = PanelList();
    ASSERT_NE(list, nullptr);
    // Nothing asks for sorting here, so the items keep the order of the text, and index 2 is "c".
    EXPECT_EQ(list->GetItemTexts(), (std::vector<CString>{"b", "a", "c"}));
    EXPECT_EQ(list->GetCurrentText(), "c");

    // A new text reaches the open panel, options first, then the selection they leave.
    SetOptions("x,y");
    EXPECT_EQ(list->GetItemTexts(), (std::vector<CString>{"x", "y"}));
    // The selection was 2, beyond the two new options, so it falls to 0 and the list shows "x".
    EXPECT_EQ(list->GetCurrentText(), "x");

    selector->TogglePanel();
    EXPECT_FALSE(selector->HasPropertiesPanel());
    EXPECT_FALSE(rig.Serves(qm::test::PropertyRig::PanelViewInput(*selector)));
}

TEST_F(IndexSelectorPanel, AChoiceInThePanelSelectsAndSendsBothOutputsWithOneId) {
    SetOptions("a,b,c");
    selector->TogglePanel();
    CInstGuiPopupList* list = PanelList();
    ASSERT_NE(list, nullptr);
    // Drops what setting the options sent, so the counts below belong to the choice alone.
    rig.sink->triggers.clear();
    // Setting the hovered row and calling ItemChosen stands for a release over that row, so no
    // list window has to be opened.
    list->GetListWindow().SetHoverIndex(1);
    list->ItemChosen();
    EXPECT_EQ(selector->GetSelectedIndex(), 1);
    EXPECT_EQ(rig.SendsOn(0), 1);
    EXPECT_EQ(rig.SendsOn(1), 1);
    ASSERT_EQ(rig.sink->triggers.size(), 2u);
    EXPECT_EQ(rig.sink->triggers[0].id, rig.sink->triggers[1].id);
    EXPECT_EQ(rig.sink->In(1).R2L_GetString(selector->NextTriggerId()), CString("b"));
}

TEST_F(IndexSelectorPanel, AShownPanelIsStoredAndComesBackShown) {
    SetOptions("a,b");
    selector->TogglePanel();
    const std::vector<std::uint8_t> saved = qm::test::StoreToBytes([&](CArchive& ar) { selector->SaveData(ar); });
    auto* loaded = rig.Add<CInstIndexSelector>(408);
    EXPECT_EQ(qm::test::LoadFromBytes(saved, [&](CArchive& ar) { loaded->LoadData(ar, 160); }), 0u);
    // Loading opens the panel by itself, without a call to TogglePanel.
    EXPECT_TRUE(loaded->HasPropertiesPanel());
    ASSERT_NE(loaded->GetPropertiesLink(), nullptr);
    EXPECT_EQ(qm::test::StoreToBytes([&](CArchive& ar) { loaded->SaveData(ar); }), saved);
}

// The badge of an open panel sits at the lower right of the body, its lower half below it.
TEST_F(IndexSelectorPanel, AnOpenPanelShowsTheBadge) {
    SetOptions("a,b");
    auto badgePixel = [&] {
        constexpr float kZoom = 8;
        const float x = (selector->GetWidth() - 2.8f + 0.3f * 2.8f) * kZoom;
        // The point lies 2 - 1.25 = 0.75 units below the body, 6 pixels at this zoom, in the part
        // of the badge that hangs out. Without a badge the blue ground shows there.
        const float y = (selector->GetBodyHeight() - 1.25f + 0.8f * 2.5f) * kZoom;
        Gdiplus::Bitmap bitmap(200, 200, Gdiplus::PixelFormat32bppPARGB);
        Gdiplus::Graphics graphics(&bitmap);
        graphics.Clear(Gdiplus::Color(0xff0000ff));
        selector->Draw(&graphics, 0, 0, kZoom);
        Gdiplus::Color colour;
        bitmap.GetPixel(int(x), int(y), &colour);
        return colour.GetValue();
    };
    EXPECT_EQ(badgePixel(), 0xff0000ffu);
    selector->TogglePanel();
    EXPECT_EQ(badgePixel(), StdPrimitiveBodyColour);
}

}  // namespace
