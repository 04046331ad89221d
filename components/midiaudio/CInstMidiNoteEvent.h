#pragma once
// Plays one note per trigger of input 4: a note on, and the note off after the duration, sent from
// a thread of its own so that overlapping notes each keep their time. Deleting the component (also
// in the editor, where it is kept for undo) ends every waiting note at once: its note off is sent
// while the links are still there, and nothing is sent after.
#include <condition_variable>
#include <list>
#include <mutex>
#include <thread>

#include "core/CInst.h"

class CInstMidiNoteEvent : public CInst {
public:
    CInstMidiNoteEvent(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);
    ~CInstMidiNoteEvent() override;

    void DetachLinks() override;
    void OnLoaded() override;
    void L2R_TriggerId(TriggerId id, WORD index) override;

    // Notes whose thread has not ended yet.
    std::size_t RunningNoteCount();

private:
    struct Note {
        std::int32_t channel;
        std::int32_t note;
        std::int32_t velocity;
        std::int32_t durationMs;
        TriggerId offId;  // A
        TriggerId onId;   // B
        bool onSent = false;
        bool offSent = false;
        bool finished = false;
        std::thread thread;
    };

    void ReadInput(WORD index, TriggerId id);
    void Play(Note& note);
    // Sends under the audio mutex; false, sending nothing, when the notes are being ended by a
    // thread that holds that mutex (it sends what is left itself).
    bool SendUnderAudioMutex(Note& note, bool noteOn);
    void JoinFinishedNotes();
    // Wakes every waiting note so that it sends its note off now, and joins the threads.
    void EndAllNotes();

    std::int32_t m_channel = 1;
    std::int32_t m_note = 64;
    std::int32_t m_velocity = 127;
    std::int32_t m_durationMs = 500;

    std::mutex m_notesMutex;  // guards the list and every note's flags; a leaf lock
    std::condition_variable m_wake;
    std::list<Note> m_notes;
    bool m_stopping = false;
    bool m_enderHoldsAudio = false;
};
