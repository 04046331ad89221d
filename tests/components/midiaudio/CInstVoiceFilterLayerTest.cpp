/*
 * Checks how a note and velocity are matched to a layer and how the layer's value is put into
 * voice events on their way through. Inputs 1 to 5 supply parallel arrays, where index i of the
 * four bound arrays describes layer i and input 5 gives the value it reports. The component takes
 * up an array when its input is triggered or when loading ends, so Array() sets the source first
 * and triggers after. The last test checks that this exchange waits for AudioMutex.
 */
#include "components/midiaudio/CInstVoiceFilterLayer.h"

#include <vector>

#include <atomic>
#include <chrono>
#include <thread>

#include "core/ProcessGlobals.h"
#include "platform/win32/Sync.h"
#include "support/MidiComponents.h"

namespace {

using namespace connector_types;
using V = RecordingVoices;

class VoiceFilterLayer : public MidiComponentTest {
protected:
    VoiceFilterLayer() {
        filter = Make<CInstVoiceFilterLayer>(488);
        // Starts at 1 so that an index here is also the input number; element 0 stays unused.
        for (int i = 1; i <= 5; ++i) {
            sources[i] = Source(*filter, i, kIntArray);
            links[i] = lastLink;
        }
        voices = VoicesSink(*filter);
    }
    // Inputs 1 to 5: low notes, high notes, low velocities, high velocities, layer values.
    void Array(int input, std::vector<std::int32_t> values) {
        arrays[input] = std::move(values);
        sources[input]->intArray = &arrays[input];
        filter->L2R_TriggerId(filter->NextTriggerId(), static_cast<WORD>(input));
    }
    int LayerOf(int note, int velocity = 100) { return filter->LayerValueOf(note, velocity); }

    CInstVoiceFilterLayer* filter = nullptr;
    ScriptedComponent* sources[6] = {};
    CLink* links[6] = {};
    std::vector<std::int32_t> arrays[6];
    RecordingVoices* voices = nullptr;
};

// Bounds are inclusive at both ends: 59 still belongs to layer 0 (0 to 59) and 60 starts layer 1.
// With no velocity arrays, every velocity tried matches.
TEST_F(VoiceFilterLayer, KeyLayers) {
    Array(1, {0, 60});
    Array(2, {59, 127});
    EXPECT_EQ(LayerOf(59, 1), 0);
    EXPECT_EQ(LayerOf(59, 127), 0);
    EXPECT_EQ(LayerOf(60, 1), 1);
}

// Both layers span 0 to 127, so the order in the arrays decides.
TEST_F(VoiceFilterLayer, TheFirstMatchingLayerWins) {
    Array(1, {0, 0});
    Array(2, {127, 127});
    EXPECT_EQ(LayerOf(10), 0);
}

TEST_F(VoiceFilterLayer, VelocityLayers) {
    Array(3, {0, 64});
    Array(4, {63, 127});
    EXPECT_EQ(LayerOf(60, 64), 1);
    EXPECT_EQ(LayerOf(60, 63), 0);
}

TEST_F(VoiceFilterLayer, LayerValues) {
    Array(1, {0, 60});
    Array(2, {59, 127});
    Array(5, {10, 20});
    EXPECT_EQ(LayerOf(70), 20);
    Array(5, {10});
    EXPECT_EQ(LayerOf(70), 1) << "no value for layer 1: its number";
}

TEST_F(VoiceFilterLayer, NoBoundsAndNoMatchGiveMinusOne) {
    EXPECT_EQ(LayerOf(60), -1);
    Array(5, {3});
    EXPECT_EQ(LayerOf(60), -1) << "values alone make no layer";
    // The arrays may differ in length, and the longer one sets the number of layers. Layer 0 is 0
    // to 50 and layer 1 is 60 upwards, so 70 finds layer 1 and 55 falls in the gap.
    Array(2, {50});
    Array(1, {0, 60});
    EXPECT_EQ(LayerOf(70), 1) << "layer 1 has no high bound";
    EXPECT_EQ(LayerOf(55), -1);
}

TEST_F(VoiceFilterLayer, UnlinkingAnInputAndTriggeringEmptiesItsArray) {
    Array(2, {50});
    EXPECT_EQ(LayerOf(60), -1);
    Unlink(links[2]);
    filter->L2R_TriggerId(filter->NextTriggerId(), 2);
    EXPECT_EQ(LayerOf(60), -1) << "no bounds at all";
    // With the old high bound of 50 still in place, note 60 would miss this layer and give -1.
    Array(1, {0});
    EXPECT_EQ(LayerOf(60), 0) << "the high bound is gone";
}

TEST_F(VoiceFilterLayer, EveryVoiceEventPassesWithItsLayerValue) {
    Array(1, {0, 60});
    Array(2, {59, 127});
    Array(5, {7, 8});
    // Only compared as a pointer and never dereferenced; it shows that the allocator is handed on
    // unchanged.
    IVoices* allocator = reinterpret_cast<IVoices*>(0x1234);
    // The 99 passed in is replaced by the layer's value: note 40 lies in layer 0 and gives 7, note
    // 70 in layer 1 and gives 8.
    filter->L2R_VoiceNew(11, 1, 40, 100, 99, allocator, 0);
    filter->L2R_VoiceAttack(12, 1, 70, 100, 99, 0);
    filter->L2R_VoiceUpdate(13, 1, 70, 0, 99, 0);
    filter->L2R_VoiceRelease(14, 1, 70, 5, 99, 0);
    EXPECT_EQ(voices->messages, (std::vector<V::Message>{{V::New, 1, 40, 100, 7},
                                                         {V::Attack, 1, 70, 100, 8},
                                                         {V::Update, 1, 70, 0, 8},
                                                         {V::Release, 1, 70, 5, 8}}));
    EXPECT_EQ(voices->messages[0].voices, allocator);
    EXPECT_EQ(voices->messages[0].id, 11u);
    EXPECT_EQ(voices->messages[3].id, 14u);
}

// The sources are set without a trigger, so the values can only come from OnLoaded pulling the
// inputs.
TEST_F(VoiceFilterLayer, ArraysAreReadAfterLoad) {
    arrays[1] = {0, 60};
    sources[1]->intArray = &arrays[1];
    arrays[2] = {59, 127};
    sources[2]->intArray = &arrays[2];
    arrays[5] = {4, 5};
    sources[5]->intArray = &arrays[5];
    filter->OnLoaded();
    EXPECT_EQ(LayerOf(70), 5);
}


TEST_F(VoiceFilterLayer, ReplacingAnArrayWaitsForAVoiceEventInProgress) {
    Array(1, {0, 60});
    Array(2, {59, 127});
    std::atomic<bool> replaced{false};
    {
        CSingleLock lock(&AudioMutex, true);
        std::thread replacer([&] {
            Array(2, {10, 127});
            replaced = true;
        });
        // Gives the other thread time to reach the mutex. If it is slow to start, the test still
        // passes, only with less proof.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_FALSE(replaced.load());
        EXPECT_EQ(LayerOf(30), 0) << "the old array while the mutex is held";
        // Must come before the join: the replacer cannot finish while this thread holds the mutex.
        lock.Unlock();
        replacer.join();
    }
    // Layer 0 now ends at 10 and layer 1 starts at 60, so 30 lies between them.
    EXPECT_EQ(LayerOf(30), -1);
}

}  // namespace
