/*
 * Tests the allocator that turns MIDI notes into numbered voices, with its messages caught by a
 * recording sink. A note on starts a New voice or, at the limit, takes over an existing one by
 * Update or Attack. A note off sends Release, or waits while the pedal is down. The voice's record
 * outlives its Release until OnVoiceEnded, which is why released voices still count and can be
 * taken over. Take returns the recorded messages and empties the list, dividing a test into steps.
 * The last test runs host notes through the timed event queue and a layer filter.
 */
#include "components/midiaudio/CInstMidiToVoices.h"

#include <algorithm>
#include <vector>

#include "components/midiaudio/CInstMidiVstInput.h"
#include "components/midiaudio/CInstVoiceFilterLayer.h"
#include "core/CTimedEventBase.h"
#include "core/CTimedEventQueue.h"
#include "core/SynthListenerRegistries.h"
#include "core/SynthListeners.h"
#include "support/MidiComponents.h"
#include "support/TimerHeldOff.h"

namespace {

using namespace connector_types;
using V = RecordingVoices;

class MidiToVoices : public MidiComponentTest {
protected:
    MidiToVoices() {
        allocator = Make<CInstMidiToVoices>(365);
        for (int i = 2; i <= 6; ++i) flags[i] = Source(*allocator, i, kBoolean);
        voices = VoicesSink(*allocator);
    }
    // Without this call input 1 stays unlinked and the number of voices has no limit. That is
    // different from a linked limit of 0, which drops the notes.
    void Limit(int limit) { Source(*allocator, 1, kInt)->intValue = limit; }
    void On(int note, int velocity = 100) { Play(*allocator, 0x90, 1, note, velocity); }
    void Off(int note, int velocity = 0) { Play(*allocator, 0x80, 1, note, velocity); }
    void Pedal(int value) { Play(*allocator, 0xB0, 1, 64, value); }
    // The voice numbers of this run start where the process-wide counter stands.
    int First() const { return voices->messages.at(0).voice; }

    CInstMidiToVoices* allocator = nullptr;
    // Indexed by input number, so 0 and 1 stay null. Input 2 brings taken-over notes back, 3 sends
    // Attack on a takeover, and 4 sends Attack when a note comes back.
    ScriptedComponent* flags[7] = {};
    RecordingVoices* voices = nullptr;
};

TEST_F(MidiToVoices, LimitTwoTakesOverTheOldestHeldVoice) {
    Limit(2);
    On(60);
    On(62);
    On(64, 90);
    // First reads the oldest recorded message, so it has to be called before Take empties the
    // list.
    const int v = First();
    EXPECT_EQ(voices->Take(), (std::vector<V::Message>{{V::New, v, 60, 100, 0},
                                                       {V::New, v + 1, 62, 100, 0},
                                                       {V::Update, v, 64, 90, 0}}));
    Off(64, 30);
    EXPECT_EQ(voices->Take(), (std::vector<V::Message>{{V::Release, v, 64, 30, 0}}));
    EXPECT_EQ(allocator->GetVoices().size(), 2u) << "a released voice stays until the poly side ends it";
}

TEST_F(MidiToVoices, AReleasedVoiceIsTakenOverFirst) {
    Limit(2);
    On(60);
    On(62);
    Off(62);
    voices->Take();
    // Note 60 has the older voice, but 62 is already released, so 64 takes the voice of 62.
    On(64);
    const std::vector<V::Message> sent = voices->Take();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].kind, V::Update);
    EXPECT_EQ(sent[0].voice, allocator->GetVoices().back().voice);
    EXPECT_EQ(allocator->GetVoices().front().note, 60) << "the held note keeps its voice";
}

// The parameter drives input 4, which decides whether a returning note is sent as Attack or as
// Update.
class MidiToVoicesResume : public MidiToVoices, public ::testing::WithParamInterface<bool> {};

TEST_P(MidiToVoicesResume, ATakenOverNoteComesBackWhenRemembered) {
    flags[2]->boolValue = true;
    flags[4]->boolValue = GetParam();
    Limit(2);
    On(60, 70);
    On(62);
    // At limit 2 this takes voice v from note 60, which is remembered. Releasing 64 then hands v
    // back to 60 with its first velocity, 70, instead of releasing the voice.
    On(64);
    const int v = First();
    voices->Take();
    Off(64);
    EXPECT_EQ(voices->Take(), (std::vector<V::Message>{{GetParam() ? V::Attack : V::Update, v, 60, 70, 0}}));
    EXPECT_EQ(allocator->GetVoices().front().voice, v) << "moved to the front";
    Off(60);
    EXPECT_EQ(voices->Take(), (std::vector<V::Message>{{V::Release, v, 60, 0, 0}}));
    // Coming back used up the remembered entry; a leftover would bring back a note whose key is
    // up.
    EXPECT_EQ(allocator->GetTakenOverCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(AttackOnResume, MidiToVoicesResume, ::testing::Bool());

TEST_F(MidiToVoices, ANoteReleasedWhileTakenOverDoesNotComeBack) {
    flags[2]->boolValue = true;
    Limit(1);
    On(60);
    On(62);
    // This note off finds no voice sounding 60 but has to clear the remembered note, or releasing
    // 62 would bring back a key that is no longer held.
    Off(60);
    voices->Take();
    Off(62);
    const std::vector<V::Message> sent = voices->Take();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].kind, V::Release);
}

TEST_F(MidiToVoices, AttackWhenTakingOver) {
    flags[3]->boolValue = true;
    Limit(1);
    On(60);
    On(61);
    EXPECT_EQ(voices->Take().back().kind, V::Attack);
}

TEST_F(MidiToVoices, SustainHoldsNoteOffsUntilThePedalGoesUp) {
    On(60);
    const int v = First();
    voices->Take();
    Pedal(127);
    Off(60);
    On(61);
    Play(*allocator, 0x90, 1, 61, 0);  // velocity 0 is a note off, held back too
    EXPECT_EQ(voices->Take(), (std::vector<V::Message>{{V::New, v + 1, 61, 100, 0}}));
    // Two note offs wait, one for 60 and one for 61, and the pedal going up carries them out in
    // the order they came.
    EXPECT_EQ(allocator->GetDeferredNoteOffCount(), 2u);
    Pedal(0);
    EXPECT_EQ(voices->Take(), (std::vector<V::Message>{{V::Release, v, 60, 0, 0}, {V::Release, v + 1, 61, 0, 0}}));
    EXPECT_FALSE(allocator->IsSustained());
    Pedal(30);  // below 64 with the pedal up: nothing
    EXPECT_FALSE(allocator->IsSustained());
}

// A pedal value of 64 or more that arrives while the pedal is down ends the sustain, so the
// allocator counts the pedal as up after the second press.
TEST_F(MidiToVoices, ASecondPedalDownReleasesLikeAPedalUp) {
    On(60);
    voices->Take();
    Pedal(100);
    Off(60);
    EXPECT_TRUE(voices->Take().empty());
    Pedal(127);
    EXPECT_EQ(voices->Take().size(), 1u);
    EXPECT_FALSE(allocator->IsSustained());
}

TEST_F(MidiToVoices, RestrikeWhileSustainedCarriesOutThatNotesHeldBackOff) {
    flags[6]->boolValue = true;
    On(60);
    const int v = First();
    On(62);
    Pedal(127);
    Off(60);
    Off(62);
    voices->Take();
    On(60, 80);
    const std::vector<V::Message> sent = voices->Take();
    // 60's held-back note off first, then the re-strike marks the voice and starts a new one.
    ASSERT_GE(sent.size(), 2u);
    EXPECT_EQ(sent[0], (V::Message{V::Release, v, 60, 0, 0}));
    EXPECT_EQ(sent.back().kind, V::New);
    // Two note offs were waiting; the re-strike carried out the one for 60 and must leave the one
    // for 62 alone.
    EXPECT_EQ(allocator->GetDeferredNoteOffCount(), 1u) << "62 still waits for the pedal";
}

// The mark is an Update with velocity 0 on the old voice v, sent before voice v + 1 starts for the
// same note.
TEST_F(MidiToVoices, RestrikeMarksTheOldVoiceAndStartsANewOne) {
    flags[5]->boolValue = true;
    On(60);
    const int v = First();
    On(60, 90);
    EXPECT_EQ(voices->Take(), (std::vector<V::Message>{{V::New, v, 60, 100, 0},
                                                       {V::Update, v, 60, 0, 0},
                                                       {V::New, v + 1, 60, 90, 0}}));
}

TEST_F(MidiToVoices, AllNotesOffReleasesHeldKeysAndMarksTheRest) {
    On(60);
    On(61);
    const int v = First();
    // Note 61 is released but its record is still there, so all notes off finds one held key and
    // one released voice and treats them differently.
    Off(61);
    voices->Take();
    Play(*allocator, 0xB0, 1, 123, 0);
    EXPECT_EQ(voices->Take(), (std::vector<V::Message>{{V::Release, v, 60, 0, 0}, {V::Update, v + 1, 61, 0, 0}}));
    EXPECT_FALSE(allocator->IsKeyDown(60));
    // Calling the handler directly skips the controller message. Both voices are reported again
    // because nothing has ended them yet.
    allocator->L2R_MidiAllNotesOff(1, 0);
    EXPECT_EQ(voices->Take().size(), 2u) << "the records stay until the poly side ends them";
}

TEST_F(MidiToVoices, UnlinkedLimitGivesEveryNoteANewVoice) {
    for (int note = 0; note < 40; ++note) On(note);
    ASSERT_EQ(voices->messages.size(), 40u);
    for (const V::Message& m : voices->messages) EXPECT_EQ(m.kind, V::New);
    EXPECT_EQ(voices->messages.back().voice, First() + 39) << "one counter, counting up";
    // The message carries the allocator through its IVoices base, and the cast makes the
    // comparison use that same base address.
    EXPECT_EQ(voices->messages[0].voices, static_cast<IVoices*>(allocator));
}

TEST_F(MidiToVoices, LimitZeroDropsTheNote) {
    Limit(0);
    On(60);
    EXPECT_TRUE(voices->messages.empty());
    EXPECT_TRUE(allocator->GetVoices().empty());
}

TEST_F(MidiToVoices, AnEndedVoiceLeavesTheListAndUnknownNumbersAreIgnored) {
    Limit(2);
    On(60);
    On(62);
    const int v = First();
    // No voice has this number, so the list has to stay as it is.
    allocator->OnVoiceEnded(v + 100);
    EXPECT_EQ(allocator->GetVoices().size(), 2u);
    allocator->OnVoiceEnded(v);
    ASSERT_EQ(allocator->GetVoices().size(), 1u);
    EXPECT_EQ(allocator->GetVoices().front().voice, v + 1);
    voices->Take();
    // One of two voices has ended, so the note gets a New voice instead of taking over that of 62.
    On(64);
    EXPECT_EQ(voices->Take().at(0).kind, V::New) << "room again";
}

TEST_F(MidiToVoices, RecompileResetsButKeepsThePedal) {
    On(60);
    Pedal(127);
    Off(60);
    voices->Take();
    // The rebuild drops the voices and the key states, but the pedal and the note off waiting for
    // it stay. When the pedal goes up, that note off finds no voice and sends nothing.
    synth.Recompile();
    EXPECT_TRUE(allocator->GetVoices().empty());
    EXPECT_FALSE(allocator->IsKeyDown(60));
    EXPECT_TRUE(allocator->IsSustained());
    EXPECT_EQ(allocator->GetDeferredNoteOffCount(), 1u);
    Pedal(0);
    EXPECT_TRUE(voices->messages.empty()) << "a note started before the rebuild has no voice";
}

TEST_F(MidiToVoices, StopResetsAndUnregistersStartRegistersOnce) {
    // Counts the allocator's entries in the pre-compile list, so a double registration shows as 2.
    const auto listed = [this] {
        const auto& listeners = synth.Listeners().GetPreCompileListeners();
        return std::count(listeners.begin(), listeners.end(), static_cast<IPreCompileListener*>(allocator));
    };
    EXPECT_EQ(listed(), 1);
    On(60);
    allocator->Stop();
    EXPECT_EQ(listed(), 0);
    EXPECT_TRUE(allocator->GetVoices().empty());
    allocator->Start();
    // Start is called twice on purpose: the second call must not add a second entry.
    allocator->Start();
    EXPECT_EQ(listed(), 1);
    allocator->DetachLinks();
    EXPECT_EQ(listed(), 0);
    allocator->ReattachLinks();
    EXPECT_EQ(listed(), 1);
    root()->GetContents().RemoveComponent(allocator).reset();
    // The destroyed allocator must be out of the list, or the next compile would call a deleted
    // object.
    EXPECT_TRUE(synth.Listeners().GetPreCompileListeners().empty());
}

TEST_F(MidiToVoices, BothTypeIdsMakeTheSameComponent) {
    auto* other = Make<CInstMidiToVoices>(486);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->GetInputCount(), allocator->GetInputCount());
    EXPECT_EQ(other->GetOutputCount(), 1u);
}

// Host MIDI reaches the allocator as a timed event, and its voices pass a layer filter.
TEST_F(MidiComponentTest, HostNotesBecomeLayeredVoicesThroughTheTimedRoad) {
    // Keeps the events in the queue until deliver runs them, so the check that nothing arrives
    // early holds.
    const qm::test::TimerHeldOff timerOff;
    synth.Midi().ConnectHostMidiInput(nullptr, "MIDI In");
    CInst* host = synth.Midi().GetVstMidiInput();
    ASSERT_NE(host, nullptr);
    auto* allocator = Make<CInstMidiToVoices>(365);
    auto* filter = Make<CInstVoiceFilterLayer>(488);
    ConnectComponents(*root(), OutputOf(*host, 0), InputOf(*allocator, 0));
    ConnectComponents(*root(), OutputOf(*allocator, 0), InputOf(*filter, 0));
    // Layer 0 covers notes 0 to 59 and layer 1 covers 60 to 127. Both arrays must outlive the
    // filter's use of them, since the sources hold just their addresses.
    std::vector<std::int32_t> lowNotes{0, 60};
    std::vector<std::int32_t> highNotes{59, 127};
    Source(*filter, 1, kIntArray)->intArray = &lowNotes;
    Source(*filter, 2, kIntArray)->intArray = &highNotes;
    // The arrays were set without a trigger, so this call makes the filter read them.
    filter->OnLoaded();
    RecordingVoices* voices = VoicesSink(*filter);

    // Pops and executes events until the queue is empty; each event is destroyed after it has run.
    const auto deliver = [this] {
        while (std::unique_ptr<CTimedEventBase> event = synth.GetTimedEventQueue().PopDue(1e9)) event->Execute();
    };
    synth.Midi().ReceiveHostMidi(ShortMessage(0x90, 1, 69, 100));
    synth.Midi().ReceiveHostMidi(ShortMessage(0x90, 1, 40, 90));
    EXPECT_TRUE(voices->messages.empty()) << "nothing before the events are due";
    deliver();
    ASSERT_EQ(voices->messages.size(), 2u);
    const int v = voices->messages[0].voice;
    EXPECT_EQ(voices->messages[0], (V::Message{V::New, v, 69, 100, 1}));
    EXPECT_EQ(voices->messages[1], (V::Message{V::New, v + 1, 40, 90, 0}));
    // The filter passes the message on with the allocator still named as the voice's source, not
    // itself.
    EXPECT_EQ(voices->messages[0].voices, static_cast<IVoices*>(allocator));
    voices->Take();
    synth.Midi().ReceiveHostMidi(ShortMessage(0x80, 1, 69, 0));
    // A note on with velocity 0 has to release its voice like the real note off before it, and
    // both releases carry the layer their note started in.
    synth.Midi().ReceiveHostMidi(ShortMessage(0x90, 1, 40, 0));
    deliver();
    EXPECT_EQ(voices->Take(), (std::vector<V::Message>{{V::Release, v, 69, 0, 1}, {V::Release, v + 1, 40, 0, 0}}));
}

}  // namespace
