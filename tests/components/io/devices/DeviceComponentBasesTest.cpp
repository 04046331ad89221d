#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <thread>
#include <vector>

#include "catalogue/ComponentCreation.h"
#include "components/io/devices/CInstComPortBase.h"
#include "components/io/devices/CInstIOComponentBase.h"
#include "components/io/devices/CInstIOComponentTickerBase.h"
#include "core/CSynth.h"
#include "core/CTimedEventQueue.h"
#include "core/DriverDllMask.h"
#include "modules/CInstCustom.h"
#include "platform/RunMode.h"
#include "support/DeviceStandIns.h"
#include "support/MessagePump.h"
#include "support/ScopedDriverDllMasks.h"
#include "support/ScopedRunMode.h"
#include "support/ScriptedComponent.h"

using namespace qm::test;

namespace {

// Each base with the engine count it keeps and the count it leaves alone.
struct IoEvents {
    using Base = CInstIOComponentBase;
    static int& Own(CSynth& synth) { return synth.IoComponentCount(); }
    static int& Other(CSynth& synth) { return synth.ComPortComponentCount(); }
};
// Polled devices move the same engine counter as event-driven ones; only COM port components have
// a counter of their own.
struct IoPolled {
    using Base = CInstIOComponentTickerBase;
    static int& Own(CSynth& synth) { return synth.IoComponentCount(); }
    static int& Other(CSynth& synth) { return synth.ComPortComponentCount(); }
};
struct ComPort {
    using Base = CInstComPortBase;
    static int& Own(CSynth& synth) { return synth.ComPortComponentCount(); }
    static int& Other(CSynth& synth) { return synth.IoComponentCount(); }
};

template <class Kind>
class DeviceBase : public ::testing::Test {
protected:
    using StandIn = DeviceStandIn<typename Kind::Base>;

    // The body runs before the members are destroyed, so the messages are dropped while the engine
    // still exists.
    ~DeviceBase() override { DiscardPendingMessages(); }

    CInstCustom* Root() { return synth.GetRootModule(); }
    // The module's contents own the device; the raw pointer is good until RemoveComponent hands
    // the ownership back.
    StandIn* Add() {
        return static_cast<StandIn*>(Root()->GetContents().AddComponent(std::make_unique<StandIn>(&synth, Root())));
    }
    // Linked on both sides, so its links are there to detach.
    StandIn* AddLinked() {
        StandIn* device = Add();
        auto* source = static_cast<ScriptedComponent*>(
            Root()->GetContents().AddComponent(std::make_unique<ScriptedComponent>(&synth, Root())));
        source->AddOutput(2);
        source->AddInput(2);
        ConnectComponents(*Root(), source->Out(0), device->In());
        ConnectComponents(*Root(), device->Out(), source->In(0));
        // Asks the partner instead of the device, so a recorded step tells whether either
        // connection was still attached at that moment.
        device->probe = [source] { return source->ConnectorHasLinks(0) || source->ConnectorHasLinks(1); };
        return device;
    }
    // Returns a count and not a bool, so a device entered twice gives 2 and fails the checks for
    // 1.
    long OnList(CInst* component) {
        const auto& list = Root()->GetStartStopList();
        return std::count(list.begin(), list.end(), component);
    }
    int Count() { return Kind::Own(synth); }

    // Declared before synth, so the run mode is set before the engine is constructed and stays set
    // until the engine is gone.
    ScopedRunMode editing{kEditingEnvironmentRunMode};
    CSynth synth;
};

using Kinds = ::testing::Types<IoEvents, IoPolled, ComPort>;
TYPED_TEST_SUITE(DeviceBase, Kinds);

// One device walks through all the steps, and the counter is a plain running total: starting twice
// after a stop gives 0, 1, 2, with no guard against a repeated Start. Detaching the links counts
// as a stop and reattaching them as a start.
TYPED_TEST(DeviceBase, CountsConstructionStopAndStartButNotDestruction) {
    struct Step {
        const char* what;
        void (*act)(CInst&);
        // The count after this step, carried on from the rows above, so the rows can't be
        // reordered on their own.
        int expected;
    };
    const Step steps[] = {
        {"stop", [](CInst& c) { c.Stop(); }, 0},
        {"start", [](CInst& c) { c.Start(); }, 1},
        {"start again", [](CInst& c) { c.Start(); }, 2},
        {"stop", [](CInst& c) { c.Stop(); }, 1},
        {"delete", [](CInst& c) { c.DetachLinks(); }, 0},
        {"undo", [](CInst& c) { c.ReattachLinks(); }, 1},
    };
    auto* device = this->Add();
    EXPECT_EQ(this->Count(), 1) << "construction";
    for (const Step& step : steps) {
        step.act(*device);
        EXPECT_EQ(this->Count(), step.expected) << step.what;
    }
    std::unique_ptr<CInst> taken = this->Root()->GetContents().RemoveComponent(device);
    // Read after the removal, so whatever RemoveComponent does to the count stays out of the
    // destruction check.
    const int before = this->Count();
    taken.reset();
    EXPECT_EQ(this->Count(), before) << "destruction leaves the count";
    EXPECT_EQ(TypeParam::Other(this->synth), 0) << "the other kind's count";
}

TYPED_TEST(DeviceBase, DeleteStopsAfterTheLinksAreDetachedAndUndoStartsAfterTheyAreBack) {
    auto* device = this->AddLinked();
    ASSERT_TRUE(device->Linked());
    const int before = this->Count();
    EXPECT_EQ(this->OnList(device), 1);
    device->DetachLinks();
    EXPECT_EQ(this->OnList(device), 0);
    device->ReattachLinks();
    EXPECT_EQ(this->OnList(device), 1);
    EXPECT_EQ(this->Count(), before);
    // Exactly one stop and one start must be recorded; the assertion also guards the two index
    // accesses below.
    ASSERT_EQ(device->steps.size(), 2u);
    EXPECT_FALSE(device->steps[0].start);
    EXPECT_FALSE(device->steps[0].linked) << "stopped with its links still attached";
    EXPECT_TRUE(device->steps[1].start);
    EXPECT_TRUE(device->steps[1].linked) << "started before its links were back";
}

// The device is never called directly here, so its two steps can only come from the module passing
// its own Stop and Start on. The count goes from 1 to 0 and back to 1.
TYPED_TEST(DeviceBase, TheModulesStopAndStartReachIt) {
    auto* device = this->Add();
    this->Root()->Stop();
    this->Root()->Start();
    ASSERT_EQ(device->steps.size(), 2u);
    EXPECT_EQ(this->Count(), 1);
}

// With a null engine and a null parent the four calls must still run and be recorded, one step
// each, while the fixture's engine stays at 0.
TYPED_TEST(DeviceBase, WithoutAnEngineNothingCounts) {
    typename TestFixture::StandIn loose(nullptr, nullptr);
    loose.Stop();
    loose.Start();
    loose.DetachLinks();
    loose.ReattachLinks();
    EXPECT_EQ(loose.steps.size(), 4u);
    EXPECT_EQ(this->Count(), 0);
}

TYPED_TEST(DeviceBase, InThePlugInItJoinsNoListButStillCounts) {
    // Overrides the fixture's editing mode until the end of the test, so the device is already
    // constructed in plug-in mode.
    ScopedRunMode plugin(kPluginRunMode);
    auto* device = this->Add();
    EXPECT_EQ(this->OnList(device), 0);
    EXPECT_EQ(this->Count(), 1);
    device->DetachLinks();
    device->ReattachLinks();
    EXPECT_EQ(this->OnList(device), 0);
    EXPECT_EQ(this->Count(), 1);
}

// The device is owned by the test and not by the module's contents, so its destructor alone has to
// take it off the list. The list holds raw pointers, and an entry left behind would dangle.
TYPED_TEST(DeviceBase, DeletedMadeAgainByUndoAndDestroyedItLeavesNothingOnTheList) {
    auto module = std::make_unique<CInstCustom>(1, &this->synth, this->Root(), 0, 0);
    auto& list = module->GetStartStopList();
    auto device = std::make_unique<typename TestFixture::StandIn>(&this->synth, module.get());
    device->DetachLinks();
    EXPECT_TRUE(list.empty());
    device->ReattachLinks();
    EXPECT_EQ(std::count(list.begin(), list.end(), device.get()), 1);
    module->Stop();
    module->Start();
    device.reset();
    EXPECT_TRUE(list.empty());
    // With a stale entry these calls would reach the freed device.
    module->Stop();
    module->Start();
}

TEST(DeviceBaseQueries, EachBaseAnswersItsOwnKind) {
    DeviceStandIn<CInstIOComponentBase> events(nullptr, nullptr);
    DeviceStandIn<CInstIOComponentTickerBase> polled(nullptr, nullptr);
    DeviceStandIn<CInstComPortBase> port(nullptr, nullptr);
    ScriptedComponent plain(nullptr, nullptr);
    EXPECT_TRUE(events.IsIOComponent());
    EXPECT_FALSE(events.IsComPort());
    EXPECT_TRUE(polled.IsIOComponent());
    EXPECT_FALSE(polled.IsComPort());
    EXPECT_TRUE(port.IsComPort());
    EXPECT_FALSE(port.IsIOComponent());
    EXPECT_FALSE(plain.IsIOComponent());
    EXPECT_FALSE(plain.IsComPort());
}

// Two LabJack boards (polled) and an OWL bridge (event-driven), their masks as their rows give.
TEST(DeviceDriverMask, TwoLabJacksAndAnOwlNeedTheLabJackAndOwlLibraries) {
    ScopedRunMode editing(kEditingEnvironmentRunMode);
    ScopedDriverDllMasks masks{{{kLabJackTypeId, kDriverDllLabJack}, {kOwlTypeId, kDriverDllOwl}}};
    CSynth synth;
    CInstCustom* root = synth.GetRootModule();
    for (int i = 0; i < 2; ++i)
        root->GetContents().AddComponent(
            std::make_unique<DeviceStandIn<CInstIOComponentTickerBase>>(&synth, root, kLabJackTypeId));
    root->GetContents().AddComponent(std::make_unique<DeviceStandIn<CInstIOComponentBase>>(&synth, root, kOwlTypeId));
    std::vector<int> shown;
    // Collects the template id of each warning instead of showing it.
    synth.WarnAboutDriverDlls(*root, [&](int templateId) {
        shown.push_back(templateId);
        return 0;
    });
    std::uint32_t needed = 0;
    for (const DriverDllWarning& warning : DriverDllWarnings())
        if (std::find(shown.begin(), shown.end(), warning.templateId) != shown.end()) needed |= warning.bit;
    // The bits are or-ed together, so the second LabJack adds nothing: the result tells which
    // libraries are needed, not how many boards need them.
    EXPECT_EQ(needed, 0x90u);
    // This test has no fixture to drop the messages, so it does so itself while the engine still
    // exists.
    DiscardPendingMessages();
}

// Events a worker posted are still queued when the component is deleted: they are dropped, and
// no handler runs on the freed component.
class LoggingDevice : public CInstIOComponentBase {
public:
    // The vector belongs to the test, which can therefore still read it after the device has been
    // destroyed.
    LoggingDevice(CSynth* synth, CInstCustom* parent, std::vector<int>& seen)
        : CInstIOComponentBase(14, synth, parent, 0, 0), m_seen(seen) {}
    void HandleSyncEvent(SyncEvent* event) override {
        // Events without an integer give null here and are skipped.
        if (const std::int32_t* value = event->GetInt()) m_seen.push_back(*value);
    }

private:
    std::vector<int>& m_seen;
};

TEST(DeviceBaseEvents, EventsQueuedForADeletedDeviceAreDroppedUnseen) {
    CSynth synth;
    CInstCustom* root = synth.GetRootModule();
    std::vector<int> seen;
    auto* device = static_cast<LoggingDevice*>(
        root->GetContents().AddComponent(std::make_unique<LoggingDevice>(&synth, root, seen)));
    // Joins the worker before returning, so all 100 events are queued and no thread uses the
    // device pointer by the time it is removed.
    const auto postFromAThread = [&](int first) {
        std::thread worker([&] {
            for (int i = first; i < first + 100; ++i) device->PostSyncEvent(std::make_unique<SyncEventInt>(i, 0));
        });
        worker.join();
    };
    postFromAThread(0);
    synth.GetTimedEventQueue().DispatchGuiEvents();
    ASSERT_EQ(seen.size(), 100u);
    EXPECT_EQ(seen.back(), 99) << "in posting order";
    postFromAThread(100);
    // The returned owner is discarded, so the device is destroyed in this statement, with the
    // events 100 to 199 still queued.
    root->GetContents().RemoveComponent(device);
    synth.GetTimedEventQueue().DispatchGuiEvents();
    EXPECT_EQ(seen.size(), 100u) << "a handler ran for a deleted component";
}

}  // namespace
