// The two spans of an engine-wide listener: a running listener (construction and Start to Stop
// and destruction, a delete stops, an undo starts) and a lifetime listener (out only while deleted).
#include "core/ListenerPatterns.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "core/CSynth.h"
#include "core/SynthListenerRegistries.h"
#include "core/SynthListeners.h"
#include "modules/CInstCustom.h"
#include "support/ScopedRunMode.h"

namespace {

constexpr std::int16_t kAnyType = 33;

class RunningRate final : public RunningListenerComponent<ISampleRateListener> {
public:
    RunningRate(CSynth* synth, CInstCustom* parent) : RunningListenerComponent(kAnyType, synth, parent, 0, 0) {
        // Members are initialised before this body runs, so told goes from 0 to 1 here.
        OnSampleRateChanged();
    }
    void OnSampleRateChanged() override { ++told; }
    int told = 0;
};

// Writes its own address into a vector shared by several listeners, so the vector shows who was
// told and in what order. The order pointer must be set before a close is announced.
class LifetimeClose final : public LifetimeListenerComponent<IAboutToCloseListener> {
public:
    LifetimeClose(CSynth* synth, CInstCustom* parent) : LifetimeListenerComponent(kAnyType, synth, parent, 0, 0) {}
    void OnAboutToClose() override { order->push_back(this); }
    std::vector<const void*>* order = nullptr;
};

template <typename Component>
Component* AddTo(CSynth& synth) {
    CInstCustom* root = synth.GetRootModule();
    // The module takes ownership and the caller gets a borrowed pointer, good until the component
    // is removed. The cast relies on AddComponent returning the component it was given.
    return static_cast<Component*>(root->GetContents().AddComponent(std::make_unique<Component>(&synth, root)));
}

// Counts instead of searching, so that a listener entered twice shows up as 2.
std::size_t Occurrences(const std::vector<ISampleRateListener*>& list, ISampleRateListener* entry) {
    return static_cast<std::size_t>(std::count(list.begin(), list.end(), entry));
}

TEST(ListenerPatterns, ARunningListenerIsListedOnceWhileItRunsAndToldOnEachStart) {
    qm::test::ScopedRunMode editor{0};
    CSynth synth;
    RunningRate* rate = AddTo<RunningRate>(synth);
    // This refers to the live list, so each later check sees the current entries.
    const auto& listed = synth.Listeners().GetSampleRateListeners();
    EXPECT_EQ(Occurrences(listed, rate), 1u);
    EXPECT_EQ(rate->told, 1) << "once, from its constructor";

    synth.GetRootModule()->Stop();
    EXPECT_EQ(Occurrences(listed, rate), 0u);
    synth.GetRootModule()->Start();
    // The told count reaches 3 here: one from the constructor, one from the module's start and one
    // from this direct call.
    rate->Start();  // a second start lists it no second time
    EXPECT_EQ(Occurrences(listed, rate), 1u);
    EXPECT_EQ(rate->told, 3) << "each start tells it the current rate";

    rate->DetachLinks();
    EXPECT_EQ(Occurrences(listed, rate), 0u);
    synth.GetRootModule()->Start();
    EXPECT_EQ(Occurrences(listed, rate), 0u) << "a deleted one is off its module's start list";
    rate->ReattachLinks();
    EXPECT_EQ(Occurrences(listed, rate), 1u);
    // The returned owner is dropped at once, which destroys the component and takes it off the
    // list; rate must not be used afterwards.
    synth.GetRootModule()->GetContents().RemoveComponent(rate);
    EXPECT_TRUE(listed.empty());
}

TEST(ListenerPatterns, ALifetimeListenerUndeletedIsToldLastAndStopsDoNotTouchIt) {
    qm::test::ScopedRunMode editor{0};
    CSynth synth;
    std::vector<const void*> order;
    LifetimeClose* first = AddTo<LifetimeClose>(synth);
    LifetimeClose* second = AddTo<LifetimeClose>(synth);
    first->order = second->order = &order;
    synth.GetRootModule()->Stop();
    synth.GetRootModule()->Start();
    // The list goes from first, second to second alone, then to second, first. The repeated
    // ReattachLinks must not add another entry, or first would be told twice.
    first->DetachLinks();
    first->ReattachLinks();
    first->ReattachLinks();
    synth.NotifyAboutToClose(100);
    EXPECT_EQ(order, (std::vector<const void*>{second, first}));
}

TEST(ListenerPatterns, WithoutAnEngineNoListIsTouched) {
    for (int pass = 0; pass < 2; ++pass) {
        RunningRate rate(nullptr, nullptr);
        LifetimeClose close(nullptr, nullptr);
        rate.Stop();
        // With no engine there is no rate to pass on, so this start leaves told at 1.
        rate.Start();
        rate.DetachLinks();
        rate.ReattachLinks();
        close.DetachLinks();
        close.ReattachLinks();
        EXPECT_EQ(rate.told, 1) << "only its own constructor's call";
    }
}

}  // namespace
