// The audio device components while a driver's thread renders blocks: every start and stop tells
// them with the audio mutex held on the GUI thread, and what they do there (the channel names made
// again, triggers) never waits for the audio thread. Also in the ThreadSanitizer program.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "components/io/audio/CInstASIOPanel.h"
#include "components/io/audio/CInstAudioInOuts.h"
#include "components/io/audio/CInstAudioSelect.h"
#include "core/ConnectorTypeIds.h"
#include "support/AudioDeviceRig.h"
#include "support/ScriptedComponent.h"

namespace {

using namespace connector_types;
using namespace std::chrono_literals;
using qm::test::AudioDeviceRig;
using qm::test::FakeAsioDriver;
using qm::test::FakeAsioLog;
using qm::test::FakeAsioSettings;

// A fake whose start runs the buffer switch on a thread of its own until stop, as a driver does.
class ThreadedFakeDriver : public FakeAsioDriver {
public:
    using FakeAsioDriver::FakeAsioDriver;
    ~ThreadedFakeDriver() override { Halt(); }

    AsioError start() override {
        Halt();
        const AsioError result = FakeAsioDriver::start();
        m_running = true;
        m_thread = std::thread([this] {
            for (int half = 0; m_running.load(); half ^= 1) {
                AsioBufferSwitchCallback(half, 1);
                std::this_thread::sleep_for(200us);
            }
        });
        return result;
    }
    AsioError stop() override {
        Halt();
        return FakeAsioDriver::stop();
    }
    // The driver's thread calls it: the log is the GUI thread's.
    AsioError outputReady() override { return kAsioOk; }

private:
    void Halt() {
        m_running = false;
        if (m_thread.joinable()) m_thread.join();
    }

    std::atomic<bool> m_running{false};
    std::thread m_thread;
};

bool WaitForMoreBlocks(AudioDeviceRig& rig, int after) {
    const auto end = std::chrono::steady_clock::now() + 10s;
    while (rig.counter.blocks.load() <= after) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(100us);
    }
    return true;
}

TEST(AudioStateThreads, StartsAndStopsWhileTheDriverRendersNeverWaitForIt) {
    // Outlives the rig, whose end frees the driver.
    FakeAsioLog log;
    AudioDeviceRig rig;
    FakeAsioSettings settings;
    settings.inputs = 2;
    settings.outputs = 4;
    settings.preferred = 64;
    const int driver = AsioDriverCatalog::Get().AddDriver(
        "Threaded", [settings, &log] { return std::make_unique<ThreadedFakeDriver>(settings, log); });
    CInstCustom& root = *rig.Root();
    auto* output = rig.Add<CInstStreamAsioOut>(160);
    rig.Add<CInstStreamAsioIn>(158);
    auto* channels = rig.Add<CInstAudioInOuts>(1162);
    auto* select = rig.Add<CInstAudioSelect>(546);
    auto* panel = rig.Add<CInstASIOPanel>(1004);
    auto* entry = static_cast<ScriptedComponent*>(
        root.GetContents().AddComponent(std::make_unique<ScriptedComponent>(rig.synth.get(), &root)));
    entry->AddOutput(kInt);
    ConnectComponents(root, entry->Out(0), *dynamic_cast<CConnectorIn*>(select->GetInputForLink(0)));
    auto* changes = static_cast<ScriptedComponent*>(
        root.GetContents().AddComponent(std::make_unique<ScriptedComponent>(rig.synth.get(), &root)));
    changes->AddInput(kStringArray);
    ConnectComponents(root, *dynamic_cast<CConnectorOut*>(channels->GetOutputForLink(1)), changes->In(0));

    entry->intValue = driver;
    constexpr int kRounds = 40;
    for (int round = 0; round < kRounds; ++round) {
        const int blocks = rig.counter.blocks.load();
        select->L2R_TriggerId(rig.synth->NextTriggerId(), 0);
        ASSERT_EQ(output->GetSelectedIndex(), driver) << "round " << round;
        ASSERT_TRUE(WaitForMoreBlocks(rig, blocks)) << "the driver renders, round " << round;
        EXPECT_EQ(channels->R2L_GetStringArray(rig.synth->NextTriggerId(), 1)->size(), 4u);
        EXPECT_EQ(channels->R2L_GetStringArray(rig.synth->NextTriggerId(), 0)->size(), 2u);
        EXPECT_TRUE(panel->R2L_GetBoolean(rig.synth->NextTriggerId(), 0));
        select->L2R_TriggerId(rig.synth->NextTriggerId(), 0);
        ASSERT_EQ(output->GetSelectedIndex(), -1) << "round " << round;
        EXPECT_TRUE(channels->R2L_GetStringArray(rig.synth->NextTriggerId(), 1)->empty());
    }
    EXPECT_FALSE(rig.counter.offAudioThread.load());
    EXPECT_GE(changes->triggers.size(), static_cast<std::size_t>(2 * kRounds));
}

}  // namespace
