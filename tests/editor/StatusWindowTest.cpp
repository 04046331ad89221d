// The status bar's logic: following a view, the zoom slider's position, the load text and the
// placing of the frame's elements.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <vector>

#include "core/CSynth.h"
#include "editor/CSchematicModifier.h"
#include "editor/CSchematicWnd.h"
#include "editor/HelpTextsRecord.h"
#include "editor/IStatusWindowFrame.h"
#include "editor/StatusWindow.h"
#include "modules/CInstCustom.h"
#include "support/ScopedRunMode.h"

namespace {

// Runs StatusWindow against a frame that records what it is told, and checks the slider
// conversion, the load text, the link to a view and the layout. The frame answers size and
// identity queries from its own fields, while calls coming back are kept in lists, maps and flags
// for the tests to compare. One test attaches the status window to a real schematic view and then
// destroys the view, to see both ends of the connection. The status window is given a pointer to
// the frame, so each test declares the frame first.
class StatusFrame : public IStatusWindowFrame {
public:
    RECT GetClientRect() const override { return client; }
    void Repaint() override { ++repaints; }
    void SetControlsAttached(bool value) override { attached.push_back(value); }
    void ShowLoadMeter(bool shown) override { meterShown = shown; }
    // False means the element is absent, and size is then left untouched.
    bool GetElementSize(int element, SIZE* size) const override {
        const auto found = sizes.find(element);
        if (found == sizes.end()) return false;
        *size = found->second;
        return true;
    }
    // Only the latest rectangle for each element is kept, so a second layout replaces the first.
    void PlaceElement(int element, const RECT& rect) override { placed[element] = rect; }
    // An arbitrary value that the tests only compare and never use as a window.
    HWND GetHandle() const override { return reinterpret_cast<HWND>(0x1234); }
    UINT_PTR GetControlId() const override { return 59393; }
    // The record arrives by reference, so its fields are copied for checking after the call.
    void NotifyParent(WPARAM code, const HelpTextsRecord& record) override {
        notifications.push_back({code, record.source, record.sourceId, record.code, record.title, record.body});
    }

    struct Sent {
        WPARAM code;
        HWND source;
        UINT_PTR id;
        std::uint32_t recordCode;
        CString title, body;
    };
    RECT client{0, 0, 300, 24};
    std::map<int, SIZE> sizes;
    std::map<int, RECT> placed;
    std::vector<bool> attached;
    std::vector<Sent> notifications;
    bool meterShown = true;
    int repaints = 0;
};

// The position is ln(1 + (zoom - 1) * 99 / 199) / ln(100). Zoom 8 gives ln(4.48) / ln(100), about
// 0.326, and the middle of the slider is zoom 19.1. Zooms outside 1 to 200 stop at the ends, and
// NaN goes to 0.
TEST(StatusWindow, TheSliderRunsLogarithmicallyFromZoomOneToTwoHundred) {
    struct Case {
        float zoom, position;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {1, 0},
        {200, 1},
        {8, std::log(1 + 7 * 99.0f / 199) / std::log(100.0f)},
        {1 + 9 * 199.0f / 99, 0.5f},  // ln(1 + 9) / ln(100)
        {0.5f, 0},
        {-50, 0},
        {1000, 1},
        {nan, 0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(StatusWindow::SliderPositionForZoom(c.zoom), c.position, 1e-3) << c.zoom;
    // The way back must return the same zoom. The tolerance grows with it, from 0.001 at zoom 1 to
    // 0.2 at zoom 200.
    for (float zoom : {1.0f, 2.0f, 8.0f, 37.0f, 150.0f, 200.0f})
        EXPECT_NEAR(StatusWindow::ZoomForSliderPosition(StatusWindow::SliderPositionForZoom(zoom)), zoom, 1e-3f * zoom);
    EXPECT_FLOAT_EQ(StatusWindow::ZoomForSliderPosition(2), 200) << "past the end";
}

// The rows run in order on one status window, so each "changed" depends on the row before. Going
// from 1.234 to 1 counts as a change although text and bar stay the same, whereas -1 followed by
// NaN does not, as both mean no load. A load of 0.0567 is 5.67 percent and shows as 5.7%.
TEST(StatusWindow, TheLoadTextShowsAPercentOrDashes) {
    struct Case {
        float load;
        const char* text;
        bool changed, shown;
        float bar;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {-1, "---", false, false, 0},  // as it starts
        {0.0567f, "5.7%", true, true, 0.0567f},
        {0.0567f, "5.7%", false, true, 0.0567f},
        {1.234f, "100.0%", true, true, 1},
        {1, "100.0%", true, true, 1},
        {0, "0.0%", true, true, 0},
        {-1, "---", true, false, 0},
        {nan, "---", false, false, 0},
        {0.5f, "50.0%", true, true, 0.5f},
        {nan, "---", true, false, 0},
    };
    StatusFrame frame;
    StatusWindow status(&frame);
    for (const Case& c : cases) {
        EXPECT_EQ(status.SetLoad(c.load), c.changed) << c.load;
        EXPECT_EQ(status.GetLoadText(), CString(c.text)) << c.load;
        EXPECT_EQ(status.IsLoadMeterShown(), c.shown) << c.load;
        EXPECT_FLOAT_EQ(status.GetLoadBarValue(), c.bar) << c.load;
        // Without a change the frame need not have been told anything, and its flag may still hold
        // the initial true.
        if (c.changed) {
            EXPECT_EQ(frame.meterShown, c.shown) << c.load;
        }
    }
}

TEST(StatusWindow, ItFollowsTheViewsZoomUntilDetached) {
    qm::test::ScopedRunMode editor{0};
    CSynth synth;
    synth.GetRootModule()->SetZoom(8);
    StatusFrame frame;
    // Declared outside the block below so that it outlives the window and its view, and can be
    // checked after they are gone.
    StatusWindow status(&frame);
    {
        CSchematicWnd window;
        window.AttachSynth(&synth);
        CSchematicModifier& view = window.GetModifier();
        view.AttachStatusWindow(&status);
        EXPECT_EQ(status.GetModifier(), &view);
        EXPECT_FALSE(status.IsDetached());
        EXPECT_EQ(frame.attached, std::vector<bool>{true});
        EXPECT_FLOAT_EQ(status.GetSliderPosition(), StatusWindow::SliderPositionForZoom(8));

        // With true as the second argument the status window is told, and zoom 200 puts the slider
        // at its end.
        view.SetZoom(200, true);
        EXPECT_FLOAT_EQ(status.GetSliderPosition(), 1);
        view.ZoomTo(1, Gdiplus::PointF(0, 0));
        EXPECT_FLOAT_EQ(status.GetSliderPosition(), 0);
        // Below "Default Zoom" the view is only repainted, not re-centred through ZoomTo.
        view.SetZoom(5, false);
        EXPECT_FLOAT_EQ(status.GetSliderPosition(), 0) << "not asked to tell the status window";
        view.ZoomTo(20, Gdiplus::PointF(0, 0));
        EXPECT_FLOAT_EQ(status.GetSliderPosition(), StatusWindow::SliderPositionForZoom(20));
        // Gives the load a real value, so that the dashes after the block show that detaching
        // reset it.
        status.SetLoad(0.25f);
    }
    EXPECT_EQ(status.GetModifier(), nullptr) << "the view's end detached it";
    EXPECT_TRUE(status.IsDetached());
    EXPECT_EQ(frame.attached, (std::vector<bool>{true, false}));
    EXPECT_EQ(status.GetLoadText(), CString("---"));
    // Detaching sends the parent a single record with code 0 and no title or body.
    ASSERT_EQ(frame.notifications.size(), 1u);
    const StatusFrame::Sent& sent = frame.notifications[0];
    EXPECT_EQ(sent.code, kHelpTextsNotification);
    EXPECT_EQ(sent.source, frame.GetHandle());
    EXPECT_EQ(sent.id, frame.GetControlId());
    EXPECT_EQ(sent.recordCode, 0u);
    EXPECT_TRUE(sent.title.IsEmpty() && sent.body.IsEmpty());
    EXPECT_EQ(frame.placed.count(IStatusWindowFrame::kRest), 1u) << "laid out again";
}

// The client of 300 by 24 leaves an area from (10, 2) to (290, 23). Element 0 is 50 wide and takes
// 240 to 290, its top at 2 + (21 - 10) / 2 = 7. After a gap of 10 the meter takes 190 to 230, and
// after another gap the rest ends at 180.
TEST(StatusWindow, TheElementsArePlacedFromTheRightAndTheRestTakesWhatIsLeft) {
    StatusFrame frame;
    frame.sizes[0] = SIZE{50, 10};
    // The height of 99 does not fit the bar and has no effect: the meter is placed from 3 to 22.
    frame.sizes[IStatusWindowFrame::kLoadMeter] = SIZE{40, 99};
    StatusWindow status(&frame);
    status.Layout();
    struct Case {
        int element;
        RECT rect;
    };
    const Case cases[] = {
        {0, RECT{240, 7, 290, 17}},   // centred at its height in (10, 2) to (290, 23)
        {1, RECT{190, 3, 230, 22}},   // the meter: the height less 2
        {IStatusWindowFrame::kRest, RECT{10, 2, 180, 23}},
    };
    for (const Case& c : cases) {
        // Checked first because operator[] would add an empty rectangle for an element that was
        // never placed.
        ASSERT_EQ(frame.placed.count(c.element), 1u) << c.element;
        const RECT& r = frame.placed[c.element];
        EXPECT_EQ(r.left, c.rect.left) << c.element;
        EXPECT_EQ(r.top, c.rect.top) << c.element;
        EXPECT_EQ(r.right, c.rect.right) << c.element;
        EXPECT_EQ(r.bottom, c.rect.bottom) << c.element;
    }
    EXPECT_EQ(frame.placed.count(2), 0u) << "absent";
}

}  // namespace
