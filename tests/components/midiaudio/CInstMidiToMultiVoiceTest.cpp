/*
 * Tests the voice allocator that can start several voices for one note, one for each layer whose
 * note and velocity bounds admit it. The bounds arrive as four int arrays in which position n
 * belongs to layer n; they are read on a trigger or after loading, and an unlinked one is dropped
 * at the next note. The recording sink shows which voices start, are taken over or are released,
 * and Take empties it between steps.
 */
#include "components/midiaudio/CInstMidiToMultiVoice.h"

#include <vector>

#include "support/ArchiveBytes.h"
#include "support/MidiComponents.h"

namespace {

using namespace connector_types;
using V = RecordingVoices;

class MidiToMultiVoice : public MidiComponentTest {
protected:
    MidiToMultiVoice() {
        allocator = Make<CInstMidiToMultiVoice>(492);
        for (int i = 2; i <= 5; ++i) {
            bounds[i] = Source(*allocator, i, kIntArray);
            // Kept at once, because the next Source call replaces lastLink.
            boundLinks[i] = lastLink;
        }
        for (int i = 6; i <= 10; ++i) flags[i] = Source(*allocator, i, kBoolean);
        voices = VoicesSink(*allocator);
    }
    // Until this is called input 1 is unlinked, and the allocator starts no voices at all.
    void Limit(int limit) { Source(*allocator, 1, kInt)->intValue = limit; }
    // Inputs 2 to 5: lowest note, highest note, lowest velocity, highest velocity.
    void Bounds(int input, std::vector<std::int32_t> values) {
        // The component gets a pointer to the array, so the values live in the fixture and not in
        // the parameter, which is gone after the call. The trigger then makes the allocator read
        // them.
        arrays[input] = std::move(values);
        bounds[input]->intArray = &arrays[input];
        allocator->L2R_TriggerId(allocator->NextTriggerId(), static_cast<WORD>(input));
    }
    void On(int note, int velocity = 100) { Play(*allocator, 0x90, 1, note, velocity); }
    void Off(int note) { Play(*allocator, 0x80, 1, note, 0); }
    std::vector<int> NewLayers() {
        std::vector<int> layers;
        for (const V::Message& m : voices->Take())
            if (m.kind == V::New) layers.push_back(m.layer);
        return layers;
    }

    CInstMidiToMultiVoice* allocator = nullptr;
    ScriptedComponent* bounds[6] = {};
    CLink* boundLinks[6] = {};
    std::vector<std::int32_t> arrays[6];
    ScriptedComponent* flags[11] = {};
    RecordingVoices* voices = nullptr;
};

// Layer 0 covers notes 0 to 59 and layer 1 covers 60 to 127, so 40 and 70 start one voice each.
TEST_F(MidiToMultiVoice, KeyLayers) {
    Limit(4);
    Bounds(2, {0, 60});
    Bounds(3, {59, 127});
    On(40);
    EXPECT_EQ(NewLayers(), (std::vector<int>{0}));
    On(70);
    EXPECT_EQ(NewLayers(), (std::vector<int>{1}));
}

TEST_F(MidiToMultiVoice, VelocityLayersCanBothStart) {
    Limit(4);
    // Lowest velocities of 0 and 100: velocity 120 passes both layers, 99 passes just the first.
    Bounds(4, {0, 100});
    On(50, 120);
    EXPECT_EQ(NewLayers(), (std::vector<int>{0, 1}));
    On(51, 99);
    EXPECT_EQ(NewLayers(), (std::vector<int>{0}));
}

TEST_F(MidiToMultiVoice, ANoteInNoLayerIsDropped) {
    Limit(4);
    Bounds(2, {60});
    On(40);
    EXPECT_TRUE(voices->messages.empty());
    // The key counts as down although the note got no voice.
    EXPECT_TRUE(allocator->IsKeyDown(40));
}

TEST_F(MidiToMultiVoice, UnlinkedLimitStartsNothing) {
    On(60);
    EXPECT_TRUE(voices->messages.empty());
    EXPECT_TRUE(allocator->GetVoices().empty());
}

TEST_F(MidiToMultiVoice, WithoutLayersEveryNoteIsLayerZero) {
    Limit(4);
    On(60);
    EXPECT_EQ(NewLayers(), (std::vector<int>{0}));
    EXPECT_EQ(allocator->LayersOf(10, 10), (std::vector<std::int32_t>{0}));
}

TEST_F(MidiToMultiVoice, TakeOverSetsTheNewVelocityAndLayer) {
    Limit(1);
    Bounds(2, {0, 60});
    Bounds(3, {59, 127});
    On(40, 50);
    const int v = voices->messages.at(0).voice;
    // With one voice allowed, note 70 reuses the voice of note 40, which moves from layer 0 to
    // layer 1.
    On(70, 90);
    const std::vector<V::Message> sent = voices->Take();
    EXPECT_EQ(sent.back(), (V::Message{V::Update, v, 70, 90, 1}));
    EXPECT_EQ(allocator->GetVoices().front().velocity, 90.0f);
    EXPECT_EQ(allocator->GetVoices().front().layer, 1);
}

TEST_F(MidiToMultiVoice, ResumedNoteGetsBackItsLayer) {
    // Input 6 makes the allocator remember a note whose voice is taken over. Releasing 70 then
    // gives the voice back to 40 with its own velocity 50 and layer 0.
    flags[6]->boolValue = true;
    Limit(1);
    Bounds(2, {0, 60});
    Bounds(3, {59, 127});
    On(40, 50);
    const int v = voices->messages.at(0).voice;
    On(70, 90);
    voices->Take();
    Off(70);
    EXPECT_EQ(voices->Take(), (std::vector<V::Message>{{V::Update, v, 40, 50, 0}}));
    Off(40);
    EXPECT_EQ(voices->Take(), (std::vector<V::Message>{{V::Release, v, 40, 0, 0}}));
}

TEST_F(MidiToMultiVoice, ReleasesNewestFirstAndAllNotesOffReleasesEveryVoice) {
    Limit(4);
    // Two layers that both admit any velocity, so note 60 starts voices v and v + 1, and its note
    // off releases v + 1 first.
    Bounds(4, {0, 0});
    On(60);
    const int v = voices->messages.at(0).voice;
    voices->Take();
    Off(60);
    EXPECT_EQ(voices->Take(), (std::vector<V::Message>{{V::Release, v + 1, 60, 0, 1}, {V::Release, v, 60, 0, 0}}));
    On(61);
    Off(61);
    voices->Take();
    Play(*allocator, 0xB0, 1, 123, 0);
    for (const V::Message& m : voices->Take()) EXPECT_EQ(m.kind, V::Release) << m;
}

TEST_F(MidiToMultiVoice, AnUnlinkedBoundInputIsForgottenAtTheNextNote) {
    Limit(4);
    Bounds(2, {0, 60});
    // No trigger follows the unlinking. Note 70 is above both lowest notes, so bounds kept from
    // before would start layers 0 and 1.
    Unlink(boundLinks[2]);
    On(70);
    EXPECT_EQ(NewLayers(), (std::vector<int>{0})) << "no layers left";
}

TEST_F(MidiToMultiVoice, BoundsAreReadAfterLoad) {
    Limit(4);
    // Set without a trigger, so OnLoaded alone has to read the array.
    arrays[4] = {0, 100};
    bounds[4]->intArray = &arrays[4];
    allocator->OnLoaded();
    On(50, 120);
    EXPECT_EQ(NewLayers(), (std::vector<int>{0, 1}));
}

TEST_F(MidiToMultiVoice, ItsRecordIsOneValueAboveVersion110) {
    const std::vector<std::uint8_t> stored = qm::test::StoreToBytes([&](CArchive& ar) { allocator->SaveData(ar); });
    EXPECT_EQ(stored, qm::test::ArchiveBytes().U32(2063).Get());
    const std::vector<std::uint8_t> other = qm::test::ArchiveBytes().U32(7).Get();
    EXPECT_EQ(qm::test::LoadFromBytes(other, [&](CArchive& ar) { allocator->LoadData(ar, 160); }), 0u);
    // At version 110 the record has no such value, so all four bytes stay unread.
    EXPECT_EQ(qm::test::LoadFromBytes(other, [&](CArchive& ar) { allocator->LoadData(ar, 110); }), 4u);
}

TEST_F(MidiToMultiVoice, VoiceNumbersHaveACounterOfTheirOwn) {
    Limit(4);
    On(60);
    On(61);
    ASSERT_EQ(voices->messages.size(), 2u);
    EXPECT_EQ(voices->messages[1].voice, voices->messages[0].voice + 1);
    auto* other = Make<CInstMidiToMultiVoice>(1019);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->GetInputCount(), 11u);
}

}  // namespace
