/*
 * Drives an index selector through its three inputs: the comma-separated options, a sort flag and
 * the name to select. A trigger on the options input makes the selector read them and settle a
 * selection, which it offers both as an index and as text. The tests check that the selection
 * stays valid as the list changes, that triggers go out only for real changes, and that a saved
 * record restores the state.
 */
#include "components/generic/CInstIndexSelector.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/ComponentEnvironment.h"
#include "support/ArchiveBytes.h"
#include "support/GenericComponents.h"

using namespace connector_types;
using qm::test::ArchiveBytes;

namespace {

// The members are initialised in the order they are declared, so selector has to stand before
// options, whose initialiser links a source to it.
class IndexSelector : public GenericComponentTest {
protected:
    TriggerId NextId() { return SynthNextTriggerId(synth); }
    void SetText(const char* text) {
        options->stringValue = text;
        options->Out(0).Send(NextId());
    }
    std::vector<CString> Options() const { return selector->GetOptions(); }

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

// The sort flag and the name are set after linking and send no trigger of their own, so the single
// trigger from SetText has to make the selector read all three inputs. The blanks around "a" are
// trimmed before sorting.
TEST_F(IndexSelector, SortsTheOptionsAndSelectsByName) {
    ScriptedComponent* sort = Source(*selector, 1, kBoolean);
    sort->boolValue = true;
    ScriptedComponent* name = Source(*selector, 2, kString);
    name->stringValue = "c";
    ScriptedComponent* index = Sink(*selector, 0, kInt);
    ScriptedComponent* text = Sink(*selector, 1, kString);
    SetText("b, a ,c");
    EXPECT_EQ(Options(), (std::vector<CString>{"a", "b", "c"}));
    EXPECT_EQ(index->In(0).R2L_GetInt(NextId()), 2);
    EXPECT_EQ(text->In(0).R2L_GetString(NextId()), CString("c"));
    ASSERT_FALSE(index->triggers.empty());
    // One change reaches both outputs under the same id, so a component linked to both can
    // recognise it as one event.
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
    // Index 4 does not exist in the new list. The selection goes back to the first option, not to
    // the nearest one left.
    EXPECT_EQ(selector->GetSelectedIndex(), 0);
    SetText("");
    EXPECT_TRUE(Options().empty());
    EXPECT_EQ(selector->GetSelectedIndex(), -1);
    // With no options the selection is -1, but the index output reads 0, so components behind it
    // do not receive a negative index.
    EXPECT_EQ(index->In(0).R2L_GetInt(NextId()), 0);
    EXPECT_EQ(text->In(0).R2L_GetString(NextId()), CString());
    SetText("x");
    EXPECT_EQ(selector->GetSelectedIndex(), 0);
}

TEST_F(IndexSelector, ATriggerWithNothingChangedSendsNothing) {
    ScriptedComponent* index = Sink(*selector, 0, kInt);
    SetText("a,b");
    const std::size_t sent = index->triggers.size();
    // The same text is sent under a new id, so it is the unchanged content, not a repeated id,
    // that keeps the output quiet.
    options->Out(0).Send(NextId());
    EXPECT_EQ(index->triggers.size(), sent);
    // The flag decides whether the outputs are triggered: with false the selection moves silently,
    // with true it sends once.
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
    // Nothing is linked to the loaded selector, so index 2 can only come from the record.
    EXPECT_EQ(loaded->GetSelectedIndex(), 2);
    EXPECT_FALSE(loaded->HasPropertiesPanel());
    EXPECT_EQ(qm::test::StoreToBytes([&](CArchive& ar) { loaded->SaveData(ar); }), saved);

    auto* cut = Make<CInstIndexSelector>(408);
    // Losing a single byte at the end must already raise the exception.
    const std::vector<std::uint8_t> shortened(saved.begin(), saved.end() - 1);
    EXPECT_THROW(qm::test::LoadFromBytes(shortened, [&](CArchive& ar) { cut->LoadData(ar, 160); }),
                 CArchiveException);
}

}  // namespace
