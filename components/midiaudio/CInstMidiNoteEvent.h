#pragma once
// Plays one note per trigger of input 4: a note on, and the note off after the duration, sent from
// a worker thread of its own so that overlapping notes each keep their time. Deleting the component
// (also in the editor, where it is kept for undo) ends every waiting note at once: its note off is
// sent while the links are still there, and nothing is sent after.
#include <atomic>
#include <list>
#include <memory>
#include <mutex>
#include <stop_token>

#include "core/CInst.h"
#include "core/threads/CWorkerSet.h"

class CInstMidiNoteEvent : public CInst {
public:
    CInstMidiNoteEvent(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);
    ~CInstMidiNoteEvent() override;

    void DetachLinks() override;
    void OnLoaded() override;
    void L2R_TriggerId(TriggerId id, WORD index) override;

    // Notes whose thread has not ended yet.
    std::size_t RunningNoteCount() { return m_workers.RunningCount(); }

private:
    // Shared by the note's worker and the component, so a worker whose send deleted the component
    // still has it.
    struct Note {
        std::int32_t channel;
        std::int32_t note;
        std::int32_t velocity;
        std::int32_t durationMs;
        TriggerId offId;  // A
        TriggerId onId;   // B
        // Set when the note's message is about to go, under the audio mutex.
        bool onSent = false;
        bool offSent = false;
        // The ender holds the audio mutex and sends what is left itself.
        std::atomic<bool> giveUp{false};
        std::atomic<bool> finished{false};
    };

    void ReadInput(WORD index, TriggerId id);
    void Play(const std::shared_ptr<Note>& note, const std::stop_token& stop);
    // Sends under the audio mutex; false, sending nothing, when the ender took the note over.
    bool SendUnderAudioMutex(Note& note, bool noteOn);
    // Wakes every waiting note so that it sends its note off now, and stops the workers.
    void EndAllNotes();

    std::int32_t m_channel = 1;
    std::int32_t m_note = 64;
    std::int32_t m_velocity = 127;
    std::int32_t m_durationMs = 500;

    std::mutex m_notesMutex;  // guards the list; a leaf lock
    std::list<std::shared_ptr<Note>> m_notes;
    CWorkerSet m_workers{"CInstMidiNoteEvent"};
};
