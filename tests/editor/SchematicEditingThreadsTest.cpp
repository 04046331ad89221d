// Removing and restoring components on the GUI thread while the host's audio thread renders
// blocks of the same engine (run under ThreadSanitizer by `make test`).
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <thread>
#include <vector>

#include "core/CSynth.h"
#include "core/SynthHostAudio.h"
#include "editor/CSchematicModifier.h"
#include "editor/CSchematicWnd.h"
#include "editor/RemovedComponents.h"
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

}  // namespace
