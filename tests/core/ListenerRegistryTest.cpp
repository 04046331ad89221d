// The engine's listener walks while their own listeners change the list: four sample-rate
// listeners, the second of which changes the list (once) when it is told.
#include "core/ListenerRegistry.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "core/CSynth.h"
#include "core/SynthListenerRegistries.h"
#include "core/SynthListeners.h"

namespace {

// Logs its number each time it is told and can run one action from inside that call, which is how
// a test changes the list in the middle of a walk.
struct Told : ISampleRateListener {
    Told(std::vector<int>& log, int number) : log(log), number(number) {}
    ~Told() override { number = -1; }
    void OnSampleRateChanged() override {
        EXPECT_NE(number, -1) << "told after it was freed";
        log.push_back(number);
        // onTold is emptied before the action runs, so a walk started by the action does not set
        // it off again. The number is logged first, which puts it ahead of anything a nested walk
        // adds.
        if (auto action = std::exchange(onTold, nullptr)) action();
    }
    std::vector<int>& log;
    int number;
    std::function<void()> onTold;
};

// An engine with listeners 0 to 3 registered in that order and one log that they share, so the log
// reads as the order of the calls.
struct Rig {
    Rig() {
        for (int i = 0; i < 4; ++i) {
            told.push_back(std::make_unique<Told>(log, i));
            Listeners().AddSampleRateListener(told.back().get());
        }
    }
    SynthListenerRegistries& Listeners() { return synth.Listeners(); }
    void Remove(int i) { Listeners().RemoveSampleRateListener(told[i].get()); }
    // Clears the log first and returns a copy. An action that wants a nested walk calls the
    // notification directly, or the outer walk's entries would be lost.
    std::vector<int> Walk() {
        log.clear();
        Listeners().NotifySampleRateChanged();
        return log;
    }

    CSynth synth;
    std::vector<int> log;
    std::vector<std::unique_ptr<Told>> told;
    std::unique_ptr<Told> late;
};

TEST(ListenerWalk, ChangesDuringTheWalkSkipNoneAndTellNoneTwiceOrAfterItsRemoval) {
    struct Case {
        const char* what;
        std::function<void(Rig&)> action;
        // The first list is the log of the walk in which listener 1 acts, the second that of the
        // following walk, when the action is already spent.
        std::vector<int> during, after;
    };
    const Case cases[] = {
        {"removes itself", [](Rig& r) { r.Remove(1); }, {0, 1, 2, 3}, {0, 2, 3}},
        {"removes an earlier one", [](Rig& r) { r.Remove(0); }, {0, 1, 2, 3}, {1, 2, 3}},
        {"removes a later one", [](Rig& r) { r.Remove(2); }, {0, 1, 3}, {0, 1, 3}},
        {"removes itself and the next", [](Rig& r) { r.Remove(1), r.Remove(2); }, {0, 1, 3}, {0, 3}},
        {"removes an absent one", [](Rig& r) { r.Remove(2), r.Remove(2); }, {0, 1, 3}, {0, 1, 3}},
        {"removes and frees a later one",
         [](Rig& r) {
             // The listener leaves the list before it is freed, so the list keeps no pointer to
             // it.
             r.Remove(3);
             r.told[3].reset();
         },
         {0, 1, 2},
         {0, 1, 2}},
        {"adds one",
         [](Rig& r) {
             // The rig owns the new listener because it must outlive this action and be there for
             // the next walk.
             r.late = std::make_unique<Told>(r.log, 4);
             r.Listeners().AddSampleRateListener(r.late.get());
         },
         {0, 1, 2, 3, 4},
         {0, 1, 2, 3, 4}},
        {"adds one already listed", [](Rig& r) { r.Listeners().AddSampleRateListener(r.told[0].get()); },
         {0, 1, 2, 3},
         {0, 1, 2, 3}},
        {"removes a later one and walks again inside",
         [](Rig& r) {
             r.Remove(2);
             // The outer walk logs 0 and 1, the nested one 0, 1 and 3, and the outer one then goes
             // on past the removed 2 to log 3.
             r.Listeners().NotifySampleRateChanged();
         },
         {0, 1, 0, 1, 3, 3},
         {0, 1, 3}},
    };
    for (const Case& c : cases) {
        Rig rig;
        rig.told[1]->onTold = [&rig, &c] { c.action(rig); };
        EXPECT_EQ(rig.Walk(), c.during) << c.what;
        EXPECT_EQ(rig.Walk(), c.after) << c.what << ", the next walk";
        if (rig.late) rig.Listeners().RemoveSampleRateListener(rig.late.get());
    }
}

// The close asks in order up to the first busy one; a busy one that lets another go meanwhile
// leaves the rest of the list whole for the next round.
TEST(ListenerWalk, TheBusyScanStopsAtTheFirstAndToleratesAChange) {
    CSynth synth;
    struct Busy : IAboutToCloseListener {
        bool IsBusy() override {
            ++asked;
            if (onAsked) std::exchange(onAsked, nullptr)();
            return busy;
        }
        bool busy = false;
        int asked = 0;
        std::function<void()> onAsked;
    } first, second, third;
    for (Busy* listener : {&first, &second, &third}) synth.Listeners().AddAboutToCloseListener(listener);
    second.busy = true;
    // By the time second is asked, first has already answered, so this removes an entry the scan
    // has passed and moves the others forward.
    second.onAsked = [&] { synth.Listeners().RemoveAboutToCloseListener(&first); };
    EXPECT_TRUE(synth.Listeners().IsAnyAboutToCloseListenerBusy());
    EXPECT_EQ(third.asked, 0);
    EXPECT_EQ(synth.Listeners().GetAboutToCloseListeners(), (std::vector<IAboutToCloseListener*>{&second, &third}));
    second.busy = false;
    EXPECT_FALSE(synth.Listeners().IsAnyAboutToCloseListenerBusy());
    // Its single question came from the first round; it was off the list before the second, which
    // is the round that reached third.
    EXPECT_EQ(first.asked, 1);
    EXPECT_EQ(third.asked, 1);
}

}  // namespace
