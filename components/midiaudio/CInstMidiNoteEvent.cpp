#include "components/midiaudio/CInstMidiNoteEvent.h"

#include <chrono>
#include <condition_variable>

#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "core/ProcessGlobals.h"
#include "platform/MidiMessage.h"

CInstMidiNoteEvent::CInstMidiNoteEvent(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInst(typeId, synth, parent, x, y) {
    AddToAfterLoadList();
}

CInstMidiNoteEvent::~CInstMidiNoteEvent() { EndAllNotes(); }

void CInstMidiNoteEvent::DetachLinks() {
    EndAllNotes();
    CInst::DetachLinks();
    // Undoing the delete plays notes again.
    m_workers.Reopen();
}

void CInstMidiNoteEvent::EndAllNotes() {
    // A worker blocked on the audio mutex that this thread holds could never end, so in that case
    // the workers give up and the note offs are sent from here.
    const bool holdsAudio = AudioMutex.IsHeldByCurrentThread();
    std::list<std::shared_ptr<Note>> notes;
    {
        std::lock_guard<std::mutex> lock(m_notesMutex);
        notes.swap(m_notes);
    }
    if (holdsAudio)
        for (const auto& note : notes) note->giveUp = true;
    m_workers.StopAll();
    CConnectorOut* output = OutputAt(0);
    for (const auto& note : notes) {
        if (!note->onSent || note->offSent || !output) continue;
        MidiMessage off;
        off.InitShort(0x80, note->channel, note->note, 0);
        output->L2R_Midi(note->offId, &off);
        note->offSent = true;
    }
}

void CInstMidiNoteEvent::ReadInput(WORD index, TriggerId id) {
    CConnectorIn* input = InputAt(index);
    if (!input) return;
    switch (index) {
        case 0: m_channel = input->GetLinks().empty() ? 1 : input->R2L_GetInt(id); break;
        case 1: m_note = input->R2L_GetInt(id); break;
        case 2: m_velocity = input->R2L_GetInt(id); break;
        case 3: m_durationMs = input->R2L_GetInt(id); break;
        default: break;
    }
}

void CInstMidiNoteEvent::OnLoaded() {
    CInst::OnLoaded();
    const TriggerId id = NextTriggerId();
    for (WORD i = 0; i < 4; ++i) ReadInput(i, id);
}

void CInstMidiNoteEvent::L2R_TriggerId(TriggerId id, WORD index) {
    if (index < 4) {
        ReadInput(index, id);
        return;
    }
    if (index != 4) return;
    auto note = std::make_shared<Note>();
    note->channel = m_channel;
    note->note = m_note;
    note->velocity = m_velocity;
    note->durationMs = m_durationMs;
    note->offId = NextTriggerId();
    note->onId = NextTriggerId();
    std::lock_guard<std::mutex> lock(m_notesMutex);
    m_notes.remove_if([](const std::shared_ptr<Note>& played) { return played->finished.load(); });
    if (m_workers.Start([this, note](std::stop_token stop) { Play(note, stop); })) m_notes.push_back(note);
}

bool CInstMidiNoteEvent::SendUnderAudioMutex(Note& note, bool noteOn) {
    if (!CWorkerThread::LockOrGiveUp(AudioMutex, [&] { return note.giveUp.load(); })) return false;
    // Marked before the send: a send that deletes the component finds the note on its way, and the
    // ender sends its note off.
    (noteOn ? note.onSent : note.offSent) = true;
    MidiMessage message;
    if (noteOn)
        message.InitShort(0x90, note.channel, note.note, note.velocity);
    else
        message.InitShort(0x80, note.channel, note.note, 0);
    if (CConnectorOut* output = OutputAt(0)) output->L2R_Midi(noteOn ? note.onId : note.offId, &message);
    AudioMutex.Unlock();
    return true;
}

void CInstMidiNoteEvent::Play(const std::shared_ptr<Note>& note, const std::stop_token& stop) {
    if (SendUnderAudioMutex(*note, true) && !note->giveUp) {
        // A stop ends the wait at once; a negative duration waits for nothing.
        if (note->durationMs > 0) {
            std::mutex mutex;
            std::condition_variable_any wake;
            std::unique_lock<std::mutex> lock(mutex);
            wake.wait_for(lock, stop, std::chrono::milliseconds(note->durationMs), [] { return false; });
        }
        SendUnderAudioMutex(*note, false);
    }
    note->finished = true;
}
