/*
 * Exercises three lifecycle components, each made from its type number: one that can hold up
 * closing, one fired after a load, and one fired when it is placed outside a load. The fixtures
 * link scripted sources to the inputs and recording sinks to the outputs. The tests then call the
 * synth's notifications, or the component's own entry points, and look at which triggers arrived
 * and in what order. The session's loading flag and the listener lists in the synth are the shared
 * state, so the order of making, detaching and notifying decides each result.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "catalogue/ComponentCreation.h"
#include "components/io/system/CInstAboutToClose.h"
#include "core/ConnectorTypeIds.h"
#include "core/SynthListenerRegistries.h"
#include "core/SynthSessionState.h"
#include "core/WindowsTimers.h"
#include "support/MessagePump.h"
#include "support/MidiComponents.h"
#include "support/TestModule.h"

namespace {

using namespace connector_types;
using namespace std::chrono_literals;

constexpr int kAboutToClose = 1068;
constexpr int kAfterLoad = 258;
constexpr int kAfterDuplicate = 551;

class AboutToClose : public MidiComponentTest {
protected:
    AboutToClose() {
        component = Make<CInstAboutToClose>(kAboutToClose);
        closing = Sink(*component, 0, kTrigger);
    }
    // Runs before the base fixture is torn down, so messages left over from a close are dropped
    // before the next test.
    ~AboutToClose() override { DiscardPendingMessages(); }

    CInstAboutToClose* component;
    ScriptedComponent* closing;
};

// With nothing linked to input 0 there is no value asking for a hold, so the notification returns
// with the trigger sent and the busy state already cleared.
TEST_F(AboutToClose, UnlinkedHoldClosesAtOnceAndStillFires) {
    synth.NotifyAboutToClose(5000);
    EXPECT_EQ(closing->triggers.size(), 1u);
    EXPECT_FALSE(component->IsBusy());
}

TEST_F(AboutToClose, HoldWaitsWhileTimersTickUntilReleased) {
    ScriptedComponent* hold = Source(*component, 0, kBoolean);
    hold->boolValue = true;
    // A thread timer on the closing thread: its ticks must keep coming while the close waits, and
    // the fifth releases the close.
    struct Releaser : IWindowsTimer {
        CInst* target = nullptr;
        int ticks = 0;
        void OnTimer(WindowsTimerEntry*) override {
            // The equality test releases once, on the fifth tick; later ticks still count but send
            // no second release. Input 1 is the release input.
            if (++ticks == 5) target->L2R_TriggerId(target->NextTriggerId(), 1);
        }
    } releaser;
    releaser.target = component;
    WindowsTimerEntry entry;
    // The timer has to run before the close is announced: the announcement does not return until
    // the release, and the release comes from this timer.
    StartWindowsTimer(&entry, 5, &releaser);
    synth.NotifyAboutToClose(5000);
    // The entry and the releaser are locals, so the timer is stopped before they go out of scope.
    StopWindowsTimer(&entry);
    EXPECT_GE(releaser.ticks, 5) << "the close returned only after the release";
    EXPECT_EQ(closing->triggers.size(), 1u);
    EXPECT_FALSE(component->IsBusy());
}

TEST_F(AboutToClose, OutputWiredToReleaseDoesNotWait) {
    ScriptedComponent* hold = Source(*component, 0, kBoolean);
    hold->boolValue = true;
    // The trigger sent from output 0 comes straight back as the release on input 1. The hold value
    // stays true throughout, so it is this loop that ends the wait, well below the 5000 given to
    // the notification.
    ConnectComponents(*root(), OutputOf(*component, 0), InputOf(*component, 1));
    const ULONGLONG started = GetTickCount64();
    synth.NotifyAboutToClose(5000);
    EXPECT_LT(GetTickCount64() - started, 1000u);
    EXPECT_FALSE(component->IsBusy());
}

TEST_F(AboutToClose, ChangesOnTheHoldInputDoNothingAndLinksTriggerNothing) {
    ScriptedComponent* hold = Source(*component, 0, kBoolean);
    hold->boolValue = true;
    // Input 0 is triggered while its value is true, the case most likely to start a hold by
    // mistake.
    component->L2R_TriggerId(synth.NextTriggerId(), 0);
    EXPECT_FALSE(component->IsBusy());
    EXPECT_EQ(hold->pulls, 0) << "read only at closing time";
    EXPECT_FALSE(component->TriggersOnLinkChange(0));
    EXPECT_FALSE(component->TriggersOnLinkChange(1));
}

// Two after-load components whose sinks write their number into one record, in call order.
class AfterLoad : public MidiComponentTest {
protected:
    AfterLoad() {
        for (int i = 0; i < 2; ++i) {
            components.push_back(Make(kAfterLoad));
            ScriptedComponent* sink = Sink(*components.back(), 0, kTrigger);
            // The index is captured by value, so each sink writes its own number. The callback is
            // set after the sink is made, so anything arriving earlier is not recorded.
            sink->onTrigger = [this, i](TriggerId, WORD) { order.push_back(i); };
        }
    }

    std::vector<CInst*> components;
    std::vector<int> order;
};

TEST_F(AfterLoad, FiresOncePerNotificationInRegistrationOrder) {
    synth.Listeners().NotifyAfterLoad();
    EXPECT_EQ(order, (std::vector<int>{0, 1}));
    EXPECT_FALSE(components[0]->TriggersOnLinkChange(0));
}

// Detaching takes a component off the list and reattaching appends it at the end: 0, 1 becomes 1,
// then 1, 0. The second reattach in a row must not add another entry.
TEST_F(AfterLoad, DeletedIsNotToldAndAnUndoneOneIsToldLast) {
    components[0]->DetachLinks();
    EXPECT_EQ(synth.Listeners().GetAfterLoadListeners().size(), 1u);
    components[0]->ReattachLinks();
    components[0]->ReattachLinks();
    EXPECT_EQ(synth.Listeners().GetAfterLoadListeners().size(), 2u) << "listed once";
    order.clear();  // the relinked sinks' own link triggers
    synth.Listeners().NotifyAfterLoad();
    EXPECT_EQ(order, (std::vector<int>{1, 0}));
}

// The factory gets neither a synth nor a module, so each lifecycle call has to cope with null for
// both. The component is destroyed at the end of each pass, which covers its destructor too.
TEST(AfterLoadWithoutEngine, TouchesNoListAndDiesQuietly) {
    for (int type : {kAfterLoad, kAboutToClose, kAfterDuplicate}) {
        std::unique_ptr<CInst> made = CreateComponent(type, nullptr, nullptr, 0, 0);
        ASSERT_NE(made, nullptr) << type;
        made->DetachLinks();
        made->ReattachLinks();
        made->OnLoaded();
    }
}

class AfterDuplicate : public MidiComponentTest {
protected:
    // The module takes ownership of the component and of its sink, and the raw pointers stay
    // usable while the module keeps them. Both ends of the link are placed in the same module.
    ScriptedComponent* MakeIn(CInstCustom& module) {
        std::unique_ptr<CInst> made = CreateComponent(kAfterDuplicate, &synth, &module, 5, 5);
        component = module.GetContents().AddComponent(std::move(made));
        ScriptedComponent* sink = static_cast<ScriptedComponent*>(
            module.GetContents().AddComponent(std::make_unique<ScriptedComponent>(&synth, &module)));
        sink->AddInput(kTrigger);
        ConnectComponents(module, OutputOf(*component, 0), sink->In(0));
        return sink;
    }

    CInst* component = nullptr;
};

TEST_F(AfterDuplicate, StaysOffTheAfterLoadListAndFiresWhenPlaced) {
    // The component is made while the session counts as loading, yet it must not join the
    // after-load list. The later direct call to its loaded hook, with the flag off, is what fires
    // it.
    synth.Session().SetLoading(true);
    ScriptedComponent* placed = MakeIn(*root());
    synth.Session().SetLoading(false);
    const auto& loaded = synth.Listeners().GetLoadedComponents();
    EXPECT_EQ(std::find(loaded.begin(), loaded.end(), component), loaded.end()) << "a load does not fire it";
    synth.Listeners().NotifyAfterLoad();
    EXPECT_TRUE(placed->triggers.empty());
    component->OnLoaded();
    EXPECT_EQ(placed->triggers.size(), 1u) << "the editor's placing";
    EXPECT_FALSE(component->TriggersOnLinkChange(0));
}

TEST_F(AfterDuplicate, FiresWhenItsModuleIsLoadedOutsideASchematicLoad) {
    auto* module = static_cast<TestModule*>(
        root()->GetContents().AddComponent(std::make_unique<TestModule>(&synth, root())));
    ScriptedComponent* placed = MakeIn(*module);
    synth.Session().SetLoading(true);
    // The module passes its loaded call on to what it contains. The component decides by the
    // loading flag at that moment, so the same call is silent here and fires once after the flag
    // is cleared.
    module->OnLoaded();
    synth.Session().SetLoading(false);
    EXPECT_TRUE(placed->triggers.empty()) << "inside a schematic load";
    module->OnLoaded();
    EXPECT_EQ(placed->triggers.size(), 1u);
}

}  // namespace
