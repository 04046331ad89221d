/*
 * Tests a component that moves a float output toward a target in fixed steps, one per timer tick.
 * Target, interval, step and current value come from scripted sources: a test writes the value and
 * then triggers the matching input. Ticks reach the component only while the test pumps the
 * message queue, so the tests mostly wait for a condition and not for a set time. Whether a slide
 * is running is judged from the number of Windows timers, compared with the number taken at the
 * end of the fixture's setup.
 */
#include <chrono>
#include <memory>
#include <vector>

#include "catalogue/ConnectorTypes.h"
#include "core/SynthListenerRegistries.h"
#include "core/SynthListeners.h"
#include "core/WindowsTimers.h"
#include "support/CapturingMessageSink.h"
#include "support/MessagePump.h"
#include "support/MidiComponents.h"

namespace {

using namespace connector_types;
using namespace std::chrono_literals;

// A slide with sources on its four inputs and a sink recording every value it sends; the test pumps
// the thread's queue for the timer's ticks.
class FloatSlide : public MidiComponentTest {
protected:
    FloatSlide() {
        slide = Make(328);
        target = Source(*slide, 0, kFloat);
        // Each Source call replaces lastLink, so a link needed later has to be copied before the
        // next call.
        targetLink = lastLink;
        interval = Source(*slide, 1, kInt);
        step = Source(*slide, 2, kFloat);
        stepLink = lastLink;
        current = Source(*slide, 3, kFloat);
        sink = Sink(*slide, 0, kFloat);
        // Pulls the output during the trigger and with its id, so the list holds the value as it
        // was at each send.
        sink->onTrigger = [this](TriggerId id, WORD) { sent.push_back(slide->R2L_GetFloat(id, 0)); };
        timersBefore = CountWindowsTimers();
    }
    ~FloatSlide() override { DiscardPendingMessages(); }

    void Trigger(WORD input) { slide->L2R_TriggerId(synth.NextTriggerId(), input); }
    void Set(ScriptedComponent* source, float value, WORD input) {
        source->floatValue = value;
        Trigger(input);
    }
    void SetInterval(std::int32_t ms) {
        interval->intValue = ms;
        Trigger(1);
    }
    // The component is not asked for its state; a timer beyond those counted after setup means
    // that it slides. Another timer starting or ending during a test would upset this.
    bool Sliding() const { return CountWindowsTimers() > timersBefore; }
    // From 0 toward the target with the step and interval, after the first target set 0.
    void StartSlide(float to, float by, std::int32_t ms) {
        // The first target is taken over at once without sliding, so it is spent on 0 here. The
        // wanted target goes last, when step and interval are already in place and can start the
        // timer.
        Set(target, 0, 0);
        sent.clear();
        Set(step, by, 2);
        SetInterval(ms);
        Set(target, to, 0);
    }
    float Output() { return slide->R2L_GetFloat(synth.NextTriggerId(), 0); }

    CInst* slide;
    ScriptedComponent *target, *interval, *step, *current, *sink;
    CLink* targetLink;
    CLink* stepLink;
    std::vector<float> sent;
    std::size_t timersBefore;
};

TEST_F(FloatSlide, FirstTargetJumpsAndSendsOnce) {
    Set(step, 0.5f, 2);
    SetInterval(10);
    Set(target, 4, 0);
    EXPECT_EQ(sent, (std::vector<float>{4}));
    EXPECT_FALSE(Sliding());
}

// The sign of the step is ignored: -0.3 also climbs from 0 to 1. After 0.3, 0.6 and 0.9 the next
// step would give 1.2, so the target itself is sent. That is why the last value is compared
// exactly and the sums before it only nearly.
TEST_F(FloatSlide, StepsToTheTargetWithoutOvershootThenStops) {
    for (float by : {0.3f, -0.3f}) {
        sent.clear();
        StartSlide(1, by, 10);
        ASSERT_TRUE(Sliding());
        ASSERT_TRUE(PumpMessagesUntil([&] { return !Sliding(); }));
        ASSERT_EQ(sent.size(), 4u) << by;
        EXPECT_NEAR(sent[0], 0.3f, 1e-6);
        EXPECT_NEAR(sent[1], 0.6f, 1e-6);
        EXPECT_NEAR(sent[2], 0.9f, 1e-6);
        EXPECT_EQ(sent[3], 1.0f);
        PumpMessagesFor(30ms);
        EXPECT_EQ(sent.size(), 4u) << "the timer stopped";
        Set(target, 0, 0);
        ASSERT_TRUE(PumpMessagesUntil([&] { return !Sliding(); }));
        EXPECT_EQ(Output(), 0.0f) << "and slides back down";
    }
}

// When no slide can run, a later target does not jump either: the output stays at 0.
TEST_F(FloatSlide, NoStepOrNoIntervalStartsNoTimer) {
    StartSlide(1, 0, 10);
    EXPECT_FALSE(Sliding());
    StartSlide(1, 0.5f, 0);
    EXPECT_FALSE(Sliding());
    StartSlide(1, 0.5f, -5);
    EXPECT_FALSE(Sliding());
    EXPECT_EQ(Output(), 0.0f);
}

// The new step is noticed at the next tick, which sends once more and ends the timer. The count is
// taken after that, so it includes this last trigger.
TEST_F(FloatSlide, StepZeroWhileSlidingStopsAfterOneLastTrigger) {
    StartSlide(1, 0.1f, 10);
    ASSERT_TRUE(PumpMessagesUntil([&] { return !sent.empty(); }));
    Set(step, 0, 2);
    ASSERT_TRUE(PumpMessagesUntil([&] { return !Sliding(); }));
    const std::size_t count = sent.size();
    PumpMessagesFor(30ms);
    EXPECT_EQ(sent.size(), count);
    EXPECT_LT(Output(), 1.0f);
}

TEST_F(FloatSlide, SettingTheCurrentValue) {
    Set(target, 0, 0);
    sent.clear();
    Set(current, 0.5f, 3);
    EXPECT_EQ(Output(), 0.5f) << "idle: the output changes";
    EXPECT_TRUE(sent.empty()) << "without a trigger";
    EXPECT_FALSE(Sliding());

    Set(step, 0.1f, 2);
    SetInterval(10);
    Set(target, 10, 0);
    ASSERT_TRUE(PumpMessagesUntil([&] { return !sent.empty(); }));
    // From 0, steps of 0.1 would need about 100 sends to reach 10. From 9.95 the next step would
    // pass the target, so the slide ends there and the total stays below 10.
    Set(current, 9.95f, 3);
    ASSERT_TRUE(Sliding()) << "a running slide goes on";
    ASSERT_TRUE(PumpMessagesUntil([&] { return !Sliding(); }));
    EXPECT_EQ(Output(), 10.0f);
    EXPECT_LT(sent.size(), 10u) << "it continued from 9.95";
}

// Unlinking ends the timer at once, with no tick pumped in between, whereas a step set to 0 takes
// effect at the next tick.
TEST_F(FloatSlide, UnlinkingTheStepStopsWhereItIs) {
    StartSlide(1, 0.1f, 10);
    ASSERT_TRUE(PumpMessagesUntil([&] { return !sent.empty(); }));
    Unlink(stepLink);
    EXPECT_FALSE(Sliding());
    const float where = Output();
    PumpMessagesFor(30ms);
    EXPECT_EQ(Output(), where);
}

// OnLoaded reads the inputs without sending. The loaded 3 also counts as the first target, so the
// following 5 slides instead of jumping.
TEST_F(FloatSlide, AfterLoadingTheOutputIsTheTarget) {
    target->floatValue = 3;
    interval->intValue = 10;
    step->floatValue = 1;
    slide->OnLoaded();
    EXPECT_EQ(Output(), 3.0f);
    EXPECT_TRUE(sent.empty());
    Set(target, 5, 0);
    EXPECT_TRUE(Sliding()) << "loaded settings are used: the next target slides";
}

// The callback is reached through the timer interface because the fixture holds a plain CInst. The
// error goes to the debug text and not to a message box, and the output keeps its value.
TEST_F(FloatSlide, StrayTickWritesToTheSinkAndChangesNothing) {
    CapturingMessageSink messages;
    Set(target, 2, 0);
    sent.clear();
    auto* timer = dynamic_cast<IWindowsTimer*>(slide);
    ASSERT_NE(timer, nullptr);
    timer->OnTimer(nullptr);
    EXPECT_EQ(messages.DebugText(), "Error: Timer trigger when inactive");
    EXPECT_TRUE(messages.MessageBoxes().empty());
    EXPECT_EQ(Output(), 2.0f);
    EXPECT_TRUE(sent.empty());
}

TEST_F(FloatSlide, ClosingOrDeletingStopsTheTimer) {
    StartSlide(1, 0.01f, 10);
    ASSERT_TRUE(Sliding());
    for (IAboutToCloseListener* listener : synth.Listeners().GetAboutToCloseListeners()) listener->OnAboutToClose();
    EXPECT_FALSE(Sliding());

    // Closing stopped the timer but did not disable the component: a new target starts it again,
    // which gives the deletion below a running timer to end.
    Set(target, 5, 0);
    ASSERT_TRUE(Sliding());
    std::unique_ptr<CInst> gone = root()->GetContents().RemoveComponent(slide);
    // The component is destroyed here, and slide dangles from now on. Its timer and its entry
    // among the close listeners have to go with it.
    gone.reset();
    EXPECT_FALSE(Sliding());
    PumpMessagesFor(30ms);
    EXPECT_EQ(synth.Listeners().GetAboutToCloseListeners().size(), 0u);
}

}  // namespace
