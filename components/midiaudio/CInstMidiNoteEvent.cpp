#include "components/midiaudio/CInstMidiNoteEvent.h"

#include <chrono>

#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "core/ProcessGlobals.h"
#include "platform/MidiMessage.h"

namespace {

constexpr DWORD kAudioLockPollMs = 5;

}  // namespace

CInstMidiNoteEvent::CInstMidiNoteEvent(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInst(typeId, synth, parent, x, y) {
    AddToAfterLoadList();
}

CInstMidiNoteEvent::~CInstMidiNoteEvent() { EndAllNotes(); }

void CInstMidiNoteEvent::DetachLinks() {
    EndAllNotes();
    CInst::DetachLinks();
    // Undoing the delete plays notes again.
    std::lock_guard<std::mutex> lock(m_notesMutex);
    m_stopping = false;
    m_enderHoldsAudio = false;
}

void CInstMidiNoteEvent::EndAllNotes() {
    // A thread blocked on the audio mutex that this thread holds could never be joined, so in that
    // case the threads give up and the note offs are sent from here.
    const bool holdsAudio = AudioMutex.IsHeldByCurrentThread();
    {
        std::lock_guard<std::mutex> lock(m_notesMutex);
        m_stopping = true;
        m_enderHoldsAudio = holdsAudio;
    }
    m_wake.notify_all();
    for (Note& note : m_notes)
        if (note.thread.joinable()) note.thread.join();
    CConnectorOut* output = OutputAt(0);
    for (Note& note : m_notes) {
        if (!note.onSent || note.offSent || !output) continue;
        MidiMessage off;
        off.InitShort(0x80, note.channel, note.note, 0);
        output->L2R_Midi(note.offId, &off);
        note.offSent = true;
    }
    m_notes.clear();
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
    JoinFinishedNotes();
    const TriggerId offId = NextTriggerId();
    const TriggerId onId = NextTriggerId();
    std::lock_guard<std::mutex> lock(m_notesMutex);
    if (m_stopping) return;
    Note& note = m_notes.emplace_back();
    note.channel = m_channel;
    note.note = m_note;
    note.velocity = m_velocity;
    note.durationMs = m_durationMs;
    note.offId = offId;
    note.onId = onId;
    note.thread = std::thread([this, &note] { Play(note); });
}

bool CInstMidiNoteEvent::SendUnderAudioMutex(Note& note, bool noteOn) {
    for (;;) {
        if (AudioMutex.Lock(kAudioLockPollMs)) break;
        std::lock_guard<std::mutex> lock(m_notesMutex);
        if (m_enderHoldsAudio) return false;
    }
    MidiMessage message;
    if (noteOn)
        message.InitShort(0x90, note.channel, note.note, note.velocity);
    else
        message.InitShort(0x80, note.channel, note.note, 0);
    if (CConnectorOut* output = OutputAt(0)) output->L2R_Midi(noteOn ? note.onId : note.offId, &message);
    {
        std::lock_guard<std::mutex> lock(m_notesMutex);
        (noteOn ? note.onSent : note.offSent) = true;
    }
    AudioMutex.Unlock();
    return true;
}

void CInstMidiNoteEvent::Play(Note& note) {
    if (SendUnderAudioMutex(note, true)) {
        std::unique_lock<std::mutex> lock(m_notesMutex);
        // A negative duration waits for nothing.
        if (note.durationMs > 0)
            m_wake.wait_for(lock, std::chrono::milliseconds(note.durationMs), [this] { return m_stopping; });
        lock.unlock();
        SendUnderAudioMutex(note, false);
    }
    std::lock_guard<std::mutex> lock(m_notesMutex);
    note.finished = true;
}

void CInstMidiNoteEvent::JoinFinishedNotes() {
    std::list<Note> finished;
    {
        std::lock_guard<std::mutex> lock(m_notesMutex);
        for (auto it = m_notes.begin(); it != m_notes.end();) {
            const auto next = std::next(it);
            if (it->finished) finished.splice(finished.end(), m_notes, it);
            it = next;
        }
    }
    for (Note& note : finished) note.thread.join();
}

std::size_t CInstMidiNoteEvent::RunningNoteCount() {
    std::lock_guard<std::mutex> lock(m_notesMutex);
    std::size_t running = 0;
    for (const Note& note : m_notes)
        if (!note.finished) ++running;
    return running;
}
