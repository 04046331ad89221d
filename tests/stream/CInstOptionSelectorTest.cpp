/*
 * Checks the option selector without a real device list behind it: its size and hit area,
 * selection by mouse, its saved record, and the shortening of option texts. A small subclass
 * supplies the options and logs each SelectOption call, which shows that loading restores a
 * selection by the same virtual path. Records are built and compared as raw bytes, so the order
 * and width of the fields are fixed by these tests.
 */
#include "stream/CInstOptionSelector.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <vector>

#include "core/CSynth.h"
#include "core/MouseMessage.h"
#include "modules/CInstCustom.h"
#include "platform/mfc/CArchive.h"
#include "platform/mfc/CException.h"
#include "support/ArchiveBytes.h"

namespace {

// A selector with the options and the selection kind a test gives; type 14 has no symbol.
class TestSelector : public CInstOptionSelector {
public:
    // The options are filled in after the base is built, so it starts out with none.
    TestSelector(CSynth* synth, CInstCustom* parent, std::initializer_list<const char*> options, bool single = true)
        : CInstOptionSelector(14, synth, parent, 10, 10) {
        for (const char* option : options) m_options.push_back(option);
        m_singleSelection = single ? 1 : 0;
    }
    void SelectOption(int i, bool fromUser) override {
        // Logged before the base acts, so the list holds the calls made, whatever comes of them.
        selected.push_back(i);
        CInstOptionSelector::SelectOption(i, fromUser);
    }
    bool IsSelectionRefused(int i) override { return i == refused; }

    std::vector<int> selected;
    // No test uses index -100, so nothing is refused until a test sets this; -1 would not do, as
    // it stands for no selection.
    int refused = -100;
};

std::vector<std::uint8_t> Save(CInstOptionSelector& selector) {
    return qm::test::StoreToBytes([&](CArchive& ar) { selector.SaveData(ar); });
}

// The default version lies above 13, the first whose record is read.
void Load(CInstOptionSelector& selector, const std::vector<std::uint8_t>& bytes, std::int16_t version = 160) {
    qm::test::LoadFromBytes(bytes, [&](CArchive& ar) { selector.LoadData(ar, version); });
}

class OptionSelector : public ::testing::Test {
protected:
    CSynth synth;
    CInstCustom* root = synth.GetRootModule();
};

TEST_F(OptionSelector, BodyHeightFollowsTheOptions) {
    TestSelector three(&synth, root, {"a", "b", "c"});
    TestSelector none(&synth, root, {});
    EXPECT_FLOAT_EQ(three.GetBodyHeight(), 9.0f);
    EXPECT_FLOAT_EQ(none.GetBodyHeight(), 5.0f);
    EXPECT_EQ(none.GetEmptyText(), CString("<no options>"));
    EXPECT_EQ(none.HitTest(1, 3), nullptr);
    // 3 options: the option area is 2.2 to 7.8 high, 0.5 to width - 2 wide.
    EXPECT_NE(three.HitTest(0.5f, 2.2f), nullptr);
    // The left and top edges belong to the area, the right and bottom ones do not: 9.9 and 7.7
    // hit, 10.0 and 7.8 miss.
    EXPECT_NE(three.HitTest(9.9f, 7.7f), nullptr);
    EXPECT_EQ(three.HitTest(0.5f, 7.8f), nullptr);
    EXPECT_EQ(three.HitTest(10.0f, 3.0f), nullptr);
}

TEST_F(OptionSelector, WidthNeverBelowSix) {
    TestSelector selector(&synth, root, {"a"});
    EXPECT_FLOAT_EQ(selector.GetWidth(), 12.0f);
    selector.Resize(5, 3);
    EXPECT_FLOAT_EQ(selector.GetWidth(), 6.0f);
    // A stored width of 4 reads as 6.
    Load(selector, qm::test::ArchiveBytes().F32(4.0f).F32(8.0f).I32(-1).Get());
    EXPECT_FLOAT_EQ(selector.GetWidth(), 6.0f);
}

TEST_F(OptionSelector, ClicksToggleTheSingleSelection) {
    TestSelector selector(&synth, root, {"a", "b", "c"});
    auto click = [&](float y) {
        MouseMessage message(MouseMessage::LeftDown, Gdiplus::PointF(1.0f, y), 8.0f);
        selector.HandleMouse(&message);
    };
    click(3.0f);
    EXPECT_EQ(selector.GetSelectedIndex(), 0);
    click(5.0f);
    EXPECT_EQ(selector.GetSelectedIndex(), 1);
    // A second click on the selected option takes the selection away, so a single selection can be
    // empty.
    click(5.0f);
    EXPECT_EQ(selector.GetSelectedIndex(), -1);
    EXPECT_EQ(selector.GetSelectedCount(), 0);
    selector.refused = 2;
    click(7.0f);
    EXPECT_EQ(selector.GetSelectedIndex(), -1);
}

TEST_F(OptionSelector, MultipleSelectionGrowsItsFlagsAndSavesTheIndexes) {
    TestSelector selector(&synth, root, {"a", "b", "c"}, false);
    // The index is not held to the three options: the flags grow to cover 0 to 10, which makes 11.
    selector.SetSelectedIndex(10);
    EXPECT_EQ(selector.GetFlagCount(), 11u);
    EXPECT_EQ(selector.GetSelectedIndex(), 10);
    // A multiple selection is stored as a count and then the indexes; a single one is just its
    // index, -1 for none.
    EXPECT_EQ(Save(selector), qm::test::ArchiveBytes().F32(12.0f).F32(8.0f).I32(1).I32(10).Get());

    TestSelector loaded(&synth, root, {"a", "b", "c"}, false);
    Load(loaded, qm::test::ArchiveBytes().F32(12.0f).F32(8.0f).I32(3).I32(1).I32(65536).I32(2).Get());
    // An index at or beyond 65536 is skipped, the others are restored through SelectOption.
    EXPECT_EQ(loaded.selected, (std::vector<int>{1, 2}));
    // The highest index restored is 2, so three flags are enough; the skipped 65536 must not make
    // them grow.
    EXPECT_EQ(loaded.GetFlagCount(), 3u);
    EXPECT_EQ(loaded.GetSelectedCount(), 2);
}

TEST_F(OptionSelector, RestoresItsRecordFromVersionThirteenOn) {
    const std::vector<std::uint8_t> record = qm::test::ArchiveBytes().F32(20.0f).F32(9.0f).I32(2).Get();
    TestSelector old(&synth, root, {"a", "b", "c"});
    // Before version 13 the record is left unapplied: the width stays at its default of 12 and
    // nothing is selected.
    Load(old, record, 12);
    EXPECT_FLOAT_EQ(old.GetWidth(), 12.0f);
    EXPECT_EQ(old.GetSelectedIndex(), -1);
    EXPECT_TRUE(old.selected.empty());

    TestSelector current(&synth, root, {"a", "b", "c"});
    Load(current, record, 13);
    EXPECT_FLOAT_EQ(current.GetWidth(), 20.0f);
    EXPECT_FLOAT_EQ(current.GetStoredHeight(), 9.0f);
    EXPECT_EQ(current.selected, (std::vector<int>{2}));
    // Saving gives back the bytes that were loaded, the stored height included.
    EXPECT_EQ(Save(current), record);

    // A refused stored index is not restored; a record cut short raises the archive's error.
    TestSelector refusing(&synth, root, {"a", "b", "c"});
    refusing.refused = 2;
    Load(refusing, record, 13);
    EXPECT_EQ(refusing.GetSelectedIndex(), -1);
    TestSelector cut(&synth, root, {"a"});
    // The record ends after the width, so reading the next field throws.
    EXPECT_THROW(Load(cut, qm::test::ArchiveBytes().F32(20.0f).Get(), 13), CArchiveException);
}

TEST(OptionText, ShortenedWithAnEllipsisToFit) {
    // Each character measures 1.
    auto measure = [](const CString& text) { return static_cast<float>(text.GetLength()); };
    EXPECT_EQ(ShortenOptionText("abc", 10, measure), CString("abc"));
    // "abcd..." would measure exactly 7 and is not taken; "abc..." at 6 is.
    EXPECT_EQ(ShortenOptionText("abcdefghij", 7, measure), CString("abc..."));
    // The ellipsis is the least that is returned, even where its 3 exceed the width of 2.
    EXPECT_EQ(ShortenOptionText("abcdefghij", 2, measure), CString("..."));
}

}  // namespace
