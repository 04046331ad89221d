/*
 * Checks colour spans, which hold an inclusive first and last character offset and a colour, and
 * the lists made of them. A recorder turns pointers into a parsed text into offsets in one flat
 * list, and SplitColourSpans cuts that list into one list per line, with offsets counted from the
 * line's start. Where spans overlap the later one wins, and characters without a span come out
 * black.
 */
#include "platform/texteditor/ColourSpan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

// Adds the spans in the given order, which matters because a later span covers an earlier one.
ColourSpanList ListOf(std::vector<ColourSpan> spans) {
    ColourSpanList list;
    for (const ColourSpan& span : spans) list.Add(span);
    return list;
}

}  // namespace

TEST(ColourSpan, TheDefaultSpanIsWhiteOverNothingAndColoursAreRedInTheLowByte) {
    EXPECT_EQ(ColourSpan(), ColourSpan(-1, -1, COLORREF(0xFFFFFF)));
    EXPECT_EQ(ColourSpan(1, 2, 0x11, 0x22, 0x33).colour, 0x332211u);
}

TEST(ColourSpan, ALaterSpanWinsWhereItOverlapsAnEarlierOne) {
    const ColourSpanList flat = ListOf({{0, 5, kRed}, {3, 4, kBlue}});
    // Blue covers 3 and 4, so red is split into 0 to 2 and 5.
    EXPECT_EQ(ColourSpanList::FromRange(flat, 0, 5), ListOf({{0, 2, kRed}, {3, 4, kBlue}, {5, 5, kRed}}));
    // Characters no span covers are black; offsets are relative to the range's first character.
    EXPECT_EQ(ColourSpanList::FromRange(flat, 4, 8), ListOf({{0, 0, kBlue}, {1, 1, kRed}, {2, 4, kBlack}}));
    // A range whose last offset lies before its first has no characters.
    EXPECT_TRUE(ColourSpanList::FromRange(flat, 3, 2).IsEmpty());
}

TEST(ColourSpan, FillGapsSortsAndCoversTheLineInBlack) {
    // Length counts characters, so the last offset filled is length - 1: for 6 characters a span
    // at 2 to 3 leaves 0 to 1 and 4 to 5 to be filled. Length 0 gives no span at all.
    struct Case {
        std::vector<ColourSpan> spans;
        int length;
        std::vector<ColourSpan> filled;
    };
    const Case cases[] = {
        {{{2, 3, kRed}}, 6, {{0, 1, kBlack}, {2, 3, kRed}, {4, 5, kBlack}}},
        {{}, 3, {{0, 2, kBlack}}},
        {{}, 0, {}},
        {{{3, 4, kBlue}, {0, 1, kRed}}, 5, {{0, 1, kRed}, {2, 2, kBlack}, {3, 4, kBlue}}},
        {{{0, 4, kRed}}, 5, {{0, 4, kRed}}},
    };
    for (const Case& c : cases) {
        ColourSpanList list = ListOf(c.spans);
        list.FillGaps(c.length);
        EXPECT_EQ(list, ListOf(c.filled)) << c.length;
    }
}

TEST(ColourSpan, CuttingAtAnOffsetKeepsWhatEndsBeforeItAndTheSpansBeforeTheIndex) {
    ColourSpanList list = ListOf({{8, 9, kRed}, {0, 4, kRed}, {3, 7, kBlue}, {5, 6, kBlue}, {0, 0, kRed}});
    // From index 1 on, {0, 4} and {0, 0} end before offset 5 and stay, {3, 7} is shortened to {3,
    // 4}, and {5, 6} starts at the cut and goes.
    list.CutAt(1, 5);
    // The first span is older than the cut; a span across the offset ends before it.
    EXPECT_EQ(list, ListOf({{8, 9, kRed}, {0, 4, kRed}, {3, 4, kBlue}, {0, 0, kRed}}));
    // Nothing can end before offset 0, so a cut there from index 0 empties the list.
    list.CutAt(0, 0);
    EXPECT_TRUE(list.IsEmpty());
    list = ListOf({{0, 1, kRed}});
    // An index past the end of the list leaves no span to cut.
    list.CutAt(5, 0);
    EXPECT_EQ(list, ListOf({{0, 1, kRed}}));
}

TEST(ColourSpan, TheRecorderStoresPositionsOfTheParsedBufferInclusive) {
    const char text[] = "float x;";
    ColourSpanList spans;
    ColourSpanRecorder recorder(text, spans);
    // The end pointer is exclusive: text + 5 is just past "float", so the stored last offset is 4.
    recorder.AddColourSpan(text, text + 5, 0, 0, 255);
    EXPECT_EQ(spans, ListOf({{0, 4, kBlue}}));
}

TEST(ColourSpan, SplittingGivesALineListPerLineEnd) {
    const ColourSpanList flat = ListOf({{0, 100, kRed}, {4, 4, kBlue}});
    struct Case {
        std::string text;
        std::vector<ColourSpanList> lines;
    };
    const Case cases[] = {
        {"ab\r\ncd", {ListOf({{0, 1, kRed}}), ListOf({{0, 0, kBlue}, {1, 1, kRed}})}},
        // A final line end: one list fewer than the editor has lines.
        {"ab\r\ncd\r\n", {ListOf({{0, 1, kRed}}), ListOf({{0, 0, kBlue}, {1, 1, kRed}})}},
        // An empty line gets an empty list.
        {"ab\r\n\r\nx", {ListOf({{0, 1, kRed}}), ListOf({}), ListOf({{0, 0, kRed}})}},
        {"", {}},
        // The text ends at a zero character: nothing after it is coloured.
        {std::string("ab\r\ncd\0ef\r\ngh", 13), {ListOf({{0, 1, kRed}}), ListOf({{0, 0, kBlue}, {1, 1, kRed}})}},
    };
    for (const Case& c : cases) EXPECT_EQ(SplitColourSpans(c.text, flat), c.lines) << c.text;
    // With no spans there are no line lists either, not lists filled with black.
    EXPECT_TRUE(SplitColourSpans("ab\r\ncd", ColourSpanList()).empty());
}

TEST(ColourSpan, SpansReachingPastTheTextOrBeforeItAreCut) {
    // Offset 1 lies between the two spans and becomes black.
    const ColourSpanList flat = ListOf({{-5, 0, kBlue}, {2, 1000000, kRed}});
    EXPECT_EQ(SplitColourSpans("abc", flat), (std::vector<ColourSpanList>{ListOf({{0, 0, kBlue}, {1, 1, kBlack}, {2, 2, kRed}})}));
}

TEST(ColourSpan, AMegabyteTextSplitsIntoItsLines) {
    std::string text;
    for (int k = 0; k < 100000; ++k) text += "x = 1.0;\r\n";
    ColourSpanList flat;
    // A line is 8 characters plus CR LF, so line k starts at offset 10 * k.
    for (int k = 0; k < 100000; ++k) flat.Add(ColourSpan(k * 10, k * 10 + 1, kBlue));
    const std::vector<ColourSpanList> lines = SplitColourSpans(text, flat);
    ASSERT_EQ(lines.size(), 100000u);
    EXPECT_EQ(lines.back(), ListOf({{0, 1, kBlue}, {2, 7, kBlack}}));
}
