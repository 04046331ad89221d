/*
 * Checks how repaint requests turn into paints of the schematic window. QueueRedraw collects
 * requests for the whole window, a whole component or a rectangle; FlushRedrawQueue paints the
 * widest ones, leaves out what they cover and empties the queues, and paints nothing while the
 * window is hidden or an update bracket is open. InvalidateComponent paints at once, but falls
 * back to the queue when another thread is painting or the caller is not on the window's thread.
 * The fake window records what it was asked to paint, and the tests compare those records.
 */
#include "core/RedrawQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <map>
#include <set>
#include <thread>

#include "core/CPreferences.h"
#include "core/CSynth.h"
#include "core/CSynthRuntime.h"
#include "core/SynthWindowLink.h"
#include "modules/CInstCustom.h"
#include "support/RecordingComponent.h"
#include "support/SynthDoubles.h"

namespace {

// RECT is a plain struct without a comparison. The checks write == inside EXPECT_TRUE because the
// templates behind EXPECT_EQ would not find an operator declared in this unnamed namespace.
bool operator==(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// The area is in grid units counted from the component's place x, y; zoom is pixels per grid unit,
// and origin is the view's corner in pixels.
struct PixelCase {
    Gdiplus::RectF area;
    WORD x, y;
    float zoom;
    Gdiplus::PointF origin;
    RECT expected;
};

TEST(RedrawGeometry, GridAreasBecomeWindowPixelsCutInwardAtTheOriginAndOutwardAtTheFarEdge) {
    // In the second case left is (10 + 0.5) * 8 - 4 = 80 and right is (10 + 0.5 + 2) * 8 - 4 = 96.
    // In the fifth the far edge, -2.5 + 1 = -1.5, is expected at 0 and not at its ceiling of -1,
    // which fits cutting to -1 and then stepping one pixel on for the fraction.
    const PixelCase cases[] = {
        {{0, 0, 2, 3}, 0, 0, 1, {0, 0}, {0, 0, 2, 3}},
        // Exact far edges stay; fractional ones round out.
        {{0.5f, 0.5f, 2, 2}, 10, 20, 8, {4, 6}, {80, 158, 96, 174}},
        {{0.25f, 0, 1.1f, 1}, 1, 1, 10, {0, 0}, {12, 10, 24, 20}},
        // Left of the view the origin is cut towards zero, not floored.
        {{0, 0, 1, 1}, 1, 1, 8, {11.5f, 11.5f}, {-3, -3, 5, 5}},
        {{-2.5f, 0, 1, 1}, 0, 0, 1, {0, 0}, {-2, 0, 0, 1}},
        // A runaway zoom is held at the end of the pixel range.
        {{0, 0, 1e30f, 1}, 0, 0, 1e10f, {0, 0}, {0, 0, 2147483647, 2147483647}},
    };
    for (const PixelCase& c : cases) {
        const RECT got = RedrawAreaToWindowRect(c.area, c.x, c.y, c.zoom, c.origin);
        EXPECT_TRUE(got == c.expected) << c.area.X << "," << c.area.Y << " -> " << got.left << " " << got.top << " "
                                       << got.right << " " << got.bottom;
    }
}

TEST(RedrawGeometry, AWidthOrHeightUpToTheFloatEpsilonIsTheWholeComponent) {
    // This width is the float epsilon itself and still counts as empty, while about twice that,
    // 2.4e-7, does not. Negative sizes are empty too.
    EXPECT_TRUE(IsEmptyRedrawArea({0, 0, 1.1920929e-7f, 5}));
    EXPECT_TRUE(IsEmptyRedrawArea({0, 0, 5, 0}));
    EXPECT_TRUE(IsEmptyRedrawArea({0, 0, -3, 5}));
    EXPECT_FALSE(IsEmptyRedrawArea({0, 0, 2.4e-7f, 2.4e-7f}));
}

// Preferences are process-wide, so the old value is put back when the scope ends, also when a test
// stops early.
class ScopedNavigatorSetting {
public:
    explicit ScopedNavigatorSetting(int value) : m_old(GetPreferences().m_navigatorUpdates) {
        GetPreferences().m_navigatorUpdates = value;
    }
    ~ScopedNavigatorSetting() { GetPreferences().m_navigatorUpdates = m_old; }

private:
    std::int32_t m_old;
};

class RedrawFlush : public ::testing::Test {
protected:
    // Setting 2 gives no navigator refreshes, so they stay out of tests that do not choose another
    // setting. With zoom 8 and view offset (4, 6) the component at grid (10, 20) has its corner at
    // pixel (76, 154).
    RedrawFlush() : navigator(2) {
        synth.Window().SetSchematicWindow(&window);
        root()->SetZoom(8);
        root()->SetViewOffset(Gdiplus::PointF(4, 6));
        component = Add(10, 20);
        other = Add(30, 30);
    }
    // Members are destroyed in reverse order, the window before the engine, so the engine has to
    // let go of the window here.
    ~RedrawFlush() override { synth.Window().SetSchematicWindow(nullptr); }

    CInstCustom* root() { return synth.GetRootModule(); }
    // The root module's contents take ownership; the fixture keeps only plain pointers, which must
    // not be used once the component is removed.
    RecordingComponent* Add(WORD x, WORD y) {
        return static_cast<RecordingComponent*>(
            root()->GetContents().AddComponent(std::make_unique<RecordingComponent>(33, &synth, root(), x, y)));
    }

    ScopedNavigatorSetting navigator;
    CSynth synth;
    FakeSchematicWindow window;
    RecordingComponent* component;
    RecordingComponent* other;
};

TEST_F(RedrawFlush, AWholeRequestCoversItsComponentsRectanglesAndTheQueueEmpties) {
    // An empty area asks for the whole component, which makes the rectangle queued next for the
    // same component redundant.
    synth.Window().QueueRedraw(component, Gdiplus::RectF(), true);
    synth.Window().QueueRedraw(component, Gdiplus::RectF(0.5f, 0.5f, 2, 2), true);
    synth.Window().QueueRedraw(other, Gdiplus::RectF(0.5f, 0.5f, 2, 2), true);
    synth.FlushRedrawQueue();
    EXPECT_EQ(window.componentRedraws, std::vector<CInst*>{component});
    ASSERT_EQ(window.rectangleRedraws.size(), 1u);
    EXPECT_EQ(window.rectangleRedraws[0].first, other);
    // Left is (30 + 0.5) * 8 - 4 = 240 and top is (30 + 0.5) * 8 - 6 = 238; the 2 grid units make
    // 16 pixels each way.
    EXPECT_TRUE(window.rectangleRedraws[0].second == (RECT{240, 238, 256, 254}));
    EXPECT_TRUE(synth.Window().GetWholeComponentRedraws().empty());
    EXPECT_TRUE(synth.GetRuntime().m_rectangleRedraws.empty());
    // With nothing queued since, a second flush must paint nothing, so both counts stay at one.
    synth.FlushRedrawQueue();
    EXPECT_EQ(window.componentRedraws.size(), 1u);
    EXPECT_EQ(window.rectangleRedraws.size(), 1u);
}

// Every paint draws the shown module's contents, so one flush paints each component once: its
// rectangles, merged when queued or not, far apart or not, as their union.
TEST_F(RedrawFlush, OneFlushPaintsAComponentsRectanglesAsTheirUnion) {
    synth.Window().QueueRedraw(component, Gdiplus::RectF(0, 0, 1, 1), true);
    // Together with the area before it this spans 0 to 1.5 grid units, so the paint runs from 10 *
    // 8 - 4 = 76 to 11.5 * 8 - 4 = 88 across.
    synth.Window().QueueRedraw(component, Gdiplus::RectF(0.5f, 0.5f, 1, 1), true);
    synth.Window().QueueRedraw(other, Gdiplus::RectF(0, 0, 1, 1), false);
    // This area does not touch the one before it, yet one paint covers both and the gap between
    // them: 30 * 8 - 4 = 236 to 36 * 8 - 4 = 284 across.
    synth.Window().QueueRedraw(other, Gdiplus::RectF(5, 5, 1, 1), false);
    // A corrupt one is dropped, not merged.
    synth.Window().QueueRedraw(other, Gdiplus::RectF(std::nanf(""), 0, 1, 1), false);
    synth.FlushRedrawQueue();
    ASSERT_EQ(window.rectangleRedraws.size(), 2u);
    // Looked up by component, so the test does not depend on the order of the paints. The count is
    // checked first, because the map would hide a second paint of one component.
    std::map<CInst*, RECT> painted(window.rectangleRedraws.begin(), window.rectangleRedraws.end());
    EXPECT_TRUE(painted[component] == (RECT{76, 154, 88, 166}));
    EXPECT_TRUE(painted[other] == (RECT{236, 234, 284, 282}));
}

TEST_F(RedrawFlush, AWholeWindowRequestPaintsTheWindowOnly) {
    synth.Window().QueueRedraw(component, Gdiplus::RectF(), true);
    synth.Window().QueueRedraw(other, Gdiplus::RectF(0, 0, 1, 1), true);
    // A null component stands for the whole window. The two narrower requests before it are
    // discarded by the flush, not kept for the next one.
    synth.Window().QueueRedraw(nullptr, Gdiplus::RectF(), true);
    synth.FlushRedrawQueue();
    EXPECT_EQ(window.redraws, 1);
    EXPECT_TRUE(window.componentRedraws.empty());
    EXPECT_TRUE(window.rectangleRedraws.empty());
    EXPECT_TRUE(synth.GetRuntime().m_rectangleRedraws.empty());
}

TEST_F(RedrawFlush, DroppedHiddenBracketedOrElsewhereRequestsAreNotPainted) {
    synth.Window().QueueRedraw(component, Gdiplus::RectF(), true);
    synth.Window().QueueRedraw(component, Gdiplus::RectF(0, 0, 1, 1), true);
    synth.Window().DropFromRedrawQueues(component);
    synth.FlushRedrawQueue();
    EXPECT_TRUE(window.componentRedraws.empty());
    EXPECT_TRUE(window.rectangleRedraws.empty());

    // A hidden window or an open bracket does not postpone a request. The last flush below runs
    // with neither in the way and still paints nothing, so the earlier flushes threw their
    // requests away.
    synth.Window().QueueRedraw(component, Gdiplus::RectF(), true);
    window.visible = false;
    synth.FlushRedrawQueue();
    window.visible = true;
    synth.RaiseUpdateDepth();
    synth.Window().QueueRedraw(component, Gdiplus::RectF(), true);
    synth.FlushRedrawQueue();
    synth.LowerUpdateDepth();
    EXPECT_TRUE(window.componentRedraws.empty());

    // A component outside the shown module.
    CInstCustom* inner =
        static_cast<CInstCustom*>(root()->GetContents().AddComponent(std::make_unique<CInstCustom>(1, &synth, root(), 0, 0)));
    // Its parent is the inner module and not the shown root, so the request has nothing on screen
    // to paint.
    RecordingComponent elsewhere(33, &synth, inner);
    synth.Window().QueueRedraw(&elsewhere, Gdiplus::RectF(), true);
    synth.FlushRedrawQueue();
    EXPECT_TRUE(window.componentRedraws.empty());
    EXPECT_TRUE(window.navigatorRefreshes.empty());
}

TEST_F(RedrawFlush, ANullComponentRepaintsTheWindow) {
    synth.Window().QueueRedraw(nullptr, Gdiplus::RectF(), true);
    synth.FlushRedrawQueue();
    EXPECT_EQ(window.redraws, 1);
}

// The list holds the flag of each navigator refresh expected from one flush; an empty list means
// no refresh at all.
struct NavigatorCase {
    int setting;
    std::vector<bool> refreshes;
};

TEST_F(RedrawFlush, NavigatorUpdatesSayWhichThumbnailsFollowARepaint) {
    // Setting 0 refreshes with false and 1 with true, while 2 and 5 refresh nothing.
    const NavigatorCase cases[] = {{0, {false}}, {1, {true}}, {2, {}}, {5, {}}};
    for (const NavigatorCase& c : cases) {
        GetPreferences().m_navigatorUpdates = c.setting;
        window.navigatorRefreshes.clear();
        synth.Window().QueueRedraw(component, Gdiplus::RectF(), true);
        synth.FlushRedrawQueue();
        EXPECT_EQ(window.navigatorRefreshes, c.refreshes) << c.setting;
    }
}

// --- Immediate invalidation

TEST_F(RedrawFlush, InvalidationMovesTheRectangleByTheRoundedViewOrigin) {
    // The offset is rounded to (5, 6) before it is taken off, so left is 100 - 5 = 95 and top 100
    // - 6 = 94. The rectangle is already in pixels, and zoom 8 plays no part.
    root()->SetViewOffset(Gdiplus::PointF(4.5f, 6.4f));
    const RECT rectangle{100, 100, 120, 130};
    synth.Window().InvalidateComponent(component, true, &rectangle, false, false);
    ASSERT_EQ(window.rectangleRedraws.size(), 1u);
    EXPECT_TRUE(window.rectangleRedraws[0].second == (RECT{95, 94, 115, 124}));
    synth.Window().InvalidateComponent(component, false, nullptr, false, false);
    EXPECT_EQ(window.componentRedraws, std::vector<CInst*>{component});
    // Without a component both forms repaint the window, even when a rectangle is announced but
    // the pointer is null.
    synth.Window().InvalidateComponent(nullptr, false, nullptr, false, false);
    synth.Window().InvalidateComponent(nullptr, true, nullptr, false, false);
    EXPECT_EQ(window.redraws, 2);
    EXPECT_TRUE(window.navigatorRefreshes.empty());
}

TEST_F(RedrawFlush, InvalidationRefreshesTheNavigatorAsAsked) {
    GetPreferences().m_navigatorUpdates = 1;
    // The fourth argument asks for a navigator refresh. Under setting 1 the fifth decides the flag
    // passed on: false gives true, and true gives false.
    synth.Window().InvalidateComponent(component, false, nullptr, true, false);
    synth.Window().InvalidateComponent(component, false, nullptr, true, true);
    synth.Window().InvalidateComponent(component, false, nullptr, false, false);
    EXPECT_EQ(window.navigatorRefreshes, (std::vector<bool>{true, false}));
    synth.RaiseUpdateDepth();
    // Inside the bracket nothing is painted, so the count stays at the three paints from the calls
    // above.
    synth.Window().InvalidateComponent(component, false, nullptr, true, true);
    synth.LowerUpdateDepth();
    EXPECT_EQ(window.componentRedraws.size(), 3u);
}

TEST_F(RedrawFlush, InvalidationNeverWaitsForAPaintInProgressAndQueuesInstead) {
    std::atomic<bool> held{false}, release{false};
    std::thread painter([&] {
        CSingleLock painting(&synth.Window().PaintingLock(), true);
        held = true;
        // The deadline makes a call that waits for the lock end in a failed check instead of
        // hanging the test.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!release && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
    });
    while (!held) std::this_thread::yield();
    synth.Window().InvalidateComponent(component, false, nullptr, true, true);
    // Both results are read before the painter is told to let go, so they show what the call did
    // while the lock was held.
    const bool queued = synth.Window().GetWholeComponentRedraws().count(component) == 1;
    const bool paintedMeanwhile = !window.componentRedraws.empty();
    release = true;
    painter.join();
    EXPECT_TRUE(queued);
    EXPECT_FALSE(paintedMeanwhile);
    synth.FlushRedrawQueue();
    EXPECT_EQ(window.componentRedraws, std::vector<CInst*>{component});
}

// Only the window's thread paints: a host thread's change (a chunk, a program) or an audio block
// queues its repaint for the window's next tick, whole component or whole window.
TEST_F(RedrawFlush, AnotherThreadsInvalidationIsQueuedForTheWindowsThread) {
    const RECT rectangle{1, 2, 3, 4};
    std::thread host([&] {
        synth.Window().InvalidateComponent(component, true, &rectangle, false, false);
        synth.Window().InvalidateComponent(other, false, nullptr, false, false);
        synth.Window().RedrawWindowNow();
    });
    host.join();
    EXPECT_EQ(window.redraws, 0);
    EXPECT_TRUE(window.componentRedraws.empty());
    EXPECT_TRUE(window.rectangleRedraws.empty());
    // The rectangle request has been widened to its whole component, and null stands for the whole
    // window, so the flush needs just one window paint.
    EXPECT_EQ(synth.Window().GetWholeComponentRedraws(), (std::set<CInst*>{nullptr, component, other}));
    synth.FlushRedrawQueue();
    EXPECT_EQ(window.redraws, 1);
}

// Neither the hidden window nor the open bracket holds back a direct paint. The flag arrives as
// given, and the call with a null component adds no direct paint.
TEST_F(RedrawFlush, DirectPaintsPassTheFlagWithoutAnyTest) {
    window.visible = false;
    synth.RaiseUpdateDepth();
    synth.Window().RedrawComponentNow(component, true, false);
    synth.Window().RedrawComponentNow(nullptr, false, false);
    synth.LowerUpdateDepth();
    ASSERT_EQ(window.directPaints.size(), 1u);
    EXPECT_EQ(window.directPaints[0], (std::pair<CInst*, bool>{component, true}));
}

}  // namespace
