/*
 * Checks the parts of a toolbox item one by one: label, shortcut chip, insert counter, favourite
 * and tag buttons with their icons, tag chips, image and flag. Items are built either round a
 * FakeModuleEntry, which a test can alter and question afterwards, or round a CInst prototype of a
 * symbol registered for the test. Layout is checked with a FakeTextMeasurer that gives text simple
 * known widths, and drawing by reading pixels back from a Canvas. Parts draw at their rectangle
 * plus the offset passed to Draw, so the probed pixels are the sum of the two.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "catalogue/CGOToolboxItem.h"
#include "core/CInst.h"
#include "support/FakeTextMeasurer.h"
#include "support/ScopedRunMode.h"
#include "support/ToolboxDoubles.h"
#include "tests/platform/gdiplus/Canvas.h"

using Gdiplus::PointF;
using Gdiplus::RectF;
using gdiplus_test::Canvas;
using qm::test::FakeModuleEntry;
using qm::test::FakeTextMeasurer;
using qm::test::FakeToolboxHost;
using qm::test::ScopedTestSymbol;

namespace {

// The measurer takes a character's width as a fraction of the text height. Texts measure 8 high
// here, so each character comes out 1 wide and a width equals the number of characters.
constexpr float kOnePixel = 1.0f / 8;

// Builds an item round a fake module. The item owns the entry, and the raw pointer kept here is
// good for as long as the item lives. A host is not owned and must outlive the fixture.
struct ModuleItemFixture {
    explicit ModuleItemFixture(const CString& name, IToolboxItemHost* host = nullptr) {
        auto owned = std::make_unique<FakeModuleEntry>();
        owned->name = name;
        // The address has to be taken before the move below, which leaves owned empty.
        entry = owned.get();
        item = std::make_unique<CGOToolboxItem>(host, std::unique_ptr<IToolboxModuleEntry>(std::move(owned)));
    }
    FakeModuleEntry* entry;
    std::unique_ptr<CGOToolboxItem> item;
};

// Gives the strongest alpha inside a rectangle, so 0 means nothing was painted there. The right
// and bottom edges are left out: (0, 0, 80, 7) reads rows 0 to 6.
int MaxAlpha(Canvas& canvas, const RectF& r) {
    int best = 0;
    for (int y = int(r.Y); y < int(r.Y + r.Height); ++y)
        for (int x = int(r.X); x < int(r.X + r.Width); ++x) best = std::max(best, canvas.Alpha(x, y));
    return best;
}

TEST(ToolboxItemLabel, ShortenedForms) {
    ModuleItemFixture f("abcdef");
    CGOToolboxItemLabel& label = f.item->GetLabel();
    // A negative count or one at or above the length gives the whole caption. Below that, the dots
    // are added after the first n characters, so 5 of 6 gives a text longer than the caption
    // itself.
    const std::pair<int, const char*> cases[] = {{-1, "abcdef"}, {6, "abcdef"}, {99, "abcdef"}, {5, "abcde..."},
                                                 {1, "a..."},    {0, "..."}};
    for (const auto& [n, text] : cases) EXPECT_STREQ(label.GetShortenedCaption(n), text) << n;
}

TEST(ToolboxItemLabel, PicksTheLongestFormThatFits) {
    // The measurer is not passed to the label; it is in force while this object exists, so it has
    // to be made before anything is measured.
    FakeTextMeasurer measurer(kOnePixel);
    struct Case {
        float maxWidth;
        int chosen;
        float width;
    };
    // "abcdefghij" is 10 wide; forms with "..." are n + 3.
    const Case cases[] = {{20, 10, 10}, {10, 10, 10}, {9.5f, 6, 9}, {4, 1, 4}, {3, 0, 3}};
    for (const Case& c : cases) {
        ModuleItemFixture f("abcdefghij");
        const Gdiplus::SizeF box(c.maxWidth, 21);
        const Gdiplus::SizeF size = f.item->GetLabel().GetSize(nullptr, nullptr, &box);
        EXPECT_EQ(f.item->GetLabel().GetChosenLength(), c.chosen) << c.maxWidth;
        EXPECT_FLOAT_EQ(size.Width, c.width) << c.maxWidth;
        EXPECT_FLOAT_EQ(size.Height, 8) << c.maxWidth;
    }
}

TEST(ToolboxItemLabel, KeepsTheLastFormWhenNothingFits) {
    FakeTextMeasurer measurer(kOnePixel);
    ModuleItemFixture f("abcdefghij");
    CGOToolboxItemLabel& label = f.item->GetLabel();
    // Narrower than the three dots alone, so no form can fit.
    const Gdiplus::SizeF tiny(2, 21);
    // Before any fit: the whole caption, measured as nothing.
    EXPECT_FLOAT_EQ(label.GetSize(nullptr, nullptr, &tiny).Width, 0);
    EXPECT_EQ(label.GetChosenLength(), -1);
    // 4 + 3 = 7 fills this box exactly. The result is remembered, and the calls that follow with
    // too small a box must return it unchanged.
    const Gdiplus::SizeF box(7, 21);
    label.GetSize(nullptr, nullptr, &box);
    EXPECT_EQ(label.GetChosenLength(), 4);
    EXPECT_FLOAT_EQ(label.GetSize(nullptr, nullptr, &tiny).Width, 7);
    EXPECT_EQ(label.GetChosenLength(), 4);
    // Too low a box fits no form either.
    const Gdiplus::SizeF flat(100, 4);
    label.GetSize(nullptr, nullptr, &flat);
    EXPECT_EQ(label.GetChosenLength(), 4);
}

TEST(ToolboxItemLabel, MinimumBoundsTheForms) {
    FakeTextMeasurer measurer(kOnePixel);
    ModuleItemFixture f("abcdefghij");
    CGOToolboxItemLabel& label = f.item->GetLabel();
    // Forms must be at least 6 and at most 8 wide. The longest that is meets the upper limit
    // exactly: 5 + 3 = 8.
    const Gdiplus::SizeF minimum(6, 0), maximum(8, 21);
    EXPECT_FLOAT_EQ(label.GetSize(nullptr, &minimum, &maximum).Width, 8);
    EXPECT_EQ(label.GetChosenLength(), 5);
    // The whole caption (10) is too narrow, the longest shortened form (12) is not.
    const Gdiplus::SizeF wide(12, 0);
    EXPECT_FLOAT_EQ(label.GetSize(nullptr, &wide, nullptr).Width, 12);
    EXPECT_EQ(label.GetChosenLength(), 9);
    // The widest form is 12, so nothing reaches 13 and the earlier choice of 9 stays. A null
    // maximum sets no upper limit.
    const Gdiplus::SizeF wider(13, 0);
    label.GetSize(nullptr, &wider, nullptr);
    EXPECT_EQ(label.GetChosenLength(), 9);
}

TEST(ToolboxItemLabel, DrawsTheChosenFormInItsRectangle) {
    ModuleItemFixture f("Caption");
    f.item->GetLabel().SetRect(RectF(5, 5, 60, 14));
    Canvas canvas(80, 30);
    // The rectangle at (5, 5) moves by the offset (2, 3) and is painted at (7, 8), so rows 0 to 6
    // must stay bare.
    f.item->GetLabel().Draw(&canvas.graphics, 1, PointF(2, 3));
    EXPECT_GT(MaxAlpha(canvas, RectF(7, 8, 60, 14)), 100);
    EXPECT_EQ(MaxAlpha(canvas, RectF(0, 0, 80, 7)), 0);
    // With no width there is no room for text, and Draw must paint nothing at all.
    f.item->GetLabel().SetRect(RectF(5, 5, 0, 14));
    Canvas empty(80, 30);
    f.item->GetLabel().Draw(&empty.graphics, 1, PointF(2, 3));
    EXPECT_EQ(MaxAlpha(empty, RectF(0, 0, 80, 30)), 0);
}

TEST(ToolboxItemShortcut, ChipSizeNeverNarrowerThanHigh) {
    // Declared before the item, so the symbol exists when the CInst with the same number is made
    // and is still there when the item is destroyed.
    ScopedTestSymbol symbol(22);  // "Q"
    CGOToolboxItem item(nullptr, std::make_unique<CInst>(22, nullptr, nullptr, 0, 0));
    CGOToolboxItemShortcut& shortcut = item.GetShortcut();
    EXPECT_EQ(shortcut.GetKey(), 'Q');
    EXPECT_TRUE(shortcut.IsVisible());
    // The letter measures the character width by 8 high: the chip is 5 high.
    const std::pair<float, float> cases[] = {{0.01f, 5}, {1, 5}, {2, 6}, {8, 12}};
    for (const auto& [letterWidth, chipWidth] : cases) {
        FakeTextMeasurer measurer(letterWidth / 8);
        const Gdiplus::SizeF size = shortcut.GetSize(nullptr);
        EXPECT_FLOAT_EQ(size.Width, chipWidth) << letterWidth;
        EXPECT_FLOAT_EQ(size.Height, 5) << letterWidth;
    }
    // A chip that has a key can still be hidden by the caller.
    shortcut.SetVisible(false);
    EXPECT_FALSE(shortcut.IsVisible());
}

// An item for a module has key 0 here. Its chip takes no width and stays unpainted even when it is
// given a rectangle.
TEST(ToolboxItemShortcut, NoKeyNoChip) {
    FakeTextMeasurer measurer(kOnePixel);
    ModuleItemFixture f("m");
    CGOToolboxItemShortcut& shortcut = f.item->GetShortcut();
    EXPECT_EQ(shortcut.GetKey(), 0);
    EXPECT_FALSE(shortcut.IsVisible());
    EXPECT_FLOAT_EQ(shortcut.GetSize(nullptr).Width, 0);
    shortcut.SetRect(RectF(0, 0, 20, 10));
    Canvas canvas(20, 10);
    shortcut.Draw(&canvas.graphics, 1, PointF(0, 0));
    EXPECT_EQ(MaxAlpha(canvas, RectF(0, 0, 20, 10)), 0);
}

TEST(ToolboxItemShortcut, DrawsALetterOnARoundChip) {
    ScopedTestSymbol symbol(22);
    CGOToolboxItem item(nullptr, std::make_unique<CInst>(22, nullptr, nullptr, 0, 0));
    item.GetShortcut().SetRect(RectF(0, 0, 30, 14));
    Canvas canvas(40, 20);
    item.GetShortcut().Draw(&canvas.graphics, 1, PointF(5, 3));
    // Round ends leave the corners bare; the chip's body and the white letter show.
    EXPECT_EQ(canvas.Alpha(5, 3), 0);
    // Three pixels in from the left at half height, clear of the letter, so the chip's own
    // translucent fill is read exactly.
    EXPECT_EQ(canvas.Alpha(8, 10), 0x28);
    bool white = false;
    for (int x = 10; x < 30; ++x)
        for (int y = 4; y < 16; ++y) white |= gdiplus_test::Red(canvas.At(x, y)) > 200;
    EXPECT_TRUE(white);
}

TEST(ToolboxItemInsertCounter, TextAboveOne) {
    // Both items keep a pointer to the host, so it is declared first and destroyed last.
    FakeToolboxHost host;
    ModuleItemFixture f("m", &host);
    ModuleItemFixture other("o", &host);
    struct Case {
        const CGOToolboxItem* selected;
        int count;
        const char* text;
    };
    // The counter needs two things: the host's selected item must be this one, and the count must
    // be above 1. With another item selected, or none, even a count of 5 gives an empty text.
    const Case cases[] = {{f.item.get(), 0, ""},  {f.item.get(), 1, ""},         {f.item.get(), 2, "+2"},
                          {f.item.get(), 12, "+12"}, {other.item.get(), 5, ""}, {nullptr, 5, ""}};
    for (const Case& c : cases) {
        host.Select(c.selected, c.count);
        EXPECT_STREQ(f.item->GetInsertCounter().GetText(), c.text) << c.count;
    }
}

TEST(ToolboxItemButtons, StarAndTagColoursByState) {
    struct Case {
        bool hover, pressed, selected;
        Gdiplus::ARGB fill, outline;
    };
    // Hover and press each add 0x32 to the outline's alpha: 0x9b, then 0xcd for either one, then
    // 0xff for both. Selection changes the fill and the outline's colour but leaves these alpha
    // steps alone.
    const Case cases[] = {
        {false, false, false, 0xffffffff, 0x9ba0a0a0}, {true, false, false, 0xffffffff, 0xcda0a0a0},
        {false, true, false, 0xffffffff, 0xcda0a0a0},  {true, true, false, 0xffffffff, 0xffa0a0a0},
        {false, false, true, 0xfffaf500, 0x9bb4a000},  {true, true, true, 0xfffaf500, 0xffb4a000},
    };
    for (const Case& c : cases) {
        CGOToolboxItemFavoriteBtn star(RectF(0, 0, 12, 12), true);
        CGOToolboxItemAddTagBtn tag(RectF(0, 0, 10, 10), true);
        // The casts give both buttons one element type, which the braced list needs.
        for (CGOButton* button : {static_cast<CGOButton*>(&star), static_cast<CGOButton*>(&tag)}) {
            button->SetHover(c.hover);
            button->SetPressed(c.pressed);
            button->SetSelected(c.selected);
            Canvas canvas(16, 16);
            // The colours are read after a draw in the new state, so it makes no difference
            // whether the button sets them on the change or while drawing.
            button->Draw(&canvas.graphics, 1, PointF(0, 0));
        }
        EXPECT_EQ(star.GetIcon().GetFillColor(), c.fill);
        EXPECT_EQ(star.GetIcon().GetColor(), c.outline);
        EXPECT_EQ(tag.GetIcon().GetFillColor(), c.fill);
        EXPECT_EQ(tag.GetIcon().GetColor(), c.outline);
    }
}

TEST(ToolboxItemButtons, IconsShareTheButtonsRectangleAndDrawNoFrame) {
    CGOToolboxItemFavoriteBtn star(RectF(), true);
    // Moving the button has to move its icon too; the button starts with an empty rectangle, so an
    // icon that stayed behind would be caught.
    star.SetRect(RectF(4, 4, 24, 24));
    EXPECT_TRUE(star.GetIcon().GetRect().Equals(RectF(4, 4, 24, 24)));
    star.SetHover(true);
    Canvas canvas(32, 32);
    star.Draw(&canvas.graphics, 1, PointF(0, 0));
    // The star's centre is filled white; its corner shows no frame wash.
    EXPECT_EQ(canvas.At(16, 17), 0xffffffffu);
    EXPECT_EQ(canvas.Alpha(5, 27), 0);
}

TEST(ToolboxItemIcons, StarAndTagShapes) {
    CGOFavoriteIcon star(RectF(0, 0, 40, 40), 0xff000000);
    star.SetFillColor(0xffff0000);
    Canvas s(48, 48);
    star.Draw(&s.graphics, 1, PointF(4, 4));
    // The rectangle (0, 0, 40, 40) is drawn at an offset of 4, so the star spans 4 to 44 and its
    // middle column is 24.
    EXPECT_EQ(s.At(24, 26), 0xffff0000u);  // centre
    EXPECT_EQ(s.Alpha(24, 44), 0);          // between the feet
    EXPECT_EQ(s.Alpha(6, 6), 0);            // top left corner
    EXPECT_GT(s.Alpha(24, 5), 0);           // the top point

    CGOTagIcon tag(RectF(0, 0, 50, 50), 0xff000000);
    tag.SetFillColor(0xff00ff00);
    Canvas t(60, 60);
    tag.Draw(&t.graphics, 1, PointF(5, 5));
    EXPECT_EQ(t.At(30, 30), 0xff00ff00u);
    // The hole (9, 32) + (4.5, 4.5) is not filled, and the corner beyond the slanted edge is bare.
    EXPECT_EQ(t.Alpha(5 + 13, 5 + 36), 0);
    EXPECT_EQ(t.Alpha(52, 52), 0);
}

TEST(ToolboxItemIcons, TransparentColoursLeaveTheirPartOut) {
    CGOFavoriteIcon star(RectF(0, 0, 40, 40), 0x00000000);
    Canvas canvas(40, 40);
    star.Draw(&canvas.graphics, 1, PointF(0, 0));  // fill 0x00ffffff and outline alpha 0
    EXPECT_EQ(MaxAlpha(canvas, RectF(0, 0, 40, 40)), 0);
    CGOTagIcon tag(RectF(0, 0, 40, 40), 0xff000000);
    // The canvas can be used again because the star left it blank. No fill colour is set on this
    // tag, so its inside stays bare while the outline shows.
    tag.Draw(&canvas.graphics, 1, PointF(0, 0));
    EXPECT_EQ(canvas.Alpha(20, 20), 0);  // outline only
    EXPECT_GT(canvas.Alpha(0, 30), 0);
}

TEST(ToolboxItemTags, ChipsThatDoNotFitAreDroppedFromTheEnd) {
    FakeTextMeasurer measurer(kOnePixel);
    ModuleItemFixture f("m");
    // Chips are (width + 2) x 6; "aaaa" is 6 wide at the right, "bbbbbbbbbb" (12) no longer fits,
    // and "c" after it is left out though it would fit.
    f.entry->tags = {"aaaa", "bbbbbbbbbb", "c"};
    CGOToolboxItemTags& tags = f.item->GetTagsPart();
    tags.SetRect(RectF(0, 0, 26, 20));
    // The button keeps the 10 pixels at the right, x = 26 - 10 = 16, and is centred in the height,
    // y = (20 - 10) / 2 = 5. The chips share the 16 pixels that remain to its left.
    EXPECT_TRUE(tags.GetAddTagButton().GetRect().Equals(RectF(16, 5, 10, 10)));
    Canvas canvas(30, 20);
    tags.Draw(&canvas.graphics, 1, PointF(0, 0));
    // The first chip shows in rows 7 to 12, the middle of the height: (20 - 6) / 2 = 7. The six
    // columns at the left must stay empty, or a later chip was drawn after all.
    EXPECT_GT(MaxAlpha(canvas, RectF(7, 7, 6, 6)), 0);
    EXPECT_EQ(MaxAlpha(canvas, RectF(0, 0, 6, 20)), 0);
    // The add-tag button is drawn with no tags too.
    f.entry->tags.clear();
    Canvas bare(30, 20);
    tags.Draw(&bare.graphics, 1, PointF(0, 0));
    EXPECT_GT(MaxAlpha(bare, RectF(16, 5, 10, 10)), 0);
    EXPECT_EQ(MaxAlpha(bare, RectF(0, 0, 15, 20)), 0);
}

TEST(ToolboxItemTags, HitTestPrefersTheAddTagButton) {
    ModuleItemFixture f("m");
    CGOToolboxItemTags& tags = f.item->GetTagsPart();
    // The button covers 30 to 40 across and 5 to 15 down. A point on it returns the button, other
    // points inside return the tags part, and a point outside returns null.
    tags.SetRect(RectF(0, 0, 40, 20));
    EXPECT_EQ(tags.HitTest(PointF(35, 10)), &tags.GetAddTagButton());
    EXPECT_EQ(tags.HitTest(PointF(5, 10)), &tags);
    EXPECT_EQ(tags.HitTest(PointF(45, 10)), nullptr);
}

TEST(ToolboxItemImage, ModuleThumbnailDrawnWithoutShadows) {
    ModuleItemFixture f("m");
    f.item->GetImage().SetRect(RectF(12, 7, 30, 20));
    // A canvas smaller than the image is enough, since the fake entry records the rectangle it is
    // given and no pixel is read.
    Canvas canvas(4, 4);
    // The flag is global. Drawing has to switch it off for the thumbnail and then put back the
    // value it found, or later components would lose their shadows.
    ComponentShadowFlag = 1;
    f.item->GetImage().Draw(&canvas.graphics, 1, PointF(1, 2));
    ASSERT_EQ(f.entry->drawnAt.size(), 1u);
    EXPECT_TRUE(f.entry->drawnAt[0].Equals(RectF(13, 9, 30, 20)));
    EXPECT_EQ(f.entry->shadowFlagWhileDrawn, 0);
    EXPECT_EQ(ComponentShadowFlag, 1);
    // An image with no width must not reach the entry, so the count of recorded draws stays at 1.
    f.item->GetImage().SetRect(RectF(12, 7, 0, 20));
    f.item->GetImage().Draw(&canvas.graphics, 1, PointF(1, 2));
    EXPECT_EQ(f.entry->drawnAt.size(), 1u);
}

TEST(ToolboxItemImage, PrototypeDrawsItselfFitted) {
    qm::test::ScopedRunMode editor(0);
    ScopedTestSymbol symbol(597);
    // The body is 6 by 4, the same 3:2 shape as the 30 by 20 image rectangle it is to be fitted
    // into.
    symbol.symbol->SetBodyRect(-1, 0, 6, 4);
    symbol.symbol->AddFilledRect(RectF(0, 0, 4, 4), 0xff0000ff);
    CGOToolboxItem item(nullptr, std::make_unique<CInst>(597, nullptr, nullptr, 0, 0));
    item.GetImage().SetRect(RectF(0, 0, 30, 20));
    Canvas canvas(40, 30);
    item.GetImage().Draw(&canvas.graphics, 1, PointF(0, 0));
    EXPECT_EQ(ComponentShadowFlag, 1);
    EXPECT_GT(MaxAlpha(canvas, RectF(0, 0, 30, 20)), 0);
    // Nothing may spill past the image's rectangle.
    EXPECT_EQ(MaxAlpha(canvas, RectF(31, 21, 9, 9)), 0);
}

// Stands for a flag whose texture cannot be loaded: LoadTexture returns null, and Draw must cope
// with that by painting nothing.
class FlagWithoutTexture : public CGOToolboxItemFlag {
public:
    FlagWithoutTexture() : CGOToolboxItemFlag(0) {}

protected:
    Gdiplus::Bitmap* LoadTexture() const override { return nullptr; }
};

TEST(ToolboxItemFlag, TilesItsTextureAndNothingWithoutOne) {
    for (int kind : {0, 1}) {
        CGOToolboxItemFlag flag(kind);
        flag.SetRect(RectF(0, 0, 4, 20));
        Canvas canvas(10, 30);
        // The flag lands on columns 2 to 5 and rows 3 to 22. The probes lie inside it, to its
        // right and above it, so a texture tiled beyond the rectangle is noticed.
        flag.Draw(&canvas.graphics, 1, PointF(2, 3));
        EXPECT_EQ(canvas.Alpha(3, 10), 255) << kind;
        EXPECT_EQ(canvas.Alpha(7, 10), 0) << kind;
        EXPECT_EQ(canvas.Alpha(3, 1), 0) << kind;
    }
    // The two kinds use different textures.
    CGOToolboxItemFlag zero(0), other(4);
    zero.SetRect(RectF(0, 0, 8, 8));
    other.SetRect(RectF(0, 0, 8, 8));
    Canvas a(8, 8), b(8, 8);
    // Each flag gets its own canvas and starts at (0, 0), so the pixels compared are the same spot
    // of both textures.
    zero.Draw(&a.graphics, 1, PointF(0, 0));
    other.Draw(&b.graphics, 1, PointF(0, 0));
    EXPECT_NE(a.At(0, 0), b.At(0, 0));

    FlagWithoutTexture missing;
    missing.SetRect(RectF(0, 0, 4, 20));
    Canvas canvas(10, 30);
    missing.Draw(&canvas.graphics, 1, PointF(0, 0));
    EXPECT_EQ(MaxAlpha(canvas, RectF(0, 0, 10, 30)), 0);
}

}  // namespace
