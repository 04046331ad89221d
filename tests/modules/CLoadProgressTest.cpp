/*
 * Checks the counter that follows a load: how its total is set, when it moves the progress bar,
 * which window messages it lets through and what cancelling does. Constructing a CLoadProgress
 * registers it with the session, and destroying it removes it again. Steps count up to the total,
 * but only a pumping step or Finish reaches the bar.
 */
#include "modules/CLoadProgress.h"
#include "core/SynthSessionState.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "core/CSynth.h"
#include "modules/CInstCustom.h"
#include "modules/IProgressBar.h"
#include "platform/mfc/CArchive.h"
#include "platform/win32/MessageQueue.h"
#include "support/ArchiveBytes.h"
#include "support/WirelessSchematic.h"

namespace {

using qm::test::StoreToBytes;

// Keeps range and position calls in one list, so a test can compare their order as well as their
// values.
class FakeProgressBar : public IProgressBar {
public:
    void SetRange32(int low, int high) override { calls.push_back({'R', low, high}); }
    void SetPos(int position) override { calls.push_back({'P', position, 0}); }
    HWND GetDialogWindow() override { return dialog; }

    struct Call {
        char kind;
        int a, b;
        bool operator==(const Call&) const = default;
    };
    std::vector<Call> calls;
    // An invented handle with no window behind it; it only has to differ from the other handles in
    // the message queue.
    HWND dialog = reinterpret_cast<HWND>(0x7400);
};

// The dispatcher is a plain function and cannot carry state, so its results go into a global that
// a test must clear first.
std::vector<HWND> g_dispatched;
LRESULT RecordDispatch(const MSG& msg) {
    g_dispatched.push_back(msg.hwnd);
    return 0;
}

TEST(CLoadProgress, WithoutSubModulesTheRangeIsEmptyAndCurrentStaysZero) {
    CSynth synth;
    CLoadProgress progress(&synth, 0);
    EXPECT_EQ(synth.Session().GetLoadProgress(), &progress);
    FakeProgressBar bar;
    progress.AttachProgressBar(&bar);
    EXPECT_EQ(bar.calls, (std::vector<FakeProgressBar::Call>{{'R', 0, 0}, {'P', 0, 0}}));
    // Pumping and silent steps alternate, and neither may lift the counter above its total of 0.
    for (int i = 0; i < 5; ++i) progress.Step(i % 2 == 0);
    EXPECT_EQ(progress.GetCurrent(), 0);
}

TEST(CLoadProgress, CountsModulesKeepsAGivenTotalAndNeverPassesIt) {
    WirelessSchematic schematic;
    CInstCustom* outer = schematic.Module(*schematic.root);
    schematic.Module(*outer);
    schematic.Module(*schematic.root);
    {
        // A total of -1 asks the counter to count the modules itself: two below the root and one
        // nested give 3, without the root.
        CLoadProgress counted(&schematic.synth, -1);
        EXPECT_EQ(counted.GetTotal(), 3);
    }
    EXPECT_EQ(schematic.synth.Session().GetLoadProgress(), nullptr);
    CLoadProgress given(&schematic.synth, 2);
    EXPECT_EQ(given.GetTotal(), 2);
    for (int i = 0; i < 4; ++i) given.Step(false);
    EXPECT_EQ(given.GetCurrent(), 2);
}

TEST(CLoadProgress, OnlyPumpingStepsAndFinishMoveTheBar) {
    CSynth synth;
    CLoadProgress progress(&synth, 10);
    FakeProgressBar bar;
    progress.AttachProgressBar(&bar);
    // Drops the range and position calls that attaching makes.
    bar.calls.clear();
    progress.Step(false);
    progress.Step(false);
    EXPECT_TRUE(bar.calls.empty());
    progress.Step(true);
    progress.Finish();
    // The silent steps were counted without being shown, so the first position is 3; Finish then
    // jumps to the total.
    EXPECT_EQ(bar.calls, (std::vector<FakeProgressBar::Call>{{'P', 3, 0}, {'P', 10, 0}}));
    EXPECT_EQ(progress.GetCurrent(), 10);
}

TEST(CLoadProgress, PumpingDispatchesOnlyTheDialogsMessages) {
    CSynth synth;
    CLoadProgress progress(&synth, 4);
    FakeProgressBar bar;
    progress.AttachProgressBar(&bar);
    HWND other = reinterpret_cast<HWND>(0x1234);
    g_dispatched.clear();
    SetWindowDispatcher(&RecordDispatch);
    PostMessage(other, 0x0111, 0, 0);
    PostMessage(bar.dialog, 0x0111, 0, 0);  // WM_COMMAND: the Cancel button
    PostMessage(bar.dialog, 0x0401, 0, 0);  // above WM_SYSCOMMAND: waits
    progress.Step(true);
    EXPECT_EQ(g_dispatched, std::vector<HWND>{bar.dialog});
    MSG msg;
    int left = 0;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) ++left;
    // The dispatcher is global and must not stay set for later tests; the loop above has emptied
    // the queue as well.
    SetWindowDispatcher(nullptr);
    EXPECT_EQ(left, 2);
}

TEST(CLoadProgress, ACancelledCounterStaysCancelledAndSaveWritesNoFurtherRecord) {
    WirelessSchematic schematic;
    CInstCustom* module = schematic.Module(*schematic.root);
    schematic.Module(*module);
    const std::size_t whole = StoreToBytes([&](CArchive& ar) { module->Save(ar); }).size();
    CLoadProgress progress(&schematic.synth, 0);
    // A registered counter that is not cancelled leaves the record at its full size, even with a
    // total of 0.
    EXPECT_EQ(StoreToBytes([&](CArchive& ar) { module->Save(ar); }).size(), whole);
    progress.Cancel();
    progress.Step(true);
    progress.Finish();
    EXPECT_TRUE(progress.IsCancelled());
    EXPECT_TRUE(StoreToBytes([&](CArchive& ar) { module->Save(ar); }).empty());
}

}  // namespace
