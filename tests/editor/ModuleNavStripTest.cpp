// The navigator strip of module thumbnails: its layout, thumbnail scale and rendering, scrolling,
// the rings it draws, its refreshes after the engine's redraws, and a picture of a strip.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "catalogue/ComponentCreation.h"
#include "core/CPreferences.h"
#include "core/CSynth.h"
#include "core/SynthWindowLink.h"
#include "editor/CSchematicModifier.h"
#include "editor/CSchematicWnd.h"
#include "editor/ModuleNavStrip.h"
#include "modules/CInstCustom.h"
#include "platform/gdiplus/Gdiplus.h"
#include "support/FakeTextMeasurer.h"
#include "support/GoldenImage.h"
#include "support/HeadlessWindowTest.h"
#include "support/PanelShapes.h"
#include "support/ScopedPreference.h"
#include "support/ScopedRunMode.h"
#include "support/ViewRig.h"
#include "support/WirelessSchematic.h"

namespace {

using Gdiplus::ARGB;
using Gdiplus::Bitmap;
using Gdiplus::PointF;
using Gdiplus::RectF;
using Gdiplus::SizeF;
using qm::test::ScopedRunMode;

constexpr int kF1 = 112;
constexpr ARGB kBackground = 0xfff0f0f0;

// The frame's strip window: a client size, and what the strip showed and sent.
class StripWindow : public INavStripWindow {
public:
    RECT GetClientRect() const override { return client; }
    // Keeps no picture, only the count and the scroll at the moment it was shown; the animation
    // test reads its steps from these. The strip pointer is null until SetUp sets it.
    void ShowPicture(const Bitmap&) override {
        ++pictures;
        if (strip) shownScrolls.push_back(strip->GetScroll());
    }
    // An empty cursor means the pointer is outside the strip; the point is then left untouched.
    bool GetCursorInClient(POINT* point) const override {
        if (!cursor) return false;
        *point = *cursor;
        return true;
    }
    void SendMouseMove(POINT point, WPARAM keys) override { moves.push_back({point, keys}); }
    void DrawScrollBar(Gdiplus::Graphics*, const NavStripScrollBar&) override {}

    RECT client{0, 0, 400, 100};
    const ModuleNavStrip* strip = nullptr;
    int pictures = 0;
    std::vector<float> shownScrolls;
    std::optional<POINT> cursor;
    std::vector<std::pair<POINT, WPARAM>> moves;
};

class RecordingStrip : public ModuleNavStrip {
public:
    using ModuleNavStrip::ModuleNavStrip;
    // Notes the argument and then does the real refresh, so thumbnails behave as in a plain strip.
    // True stands for the current item only.
    void Refresh(bool currentOnly) override {
        refreshes.push_back(currentOnly);
        ModuleNavStrip::Refresh(currentOnly);
    }
    std::vector<bool> refreshes;
};

class NavStripTest : public HeadlessWindowTest {
protected:
    // The base's set-up comes first, as the view is created as a child of the host window. Making
    // the view the synth's schematic window lets the engine's redraws reach it and, through it,
    // the strip.
    void SetUp() override {
        HeadlessWindowTest::SetUp();
        root->SetZoom(8);
        root->SetViewOffset(PointF(0, 0));
        view.CreateChild(host, 200, 150);
        ASSERT_TRUE(view.HasWindow());
        view.AttachSynth(&s.synth);
        s.synth.Window().SetSchematicWindow(&view);
        window.strip = &strip;
    }
    // Undoes SetUp in reverse order: the strip lets go of the view first, the window is destroyed
    // after the synth has stopped pointing to it, and the base comes last.
    void TearDown() override {
        strip.Attach(nullptr);
        s.synth.Window().SetSchematicWindow(nullptr);
        view.AttachSynth(nullptr);
        view.DestroyWindow();
        HeadlessWindowTest::TearDown();
    }
    CSchematicModifier& View() { return view.GetModifier(); }
    void Show(int width, int height) {
        // The size must be set before attaching, because attaching lays the strip out from it;
        // tests read the scroll range right after Show.
        window.client = RECT{0, 0, width, height};
        View().AttachNavStrip(&strip);
    }
    CInstCustom* Module(CInstCustom& parent) {
        CInstCustom* module = s.Module(parent);
        module->SetZoom(8);
        return module;
    }
    // Modules one inside the other below the root, each entered: the items run root to deepest.
    std::vector<CInstCustom*> EnterChain(int depth) {
        // The result holds depth + 1 modules: EnterChain(2) gives the root and two nested ones, so
        // three items in the strip. The deepest is the current one afterwards.
        std::vector<CInstCustom*> chain{root};
        for (int i = 0; i < depth; ++i) {
            chain.push_back(Module(*chain.back()));
            EXPECT_TRUE(View().EnterModule(InstHandle(chain.back())));
        }
        return chain;
    }
    // ScrollBy is relative and stops at the upper limit of 0, so the first call brings the strip
    // back to 0 and the second makes the scroll absolute. Useful values are zero or negative.
    void ScrollTo(float scroll) {
        strip.ScrollBy(std::numeric_limits<float>::max());
        strip.ScrollBy(scroll);
    }

    ScopedRunMode editor{0};
    WirelessSchematic s;
    CInstCustom* root = s.root;
    CSchematicWnd view;
    StripWindow window;
    RecordingStrip strip{&window};
};

bool IsBlank(const Bitmap* bitmap) {
    if (!bitmap) return true;
    for (UINT y = 0; y < bitmap->GetHeight(); ++y)
        for (UINT x = 0; x < bitmap->GetWidth(); ++x) {
            Gdiplus::Color pixel;
            bitmap->GetPixel(Gdiplus::INT(x), Gdiplus::INT(y), &pixel);
            if (pixel.GetAlpha() != 0) return false;
        }
    return true;
}

void ExpectRect(const RectF& actual, const RectF& expected, const char* what) {
    EXPECT_FLOAT_EQ(actual.X, expected.X) << what;
    EXPECT_FLOAT_EQ(actual.Y, expected.Y) << what;
    EXPECT_FLOAT_EQ(actual.Width, expected.Width) << what;
    EXPECT_FLOAT_EQ(actual.Height, expected.Height) << what;
}

// --- Layout and scrolling

TEST_F(NavStripTest, ItemsAreLaidOutByTheHeightAndScrollTogether) {
    EnterChain(2);
    Show(300, 100);
    struct Case {
        int width, height;
        float scroll;
        int index;
        RectF thumbnail;
        float minScroll;
    };
    // For 300 by 100 an item is trunc(1.33 * 100) = 133 wide. Thumbnail i starts at 10 + 133 * i +
    // scroll and is 10 narrower than the item, so item 2 stands at 276 and is 123 wide; its height
    // is 100 - 23 = 77. The least scroll is 300 - (3 * 133 + 10) = -109. At a width of 420 the 409
    // pixels fit and the least scroll is 0.
    const Case cases[] = {
        {300, 100, 0, 2, RectF(276, 15, 123, 77), -109},
        {300, 100, -50, 2, RectF(226, 15, 123, 77), -109},
        {300, 100, -50, 0, RectF(-40, 15, 123, 77), -109},
        {420, 100, 0, 1, RectF(143, 15, 123, 77), 0},
        {300, 60, 0, 1, RectF(89, 15, 69, 37), 0},
    };
    for (const Case& c : cases) {
        window.client = RECT{0, 0, c.width, c.height};
        strip.Relayout();
        ScrollTo(c.scroll);
        EXPECT_EQ(strip.GetItemWidth(), std::trunc(1.33f * float(c.height)));
        ExpectRect(strip.GetItemRect(c.index), c.thumbnail, "thumbnail");
        EXPECT_FLOAT_EQ(strip.GetTitleRect(c.index).Height, 15);
        EXPECT_FLOAT_EQ(strip.GetMinScroll(), c.minScroll) << c.width << "x" << c.height;
        // The bar's fraction counts 5 pixels beside the items, where the scroll range counts 10: 3
        // * 133 + 5 = 404, so 300 of 404 pixels are visible.
        const float total = strip.GetItemWidth() * 3 + 5;
        const NavStripScrollBar& bar = strip.GetScrollBar();
        ExpectRect(bar.rect, RectF(0, float(c.height) - 10, float(c.width), 10), "scroll bar");
        EXPECT_FLOAT_EQ(bar.visibleFraction, std::min(1.0f, float(c.width) / total));
        // With all items in view the least scroll is 0 and cannot be divided by, so the position
        // is 0. A scroll of -50 out of -109 gives about 0.46.
        EXPECT_FLOAT_EQ(bar.position, c.minScroll < 0 ? c.scroll / c.minScroll : 0);
    }
}

TEST_F(NavStripTest, ShowItemScrollsTheSlotIntoViewAndScrollByStaysInRange) {
    EnterChain(4);
    Show(384, 100);
    ASSERT_FLOAT_EQ(strip.GetMinScroll(), -291);
    struct Case {
        float scroll;
        int index;
        bool animate;
        float change;
    };
    // Slot i starts at 5 + 133 * i and is 133 wide. Slot 2 ends at 404, 20 past the width of 384;
    // slot 1 at scroll -168 starts at 138 - 168 = -30. The scroll changes by just enough to bring
    // that edge in, and by the same amount when animated.
    const Case cases[] = {
        {0, 2, false, -20},     // the slot reaches 20 pixels past the right edge
        {0, 2, true, -20},
        {-168, 1, false, +30},  // the slot starts at -30
        {-168, 1, true, +30},
        {0, 1, false, 0},       // already in view
        {-50, -1, false, 0},    // no such items
        {-50, 5, false, 0},
    };
    for (const Case& c : cases) {
        ScrollTo(c.scroll);
        const int pictures = window.pictures;
        strip.ShowItem(c.index, c.animate);
        EXPECT_FLOAT_EQ(strip.GetScroll() - c.scroll, c.change) << c.index << " from " << c.scroll;
        if (c.index >= 0 && c.index < 5) {
            EXPECT_GT(window.pictures, pictures) << "shown at once";
        }
    }

    ScrollTo(0);
    // ScrollBy returns the change it really made: nothing at the upper limit, and below -291 of
    // the -1000 asked for.
    EXPECT_EQ(strip.ScrollBy(50), 0.0f);
    EXPECT_EQ(strip.GetScroll(), 0.0f);
    EXPECT_EQ(strip.GetScrollBar().position, 0.0f);
    EXPECT_FLOAT_EQ(strip.ScrollBy(-1000), -291);
    EXPECT_FLOAT_EQ(strip.GetScrollBar().position, 1);
    // NaN compares false with both limits, so a plain range check would let it through; here it
    // must be answered with no change.
    EXPECT_EQ(strip.ScrollBy(std::numeric_limits<float>::quiet_NaN()), 0.0f);
}

TEST_F(NavStripTest, AnimatedScrollingHalvesEachStepAndShowsIt) {
    EnterChain(4);
    Show(384, 100);
    ScrollTo(0);
    window.shownScrolls.clear();
    strip.AnimateScroll(-40);
    // Each step covers half of what is left of the 40 pixels: 20, 10, 5 and so on. With 0.625 left
    // after the sixth, the last step takes the whole rest, so the strip ends exactly on the
    // target.
    const float steps[] = {-20, -10, -5, -2.5f, -1.25f, -0.625f, -0.625f};
    ASSERT_EQ(window.shownScrolls.size(), std::size(steps));
    float before = 0;
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        EXPECT_FLOAT_EQ(window.shownScrolls[i] - before, steps[i]) << "step " << i;
        before = window.shownScrolls[i];
    }
    EXPECT_FLOAT_EQ(strip.GetScroll(), -40);
}

TEST_F(NavStripTest, AStripWithoutRoomLaysOutNothing) {
    EnterChain(1);
    // No height, a negative height, no width, and sides beyond the 32768 pixels allowed below:
    // none of them gives a picture, and Refresh and Paint have to cope without one.
    for (const RECT& client : {RECT{0, 0, 300, 0}, RECT{0, 0, 300, -20}, RECT{0, 0, 0, 100}, RECT{0, 0, 40000, 40000}}) {
        window.client = client;
        strip.Relayout();
        strip.Refresh(false);
        EXPECT_EQ(strip.GetPicture(), nullptr) << client.right << "x" << client.bottom;
        qm::test::Canvas canvas(20, 20);
        strip.Paint(&canvas.graphics);
        for (const auto& item : strip.GetItems())
            if (const Bitmap* thumbnail = item->GetThumbnail()) {
                EXPECT_LE(thumbnail->GetWidth(), 32768u);
                EXPECT_LE(thumbnail->GetHeight(), 32768u);
            }
    }
}

// --- Thumbnails

TEST_F(NavStripTest, TheThumbnailScaleFitsTheContentsWithAMargin) {
    struct Case {
        float right, bottom;  // of the one module inside; 0 for an empty module
        SizeF size;
        float scale;
    };
    // The scale is the smaller of width / (right + 5) and height / (bottom + 5). For 100 by 50
    // that is 123 / 105 = 1.17 against 77 / 55 = 1.4, so the width decides; for 100 by 90 it is 77
    // / 95. An empty module still counts as 39 high with its margin. A vanishing size gives the
    // floor of 1e-5, not a scale near 0.
    const Case cases[] = {
        {0, 0, SizeF(123, 77), 77.0f / 39},
        {100, 50, SizeF(123, 77), 123.0f / 105},
        {100, 90, SizeF(123, 77), 77.0f / 95},
        {30, 34, SizeF(123, 77), 77.0f / 39},  // inside the least extent
        {100, 50, SizeF(1e-9f, 1e-9f), 1e-5f},
    };
    for (const Case& c : cases) {
        CInstCustom* module = Module(*root);
        if (c.right > 0) {
            CInstCustom* inner = Module(*module);
            const RectF body = inner->GetBodyRect(1);
            // MoveBy gets whole units, so a fractional difference would be cut and the corner
            // would miss its target; the two assertions after it catch that.
            inner->MoveBy(std::int16_t(c.right - body.GetRight()), std::int16_t(c.bottom - body.GetBottom()));
            ASSERT_FLOAT_EQ(inner->GetBodyRect(1).GetRight(), c.right);
            ASSERT_FLOAT_EQ(inner->GetBodyRect(1).GetBottom(), c.bottom);
        }
        NavItem item(module);
        EXPECT_FLOAT_EQ(item.GetScale(c.size), c.scale) << c.right << ", " << c.bottom;
    }
}

TEST_F(NavStripTest, AnEmptyModuleShowsAHintOnlyWhereItFits) {
    CInstCustom* empty = Module(*root);
    struct Case {
        RectF rect;
        bool hint;
    };
    // Both sides must reach their minimum: 54 is one pixel too narrow, 11 is one too low, and 55
    // by 12 is just enough.
    for (const Case& c : {Case{RectF(0, 0, 54, 40), false}, Case{RectF(0, 0, 80, 11), false},
                          Case{RectF(0, 0, 55, 12), true}, Case{RectF(0, 0, 123, 77), true}}) {
        NavItem item(empty);
        qm::test::Canvas canvas(130, 80);
        item.DrawThumbnail(&canvas.graphics, c.rect);
        ASSERT_NE(item.GetThumbnail(), nullptr);
        EXPECT_EQ(item.GetThumbnail()->GetWidth(), UINT(c.rect.Width));
        EXPECT_EQ(item.GetThumbnail()->GetPixelFormat(), Gdiplus::PixelFormat32bppPARGB);
        // An empty module has no contents to draw, so a pixel that is not fully transparent can
        // only come from the hint.
        EXPECT_EQ(!IsBlank(item.GetThumbnail()), c.hint) << c.rect.Width << "x" << c.rect.Height;
    }
    // A thumbnail no bitmap can hold stays blank; a long one is cut to the largest side.
    NavItem item(empty);
    qm::test::Canvas canvas(10, 10);
    item.DrawThumbnail(&canvas.graphics, RectF(0, 0, 50000, 50000));
    EXPECT_EQ(item.GetThumbnail(), nullptr);
    item.DrawThumbnail(&canvas.graphics, RectF(0, 0, 50000, 20));
    ASSERT_NE(item.GetThumbnail(), nullptr);
    EXPECT_LE(item.GetThumbnail()->GetWidth(), 32768u);
}

TEST_F(NavStripTest, AThumbnailIsKeptUntilDiscardedOrResized) {
    CInstCustom* module = Module(*root);
    Module(*module);
    NavItem item(module);
    qm::test::Canvas canvas(130, 80);
    item.DrawThumbnail(&canvas.graphics, RectF(0, 0, 123, 77));
    const Bitmap* first = item.GetThumbnail();
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(IsBlank(first));
    item.DrawThumbnail(&canvas.graphics, RectF(5, 5, 123, 77));
    EXPECT_EQ(item.GetThumbnail(), first) << "moved, not resized";
    item.DrawThumbnail(&canvas.graphics, RectF(0, 0, 100, 77));
    // Compares the width, not the pointer: a new bitmap may get the address of the one just freed.
    EXPECT_EQ(item.GetThumbnail()->GetWidth(), 100u);
    item.DiscardThumbnail();
    EXPECT_EQ(item.GetThumbnail(), nullptr);
}

TEST_F(NavStripTest, ADeletedModuleShowsBlankAndLeavesAtTheNextRebuild) {
    const std::vector<CInstCustom*> chain = EnterChain(1);
    Show(400, 100);
    // Goes back to the root and clears the selection before the child is removed, so the view does
    // not stand in a module being deleted.
    View().GoToNavItem(0);
    View().ClearSelection(false);
    std::unique_ptr<CInst> deleted = root->GetContents().RemoveComponent(chain[1]);
    deleted.reset();
    strip.Refresh(false);
    const auto& items = strip.GetItems();
    ASSERT_EQ(items.size(), 2u);
    // The item outlives its module: GetModule turns null, and the label and the parent's child
    // ring come out empty until the list is rebuilt.
    EXPECT_EQ(items[1]->GetModule(), nullptr);
    EXPECT_TRUE(IsBlank(items[1]->GetThumbnail()));
    EXPECT_TRUE(View().GetNavItemLabel(1).IsEmpty());
    EXPECT_TRUE(strip.GetChildRingRect(0).IsEmptyArea());
    View().RebuildNavItems();
    EXPECT_EQ(strip.GetItems().size(), 1u);
}

// --- Rings

TEST_F(NavStripTest, RingsMarkTheModuleEnteredAndTheWirelessEndsInTheDeepestThumbnail) {
    CInstCustom* a = Module(*root);
    a->SetSize(6, 4);
    CInstCustom* b = Module(*a);
    // The pair spans the chain: origin sits in b, the deepest module, and partner directly in the
    // root.
    CInstWirelessOut* origin = s.Out(*b, 2, "x");
    CInstWirelessIn* partner = s.In(*root, 2, "x");
    View().EnterModule(InstHandle(a));
    View().EnterModule(InstHandle(b));
    // Three items need 3 * 133 + 10 = 409 pixels, so at 410 all are in view without scrolling.
    Show(410, 100);
    NavigationCycles& cycles = s.synth.Window().Cycles();
    cycles.wirelessOrigin = origin;
    cycles.wirelessCurrent = partner;

    // The ring is centred on the body's middle, rounded to whole pixels, and measures the longer
    // side plus 10 units, scaled. A 6 by 4 body at scale 2 would give (6 + 10) * 2 = 32 pixels.
    const auto ringAround = [&](int index, CInst* component) {
        const RectF body = component->GetBodyRect(1);
        const float scale = strip.GetItemScale(index);
        const RectF thumbnail = strip.GetItemRect(index);
        const float diameter = std::max(body.Width, body.Height) * scale + 10 * scale;
        const float cx = std::round(thumbnail.X + (body.X + body.Width / 2) * scale);
        const float cy = std::round(thumbnail.Y + (body.Y + body.Height / 2) * scale);
        return RectF(cx - diameter / 2, cy - diameter / 2, diameter, diameter);
    };
    struct Case {
        int index;
        bool current;
        CInst* ringed;  // null: no ring
    };
    // origin lies below the root and a as well, but is ringed only in b, the deepest item that
    // contains it. partner is in neither a nor b, so its ring appears in the root alone.
    const Case cases[] = {
        {0, true, partner}, {0, false, nullptr},
        {1, true, nullptr}, {1, false, nullptr},  // b holds the origin, but b's own thumbnail shows it
        {2, true, nullptr}, {2, false, origin},
    };
    for (const Case& c : cases) {
        const RectF ring = strip.GetWirelessRingRect(c.index, c.current);
        if (!c.ringed)
            EXPECT_TRUE(ring.IsEmptyArea()) << c.index << (c.current ? " current" : " origin");
        else
            ExpectRect(ring, ringAround(c.index, c.ringed), c.current ? "current" : "origin");
    }
    ExpectRect(strip.GetChildRingRect(0), ringAround(0, a), "child of the root");
    ExpectRect(strip.GetChildRingRect(1), ringAround(1, b), "child of a");
    EXPECT_TRUE(strip.GetChildRingRect(2).IsEmptyArea()) << "the last item";

    // The line from the root's ring to b's crosses the gap between the first two thumbnails.
    const PointF from(strip.GetWirelessRingRect(0, true).X + strip.GetWirelessRingRect(0, true).Width / 2,
                      strip.GetWirelessRingRect(0, true).Y + strip.GetWirelessRingRect(0, true).Height / 2);
    const RectF end = strip.GetWirelessRingRect(2, false);
    const PointF to(end.X + end.Width / 2, end.Y + end.Height / 2);
    // The first thumbnail ends at 133 and the next starts at 143, so x = 138 is midway and belongs
    // to neither. The height there is interpolated between the two ring centres.
    const float gapX = strip.GetItemRect(0).GetRight() + 5;
    const int gapY = int(std::lround(from.Y + (to.Y - from.Y) * (gapX - from.X) / (to.X - from.X)));
    const auto darkest = [&](qm::test::Canvas& canvas) {
        int red = 255;
        for (int y = gapY - 1; y <= gapY + 1; ++y) red = std::min(red, int((canvas.At(int(gapX), y) >> 16) & 0xff));
        return red;
    };
    qm::test::Canvas withCycle(410, 100);
    strip.Paint(&withCycle.graphics);
    EXPECT_LT(darkest(withCycle), 0xd0) << "the line";
    cycles.Reset();
    qm::test::Canvas without(410, 100);
    strip.Paint(&without.graphics);
    EXPECT_EQ(darkest(without), int((kBackground >> 16) & 0xff));
}

// --- Refreshing

TEST_F(NavStripTest, TheEnginesRedrawsRefreshThumbnailsAsThePreferenceSays) {
    CInstCustom* module = Module(*root);
    EnterChain(1);
    View().GoToNavItem(0);
    Show(400, 100);
    struct Case {
        int navigatorUpdates;
        std::vector<bool> refreshes;
    };
    // On a redraw, 0 refreshes all thumbnails, 1 only the current one, and 2 and 3 none.
    for (const Case& c : {Case{0, {false}}, Case{1, {true}}, Case{2, {}}, Case{3, {}}}) {
        qm::test::ScopedPreference<std::int32_t> updates(&CPreferences::m_navigatorUpdates, c.navigatorUpdates);
        strip.refreshes.clear();
        s.synth.Window().QueueRedraw(module, RectF(), false);
        s.synth.FlushRedrawQueue();
        EXPECT_EQ(strip.refreshes, c.refreshes) << "Navigator Updates " << c.navigatorUpdates;
    }
}

TEST_F(NavStripTest, RefreshDiscardsTheCurrentOrEveryThumbnailAndFollowsTheHover) {
    EnterChain(2);
    View().GoToNavItem(1);
    Show(420, 100);
    window.cursor = POINT{30, 40};
    const auto rendered = [&] {
        std::vector<const Bitmap*> thumbnails;
        for (const auto& item : strip.GetItems()) thumbnails.push_back(item->GetThumbnail());
        return thumbnails;
    };
    strip.Refresh(false);
    const std::vector<const Bitmap*> before = rendered();
    for (const Bitmap* thumbnail : before) ASSERT_NE(thumbnail, nullptr);
    window.moves.clear();
    // Paused, so that the discarded thumbnail is not rendered again at once.
    View().PauseNavStrip();
    strip.Refresh(true);
    View().ResumeNavStrip();
    const std::vector<const Bitmap*> after = rendered();
    EXPECT_EQ(after[0], before[0]);
    // Read after ResumeNavStrip, so resuming alone does not render the missing thumbnail either.
    EXPECT_EQ(after[1], nullptr) << "the current one";
    EXPECT_EQ(after[2], before[2]);
    ASSERT_EQ(window.moves.size(), 1u);
    EXPECT_EQ(window.moves[0].first.x, 30);
    EXPECT_EQ(window.moves[0].second, WPARAM(0));

    SetModifierKeys(true, true, false);
    strip.RefreshHover();
    EXPECT_EQ(window.moves.back().second, WPARAM(MK_CONTROL | MK_SHIFT));
}

TEST_F(NavStripTest, APausedStripKeepsItsPictureUntilResumed) {
    EnterChain(1);
    View().GoToNavItem(0);
    Show(400, 100);
    strip.Refresh(false);
    ASSERT_NE(strip.GetPicture(), nullptr);
    // A copy is needed because the strip draws over the same bitmap: `still` shows the new label
    // at the end without being fetched again.
    std::unique_ptr<Bitmap> before(strip.GetPicture()->Clone(0, 0, 400, 100, Gdiplus::PixelFormat32bppARGB));
    View().PauseNavStrip();
    EXPECT_FALSE(strip.IsPaintingEnabled());
    View().SetBookmark(kF1);
    auto* still = const_cast<Bitmap*>(strip.GetPicture());
    EXPECT_EQ(qm::test::CountDifferingPixels(*before, *still, 0), 0) << "no new picture while paused";
    View().ResumeNavStrip();
    View().SetBookmark(kF1);
    EXPECT_GT(qm::test::CountDifferingPixels(*before, *still, 0), 0) << "the label is drawn";
    EXPECT_EQ(View().GetNavItemLabel(0), CString("F1"));
    EXPECT_TRUE(View().GetNavItemLabel(1).IsEmpty()) << "an empty module";
    EXPECT_TRUE(View().GetNavItemLabel(5).IsEmpty());
}

// --- Attaching

TEST_F(NavStripTest, StripAndViewAttachEachOtherAndTheViewsEndDetaches) {
    EnterChain(2);
    View().GoToNavItem(1);
    Show(200, 100);
    EXPECT_EQ(strip.GetModifier(), &View());
    EXPECT_EQ(View().GetNavIndex(), 1);
    EXPECT_EQ(strip.GetItems().size(), 3u);
    // Slot 1 spans 138 to 271 and does not fit in 200 pixels without scrolling. Its left edge, 5
    // before the thumbnail, must not be pushed out of view.
    const float x = strip.GetItemRect(1).X - 5;
    EXPECT_GE(x, 0) << "the current item is shown";

    ModuleNavStrip other(&window);
    // A view holds one strip at a time: the newcomer takes the place, and the former strip loses
    // its view and its items.
    other.Attach(&View());
    EXPECT_EQ(View().GetNavStrip(), &other);
    EXPECT_EQ(strip.GetModifier(), nullptr);
    EXPECT_TRUE(strip.GetItems().empty());

    View().DropNavItemsFrom(InstHandle(View().GetNavItems()[1]));
    EXPECT_EQ(other.GetItems().size(), 1u);
    {
        CSchematicWnd second;
        second.AttachSynth(&s.synth);
        // It holds the other way round too: a strip shows one view, so attaching it to the second
        // view frees the first.
        second.GetModifier().AttachNavStrip(&other);
        EXPECT_EQ(View().GetNavStrip(), nullptr);
    }
    EXPECT_EQ(other.GetModifier(), nullptr) << "the view's end detached it";
}

// --- Picture

TEST_F(NavStripTest, PictureOfAThreeItemStrip) {
    qm::test::FakeTextMeasurer measurer(1.0f);
    CInstCustom* a = Module(*root);
    a->SetLabel("Filter");
    a->SetSize(8, 5);
    root->GetContents().AddComponent(CreateComponent(qm::test::kFillRectangle, &s.synth, root, 4, 6));
    CInstCustom* b = Module(*a);
    b->SetLabel("Voice");
    s.Scripted(*a)->MoveBy(4, 4);
    CInstWirelessOut* origin = s.Out(*b, 2, "x");
    CInstWirelessIn* partner = s.In(*root, 2, "x");
    View().EnterModule(InstHandle(a));
    View().EnterModule(InstHandle(b));
    View().GoToNavItem(1);
    View().SetBookmark(kF1);
    NavigationCycles& cycles = s.synth.Window().Cycles();
    cycles.wirelessOrigin = origin;
    cycles.wirelessCurrent = partner;
    // Shown last, with the modules, labels, bookmark and wireless cycle in place, and wide enough
    // for three items without scrolling.
    Show(410, 100);
    qm::test::Canvas canvas(410, 100);
    strip.Paint(&canvas.graphics);
    // GDI+ may still hold drawing back, so it is flushed before the bitmap's pixels are compared.
    canvas.graphics.Flush();
    EXPECT_TRUE(qm::test::MatchesGolden(canvas.bitmap, "tests/editor/golden/navigator-strip.png"));
}

}  // namespace
