// The window's automatic linking while one component is dragged next to another, and the links
// "Link Selected" makes: what the timers, a right press and the release do with the proposals, and
// which actions are recorded in which order.
#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "core/CPreferences.h"
#include "core/CSynth.h"
#include "editor/CSchematicWnd.h"
#include "editor/actions/CActionOffsetSelected.h"
#include "modules/CInstCustom.h"
#include "support/HeadlessWindowTest.h"
#include "support/RecordingActionFactory.h"
#include "support/ScopedPreference.h"
#include "support/ScopedRunMode.h"
#include "support/ScriptedComponent.h"

namespace {

using Gdiplus::PointF;
using Gdiplus::RectF;
using qm::test::RecordedAction;
using qm::test::RecordingActionFactory;
using qm::test::ScopedPreference;
using qm::test::ScopedRunMode;

constexpr std::int16_t kBodyType = 218;
constexpr float kZoom = 8;

// A source with a Float output and, ten units right of it, a target with a Float input at the same
// height: dragging the target six units left brings it within the auto-link proximity.
class AutoLinkTimersTest : public HeadlessWindowTest {
protected:
    void SetUp() override {
        HeadlessWindowTest::SetUp();
        Root().SetZoom(kZoom);
        Root().SetViewOffset(PointF(0, 0));
        window.AttachSynth(&synth);
        window.CreateChild(host, 400, 300);
        window.GetRecording().SetFactory(std::make_unique<RecordingActionFactory>(recorded));
        source = Add(4, 10);
        source->AddOutput(2);
        target = Add(0, 10);
        target->AddInput(2);
        const Gdiplus::Rect body = InstHandle(source).GetBodyRect();
        const float outputTop = InstHandle(source).GetConnectorRect(InstHandle(source).GetInputCount(), 1).Y;
        const float inputTop = InstHandle(target).GetConnectorRect(0, 1).Y;
        target->MoveBy(std::int16_t(body.X + body.Width + 10), std::int16_t(outputTop - inputTop));
    }
    void TearDown() override {
        window.AttachSynth(nullptr);
        HeadlessWindowTest::TearDown();
    }
    CInstCustom& Root() { return *synth.GetRootModule(); }
    ScriptedComponent* Add(int x, int y) {
        auto* component = static_cast<ScriptedComponent*>(
            Root().GetContents().AddComponent(std::make_unique<ScriptedComponent>(&synth, &Root(), kBodyType)));
        component->MoveBy(std::int16_t(x), std::int16_t(y));
        return component;
    }
    POINT Centre(CInst* component) {
        const RectF b = InstHandle(component).GetBodyRectScaled(kZoom);
        return POINT{LONG(b.X + b.Width / 2), LONG(b.Y + b.Height / 2)};
    }
    void Send(UINT message, POINT p, WPARAM flags = 0) { window.SendMessage(message, flags, MakePointParam(p.x, p.y)); }
    // Each timer the window runs, as if it had come due, until none runs.
    void RunTimers() {
        for (int i = 0; i < 20 && window.GetAutoLinking().GetTimer(); ++i) window.SendMessage(WM_TIMER, window.GetAutoLinking().GetTimer());
    }
    std::vector<std::string> Names() const { return qm::test::ActionNames(recorded); }

    ScopedRunMode editor{0};
    ScopedPreference<bool> autoLink{&CPreferences::m_enableAutoLink, true};
    ScopedPreference<std::int32_t> proximity{&CPreferences::m_autoLinkProximity, 8};
    ScopedPreference<std::int32_t> delay{&CPreferences::m_completeDelay, 0};
    CSynth synth;
    CSchematicWnd window;
    std::vector<RecordedAction> recorded;
    ScriptedComponent* source = nullptr;
    ScriptedComponent* target = nullptr;
};

TEST_F(AutoLinkTimersTest, TheLinkProposedDuringAMoveIsRecordedAfterTheMoveOnlyWhenAccepted) {
    struct Case {
        const char* what;
        bool autoComplete;
        bool timers, rightPress;
        std::vector<std::string> recorded;
    };
    const Case cases[] = {
        {"the timers accept it", true, true, false, {"OffsetSelected", "CreateNewLink"}},
        {"a right press accepts it", false, false, true, {"OffsetSelected", "CreateNewLink"}},
        {"without either the release drops it", false, false, false, {"OffsetSelected"}},
        {"a release before the timers end drops it", true, false, false, {"OffsetSelected"}},
    };
    for (const Case& c : cases) {
        ScopedPreference<bool> complete(&CPreferences::m_autoComplete, c.autoComplete);
        const std::size_t done = window.GetRecording().GetUndoStack().GetDoneCount();
        const POINT from = Centre(target);
        const POINT to{from.x - LONG(6 * kZoom), from.y};
        Send(WM_LBUTTONDOWN, from, MK_LBUTTON);
        EXPECT_TRUE(window.GetAutoLinking().GetProposals().empty()) << c.what << ": too far at the press";
        // A move to where the last one ended is not dispatched again.
        Send(WM_MOUSEMOVE, POINT{from.x - 1, from.y}, MK_LBUTTON);
        Send(WM_MOUSEMOVE, to, MK_LBUTTON);
        ASSERT_EQ(window.GetAutoLinking().GetProposals().size(), 1u) << c.what;
        EXPECT_EQ(window.GetAutoLinking().GetProposals()[0].source.Get(), source);
        EXPECT_EQ(window.GetAutoLinking().GetTimer() != 0, c.autoComplete) << c.what;
        if (c.timers) RunTimers();
        if (c.rightPress) Send(WM_RBUTTONDOWN, to, MK_LBUTTON | MK_RBUTTON);
        EXPECT_EQ(window.GetAutoLinking().GetPendingLinkCount(), c.timers || c.rightPress ? 1u : 0u) << c.what;
        EXPECT_EQ(window.GetRecording().GetUndoStack().GetDoneCount(), done) << c.what << ": nothing is recorded before the move ends";
        Send(WM_LBUTTONUP, to);
        // The move's own action first, then the link.
        std::vector<std::string> kinds;
        const auto& stack = window.GetRecording().GetUndoStack().GetDone();
        for (auto it = std::next(stack.begin(), std::ptrdiff_t(done)); it != stack.end(); ++it)
            kinds.push_back(dynamic_cast<const CActionOffsetSelected*>(it->get()) ? "OffsetSelected" : "CreateNewLink");
        EXPECT_EQ(kinds, c.recorded) << c.what;
        if (c.recorded.size() == 2) {
            const RecordedAction& link = recorded[recorded.size() - 2];
            ASSERT_EQ(link.name, "CreateNewLink");
            EXPECT_EQ(link.component, source);
            EXPECT_FALSE(link.oldFlag) << "the first link of a batch is no replica";
            EXPECT_TRUE(link.newFlag);
        }
        recorded.clear();
        EXPECT_TRUE(window.GetAutoLinking().GetProposals().empty()) << c.what;
        EXPECT_EQ(window.GetAutoLinking().GetTimer(), 0u) << c.what;
        EXPECT_EQ(window.GetAutoLinking().GetPendingLinkCount(), 0u);
        target->MoveBy(6, 0);
    }
}

TEST_F(AutoLinkTimersTest, LinkSelectedBlinksThenRecordsItsLinksAtOnce) {
    window.GetModifier().SetSelection({InstHandle(source), InstHandle(target)});
    const std::vector<int> list = window.GetModifier().GetActionList();
    int index = -1;
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i] == 4) index = int(i);
    ASSERT_GE(index, 0) << "the selection offers Link Selected";
    const RectF button = window.GetModifier().SchematicToWindow(window.GetModifier().GetActionButtonRect(index));
    const POINT on{LONG(button.X + button.Width / 2), LONG(button.Y + button.Height / 2)};
    Send(WM_MOUSEMOVE, on);
    ASSERT_EQ(window.GetAutoLinking().GetProposals().size(), 1u) << "hovering the entry shows its proposals";
    Send(WM_LBUTTONDOWN, on, MK_LBUTTON);
    Send(WM_LBUTTONUP, on);
    EXPECT_EQ(window.GetAutoLinking().GetTimer(), AutoLinking::kBlinkTimer) << "the release ran the entry";
    EXPECT_EQ(window.GetAutoLinking().GetBlinkCount(), 2);
    EXPECT_TRUE(recorded.empty());
    RunTimers();
    EXPECT_EQ(Names(), std::vector<std::string>{"CreateNewLink"});
    EXPECT_EQ(window.GetAutoLinking().GetPendingLinkCount(), 0u) << "recorded, not held";
    EXPECT_TRUE(window.GetAutoLinking().GetProposals().empty());

    const POINT away{on.x, on.y + 60};
    Send(WM_MOUSEMOVE, away);
    Send(WM_MOUSEMOVE, on);
    ASSERT_EQ(window.GetAutoLinking().GetProposals().size(), 1u);
    Send(WM_MOUSEMOVE, away);
    EXPECT_TRUE(window.GetAutoLinking().GetProposals().empty()) << "leaving the entry takes its proposals away";
}

}  // namespace
