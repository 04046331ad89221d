/*
 * Tests a toolbox list item, which stands for either a module entry or a primitive's prototype
 * instance and owns whichever it was given. The item takes its selection, insert count and
 * disabled state from the host and its caption, tags and natural picture size from what it stands
 * for. Layout then places picture, flag, star, label, shortcut and tags, and later hit tests and
 * drawing use those rectangles. Fakes replace the host, the module entry and the text measurement,
 * so that expected positions can be worked out by hand and painted results checked by pixel.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "catalogue/CGOToolboxItem.h"
#include "catalogue/CPrimitiveSymbol.h"
#include "core/CInst.h"
#include "support/FakeTextMeasurer.h"
#include "support/RecordingRubyCleanup.h"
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

// Type 597 has no shortcut key, 22 has "Q".
constexpr int kPlainType = 597;
constexpr int kShortcutType = 22;

// Every text is one pixel wide per character and 8 pixels high.
constexpr float kOnePixel = 1.0f / 8;

// The item takes ownership of the entry. The pointer handed out through entryOut is borrowed and
// taken before the move, and may be used just as long as the item lives.
std::unique_ptr<CGOToolboxItem> ModuleItem(IToolboxItemHost* host, Gdiplus::SizeF size, const CString& name = "M",
                                           FakeModuleEntry** entryOut = nullptr) {
    auto entry = std::make_unique<FakeModuleEntry>();
    entry->size = size;
    entry->name = name;
    if (entryOut) *entryOut = entry.get();
    return std::make_unique<CGOToolboxItem>(host, std::unique_ptr<IToolboxModuleEntry>(std::move(entry)));
}

// Coordinates pass through scaling, so they are compared with a tolerance of a few float steps and
// not exactly.
void ExpectRect(const RectF& actual, const RectF& expected, const std::string& what) {
    EXPECT_FLOAT_EQ(actual.X, expected.X) << what;
    EXPECT_FLOAT_EQ(actual.Y, expected.Y) << what;
    EXPECT_FLOAT_EQ(actual.Width, expected.Width) << what;
    EXPECT_FLOAT_EQ(actual.Height, expected.Height) << what;
}

// Compares blue, green, red and alpha in turn and lets each differ by 1, which absorbs rounding in
// blending and gradients.
void ExpectNearColour(Gdiplus::ARGB actual, Gdiplus::ARGB expected, const std::string& what) {
    for (int shift = 0; shift <= 24; shift += 8)
        EXPECT_NEAR(int((actual >> shift) & 0xff), int((expected >> shift) & 0xff), 1) << what << " shift " << shift;
}

TEST(CGOToolboxItem, KindsOfTheItemAndItsParts) {
    auto item = ModuleItem(nullptr, {0, 0});
    EXPECT_EQ(item->GetKind(), 64);
    EXPECT_EQ(item->GetImage().GetKind(), 65);
    EXPECT_EQ(item->GetFavoriteButton().GetKind(), 66);
    EXPECT_EQ(item->GetFavoriteButton().GetIcon().GetKind(), 37);
    EXPECT_EQ(item->GetTagsPart().GetKind(), 67);
    EXPECT_EQ(item->GetTagsPart().GetAddTagButton().GetKind(), 68);
    EXPECT_EQ(item->GetTagsPart().GetAddTagButton().GetIcon().GetKind(), 69);
    EXPECT_EQ(item->GetLabel().GetKind(), 71);
    EXPECT_EQ(item->GetShortcut().GetKind(), 72);
    EXPECT_EQ(item->GetInsertCounter().GetKind(), 73);
    // Built on its own, because the item tested here has no flag, as the null check below
    // confirms.
    EXPECT_EQ(CGOToolboxItemFlag(0).GetKind(), 74);
    EXPECT_TRUE(item->IsVisible());
    EXPECT_TRUE(item->GetFavoriteButton().IsVisible());
    EXPECT_EQ(item->GetFlag(), nullptr);
}

TEST(CGOToolboxItem, SelectedAndDisabledAreNotSetButThrow42) {
    auto item = ModuleItem(nullptr, {0, 0});
    for (bool value : {true, false}) {
        // The failure line is reached if the call returns. Setting false must throw as well, since
        // these states come from the host and cannot be stored in the item.
        try {
            item->SetSelected(value);
            ADD_FAILURE() << "SetSelected returned";
        } catch (int code) {
            EXPECT_EQ(code, 42);
        }
        try {
            item->SetDisabled(value);
            ADD_FAILURE() << "SetDisabled returned";
        } catch (int code) {
            EXPECT_EQ(code, 42);
        }
    }
}

TEST(CGOToolboxItem, StatesComeFromTheToolbox) {
    struct Case {
        bool selectThis;
        int count;
        bool canInsert;
        bool selected;
        int insertCount;
        bool disabled;
    };
    // A selection with count 0 does not count as selected, and an item that is not the selected
    // one reports 0 whatever the host's count. Being unable to insert disables the item but leaves
    // its selection and count as they are.
    const Case cases[] = {
        {true, 1, true, true, 1, false},   {true, 3, true, true, 3, false},  {true, 0, true, false, 0, false},
        {false, 2, true, false, 0, false}, {true, 1, false, true, 1, true},
    };
    for (const Case& c : cases) {
        FakeToolboxHost host;
        auto item = ModuleItem(&host, {0, 0});
        auto other = ModuleItem(&host, {0, 0});
        // When this item is not meant to be selected the other one is, so the host does have a
        // selection that must not be mistaken for this item's.
        host.Select(c.selectThis ? item.get() : other.get(), c.count);
        host.canInsert = c.canInsert;
        EXPECT_EQ(item->IsSelected(), c.selected) << c.count;
        EXPECT_EQ(item->GetInsertCount(), c.insertCount) << c.count;
        EXPECT_EQ(item->IsDisabled(), c.disabled) << c.count;
    }
    // Without a toolbox there is no schematic window to insert into.
    auto alone = ModuleItem(nullptr, {0, 0});
    EXPECT_FALSE(alone->IsSelected());
    EXPECT_TRUE(alone->IsDisabled());
    EXPECT_EQ(alone->GetInsertCount(), 0);
}

TEST(CGOToolboxItem, LayoutHeightAndPicture) {
    struct Case {
        Gdiplus::SizeF image;
        float width, scale;
        float height;
        RectF picture;  // meaningful when the item has a picture
    };
    // The item sits at (5, 3), and its picture 12 to the right and 7 below, at (17, 10). Without a
    // picture the height is 21; with one it is the rounded picture height plus 30.
    const Case cases[] = {
        {{40, 20}, 200, 0, 21, {}},                     // scale 0: no picture
        {{40, 20}, 200, -1, 21, {}},                    // negative scale
        {{0, 20}, 200, 1, 21, {}},                      // no natural width
        {{10, 1}, 200, 0.5f, 21, {}},                   // under one pixel high
        {{40, 20}, 200, 1, 50, {17, 10, 40, 20}},       // round(20) + 7 + 23
        {{400, 100}, 224, 1, 80, {17, 10, 200, 50}},    // cut so that 400 s = 224 - 24
        {{10, 10.5f}, 200, 1, 41, {17, 10, 10 * 11 / 10.5f, 11}},  // 10.5 rounds away from zero
        {{40, 20}, 20, 1, 21, {}},                      // no room: the cut scale is negative
    };
    for (const Case& c : cases) {
        auto item = ModuleItem(nullptr, c.image);
        Canvas canvas(4, 4);
        item->Layout(&canvas.graphics, PointF(5, 3), c.width, c.scale);
        const std::string what = std::to_string(c.image.Width) + "x" + std::to_string(c.image.Height);
        ExpectRect(item->GetRect(), RectF(5, 3, c.width, c.height), what);
        // A height of 21 marks the cases without a picture, since a picture of at least one pixel
        // makes the item 31 or higher.
        const bool picture = c.height != 21;
        EXPECT_EQ(item->HasNoImage(), !picture) << what;
        EXPECT_EQ(item->GetImage().IsVisible(), picture) << what;
        if (picture) ExpectRect(item->GetImage().GetRect(), c.picture, what);
    }
}

TEST(CGOToolboxItem, ImageSizeIsAskedOnce) {
    FakeModuleEntry* entry = nullptr;
    auto item = ModuleItem(nullptr, {30, 12}, "M", &entry);
    EXPECT_FLOAT_EQ(item->GetImageSize().Width, 30);
    EXPECT_FLOAT_EQ(item->GetImageSize().Height, 12);
    // Two reads of the size lead to one query, so the item keeps the answer; a size changed in the
    // entry later would not be seen.
    EXPECT_EQ(entry->sizeQueries, 1);
}

// The label's box is the width less 34 without star and shortcut, 13 less with the star, and
// the shortcut's width + 5 less with a shortcut.
TEST(CGOToolboxItem, LabelGetsTheRoomTheOtherPartsLeave) {
    // Declared before the items and alive until the end of the test, so that the layouts below
    // measure with it.
    FakeTextMeasurer measurer(kOnePixel);
    struct Case {
        bool favourite;
        int longestWhole;
    };
    // At width 100 the label has 100 - 34 = 66 pixels, or 53 when the star takes another 13. With
    // one pixel per character these are also the longest captions that fit whole.
    for (const Case& c : {Case{false, 66}, Case{true, 53}}) {
        for (int length : {c.longestWhole, c.longestWhole + 1}) {
            auto item = ModuleItem(nullptr, {0, 0}, CString('x', length));
            item->GetFavoriteButton().SetVisible(c.favourite);
            item->Layout(nullptr, PointF(0, 0), 100, 0);
            const bool whole = length == c.longestWhole;
            // One character too many costs three more: a caption of 67 keeps 63 of its own
            // characters, and the ellipsis fills the box up to 66 again.
            EXPECT_EQ(item->GetLabel().GetChosenLength(), whole ? length : c.longestWhole - 3) << length;
            EXPECT_FLOAT_EQ(item->GetLabel().GetMeasuredSize().Width, float(c.longestWhole)) << length;
        }
    }
    ScopedTestSymbol symbol(kShortcutType);
    // The caption is one character long, so it fits whatever room the shortcut leaves.
    symbol.symbol->m_caption = "S";
    CGOToolboxItem item(nullptr, std::make_unique<CInst>(kShortcutType, nullptr, nullptr, 0, 0));
    ASSERT_TRUE(item.GetShortcut().IsVisible());
    item.GetFavoriteButton().SetVisible(false);
    item.Layout(nullptr, PointF(0, 0), 100, 0);
    // The "Q" chip is (max(1 + 4, 8 - 3), 5): the box is 100 - 34 - 10.
    EXPECT_FLOAT_EQ(item.GetShortcut().GetMeasuredSize().Width, 5);
}

TEST(CGOToolboxItem, PartsPlacedLeftToRight) {
    FakeTextMeasurer measurer(kOnePixel);
    ScopedTestSymbol symbol(kShortcutType);
    // The body gives a natural picture size of 8 x 4, which the layout scale of 2 turns into 16 x
    // 8.
    symbol.symbol->SetBodyRect(-1, 0, 8, 4);
    symbol.symbol->m_flags = Experimental;
    CGOToolboxItem item(nullptr, std::make_unique<CInst>(kShortcutType, nullptr, nullptr, 0, 0));
    // The prototype's caption comes from the string table; the label measures whatever it is.
    const float labelWidth = float(item.GetCaption().GetLength());
    item.Layout(nullptr, PointF(10, 100), 200, 2);
    // Picture 16 x 8 at (22, 107); the row below it starts at y 125 and is 20 high.
    ExpectRect(item.GetRect(), RectF(10, 100, 200, 38), "item");
    ExpectRect(item.GetImage().GetRect(), RectF(22, 107, 16, 8), "picture");
    ASSERT_NE(item.GetFlag(), nullptr);
    EXPECT_EQ(item.GetFlag()->GetFlagKind(), 0);
    // The item ends at 100 + 38 = 138, and flag and tags fill its last 20 pixels, from 118 down.
    ExpectRect(item.GetFlag()->GetRect(), RectF(10, 118, 3.5f, 20), "flag");
    ExpectRect(item.GetFavoriteButton().GetRect(), RectF(17, 121, 12, 12), "star");
    ExpectRect(item.GetLabel().GetRect(), RectF(30, 124, labelWidth, 8), "label");
    // The shortcut starts 5 after the label's end, moved back by 4.
    const float shortcutX = 30 + labelWidth + 5 - 4;
    ExpectRect(item.GetShortcut().GetRect(), RectF(shortcutX, 127, 5, 5), "shortcut");
    // Undoes that shift of 4, then adds the shortcut's width of 5 and a gap of 5.
    const float tagsX = shortcutX + 4 + 5 + 5;
    // The tags get what remains of the row: 200 - 19 - 13 = 168 pixels counted from the label's
    // start at x 30, less the distance already used up to tagsX.
    ExpectRect(item.GetTagsPart().GetRect(), RectF(tagsX, 118, 200 - 19 - 13 - (tagsX - 30), 20), "tags");
    // The counter has the whole item as its rectangle and places its oval within it.
    ExpectRect(item.GetInsertCounter().GetRect(), item.GetRect(), "counter");
    EXPECT_TRUE(item.IsExperimental());
}

TEST(CGOToolboxItem, HitTestFindsTheInnermostPart) {
    FakeTextMeasurer measurer(kOnePixel);
    auto item = ModuleItem(nullptr, {0, 0}, "abc");
    item->Layout(nullptr, PointF(0, 0), 200, 0);
    // The rectangles exist after Layout has placed the parts, so they are read from here on.
    const RectF star = item->GetFavoriteButton().GetRect();
    const RectF addTag = item->GetTagsPart().GetAddTagButton().GetRect();
    const RectF tags = item->GetTagsPart().GetRect();
    EXPECT_EQ(item->HitTest(PointF(star.X + 6, star.Y + 6)), &item->GetFavoriteButton());
    EXPECT_EQ(item->HitTest(PointF(addTag.X + 5, addTag.Y + 5)), &item->GetTagsPart().GetAddTagButton());
    // Two pixels into the tags part lies beside its add button, so the part itself answers and not
    // the button within it.
    EXPECT_EQ(item->HitTest(PointF(tags.X + 2, tags.Y + 2)), &item->GetTagsPart());
    EXPECT_EQ(item->HitTest(PointF(2, 2)), item.get());
    // The item is 200 wide, so x 250 misses it and gives null.
    EXPECT_EQ(item->HitTest(PointF(250, 2)), nullptr);
    // A hidden star is no target: the item answers for its place.
    item->GetFavoriteButton().SetVisible(false);
    EXPECT_EQ(item->HitTest(PointF(star.X + 6, star.Y + 6)), item.get());
}

TEST(CGOToolboxItem, BackgroundGradientAndBottomLine) {
    struct Case {
        bool selected;
        Gdiplus::ARGB top, bottom;
    };
    for (const Case& c : {Case{true, 0xffedf4fe, 0xfff2f7fe}, Case{false, 0xfff9f9f9, 0xfffcfcfc}}) {
        FakeToolboxHost host;
        host.canInsert = true;
        auto item = ModuleItem(&host, {0, 0});
        if (c.selected) host.Select(item.get());
        // The rectangle is set directly, as drawing the frame alone needs no layout of the parts.
        item->SetRect(RectF(0, 0, 40, 201));
        Canvas canvas(60, 220);
        item->DrawFrame(&canvas.graphics, 3, PointF(10, 10));  // pixels: the zoom is not applied
        ExpectNearColour(canvas.At(30, 10), c.top, "top");
        // The item covers y 10 to 210. Its last row, 210, is the separator line, so the gradient's
        // end is sampled just above it; 211 and x 51 are already outside.
        ExpectNearColour(canvas.At(30, 208), c.bottom, "bottom");
        EXPECT_EQ(canvas.At(30, 210), 0xffe6e6e6u);
        EXPECT_EQ(canvas.At(30, 211), 0u);
        EXPECT_EQ(canvas.At(51, 100), 0u);
    }
}

TEST(CGOToolboxItem, DisabledItemIsHatched) {
    FakeToolboxHost host;
    host.canInsert = false;
    auto item = ModuleItem(&host, {0, 0}, "");
    // Star and tags are hidden and the caption is empty, so that nothing but the hatching can
    // colour the canvas.
    item->GetFavoriteButton().SetVisible(false);
    item->GetTagsPart().SetVisible(false);
    item->SetRect(RectF(0, 0, 40, 21));
    Canvas canvas(40, 21);
    item->DrawContent(&canvas.graphics, 1, PointF(0, 0));
    bool fore = false, back = false;
    // A whole row is scanned because the place of the hatch lines is not fixed here. Both hatch
    // colours have the same red, 0xdc, and are told apart by alpha, 0x78 and 0x96, which must both
    // turn up.
    for (int x = 0; x < 40; ++x) {
        const Gdiplus::ARGB pixel = canvas.At(x, 10);
        EXPECT_NEAR(gdiplus_test::Red(pixel), 0xdc, 1);
        fore |= (pixel >> 24) == 0x78;
        back |= (pixel >> 24) == 0x96;
    }
    EXPECT_TRUE(fore && back);
    host.canInsert = true;
    // A fresh canvas is needed, since the first still holds the hatching.
    Canvas clear(40, 21);
    item->DrawContent(&clear.graphics, 1, PointF(0, 0));
    EXPECT_EQ(clear.At(20, 10), 0u);
}

TEST(CGOToolboxItem, CounterDrawnOnlyForARepeatedSelection) {
    for (int count : {1, 2}) {
        FakeToolboxHost host;
        auto item = ModuleItem(&host, {0, 0}, "");
        item->GetFavoriteButton().SetVisible(false);
        item->GetTagsPart().SetVisible(false);
        // The count is the one thing that differs between the rounds, so a white pixel in the
        // second must come from the counter.
        host.Select(item.get(), count);
        item->SetRect(RectF(0, 0, 60, 21));
        Canvas canvas(60, 21);
        item->DrawContent(&canvas.graphics, 1, PointF(0, 0));
        // The white oval's corner covers the item's top left.
        EXPECT_EQ(canvas.At(1, 16) == 0xffffffffu, count > 1) << count;
    }
}

TEST(CGOToolboxItem, QueriesOfAModuleEntry) {
    FakeModuleEntry* entry = nullptr;
    auto item = ModuleItem(nullptr, {10, 10}, "Mixer", &entry);
    // Changed after the item was built, so the values checked below show that the item asks its
    // entry and did not copy them at the start.
    entry->helpText = "Mixes";
    entry->tags = {"Audio", "mix"};
    entry->frontPanel = true;
    entry->systemModule = true;
    EXPECT_STREQ(item->GetCaption(), "Mixer");
    EXPECT_STREQ(item->GetName(), "Mixer");
    EXPECT_STREQ(item->GetHelpText(), "");
    EXPECT_STREQ(item->GetModuleHelpText(), "Mixes");
    EXPECT_EQ(item->GetTypeId(), 0);
    EXPECT_EQ(item->GetTags(), entry->tags);
    EXPECT_TRUE(item->HasTag("mix"));
    EXPECT_FALSE(item->HasTag("Mix"));
    EXPECT_TRUE(item->HasFrontPanel());
    EXPECT_TRUE(item->IsSystemModule());
    EXPECT_FALSE(item->IsExperimental());
    item->SetTags({"new"});
    // Setting tags replaces the entry's list and does not add to it.
    EXPECT_EQ(entry->tags, std::vector<CString>{"new"});
    // The layout has to come first, as it gives the picture its size: at scale 1 the natural 10 x
    // 10 is also the size asked of the thumbnail.
    item->Layout(nullptr, PointF(0, 0), 200, 1);
    item->UpdateThumbnail();
    ASSERT_EQ(entry->thumbnailSizes.size(), 1u);
    EXPECT_EQ(entry->thumbnailSizes[0], std::make_pair(10, 10));
}

TEST(CGOToolboxItem, QueriesOfAPrimitive) {
    ScopedTestSymbol symbol(kPlainType);
    symbol.symbol->m_caption = "Symbol caption";
    symbol.symbol->m_tags = {"maths"};
    symbol.symbol->SetBodyRect(-1, 0, 6, 4);
    CGOToolboxItem item(nullptr, std::make_unique<CInst>(kPlainType, nullptr, nullptr, 0, 0));
    EXPECT_STREQ(item.GetName(), "Symbol caption");
    EXPECT_STREQ(item.GetModuleHelpText(), "");
    EXPECT_EQ(item.GetTypeId(), kPlainType);
    EXPECT_TRUE(item.HasTag("maths"));
    EXPECT_FALSE(item.HasFrontPanel() || item.IsSystemModule() || item.IsExperimental());
    EXPECT_FLOAT_EQ(item.GetImageSize().Width, 6);
    EXPECT_FLOAT_EQ(item.GetImageSize().Height, 4);
    item.SetTags({"a", "b"});
    // A primitive's tags are stored in its symbol and not in the item, so the change is visible
    // there.
    EXPECT_EQ(symbol.symbol->m_tags, (std::vector<CString>{"a", "b"}));
    item.UpdateThumbnail();  // nothing to remake

    // A prototype without a symbol has no type, no tags and no picture.
    CGOToolboxItem bare(nullptr, std::make_unique<CInst>(0, nullptr, nullptr, 0, 0));
    EXPECT_EQ(bare.GetTypeId(), 0);
    EXPECT_TRUE(bare.GetTags().empty());
    EXPECT_FLOAT_EQ(bare.GetImageSize().Width, 0);
    // With no symbol there is nowhere to keep tags: the call must be harmless, and the tag is
    // dropped.
    bare.SetTags({"x"});
    EXPECT_FALSE(bare.HasTag("x"));
}

TEST(CGOToolboxItem, OwnsWhatItStandsFor) {
    // Declared outside the scope, so the fake entry can still write to it when the item dies at
    // the closing brace.
    bool deleted = false;
    {
        auto entry = std::make_unique<FakeModuleEntry>();
        entry->deleted = &deleted;
        CGOToolboxItem item(nullptr, std::unique_ptr<IToolboxModuleEntry>(std::move(entry)));
    }
    EXPECT_TRUE(deleted);

    // In place before the item is destroyed, because the destructor hands over the prototype. Type
    // 1110 goes to this cleanup, while the plain type is not passed on and leaves the count at 1.
    RecordingRubyCleanup cleanup;
    { CGOToolboxItem ruby(nullptr, std::make_unique<CInst>(1110, nullptr, nullptr, 0, 0)); }
    ASSERT_EQ(cleanup.taken.size(), 1u);
    EXPECT_EQ(cleanup.taken[0]->GetTypeId(), 1110);
    { CGOToolboxItem plain(nullptr, std::make_unique<CInst>(kPlainType, nullptr, nullptr, 0, 0)); }
    EXPECT_EQ(cleanup.taken.size(), 1u);
}

TEST(CGOToolboxItem, BadSizesDrawNothingAndKeepTheLastLabel) {
    FakeTextMeasurer measurer(kOnePixel);
    FakeToolboxHost host;
    auto item = ModuleItem(&host, {40, 20}, "caption");
    host.Select(item.get(), 3);
    // None of the widths leaves room: even 20 is less than the 24 pixels kept free beside the
    // picture. The selection of 3 is there so that drawing the counter is tried as well.
    for (float width : {0.0f, -50.0f, 20.0f}) {
        item->Layout(nullptr, PointF(0, 0), width, 1);
        EXPECT_TRUE(item->HasNoImage()) << width;
        Canvas canvas(40, 40);
        item->GetFavoriteButton().SetVisible(false);
        item->Draw(&canvas.graphics, 1, PointF(0, 0));
        // Nothing fits, so the label keeps the whole caption it started with, measured as nothing.
        EXPECT_EQ(item->GetLabel().GetChosenLength(), -1) << width;
        // An item 20 wide still has an area to paint, so an empty canvas is expected just for the
        // widths of 0 and below.
        if (width <= 0) {
            EXPECT_EQ(canvas.At(5, 10), 0u) << width;
        }
    }
}

// A caption of 10,000 characters is fitted with a handful of real measurements.
TEST(CGOToolboxItem, VeryLongCaptionIsShortenedQuickly) {
    FakeToolboxHost host;
    // No fake measurer is installed here, so the caption is measured with the canvas's own
    // graphics.
    auto item = ModuleItem(&host, {0, 0}, CString('W', 10000));
    Canvas canvas(300, 30);
    item->Layout(&canvas.graphics, PointF(0, 0), 300, 0);
    const int chosen = item->GetLabel().GetChosenLength();
    EXPECT_GT(chosen, 0);
    EXPECT_LT(chosen, 100);
    // The text must fit the box left by the margins and the star, 300 - 34 - 13 = 253 pixels.
    EXPECT_LE(item->GetLabel().GetMeasuredSize().Width, 300 - 34 - 13);
    item->Draw(&canvas.graphics, 1, PointF(0, 0));
}

}  // namespace

namespace {

// An item without a caption lays out, before and after any measurement was replaced.
TEST(CGOToolboxItem, EmptyCaptionLaysOut) {
    FakeToolboxHost host;
    auto item = ModuleItem(&host, {0, 0}, "");
    Canvas canvas(300, 30);
    item->Layout(&canvas.graphics, PointF(0, 0), 300, 0);
    // 0 means that a text of no characters was chosen; the -1 of a label that never found room
    // would be wrong here.
    EXPECT_EQ(item->GetLabel().GetChosenLength(), 0);
}

// The label keeps the sizes it measured, but a different measurement makes it measure again.
TEST(CGOToolboxItem, LabelSizesFollowAChangedMeasurement) {
    FakeToolboxHost host;
    auto item = ModuleItem(&host, {0, 0}, "Caption");
    Canvas canvas(300, 30);
    float widths[2] = {0, 0};
    for (int pass = 0; pass < 2; ++pass) {
        // Lives for one pass, so the second pass measures with a different scale on the same item,
        // whose caption and width stay as they were.
        const FakeTextMeasurer measurer(pass == 0 ? 1.0f : 2.0f);
        item->Layout(&canvas.graphics, PointF(0, 0), 300, 0);
        // The repeated layout runs with sizes already kept from the first and must leave the width
        // unchanged.
        item->Layout(&canvas.graphics, PointF(0, 0), 300, 0);
        widths[pass] = item->GetLabel().GetMeasuredSize().Width;
    }
    EXPECT_GT(widths[0], 0.0f);
    // Exact equality is possible because doubling a float loses nothing. It also needs the short
    // caption to fit uncut in both passes, as a shortened one would not double.
    EXPECT_EQ(widths[1], 2 * widths[0]);
}

}  // namespace
