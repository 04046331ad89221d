// Removing and restoring components on the GUI thread while the host's audio thread renders
// blocks of the same engine, and a code edit recorded while another thread paints (run under
// ThreadSanitizer by `make test`).
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <thread>
#include <vector>

#include "core/CSynth.h"
#include "core/SynthHostAudio.h"
#include "editor/CSchematicModifier.h"
#include "editor/CSchematicWnd.h"
#include "codeedit/EmbeddedEditNotification.h"
#include "editor/RemovedComponents.h"
#include "platform/win32/Sync.h"
#include "support/EditingWindowRig.h"
#include "support/ScopedRunMode.h"
#include "support/WirelessSchematic.h"

namespace {

constexpr ConnectorTypeId kFloat = 2;
constexpr int kFrames = 32;
constexpr int kRounds = 40;
constexpr int kBlocksWhileEditing = 20;

TEST(SchematicEditingThreads, AudioKeepsRenderingWhileComponentsAreRemovedAndRestored) {
    qm::test::ScopedRunMode editor{0};
    WirelessSchematic schematic;
    CSchematicWnd window;
    window.AttachSynth(&schematic.synth);
    CInstCustom* module = schematic.Module(*schematic.root);
    CInstWirelessOut* output = schematic.Out(*schematic.root, kFloat, "A");
    CInstWirelessIn* input = schematic.In(*module, kFloat, "A");
    ScriptedComponent* listener = schematic.Listen(*input, kFloat);
    ScriptedComponent* other = schematic.Scripted(*module);
    output->RematchWireless();
    schematic.synth.HostAudio().SetVstOutputBufferCount(2);

    std::atomic<bool> stop{false};
    std::atomic<int> blocks{0};
    std::thread audio([&] {
        std::array<std::array<float, kFrames>, 2> channels{};
        std::array<float*, 2> pointers{channels[0].data(), channels[1].data()};
        while (!stop.load()) {
            schematic.synth.RenderBlock(nullptr, pointers.data(), 0, kFrames, true);
            blocks.fetch_add(1);
        }
    });

    const std::vector<CInst*> order{input, listener, other};
    int rounds = 0;
    const int blocksBefore = blocks.load();
    while (rounds < kRounds || blocks.load() - blocksBefore < kBlocksWhileEditing) {
        RemovedComponents removed =
            window.GetModifier().RemoveComponents({InstHandle(listener), InstHandle(input), InstHandle(other)});
        ASSERT_TRUE(window.GetModifier().RestoreComponents(removed));
        ++rounds;
    }
    stop.store(true);
    audio.join();

    EXPECT_GE(blocks.load() - blocksBefore, kBlocksWhileEditing);
    std::vector<CInst*> now;
    for (const auto& component : module->GetContents().GetComponents()) now.push_back(component.get());
    EXPECT_EQ(now, order);
    EXPECT_EQ(output->GetServedInputs(), std::vector<CInstWirelessIn*>{input});
    window.AttachSynth(nullptr);
}

// A paint holds the redraw mutex and then waits for the audio mutex, which the code edit holds
// while it is recorded: the record must not wait for the paint, whose repaint comes on the next tick.
class CodeEditWhilePaintingTest : public qm::test::EditingWindowRig {};

class SignallingFactory : public qm::test::RecordingActionFactory {
public:
    SignallingFactory(std::vector<qm::test::RecordedAction>& log, std::atomic<bool>& recording)
        : RecordingActionFactory(log), m_recording(recording) {}
    Action ChangeCode(CSchematicModifier* c, const InstHandle& component, std::unique_ptr<CMultiLineStateData> before,
                      std::unique_ptr<CMultiLineStateData> after) override {
        m_recording.store(true);
        return RecordingActionFactory::ChangeCode(c, component, std::move(before), std::move(after));
    }

private:
    std::atomic<bool>& m_recording;
};

TEST_F(CodeEditWhilePaintingTest, TheRecordFinishesAndTheRepaintComesOnTheNextTick) {
    std::atomic<bool> recording{false};
    std::atomic<bool> painting{false};
    window.GetRecording().SetFactory(std::make_unique<SignallingFactory>(recorded, recording));
    CInst* code = Add(10, 10);
    std::thread painter([&] {
        CSingleLock redraw(&synth.Window().PaintingLock(), true);
        painting.store(true);
        while (!recording.load()) std::this_thread::yield();
        // Bounded, so a record that waits for this paint fails the test instead of hanging it.
        CSingleLock audio(&AudioMutex);
        audio.Lock(10000);
    });
    while (!painting.load()) std::this_thread::yield();

    EmbeddedEditNotification record;
    record.component = code;
    record.before = std::make_unique<CMultiLineStateData>();
    record.after = std::make_unique<CMultiLineStateData>();
    record.after->text = "changed";
    const int redraws = window.redraws;
    window.NotifyEmbeddedEditEnd(record);
    painter.join();

    EXPECT_EQ(qm::test::ActionNames(recorded), std::vector<std::string>{"ChangeCode"});
    EXPECT_EQ(window.redraws, redraws);
    synth.FlushRedrawQueue();
    EXPECT_EQ(window.redraws, redraws + 1);
}

}  // namespace
