// The audio thread in steady state takes no memory from the system: the demo synth made through the
// plug-in's entry plays its phrase, with the host changing both parameters now and then and the
// program once, and every allocation the host's audio calls make after the first block is counted.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "support/AllocationCounter.h"
#include "support/PluginRig.h"
#include "tools/DemoPhrase.h"
#include "tools/DemoSchematic.h"

namespace {

using namespace qm::test;
namespace demo = qm::demo;

// The events of one host block, laid out before anything is counted.
struct HostBlock {
    std::vector<VstMidiEvent> events;
    std::vector<std::uint8_t> bytes;
    VstEvents* List() {
        if (events.empty()) return nullptr;
        bytes.assign(VstEventsBlockSize(events.size()), 0);
        auto* list = reinterpret_cast<VstEvents*>(bytes.data());
        list->numEvents = static_cast<VstInt32>(events.size());
        for (std::size_t i = 0; i < events.size(); ++i) list->Events()[i] = reinterpret_cast<VstEvent*>(&events[i]);
        return list;
    }
};

TEST(CVst2SynthAllocation, TheDemoPhraseWithParameterAndProgramChangesAllocatesNothingAfterTheFirstBlock) {
    PluginRig rig;
    rig.host.timeInfo.sampleRate = demo::kSampleRate;
    InstallPluginSchematic(demo::DemoPluginArchive());
    AEffect* effect = rig.host.CreateWith(&CreatePluginInstance);
    ASSERT_NE(effect, nullptr);
    VstTestHost::Start(effect, static_cast<float>(demo::kSampleRate), demo::kBlockFrames);
    VstTestHost::Dispatch(effect, effSetProgram, 0, demo::kFirstProgram);

    const VstInt32 blocks = (demo::kPhraseFrames + demo::kBlockFrames - 1) / demo::kBlockFrames;
    std::vector<HostBlock> phrase(static_cast<std::size_t>(blocks));
    for (const demo::PhraseEvent& e : demo::PhraseEvents())
        phrase[static_cast<std::size_t>(e.frame / demo::kBlockFrames)].events.push_back(
            VstTestHost::MidiEvent(e.frame % demo::kBlockFrames, e.status, e.data1, e.data2));
    std::vector<VstEvents*> lists;
    for (HostBlock& block : phrase) lists.push_back(block.List());
    // The test host records every time-info request; its own records must not count.
    rig.host.timeFilters.reserve(static_cast<std::size_t>(4 * blocks));
    std::vector<float> left(demo::kBlockFrames), right(demo::kBlockFrames);
    float* outputs[2] = {left.data(), right.data()};

    double peak = 0.0;
    std::size_t counted = 0;
    std::string allocating;
    for (VstInt32 b = 0; b < blocks; ++b) {
        // The host's other thread, between blocks: not counted.
        if (b % 40 == 20) {
            effect->setParameter(effect, 0, 0.2f + 0.6f * static_cast<float>(b % 3) / 2.0f);
            effect->setParameter(effect, 1, 0.5f + 0.1f * static_cast<float>(b % 4));
        }
        if (b * demo::kBlockFrames == demo::kSwitchFrame)
            VstTestHost::Dispatch(effect, effSetProgram, 0, demo::kSwitchProgram);
        const std::size_t before = CountedAllocationTotal();
        {
            // The first block is the warm-up: it may take what a block needs once.
            std::optional<CountedAllocations> armed;
            if (b > 0) armed.emplace();
            if (lists[static_cast<std::size_t>(b)])
                VstTestHost::Dispatch(effect, effProcessEvents, 0, 0, lists[static_cast<std::size_t>(b)]);
            effect->processReplacing(effect, nullptr, outputs, demo::kBlockFrames);
        }
        if (CountedAllocationTotal() != before && counted < 20) allocating += " " + std::to_string(b);
        counted += CountedAllocationTotal() - before;
        for (float sample : left) peak = std::max(peak, static_cast<double>(std::fabs(sample)));
    }
    EXPECT_EQ(counted, 0u) << "allocating blocks, the first of them:" << allocating;
    // It played: the phrase is audible.
    EXPECT_GT(peak, 0.05);
}

}  // namespace
