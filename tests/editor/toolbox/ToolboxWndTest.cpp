// The toolbox's item list on its own: the column layout, the scroll offset and its animation,
// which items count as visible, pictures and modules near the view, what is painted, and the
// mouse (clicks, the wheel).
#include "editor/toolbox/ToolboxWnd.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "catalogue/CGOToolboxItem.h"
#include "core/StandardFonts.h"
#include "core/TextDrawing.h"
#include "editor/CModule.h"
#include "platform/Codepage.h"
#include "support/FakeTextMeasurer.h"
#include "support/HeadlessWindowTest.h"
#include "support/ScopedPreference.h"
#include "support/TempFolder.h"
#include "support/ToolboxDoubles.h"
#include "support/ToolboxLibrary.h"
#include "tests/platform/gdiplus/Canvas.h"

namespace {

using gdiplus_test::Canvas;
using qm::test::FakeModuleEntry;
using qm::test::FakeTextMeasurer;
using qm::test::FakeToolboxHost;

// A list whose immediate redraws are counted (with the offset each one showed).
class ObservedToolboxWnd : public ToolboxWnd {
public:
    ObservedToolboxWnd() : ToolboxWnd(nullptr) {}
    // Logs the offset before the base class redraws, so a frame is recorded with the position it
    // is about to show; the real redraw still runs.
    void RedrawNow() override {
        frames.push_back(GetScrollOffset());
        ToolboxWnd::RedrawNow();
    }
    std::vector<float> frames;
};

// In the 250-pixel view, 100-pixel items show two and a half at a time, and five of them (500
// pixels) overflow by 250. The list gets plain pointers while the fixture owns the items, so a
// test can take items off the list and still use them.
class ToolboxWndTest : public HeadlessWindowTest {
protected:
    static constexpr int kWidth = 200;
    static constexpr int kHeight = 250;

    void SetUp() override {
        HeadlessWindowTest::SetUp();
        list.SetPictureScale(1);
        ASSERT_TRUE(list.Create(host, RECT{0, 0, kWidth, kHeight}));
    }
    // Module items whose pictures are 70 pixels high: 100 pixels each in the list.
    void AddItems(int count) {
        for (int i = 0; i < count; ++i) {
            auto entry = std::make_unique<FakeModuleEntry>();
            entry->size = Gdiplus::SizeF(10, 70);
            // Taken before the move: from the next line on the item owns the entry, and the tests
            // still read what the fake recorded.
            entries.push_back(entry.get());
            owned.push_back(std::make_unique<CGOToolboxItem>(&itemHost, std::move(entry)));
        }
        std::vector<CGOToolboxItem*> items;
        for (auto& item : owned) items.push_back(item.get());
        list.SetItems(items);
    }
    CGOToolboxItem* Item(int i) { return owned[std::size_t(i)].get(); }
    void Click(int x, int y) {
        list.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MakePointParam(x, y));
        list.SendMessage(WM_LBUTTONUP, 0, MakePointParam(x, y));
    }

    // Members are destroyed in reverse order, so the list, declared last, goes before the items it
    // points to, and they go before itemHost.
    FakeTextMeasurer measurer{1};
    FakeToolboxHost itemHost;
    std::vector<std::unique_ptr<CGOToolboxItem>> owned;
    std::vector<FakeModuleEntry*> entries;
    ObservedToolboxWnd list;
};

TEST_F(ToolboxWndTest, ItemsStackInOneColumnAtTheWindowWidthAndTheOffsetStaysWithinTheContent) {
    AddItems(5);
    for (int i = 0; i < 5; ++i) {
        const Gdiplus::RectF r = Item(i)->GetRect();
        EXPECT_FLOAT_EQ(r.Y, 100.0f * float(i)) << i;
        EXPECT_FLOAT_EQ(r.Width, float(kWidth)) << i;
        EXPECT_FLOAT_EQ(r.Height, 100) << i;
    }
    // The 250-pixel view minus 500 pixels of content gives -250, the lowest offset allowed; the
    // thumb is 250 / 500 and the items per view 250 / 100.
    EXPECT_FLOAT_EQ(list.GetOverflow(), -250);
    EXPECT_FLOAT_EQ(list.GetThumbFraction(), 0.5f);
    EXPECT_FLOAT_EQ(list.GetItemsPerView(), 2.5f);

    struct Case {
        // The fraction is the clamped offset over the overflow: -125 / -250 is 0.5, while -300 is
        // held at -250 and gives 1. The last case leaves the list at the bottom, which the check
        // with fewer items starts from.
        float asked, offset, fraction;
    } cases[] = {{-300, -250, 1}, {-125, -125, 0.5f}, {20, 0, 0}, {-250, -250, 1}};
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(list.SetScroll(c.asked), c.fraction) << c.asked;
        EXPECT_FLOAT_EQ(list.GetScrollOffset(), c.offset) << c.asked;
    }

    // Fewer items than fit: no overflow, no scrolling, a full thumb.
    list.SetItems({Item(0), Item(1)});
    // Two items take 200 of the 250 pixels, so the overflow is 0 rather than +50, and the old
    // offset of -250 has to be pulled back.
    EXPECT_FLOAT_EQ(list.GetOverflow(), 0);
    EXPECT_FLOAT_EQ(list.GetScrollOffset(), 0) << "the offset follows the shorter content";
    EXPECT_FLOAT_EQ(list.GetScrollFraction(), 0);
    EXPECT_FLOAT_EQ(list.GetThumbFraction(), 1);

    list.SetItems({});
    EXPECT_FLOAT_EQ(list.GetOverflow(), 0);
    EXPECT_FLOAT_EQ(list.GetItemsPerView(), 0);
    EXPECT_FLOAT_EQ(list.SetScroll(-40), 0);
    list.EnsureVisible(Item(4), true);
    EXPECT_FLOAT_EQ(list.GetScrollOffset(), 0) << "no items: nothing to scroll to";
}

TEST_F(ToolboxWndTest, BringingAnItemIntoViewAnimatesInFramesOfTwiceTheStepAndShortMovesJump) {
    AddItems(5);
    list.frames.clear();
    // Item 3 spans 300 to 400, so its bottom meets the view's bottom at 250 - 400 = -150, reached
    // in five frames of 30 pixels.
    list.EnsureVisible(Item(3), true);
    EXPECT_EQ(list.frames, (std::vector<float>{-30, -60, -90, -120, -150}));
    EXPECT_FLOAT_EQ(list.GetScrollOffset(), -150) << "the item's bottom at the view's bottom";

    list.frames.clear();
    list.EnsureVisible(Item(2), true);
    EXPECT_EQ(list.frames, std::vector<float>{-150}) << "already in view: one redraw, no move";

    list.frames.clear();
    // Item 0 lies above the view, so it is aligned by its top, and the frames run back by the same
    // 30 pixels.
    list.EnsureVisible(Item(0), true);
    EXPECT_FLOAT_EQ(list.GetScrollOffset(), 0) << "the item's top at the view's top";
    EXPECT_EQ(list.frames, (std::vector<float>{-120, -90, -60, -30, 0}));

    // Within ten pixels it jumps in one redraw.
    list.SetScroll(-8);
    list.frames.clear();
    list.EnsureVisible(Item(0), true);
    EXPECT_EQ(list.frames, std::vector<float>{0});

    // Not animated: straight to the place.
    list.frames.clear();
    list.EnsureVisible(Item(4), false);
    EXPECT_EQ(list.frames, std::vector<float>{-250});

    list.frames.clear();
    list.EnsureVisible(nullptr, true);
    EXPECT_TRUE(list.frames.empty());
}

TEST_F(ToolboxWndTest, AnAnimatedScrollStopsAtTheEndOfTheContent) {
    AddItems(5);
    list.frames.clear();
    // A positive distance lowers the offset. With a step of 100 a frame covers 200 pixels: the
    // first reaches -200, the second would reach -400 and is held at -250, and the third changes
    // nothing, which ends the animation before the 1000 pixels are used up.
    EXPECT_FLOAT_EQ(list.ScrollAnimated(1000, 100), -250);
    EXPECT_EQ(list.frames, (std::vector<float>{-200, -250, -250})) << "the last frame moved nothing";

    list.SetItems({});
    list.frames.clear();
    EXPECT_FLOAT_EQ(list.ScrollAnimated(100, 10), 0);
    EXPECT_TRUE(list.frames.empty()) << "nothing to scroll";
}

TEST_F(ToolboxWndTest, AnItemIsVisibleWhenItOverlapsTheViewWidenedByTheMarginAtTheTruncatedOffset) {
    AddItems(8);
    // The margin counts in view heights: at offset 0 a margin of 1 widens 0..250 to -250..500, so
    // item 3 (300..400) counts and item 5 (500..600) does not. Touching an edge is not overlap. At
    // -50.9 the truncated offset puts the view's end at 300, where item 3 starts; rounding down to
    // -51 would put it at 301 and show the item.
    struct Case {
        const char* what;
        float offset;
        int item, margin;
        bool visible;
    } cases[] = {
        {"first item at the top", 0, 0, 0, true},
        {"third item cut by the bottom edge", 0, 2, 0, true},
        {"fourth item below the view", 0, 3, 0, false},
        {"fourth item within one view's height below", 0, 3, 1, true},
        {"sixth item one view's height below and more", 0, 5, 1, false},
        {"an item ending at the top edge", -100, 0, 0, false},
        {"an item starting at the bottom edge", -50, 3, 0, false},
        {"the offset is truncated, not rounded down", -50.9f, 3, 0, false},
        {"a pixel past it shows the item", -51, 3, 0, true},
        {"an item within one view's height above", -340, 0, 1, true},
        {"an item ending one view's height above", -350, 0, 1, false},
    };
    for (const Case& c : cases) {
        list.SetScroll(c.offset);
        EXPECT_EQ(list.IsItemVisible(*Item(c.item), c.margin), c.visible) << c.what;
    }
}

TEST_F(ToolboxWndTest, PicturesAreMadeOnlyForItemsNearTheView) {
    // SetItems, called in here, already makes the pictures near the view. Items 0 to 4 start at 0
    // to 400; item 5 starts at exactly 500 and is left out.
    AddItems(8);
    // The view is 250 high: items up to 500 pixels down are near it.
    for (int i = 0; i < 8; ++i) EXPECT_EQ(entries[std::size_t(i)]->thumbnailSizes.empty(), i >= 5) << i;

    list.SetScroll(-550);
    list.UpdateVisiblePictures();
    EXPECT_FALSE(entries[7]->thumbnailSizes.empty()) << "scrolled near";
}

// Module entries read from files: those leaving the list, or far from the view, unload their
// modules and keep their pictures; a pinned entry keeps its module.
TEST_F(ToolboxWndTest, ModulesAwayFromTheListOrTheViewAreUnloadedUnlessPinned) {
    qm::test::TempFolder folder;
    constexpr int kCount = 30;
    std::vector<CModule*> modules;
    for (int i = 0; i < kCount; ++i) {
        const std::string path = folder.Path() + "/m" + std::to_string(i) + ".hom";
        qm::test::WriteModuleFile(path, qm::test::ModuleFileFields("Module " + std::to_string(i)));
        auto module = std::make_unique<CModule>();
        std::int16_t version = 0;
        ASSERT_TRUE(module->Load(CString(path.c_str()), true, version));
        modules.push_back(module.get());
        owned.push_back(std::make_unique<CGOToolboxItem>(&itemHost, std::unique_ptr<IToolboxModuleEntry>(std::move(module))));
    }
    std::vector<CGOToolboxItem*> items;
    for (auto& item : owned) items.push_back(item.get());
    list.SetItems(items);

    // Heights are not fixed at 100 pixels here, so the list is first shown to be long enough. If
    // every item lay near the view, the unloading would go unchecked.
    const float bottom = Item(kCount - 1)->GetRect().GetBottom();
    ASSERT_GT(bottom, 3.0f * kHeight) << "some items lie more than a view's height below";
    for (int i = 0; i < kCount; ++i) {
        const bool near = Item(i)->GetRect().Y < 2.0f * kHeight;
        EXPECT_EQ(modules[std::size_t(i)]->GetModule() != nullptr, near) << i;
        EXPECT_EQ(modules[std::size_t(i)]->GetPicture() != nullptr, near) << i;
    }

    // Pinning has to come before the list changes, because leaving the list is what unloads a
    // module.
    modules[1]->SetPinned(true);
    // The last item moves to the top of a one-item list, so its module, absent while it was far
    // down, has to be there again.
    list.SetItems({Item(kCount - 1)});
    EXPECT_EQ(modules[0]->GetModule(), nullptr);
    EXPECT_NE(modules[0]->GetPicture(), nullptr) << "the picture is kept";
    EXPECT_NE(modules[1]->GetModule(), nullptr) << "pinned";
    EXPECT_NE(modules[kCount - 1]->GetModule(), nullptr) << "listed and now in view";
}

TEST_F(ToolboxWndTest, TheCurrentItemGoesWhenItIsNoLongerListedOrAnUnlistedItemIsSelected) {
    AddItems(3);
    list.SelectItem(Item(1), false);
    EXPECT_EQ(list.GetCurrentItem(), Item(1));
    list.CountRepeatedPick();
    EXPECT_EQ(list.GetInsertCounter(), 2);
    list.SelectItem(Item(1), false);
    EXPECT_EQ(list.GetInsertCounter(), 2) << "the same item again keeps its count";

    list.SetItems({Item(0), Item(2)});
    EXPECT_EQ(list.GetCurrentItem(), nullptr);
    EXPECT_EQ(list.GetInsertCounter(), 1);

    list.SelectItem(Item(2), false);
    // Item 2 was made current first, so the null below shows that selecting an unlisted item
    // clears the selection instead of being ignored.
    list.SelectItem(Item(1), false);
    EXPECT_EQ(list.GetCurrentItem(), nullptr) << "not listed";
    list.SelectItem(Item(2), false);
    list.SelectItem(nullptr, false);
    EXPECT_EQ(list.GetCurrentItem(), nullptr);
}

TEST_F(ToolboxWndTest, AClickMakesAnItemCurrentAndClickingItAgainCountsUp) {
    AddItems(5);
    // Item 1 spans 100 to 200 and is fully in view, so clicking it does not scroll and the next
    // click can use the same coordinates.
    Click(40, 150);
    EXPECT_EQ(list.GetCurrentItem(), Item(1));
    EXPECT_EQ(list.GetInsertCounter(), 1);
    Click(40, 160);
    Click(40, 170);
    EXPECT_EQ(list.GetInsertCounter(), 3);
    Click(40, 20);
    EXPECT_EQ(list.GetCurrentItem(), Item(0));
    EXPECT_EQ(list.GetInsertCounter(), 1);

    // The lower half of the third item: current, and scrolled fully into view.
    Click(40, 240);
    EXPECT_EQ(list.GetCurrentItem(), Item(2));
    EXPECT_FLOAT_EQ(list.GetScrollOffset(), -50);
}

TEST_F(ToolboxWndTest, TheWheelScrollsFortyPixelsANotchTimesTheSensitivity) {
    AddItems(5);
    struct Case {
        // The offset is delta / 120 * 40 * sensitivity, then clamped: -240 is two notches and
        // gives -80, 120 would give +40 and stays at 0, and -1200 would give -400 and stops at
        // -250.
        float sensitivity;
        short delta;
        float offset;
    } cases[] = {{1, -120, -40}, {2, -120, -80}, {1, -240, -80}, {0.5f, -120, -20}, {1, 120, 0}, {1, -1200, -250}};
    for (const Case& c : cases) {
        qm::test::ScopedPreference<float> sensitivity(&CPreferences::m_toolboxScrollSensitivity, c.sensitivity);
        list.SetScroll(0);
        POINT screenPoint{50, 50};
        list.ClientToScreen(&screenPoint);
        // A wheel message carries its signed delta in the high word and the pointer in screen
        // coordinates, hence the conversion above. The cast to WORD keeps the sign bits of a
        // negative delta within those 16 bits.
        list.SendMessage(WM_MOUSEWHEEL, WPARAM(WORD(c.delta)) << 16, MakePointParam(screenPoint.x, screenPoint.y));
        EXPECT_FLOAT_EQ(list.GetScrollOffset(), c.offset) << c.sensitivity << " " << c.delta;
    }
}

TEST_F(ToolboxWndTest, PaintingDrawsOnlyTheVisibleItems) {
    AddItems(8);
    Canvas canvas(kWidth, kHeight);
    for (FakeModuleEntry* entry : entries) entry->drawnAt.clear();
    list.Paint(&canvas.graphics);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(entries[std::size_t(i)]->drawnAt.size(), i < 3 ? 1u : 0u) << i;
}

// An empty list shows a grey text: "Loading..." until the catalogue is complete, then
// "<no items>"; a progress bar runs along the top while loading.
TEST_F(ToolboxWndTest, AnEmptyListShowsWhetherItIsLoadingAndTheProgress) {
    // Builds the expected picture by hand for a pixel comparison. Read as ARGB, the text colour
    // 0x32000000 is black at 50 of 255 opacity, which takes the background's 245 down to about 197
    // under a solid stroke.
    auto reference = [](const char* text) {
        auto canvas = std::make_unique<Canvas>(kWidth, kHeight);
        Gdiplus::SolidBrush background{Gdiplus::Color(0xfff5f5f5)};
        canvas->graphics.FillRectangle(&background, 0, 0, kWidth, kHeight);
        const std::u16string wide = qm::Cp1252ToUtf16(text);
        const auto font = CreateStandardFont(17, 11);
        DrawTextInRect(&canvas->graphics, Gdiplus::RectF(0, 0, kWidth, kHeight),
                       reinterpret_cast<const WCHAR*>(wide.c_str()), font.get(), 0x32000000,
                       Gdiplus::StringAlignmentCenter, Gdiplus::StringAlignmentCenter, false);
        return canvas;
    };
    auto differing = [](Canvas& a, Canvas& b, int fromY) {
        int count = 0;
        for (int y = fromY; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) count += a.At(x, y) != b.At(x, y);
        return count;
    };
    auto loading = reference("Loading...");
    auto none = reference("<no items>");
    // If the two references looked alike, the comparisons below would pass whichever text was
    // painted.
    ASSERT_GT(differing(*loading, *none, 0), 0);

    struct Case {
        // The bar ends at progress * 200: 0.5 gives column 100, and 0.999 gives 199.8, where
        // column 199 must still show the bar's colour. At 1 the bar goes and the text changes.
        float progress;
        Canvas* expected;
        int barEnd;  // the first column past the bar
    } cases[] = {{0, loading.get(), 0}, {0.5f, loading.get(), 100}, {0.999f, loading.get(), 200}, {1, none.get(), 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.progress);
        list.SetProgress(c.progress);
        Canvas painted(kWidth, kHeight);
        list.Paint(&painted.graphics);
        EXPECT_EQ(differing(painted, *c.expected, 3), 0);
        for (int x : {0, 99, 101, 199}) {
            const bool onBar = x < c.barEnd;
            EXPECT_EQ(painted.At(x, 1), onBar ? 0xff6e96e6u : 0xfff5f5f5u) << x;
            EXPECT_EQ(painted.At(x, 3), 0xfff5f5f5u) << "three pixels high, " << x;
        }
    }
}

TEST_F(ToolboxWndTest, TheCornerLabelCountsTheItemsAndNeedsRoomLeftOfIt) {
    AddItems(12);
    EXPECT_EQ(list.GetCornerLabel().GetText(), CString("12"));
    // 2 pixels of text and 25 of room: shown once it starts right of x 10.
    for (int width : {36, 37, 38, 200}) {
        // The label starts at width - 27: at 37 that is 10 and it stays hidden, at 38 it is 11 and
        // it shows. Layout is called directly so the check sees the new width.
        list.MoveWindow(0, 0, width, kHeight, FALSE);
        list.Layout();
        EXPECT_EQ(list.GetCornerLabel().IsVisible(), width > 37) << width;
        if (width > 37) {
            EXPECT_FLOAT_EQ(list.GetCornerLabel().GetRect().X, float(width - 27)) << width;
        }
    }
    list.SetItems({});
    EXPECT_EQ(list.GetCornerLabel().GetText(), CString());
}

TEST_F(ToolboxWndTest, AZeroSizedWindowLaysOutAndPaintsNothingWithoutFailing) {
    // The window shrinks before the items arrive, so they are laid out in a view that already has
    // no width or height.
    list.MoveWindow(0, 0, 0, 0, FALSE);
    AddItems(3);
    EXPECT_FLOAT_EQ(list.GetItemsPerView(), 0);
    list.EnsureVisible(Item(2), true);
    list.RedrawNow();
    EXPECT_EQ(list.ItemAt(POINT{0, 0}), nullptr);
}

TEST(ToolboxHoverTargets, SettingAndClearingReportOnlyChangedHoverFlags) {
    FakeTextMeasurer measurer(1);
    FakeToolboxHost host;
    CGOToolboxItem a(&host, std::make_unique<FakeModuleEntry>());
    CGOToolboxItem b(&host, std::make_unique<FakeModuleEntry>());
    ToolboxHoverTargets targets;
    EXPECT_TRUE(targets.Set(&a, nullptr));
    EXPECT_TRUE(a.IsHover());
    EXPECT_FALSE(targets.Set(&a, nullptr)) << "no change";
    // Item and button are tracked apart: moving to b clears a's own flag while a's favorite button
    // lights up.
    EXPECT_TRUE(targets.Set(&b, &a.GetFavoriteButton()));
    EXPECT_FALSE(a.IsHover());
    EXPECT_TRUE(b.IsHover());
    EXPECT_TRUE(a.GetFavoriteButton().IsHover());
    EXPECT_EQ(targets.GetItem(), &b);
    EXPECT_TRUE(targets.Clear());
    EXPECT_FALSE(b.IsHover());
    EXPECT_FALSE(a.GetFavoriteButton().IsHover());
    EXPECT_FALSE(targets.Clear());
}

}  // namespace
