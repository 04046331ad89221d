/*
 * Sorts incoming MIDI into note ons, note offs, pedal changes and all-notes-off, and keeps the
 * state that the derived allocators work on. While the pedal is down, note offs are queued instead
 * of carried out, and lifting it replays them through NoteOff. Voice records move between the
 * active and the spare list: AppendVoice takes one out, OnVoiceEnded and Reset put them back.
 * Registering as a pre-compile listener is what makes Reset run before a recompile.
 */
#include "components/midiaudio/CInstMidiVoiceAllocator.h"

#include <algorithm>

#include "core/CConnectorIn.h"
#include "core/IComponentEngine.h"
#include "core/ProcessGlobals.h"
#include "core/SynthListenerRegistries.h"
#include "platform/win32/Sync.h"
#include "streamcode/CPolySoundProcessList.h"

namespace {

constexpr int kSustainPedal = 64;
constexpr int kAllNotesOff = 123;
// As many voices as a poly section computes: its voice table's processes of four lanes each.
constexpr std::size_t kVoiceRecordRoom = VoiceDataTable::kCapacity * 4;
constexpr std::size_t kKeys = 128;

}  // namespace

// The records and both vectors get their room here, so playing a note normally finds it ready.
CInstMidiVoiceAllocator::CInstMidiVoiceAllocator(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x,
                                                 WORD y)
    : CInst(typeId, synth, parent, x, y) {
    // Notes are played on the audio thread, which takes no memory for them.
    for (std::size_t i = 0; i < kVoiceRecordRoom; ++i) m_spare.emplace_back();
    m_takenOver.reserve(kKeys);
    m_deferredNoteOffs.reserve(kKeys);
    Register();
    RegisterWithModule();
}

// The poly sections drop their voices first, while this object can still take a reported end; only
// then do the records go and the listener is removed.
CInstMidiVoiceAllocator::~CInstMidiVoiceAllocator() {
    if (GetSynth()) {
        DropPolyVoices();
        Reset();
        Unregister();
    }
    UnregisterFromModule();
}

void CInstMidiVoiceAllocator::DropPolyVoices() {
    CSingleLock lock(&AudioMutex, true);
    for (IPolySectionOwner* section : GetEngine()->Listeners().GetVoicesToPoly()) section->DropVoicesOf(this);
}

void CInstMidiVoiceAllocator::Register() {
    if (IComponentEngine* synth = GetEngine()) synth->Listeners().AddPreCompileListener(this);
}

void CInstMidiVoiceAllocator::Unregister() {
    if (IComponentEngine* synth = GetEngine()) synth->Listeners().RemovePreCompileListener(this);
}

void CInstMidiVoiceAllocator::Stop() {
    if (GetSynth()) {
        Reset();
        Unregister();
    }
    CInst::Stop();
}

void CInstMidiVoiceAllocator::Start() {
    Register();
    CInst::Start();
}

// The links go before the stop and come back before the start, so the component is registered only
// while it is linked.
void CInstMidiVoiceAllocator::DetachLinks() {
    CInst::DetachLinks();
    Stop();
}

void CInstMidiVoiceAllocator::ReattachLinks() {
    CInst::ReattachLinks();
    Start();
}

void CInstMidiVoiceAllocator::OnPreCompile() { Reset(); }

// Splicing hands the records over without freeing or allocating. No message goes out, so voices
// that still sound are merely forgotten here.
void CInstMidiVoiceAllocator::Reset() {
    CSingleLock lock(&AudioMutex, true);
    m_spare.splice(m_spare.end(), m_voices);
    m_takenOver.clear();
    m_keys.fill(false);
}

// A number without a record, such as one forgotten by a reset, is ignored.
void CInstMidiVoiceAllocator::OnVoiceEnded(int voice) {
    CSingleLock lock(&AudioMutex, true);
    const auto ended =
        std::find_if(m_voices.begin(), m_voices.end(), [voice](const MidiVoiceRecord& r) { return r.voice == voice; });
    if (ended != m_voices.end()) m_spare.splice(m_spare.end(), m_voices, ended);
}

MidiVoiceRecord& CInstMidiVoiceAllocator::AppendVoice(std::int32_t voice, BYTE note, BYTE velocity,
                                                      std::int32_t layer) {
    // Memory is taken only when every spare record is in use.
    if (m_spare.empty())
        m_voices.emplace_back();
    else
        m_voices.splice(m_voices.end(), m_spare, m_spare.begin());
    MidiVoiceRecord& record = m_voices.back();
    // A spare record still holds its last voice's values, so it is wiped before use.
    record = MidiVoiceRecord{};
    record.voice = voice;
    record.note = note;
    record.velocity = velocity;
    record.layer = layer;
    return record;
}

// A missing input counts as off.
bool CInstMidiVoiceAllocator::PullBoolean(WORD index) {
    CConnectorIn* input = InputAt(index);
    return input && input->R2L_GetBoolean(NextTriggerId());
}

void CInstMidiVoiceAllocator::ForgetTakenOver(int note) {
    // The remaining entries keep their order, so the newest still comes back first.
    m_takenOver.erase(std::remove_if(m_takenOver.begin(), m_takenOver.end(),
                                     [note](const TakenOver& entry) { return entry.note == note; }),
                      m_takenOver.end());
}

// With onlyThisNote the pedal counts as up for each call, so the note offs are not held back again.
void CInstMidiVoiceAllocator::CarryOutDeferred(int note, bool onlyThisNote) {
    std::vector<MidiMessage> pending;
    if (onlyThisNote) {
        // Entries of other notes close up in place and keep their order. With 60, 64, 60 queued
        // and note 60 asked for, both 60s move to the pending list and 64 stays.
        auto kept = m_deferredNoteOffs.begin();
        for (MidiMessage& entry : m_deferredNoteOffs) {
            if (entry.data1 == note)
                pending.push_back(std::move(entry));
            else
                *kept++ = std::move(entry);
        }
        m_deferredNoteOffs.erase(kept, m_deferredNoteOffs.end());
    } else {
        pending.swap(m_deferredNoteOffs);
    }
    for (const MidiMessage& entry : pending) {
        const bool sustain = m_sustain;
        m_sustain = false;
        NoteOff(entry.data1, entry.data2);
        m_sustain = sustain;
    }
}

// The channel plays no part in choosing a voice, so the same note on two channels shares one key.
// The note number indexes the key table and must lie within 0 to 127.
void CInstMidiVoiceAllocator::L2R_Midi(TriggerId, MidiMessage* message, WORD) {
    if (!message || message->sysex) return;
    const int data1 = message->data1;
    const int data2 = message->data2;
    switch (message->status) {
        case 0x80:
        case 0x90: {
            // A note on with velocity 0 is a note off by the MIDI standard.
            const bool noteOff = message->status == 0x80 || data2 == 0;
            if (noteOff) {
                if (!m_sustain) {
                    NoteOff(data1, data2);
                } else {
                    // Until the queued note off is carried out its key still counts as down, so a
                    // voice held by the pedal is treated like one held by a finger. The entry is
                    // stored as a plain note off even if it came as a note on with velocity 0.
                    MidiMessage deferred;
                    deferred.InitShort(0x80, message->channel, data1, data2);
                    m_deferredNoteOffs.push_back(std::move(deferred));
                }
                return;
            }
            // The earlier strike is ended before the new one starts; otherwise its queued note off
            // would later hit the new voice.
            if (m_sustain && PullBoolean(RestrikeWhileSustainedInput())) CarryOutDeferred(data1, true);
            NoteOn(data1, data2);
            return;
        }
        case 0xB0:
            if (data1 == kSustainPedal) {
                // A second value of 64 or more while the pedal is down releases, like a pedal up.
                if (!m_sustain) {
                    if (data2 >= 64) m_sustain = true;
                    return;
                }
                m_sustain = false;
                // The note is ignored in this mode: the whole queue is carried out in order of
                // arrival.
                CarryOutDeferred(-1, false);
            } else if (data1 == kAllNotesOff) {
                // The pedal and its queue are left alone, so queued note offs still run when the
                // pedal goes up.
                AllNotesOff();
            }
            return;
        default:
            return;
    }
}

void CInstMidiVoiceAllocator::L2R_MidiAllNotesOff(TriggerId, WORD) { AllNotesOff(); }
