/*
 * Turns each note on and note off into messages for numbered voices on output 0. A note on appends
 * a new record or hands an old one to the new note, and a note off releases the note's voices or
 * gives them back a note they lost. The key table decides which voice is taken and whether its
 * note is remembered. Records stay listed after a release, until the base class hears that the
 * voice ended or resets.
 */
#include "components/midiaudio/CInstMidiToVoices.h"

#include <algorithm>
#include <atomic>

#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "core/IComponentEngine.h"
#include "core/ProcessGlobals.h"
#include "platform/win32/Sync.h"

namespace {

constexpr std::int16_t kSymbolTypeId = 365;
constexpr int kUnlinkedLimit = 1000000;

// Voice numbers are never reused within the process.
std::atomic<std::int32_t> NextVoiceNumber{1};

}  // namespace

CInstMidiToVoices::CInstMidiToVoices(std::int16_t, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInstMidiVoiceAllocator(kSymbolTypeId, synth, parent, x, y) {}

void CInstMidiToVoices::NoteOff(int note, int velocity) {
    m_keys[static_cast<std::size_t>(note)] = false;
    CSingleLock lock(&AudioMutex, true);
    // Done before the stack is looked at, so a voice can't resume the very note that is ending.
    ForgetTakenOver(note);
    CConnectorOut* output = OutputAt(0);
    for (auto it = m_voices.begin(); it != m_voices.end();) {
        // The successor is read first, because a resumed record moves to the front and the walk
        // would otherwise start over from there.
        const auto next = std::next(it);
        MidiVoiceRecord& record = *it;
        if (record.note == note && output) {
            // A released voice keeps its record while it fades out, so it still counts against the
            // limit.
            if (m_takenOver.empty()) {
                output->L2R_VoiceRelease(NextTriggerId(), record.voice, static_cast<BYTE>(note),
                                         static_cast<BYTE>(velocity), 0);
            } else {
                // The voice resumes the newest note it lost.
                const TakenOver resumed = m_takenOver.back();
                m_takenOver.pop_back();
                m_voices.splice(m_voices.begin(), m_voices, it);
                record.note = static_cast<BYTE>(resumed.note);
                const BYTE resumedVelocity = static_cast<BYTE>(resumed.velocity);
                if (PullBoolean(4))
                    output->L2R_VoiceAttack(NextTriggerId(), record.voice, record.note, resumedVelocity, 0);
                else
                    output->L2R_VoiceUpdate(NextTriggerId(), record.voice, record.note, resumedVelocity, 0);
            }
        }
        it = next;
    }
}

void CInstMidiToVoices::NoteOn(int note, int velocity) {
    CSingleLock lock(&AudioMutex, true);
    if (IComponentEngine* synth = GetEngine()) synth->RearmAllSoundOff();
    m_keys[static_cast<std::size_t>(note)] = true;
    CConnectorIn* limitInput = InputAt(1);
    CConnectorOut* output = OutputAt(0);
    // Held in 64 bits, so raising it below can't overflow even from the largest 32-bit input.
    std::int64_t limit = limitInput && !limitInput->GetLinks().empty() ? limitInput->R2L_GetInt(NextTriggerId())
                                                                        : kUnlinkedLimit;
    const BYTE n = static_cast<BYTE>(note);
    const BYTE v = static_cast<BYTE>(velocity);
    const auto count = [this] { return static_cast<std::int64_t>(m_voices.size()); };

    const bool restrike = PullBoolean(5) || (IsSustained() && PullBoolean(6));
    if (restrike) {
        const bool playing = std::any_of(m_voices.begin(), m_voices.end(),
                                         [n](const MidiVoiceRecord& record) { return record.note == n; });
        // With limit 2 and voices on 60 and 64, striking 64 again updates the old 64 to velocity
        // 0, lifts the limit to 3 and starts a third voice. Striking 60 instead finds it at the
        // front of a full list, so that voice is simply taken over.
        if (playing && (count() < limit || m_voices.front().note != n)) {
            // The old voices of the note are marked, and the new one starts beside them.
            for (MidiVoiceRecord& record : m_voices) {
                if (record.note != n) continue;
                if (output) output->L2R_VoiceUpdate(NextTriggerId(), record.voice, n, 0, 0);
                ++limit;
            }
        }
    }

    if (count() < limit) {
        const MidiVoiceRecord& record = AppendVoice(NextVoiceNumber.fetch_add(1), n, v, 0);
        if (output) output->L2R_VoiceNew(NextTriggerId(), record.voice, n, v, 0, this);
        return;
    }
    // A limit of zero or less with nothing playing drops the note, though its key already counts
    // as down.
    if (m_voices.empty()) return;

    // The search runs from the front. The note's own key was marked down above, so its voice needs
    // the second test to be found; if every voice is held by another key, the front one goes.
    auto taken = std::find_if(m_voices.begin(), m_voices.end(), [this, n](const MidiVoiceRecord& record) {
        return !m_keys[record.note] || record.note == n;
    });
    if (taken == m_voices.end()) taken = m_voices.begin();
    // Moving it to the back makes it the last in line. Splicing keeps the iterator valid, so it
    // can still be read below.
    m_voices.splice(m_voices.end(), m_voices, taken);
    MidiVoiceRecord& record = *taken;
    const int previousNote = record.note;
    const int previousVelocity = static_cast<int>(record.velocity);
    record.note = n;
    // Only a note whose key is still down is worth resuming. A voice retaken by its own note is
    // stacked too, but that note's release forgets the entry first.
    if (m_keys[static_cast<std::size_t>(previousNote)] && PullBoolean(2))
        m_takenOver.push_back({previousNote, previousVelocity & 0xFF, 0});
    if (!output) return;
    if (PullBoolean(3))
        output->L2R_VoiceAttack(NextTriggerId(), record.voice, n, v, 0);
    else
        output->L2R_VoiceUpdate(NextTriggerId(), record.voice, n, v, 0);
}

void CInstMidiToVoices::AllNotesOff() {
    CSingleLock lock(&AudioMutex, true);
    if (CConnectorOut* output = OutputAt(0)) {
        // The keys tell held voices, which are released, from those already let go, so the table
        // is cleared only after this walk.
        for (const MidiVoiceRecord& record : m_voices) {
            if (m_keys[record.note])
                output->L2R_VoiceRelease(NextTriggerId(), record.voice, record.note, 0, 0);
            else
                output->L2R_VoiceUpdate(NextTriggerId(), record.voice, record.note, 0, 0);
        }
    }
    m_takenOver.clear();
    m_keys.fill(false);
}
