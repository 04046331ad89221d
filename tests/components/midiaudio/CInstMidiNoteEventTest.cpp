/*
 * Tests a component that plays a note on, waits for a set duration on a worker thread and then
 * sends the note off. The fixture links note, velocity and duration to scripted sources and the
 * output to a sink that records under its own lock, since messages arrive from other threads.
 * Tests set the inputs, trigger input 4 and poll until the messages or the end of the workers show
 * up. The later ones delete or detach the component while a note is waiting and check that its
 * note off still goes out.
 */
#include "components/midiaudio/CInstMidiNoteEvent.h"

#include <chrono>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "core/ProcessGlobals.h"
#include "platform/win32/Sync.h"
#include "support/MidiComponents.h"

namespace {

using namespace connector_types;

// Records from the note threads; each message with whether the audio mutex was held.
class ThreadSafeMidiSink : public ScriptedComponent {
public:
    struct Sent {
        TriggerId id;
        MidiMessage message;
        bool audioMutexHeld;
    };
    using ScriptedComponent::ScriptedComponent;
    void L2R_Midi(TriggerId id, MidiMessage* message, WORD) override {
        std::lock_guard<std::mutex> lock(mutex);
        // The message is copied, as the pointer need not outlive the call. The audio mutex is
        // queried here because only the sending thread can tell whether it holds it.
        sent.push_back({id, *message, AudioMutex.IsHeldByCurrentThread()});
    }
    // Returns a copy, so a test can go through the list while a worker adds to the original.
    std::vector<Sent> Snapshot() {
        std::lock_guard<std::mutex> lock(mutex);
        return sent;
    }
    // Polls up to 2000 times with a pause of 1 ms, so a missing message ends in false after some
    // two seconds instead of hanging the test.
    bool WaitFor(std::size_t count) {
        for (int i = 0; i < 2000; ++i) {
            if (Snapshot().size() >= count) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }

    std::mutex mutex;
    std::vector<Sent> sent;
};

class NoteEvent : public MidiComponentTest {
protected:
    NoteEvent() {
        note = Make<CInstMidiNoteEvent>(263);
        // Starts at 1: input 0, the channel, stays unlinked and values[0] stays null.
        for (int i = 1; i < 4; ++i) values[i] = Source(*note, i, kInt);
        out = AddScripted<ThreadSafeMidiSink>();
        out->AddInput(kMidi);
        ConnectComponents(*root(), OutputOf(*note, 0), out->In(0));
    }
    void Set(int noteNumber, int velocity, int durationMs) {
        values[1]->intValue = noteNumber;
        values[2]->intValue = velocity;
        values[3]->intValue = durationMs;
        // Makes the component take over the three values; without it the next trigger would play
        // the earlier ones.
        note->OnLoaded();
    }
    bool WaitUntilDone() {
        for (int i = 0; i < 2000 && note->RunningNoteCount() > 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return note->RunningNoteCount() == 0;
    }
    // Removing hands over ownership and reset destroys the component, so note dangles afterwards
    // and must not be used again in the test.
    void Delete() { root()->GetContents().RemoveComponent(note).reset(); }

    CInstMidiNoteEvent* note = nullptr;
    ScriptedComponent* values[4] = {};
    ThreadSafeMidiSink* out = nullptr;
};

TEST_F(NoteEvent, NoteOnWithIdBThenNoteOffWithIdA) {
    Set(60, 90, 10);
    // Asking for an id uses one up. The note then takes before + 1 for its note off and before + 2
    // for its note on, so the message sent first carries the higher id.
    const TriggerId before = note->NextTriggerId();
    note->L2R_TriggerId(1, 4);
    ASSERT_TRUE(WaitUntilDone());
    const auto sent = out->Snapshot();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].message, ShortMessage(0x90, 1, 60, 90)) << "an unlinked channel is 1";
    EXPECT_EQ(sent[1].message, ShortMessage(0x80, 1, 60, 0));
    EXPECT_EQ(sent[1].id, before + 1) << "A is taken first";
    EXPECT_EQ(sent[0].id, before + 2);
    EXPECT_TRUE(sent[0].audioMutexHeld);
    EXPECT_TRUE(sent[1].audioMutexHeld);
}

TEST_F(NoteEvent, OverlappingNotesEachKeepTheirOwn) {
    Set(60, 90, 30);
    note->L2R_TriggerId(1, 4);
    // The inputs change while the first note may still be waiting out its 30 ms; both notes must
    // still end with their own note off.
    Set(62, 80, 5);
    note->L2R_TriggerId(2, 4);
    ASSERT_TRUE(WaitUntilDone());
    int ons = 0, offs = 0;
    for (const auto& s : out->Snapshot()) (s.message.status == 0x90 ? ons : offs) += 1;
    EXPECT_EQ(ons, 2);
    EXPECT_EQ(offs, 2);
}

TEST_F(NoteEvent, NegativeDurationSendsTheNoteOffAtOnce) {
    // A negative duration must not be taken as a huge unsigned wait; the note ends without one.
    Set(60, 90, -1000);
    note->L2R_TriggerId(1, 4);
    ASSERT_TRUE(WaitUntilDone());
    const auto sent = out->Snapshot();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].message.status, 0x80);
}

TEST_F(NoteEvent, DeletingEndsWaitingNotesAtOnceAndSendsNothingAfter) {
    // 600000 ms is ten minutes, so a note off seen within the test can only come from the
    // deletion.
    Set(60, 90, 600000);
    note->L2R_TriggerId(1, 4);
    // Without this wait the component could be deleted before the worker has sent its note on, and
    // there would be nothing to end.
    ASSERT_TRUE(out->WaitFor(1));
    Delete();
    const auto sent = out->Snapshot();
    ASSERT_EQ(sent.size(), 2u) << "no stuck note";
    EXPECT_EQ(sent[1].message, ShortMessage(0x80, 1, 60, 0));
    // Leaves a worker that had outlived the component time to send something more.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(out->Snapshot().size(), 2u);
}

TEST_F(NoteEvent, DeletingInTheEditorSendsTheNoteOffBeforeTheLinksGo) {
    Set(60, 90, 600000);
    note->L2R_TriggerId(1, 4);
    ASSERT_TRUE(out->WaitFor(1));
    // The note off has to leave before the links are cut, or it would not reach the sink. It is
    // already recorded when the call returns.
    note->DetachLinks();
    ASSERT_EQ(out->Snapshot().size(), 2u);
    EXPECT_EQ(out->Snapshot()[1].message, ShortMessage(0x80, 1, 60, 0));
    note->ReattachLinks();
    Set(61, 90, 1);
    note->L2R_TriggerId(2, 4);
    ASSERT_TRUE(WaitUntilDone());
    // Two messages from the first note and two from the one played after reattaching.
    EXPECT_EQ(out->Snapshot().size(), 4u) << "plays again after the undo";
}

TEST_F(NoteEvent, DeletingWhileHoldingTheAudioMutexSendsTheNoteOffsItself) {
    Set(60, 90, 600000);
    note->L2R_TriggerId(1, 4);
    ASSERT_TRUE(out->WaitFor(1));
    // With the mutex held here, no worker can send. A deletion that waited for a worker to send
    // its note off would therefore never finish, so this thread sends it.
    CSingleLock lock(&AudioMutex, true);
    Set(61, 90, 600000);
    note->L2R_TriggerId(2, 4);  // its note on waits for the mutex this thread holds
    Delete();
    lock.Unlock();
    const auto sent = out->Snapshot();
    // Both messages belong to note 60; note 61 never sounded and needs no note off.
    ASSERT_EQ(sent.size(), 2u) << "the note never started sends nothing";
    EXPECT_EQ(sent[1].message, ShortMessage(0x80, 1, 60, 0));
}

// Deletes the note component in the editor's way (removed, kept for undo) from inside the note
// on its worker sends.
class DeletingMidiSink : public ThreadSafeMidiSink {
public:
    using ThreadSafeMidiSink::ThreadSafeMidiSink;
    void L2R_Midi(TriggerId id, MidiMessage* message, WORD index) override {
        ThreadSafeMidiSink::L2R_Midi(id, message, index);
        // Cleared before the removal, because the note off sent during it can come back into this
        // method and must not remove the component a second time.
        CInst* target = std::exchange(victim, nullptr);
        if (!target) return;
        // Done without holding the sink's mutex: a std::mutex is not recursive, and recording the
        // note off needs to lock it again.
        std::unique_ptr<CInst> removed = target->GetParent()->GetContents().RemoveComponent(target);
        std::lock_guard lock(mutex);
        kept = std::move(removed);
    }
    // Moves the component out under the lock once the worker has stored it, or returns null after
    // some two seconds.
    std::unique_ptr<CInst> TakeRemoved() {
        for (int i = 0; i < 2000; ++i) {
            {
                std::lock_guard lock(mutex);
                if (kept) return std::move(kept);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return nullptr;
    }

    CInst* victim = nullptr;
    std::unique_ptr<CInst> kept;
};

TEST_F(NoteEvent, ANoteWhoseSendDeletesItsComponentSendsItsNoteOffAndIsNotJoinedByItself) {
    auto* deleter = AddScripted<DeletingMidiSink>();
    deleter->AddInput(kMidi);
    ConnectComponents(*root(), OutputOf(*note, 0), deleter->In(0));
    // Set before the trigger, so the first message to arrive, the note on, is the one that removes
    // the component.
    deleter->victim = note;
    Set(60, 90, 600000);
    note->L2R_TriggerId(1, 4);
    std::unique_ptr<CInst> removed = deleter->TakeRemoved();
    ASSERT_NE(removed, nullptr);
    auto* kept = static_cast<CInstMidiNoteEvent*>(removed.get());
    // The worker is still on its way out of the component that it removed, so the test keeps the
    // object alive until no note is running.
    for (int i = 0; i < 2000 && kept->RunningNoteCount() > 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(kept->RunningNoteCount(), 0u);
    const auto sent = deleter->Snapshot();
    ASSERT_EQ(sent.size(), 2u) << "the note off goes while the links are still there";
    EXPECT_EQ(sent[0].message, ShortMessage(0x90, 1, 60, 90));
    EXPECT_EQ(sent[1].message, ShortMessage(0x80, 1, 60, 0));
    // Destroyed here on the test thread, after the worker has finished with it.
    removed.reset();
}

}  // namespace
