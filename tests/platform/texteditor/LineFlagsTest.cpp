/*
 * Checks the flag bits a line carries: how buffer operations set, move and clear marks and
 * bookmarks, and how a view shows them. A flag change goes from the buffer to the attached view,
 * which asks for the changed lines to be redrawn; FlagRig records those requests. The table test
 * compares both the resulting flags and the redrawn lines, so a call that changes nothing must
 * also redraw nothing. The remaining tests cover the colour table and the background chosen from a
 * line's flags.
 */
#include "platform/texteditor/LineFlags.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/texteditor/CCrystalTextBuffer.h"
#include "platform/texteditor/CCrystalTextView.h"

namespace {

// A view over five lines that records the rectangles it is asked to redraw.
struct FlagRig {
    struct View : CCrystalTextView {
        void InvalidateRect(const RECT& rect) override { redrawn.push_back(rect); }
        std::vector<RECT> redrawn;
    };

    FlagRig() {
        int line = 0, column = 0;
        // Inserts without InitNew, relying on a newly built buffer being one empty line. Four line
        // ends give five lines.
        buffer.InsertText(nullptr, 0, 0, "0\r\n1\r\n2\r\n3\r\n4", line, column);
        view.AttachToBuffer(&buffer);
        // The client area has to be tall enough for all five lines, since a line off the screen
        // asks for no redraw.
        const RECT client{0, 0, 400, 400};
        view.SetPaintRect(&client);
        // Attaching and sizing may already have asked for redraws, which are not part of a test.
        view.redrawn.clear();
    }

    std::vector<LineFlags> Flags() const {
        std::vector<LineFlags> flags;
        for (int i = 0; i < buffer.GetLineCount(); ++i) flags.push_back(buffer.GetLineFlags(i));
        return flags;
    }
    // The lines the redrawn rectangles cover.
    std::vector<int> RedrawnLines() {
        std::vector<int> lines;
        const int h = view.GetLineHeight();
        for (const RECT& r : view.redrawn)
            for (int line = r.top / h; line * h < r.bottom; ++line) lines.push_back(line);
        return lines;
    }

    // Declared ahead of the view, so that the view is destroyed first.
    CCrystalTextBuffer buffer;
    View view;
};

TEST(LineFlags, FlagOperations) {
    using Flags = std::vector<LineFlags>;
    // The families share one word: red starts at bit 0, yellow at bit 8, blue at bit 16. Bit 3 of
    // yellow is therefore 0x800 and bit 4 of blue 0x100000. Numbered bookmarks follow from bit 21
    // to bit 30, and bit 31 is the bookmark without a number.
    struct Case {
        const char* name;
        Flags before;
        std::function<void(CCrystalTextBuffer&)> operation;
        Flags after;
        std::vector<int> redrawn;
    } const cases[] = {
        {"exclusive set moves the bit from the first line holding it", {0, 0x1, 0, 0x1, 0},
         [](CCrystalTextBuffer& b) { b.SetLineFlag(4, 0x1, true, true); }, {0, 0, 0, 0x1, 0x1}, {1, 4}},
        {"exclusive set of a mask takes every bit of it from that line", {0x3, 0, 0, 0, 0},
         [](CCrystalTextBuffer& b) { b.SetLineFlag(2, 0x1, true, true); }, {0x2, 0, 0x1, 0, 0}, {0, 2}},
        {"a set that changes nothing redraws nothing", {0, 0x5, 0, 0, 0},
         [](CCrystalTextBuffer& b) { b.SetLineFlag(1, 0x1, true, true); }, {0, 0x5, 0, 0, 0}, {}},
        {"a clear that changes nothing redraws nothing", {0, 0x5, 0, 0, 0},
         [](CCrystalTextBuffer& b) { b.SetLineFlag(1, 0x2, false); }, {0, 0x5, 0, 0, 0}, {}},
        {"clear mask on a line", {0, 0x5, 0, 0, 0},
         [](CCrystalTextBuffer& b) { b.SetLineFlag(1, 0x4, false); }, {0, 0x1, 0, 0, 0}, {1}},
        {"clear mask on all lines", {0x3, 0x1, 0x4, 0, 0x2},
         [](CCrystalTextBuffer& b) { b.ClearLineFlagAll(0x3); }, {0, 0, 0x4, 0, 0}, {0, 1, 4}},
        {"red bit b", {0, 0, 0, 0, 0},
         [](CCrystalTextBuffer& b) { b.MarkLine(LineMarkRed, 2, 3, false); }, {0, 0, 0x8, 0, 0}, {2}},
        {"yellow bit b", {0, 0, 0, 0, 0},
         [](CCrystalTextBuffer& b) { b.MarkLine(LineMarkYellow, 2, 3, false); }, {0, 0, 0x800, 0, 0}, {2}},
        {"blue bit b", {0, 0, 0, 0, 0},
         [](CCrystalTextBuffer& b) { b.MarkLine(LineMarkBlue, 2, 4, false); }, {0, 0, 0x100000, 0, 0}, {2}},
        {"a bit outside the family is ignored", {0, 0, 0, 0, 0},
         [](CCrystalTextBuffer& b) {
             // Blue ends at bit 4: a bit 5 would land on bit 21, the first bookmark. In the same
             // way red bit 8 would be yellow's bit 0, and shifting by -1 is undefined in C++.
             b.MarkLine(LineMarkBlue, 2, 5, false);
             b.MarkLine(LineMarkRed, 2, 8, false);
             b.MarkLine(LineMarkRed, 2, -1, false);
         },
         {0, 0, 0, 0, 0}, {}},
        {"an exclusive family mark moves", {0, 0x100, 0, 0, 0},
         [](CCrystalTextBuffer& b) { b.MarkLine(LineMarkYellow, 3, 0, true); }, {0, 0, 0, 0x100, 0}, {1, 3}},
        {"n < 0 clears bit b of the family on all lines", {0x2, 0x3, 0, 0x202, 0},
         [](CCrystalTextBuffer& b) { b.MarkLine(LineMarkRed, -1, 1, false); }, {0, 0x1, 0, 0x200, 0}, {0, 1, 3}},
        {"clear family bit b", {0x20000, 0x30000, 0, 0, 0},
         [](CCrystalTextBuffer& b) { b.ClearFamily(LineMarkBlue, 0); }, {0x20000, 0x20000, 0, 0, 0}, {1}},
        {"clear family with b < 0 clears the whole family", {0x20001, 0xFF, 0x100, 0, 0},
         [](CCrystalTextBuffer& b) { b.ClearFamily(LineMarkRed, -1); }, {0x20000, 0, 0x100, 0, 0}, {0, 1}},
        {"toggle bookmark 3 on its line clears it", {0, 0, 1u << 24 | 0x1, 0, 0},
         [](CCrystalTextBuffer& b) { b.ToggleBookmark(2, 3); }, {0, 0, 0x1, 0, 0}, {2}},
        {"toggle bookmark 3 elsewhere moves it and drops the line's other bookmarks", {0, 1u << 24, 0, 1u << 21 | 0x80000000u | 0x100, 0},
         [](CCrystalTextBuffer& b) { b.ToggleBookmark(3, 3); }, {0, 0, 0, 1u << 24 | 0x100, 0}, {1, 3}},
        {"b < 0 sets bit 31 on a line without bookmarks", {0, 0x1, 0, 0, 0},
         [](CCrystalTextBuffer& b) { b.ToggleBookmark(1, -1); }, {0, 0x80000001u, 0, 0, 0}, {1}},
        {"b < 0 clears bit 31", {0, 0x80000000u | 1u << 22, 0, 0, 0},
         [](CCrystalTextBuffer& b) { b.ToggleBookmark(1, -1); }, {0, 1u << 22, 0, 0, 0}, {1}},
        {"b < 0 leaves a line with a numbered bookmark", {0, 1u << 22, 0, 0, 0},
         [](CCrystalTextBuffer& b) { b.ToggleBookmark(1, -1); }, {0, 1u << 22, 0, 0, 0}, {}},
        {"clearing numbered bookmarks keeps bit 31", {1u << 21, 0x80000000u | 1u << 30, 0x80000000u, 0, 0x1},
         [](CCrystalTextBuffer& b) { b.ClearNumberedBookmarks(); }, {0, 0x80000000u, 0x80000000u, 0, 0x1}, {0, 1}},
        {"clearing all bookmarks", {1u << 21, 0x80000000u | 1u << 30, 0x80000000u, 0, 0x1},
         [](CCrystalTextBuffer& b) { b.ClearAllBookmarks(); }, {0, 0, 0, 0, 0x1}, {0, 1, 2}},
        {"lines past the end are ignored", {0, 0, 0, 0, 0},
         [](CCrystalTextBuffer& b) {
             // Valid lines are 0 to 4, so 5 is the first one past the end.
             b.SetLineFlag(5, 0x1, true);
             b.SetLineFlag(-1, 0x1, true);
             b.MarkLine(LineMarkRed, 7, 0, true);
             b.ToggleBookmark(9, 1);
             // The line exists but the bookmark number does not: numbers run from 0 to 9, and 10
             // would fall on bit 31.
             b.ToggleBookmark(1, 10);
         },
         {0, 0, 0, 0, 0}, {}},
    };
    for (const Case& c : cases) {
        // A new rig for each case, so no flags carry over from the one before.
        FlagRig rig;
        for (int i = 0; i < int(c.before.size()); ++i) rig.buffer.SetLineFlag(i, c.before[std::size_t(i)], true);
        // Setting up the flags caused redraws too; dropping them leaves those of the operation
        // itself.
        rig.view.redrawn.clear();
        c.operation(rig.buffer);
        EXPECT_EQ(rig.Flags(), c.after) << c.name;
        EXPECT_EQ(rig.RedrawnLines(), c.redrawn) << c.name;
        // Flag calls must not add lines, not even when they name a line past the end.
        EXPECT_EQ(rig.buffer.GetLineCount(), 5) << c.name;
    }
}

TEST(LineFlags, ViewWithoutBufferHasNoFlagsAndOneLine) {
    CCrystalTextView view;
    // Without a buffer the view answers like an empty text: one line and no flags.
    EXPECT_EQ(view.GetLineFlags(0), 0u);
    EXPECT_EQ(view.GetLineCount(), 1);
}

TEST(LineFlags, ColourTable) {
    const COLORREF table[] = {
        RGB(255, 255, 255), RGB(0, 0, 0),       RGB(248, 248, 248), RGB(200, 200, 200), RGB(230, 230, 230),
        RGB(50, 105, 195),  RGB(255, 255, 255), RGB(220, 220, 220), RGB(150, 150, 150), RGB(0, 0, 220),
        RGB(255, 255, 255), RGB(220, 220, 0),   RGB(0, 0, 0),       RGB(220, 0, 0),     RGB(255, 255, 255),
    };
    CCrystalTextView view;
    for (int i = 0; i < 15; ++i) EXPECT_EQ(view.GetColor(i), table[i]) << i;
    // An index outside the 15 entries, on either side, gives plain red.
    EXPECT_EQ(view.GetColor(15), RGB(255, 0, 0));
    EXPECT_EQ(view.GetColor(-1), RGB(255, 0, 0));
}

TEST(LineFlags, BackgroundByFlags) {
    // When several flags are set, one decides: red goes before yellow, yellow before blue, and
    // blue before a numbered bookmark. Bit 31 also goes before a numbered bookmark. Any bit of a
    // family will do, as 0x80 gives the same red background as 0x1.
    struct Case {
        LineFlags flags;
        COLORREF background;
    } const cases[] = {
        {0, RGB(255, 255, 255)},
        {0x1, RGB(255, 240, 240)},
        {0x80, RGB(255, 240, 240)},
        {0x1 | 0x100 | 0x10000 | 0x80000000u, RGB(255, 240, 240)},
        {0x100 | 0x10000, RGB(255, 235, 110)},
        {0x10000 | 1u << 22, RGB(210, 235, 255)},
        {1u << 21, RGB(240, 240, 240)},
        {1u << 30, RGB(240, 240, 240)},
        {0x80000000u, RGB(235, 245, 235)},
        {0x80000000u | 1u << 25, RGB(235, 245, 235)},
    };
    FlagRig rig;
    for (const Case& c : cases) {
        // Setting flags adds to those already there and the rig is shared by the cases, so all
        // bits are cleared first. Otherwise the red bit of an early case would decide the later
        // ones.
        rig.buffer.SetLineFlag(0, ~LineFlags(0), false);
        rig.buffer.SetLineFlag(0, c.flags, true);
        EXPECT_EQ(rig.view.GetLineBkColor(0), c.background) << std::hex << c.flags;
    }
}

}  // namespace
