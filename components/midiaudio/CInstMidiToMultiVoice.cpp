/*
 * Allots voices to notes, one for each layer whose note and velocity bounds hold the note. The
 * bounds come from inputs 2 to 5 and are kept in m_bounds. NoteOn starts new voices up to the
 * limit of input 1 and then takes over existing records; NoteOff gives a record back to a note it
 * was taken from, or releases its voice. The order of m_voices decides which record is taken
 * first, and m_keys tells which keys are down. Voice calls are made under the audio mutex.
 */
#include "components/midiaudio/CInstMidiToMultiVoice.h"

#include <algorithm>
#include <atomic>

#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "core/IComponentEngine.h"
#include "core/ProcessGlobals.h"
#include "platform/mfc/CArchive.h"
#include "platform/win32/Sync.h"

namespace {

constexpr std::int16_t kSymbolTypeId = 492;
constexpr WORD kFirstBoundInput = 2;
constexpr std::uint32_t kRecordMarker = 2063;

// One counter for all instances, atomic so that components drawing at the same time get different
// numbers.
std::atomic<std::int32_t> NextVoiceNumber{1};

}  // namespace

CInstMidiToMultiVoice::CInstMidiToMultiVoice(std::int16_t, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInstMidiVoiceAllocator(kSymbolTypeId, synth, parent, x, y) {
    AddToAfterLoadList();
}

// Later versions carry one value that nothing reads.
void CInstMidiToMultiVoice::LoadData(CArchive& ar, std::int16_t version) {
    // Records up to version 110 have no marker; reading one there would consume the data that
    // follows.
    if (version <= 110) return;
    std::uint32_t marker = 0;
    ar >> marker;
}

void CInstMidiToMultiVoice::SaveData(CArchive& ar) { ar << kRecordMarker; }

void CInstMidiToMultiVoice::OnLoaded() {
    CInst::OnLoaded();
    const TriggerId id = NextTriggerId();
    // Later reads happen when a bound input triggers, so the first arrays are pulled here.
    for (WORD i = 0; i < 4; ++i) ReadBounds(static_cast<WORD>(kFirstBoundInput + i), id);
}

void CInstMidiToMultiVoice::L2R_TriggerId(TriggerId id, WORD index) {
    if (index >= kFirstBoundInput && index < kFirstBoundInput + 4) ReadBounds(index, id);
}

void CInstMidiToMultiVoice::ReadBounds(WORD index, TriggerId id) {
    CConnectorIn* input = InputAt(index);
    std::vector<std::int32_t>& bounds = m_bounds[static_cast<std::size_t>(index - kFirstBoundInput)];
    const std::vector<std::int32_t>* pulled = input ? input->R2L_GetIntArray(id) : nullptr;
    if (pulled)
        bounds = *pulled;
    else
        bounds.clear();
    CountLayers();
}

void CInstMidiToMultiVoice::CountLayers() {
    m_layerCount = 0;
    // The longest array decides: lengths 3, 2, 0 and 0 give three layers, the third bounded by its
    // lowest note alone.
    for (const auto& bounds : m_bounds) m_layerCount = std::max(m_layerCount, bounds.size());
}

std::vector<std::int32_t> CInstMidiToMultiVoice::LayersOf(int note, int velocity) const {
    std::vector<std::int32_t> layers;
    LayersOf(note, velocity, layers);
    return layers;
}

void CInstMidiToMultiVoice::LayersOf(int note, int velocity, std::vector<std::int32_t>& layers) const {
    layers.clear();
    // With no bounds at all, a note still gets one voice, on layer 0.
    if (m_layerCount == 0) {
        layers.push_back(0);
        return;
    }
    const float n = static_cast<float>(note);
    const float v = static_cast<float>(velocity);
    // A bound array shorter than the layer leaves that bound open.
    const auto holds = [this](std::size_t which, std::size_t i, auto test) {
        const auto& bounds = m_bounds[which];
        return i >= bounds.size() || test(static_cast<float>(bounds[i]));
    };
    // Bounds are inclusive. With low notes {0, 60}, high notes {59, 127} and no velocity bounds,
    // note 60 fails layer 0 and passes layer 1, so the result is {1}.
    for (std::size_t i = 0; i < m_layerCount; ++i) {
        if (holds(0, i, [n](float low) { return low <= n; }) && holds(1, i, [n](float high) { return n <= high; }) &&
            holds(2, i, [v](float low) { return low <= v; }) && holds(3, i, [v](float high) { return v <= high; }))
            layers.push_back(static_cast<std::int32_t>(i));
    }
}

void CInstMidiToMultiVoice::NoteOn(int note, int velocity) {
    // An input that has lost its links drops its old array here, and the layers are recounted
    // because that array may have been the longest.
    for (WORD i = 0; i < 4; ++i) {
        const CConnectorIn* input = InputAt(static_cast<WORD>(kFirstBoundInput + i));
        auto& bounds = m_bounds[i];
        if (input && input->GetLinks().empty() && !bounds.empty()) {
            bounds.clear();
            CountLayers();
        }
    }
    // Set before the search for a record to take over, which prefers records whose key is up.
    m_keys[static_cast<std::size_t>(note)] = true;
    CSingleLock lock(&AudioMutex, true);
    if (IComponentEngine* synth = GetEngine()) synth->RearmAllSoundOff();
    CConnectorIn* limitInput = InputAt(1);
    CConnectorOut* output = OutputAt(0);
    // Without input 1 the limit is 0: no new voice starts, and notes can only take over records
    // already present.
    std::int64_t limit = limitInput ? limitInput->R2L_GetInt(NextTriggerId()) : 0;
    LayersOf(note, velocity, m_layers);
    std::size_t nextLayer = 0;
    const auto layersLeft = [&] { return m_layers.size() - nextLayer; };
    const BYTE n = static_cast<BYTE>(note);
    const BYTE v = static_cast<BYTE>(velocity);
    const auto count = [this] { return static_cast<std::int64_t>(m_voices.size()); };

    const bool restrike = PullBoolean(9) || (IsSustained() && PullBoolean(10));
    if (restrike && std::any_of(m_voices.begin(), m_voices.end(),
                                [n](const MidiVoiceRecord& record) { return record.note == n; })) {
        // A limit below the record count wraps to ample room, as the unsigned difference does.
        const std::uint64_t room = static_cast<std::uint64_t>(limit - count());
        bool otherNoteAhead = false;
        if (room < layersLeft()) {
            // Counts the records at the front that the new layers would take over. With limit 4,
            // three records and two layers it is 3 - 4 + 2 = 1, so one record is checked. If all
            // those checked already play this note, the restrike is skipped and they are taken
            // over instead.
            const std::int64_t ahead = count() - limit + static_cast<std::int64_t>(layersLeft());
            std::int64_t seen = 0;
            for (auto it = m_voices.begin(); it != m_voices.end() && seen < ahead; ++it, ++seen)
                if (it->note != n) otherNoteAhead = true;
        }
        if (room >= layersLeft() || otherNoteAhead) {
            for (auto it = m_voices.rbegin(); it != m_voices.rend(); ++it) {
                if (it->note != n) continue;
                if (output) output->L2R_VoiceUpdate(NextTriggerId(), it->voice, n, 0, it->layer);
                // A voice sent velocity 0 stays in the list but gives up its place under the
                // limit: with four records at limit 4, one of them on this note, the limit becomes
                // 5 and a new voice fits.
                ++limit;
            }
        }
    }

    // Free places are used first. With limit 4, three records and two layers, one voice starts
    // here and the second layer goes on to the takeover loop.
    while (count() < limit && layersLeft() > 0) {
        const MidiVoiceRecord& record = AppendVoice(NextVoiceNumber.fetch_add(1), n, v, m_layers[nextLayer++]);
        if (output) output->L2R_VoiceNew(NextTriggerId(), record.voice, n, v, record.layer, this);
    }

    while (layersLeft() > 0 && !m_voices.empty()) {
        const std::int32_t layer = m_layers[nextLayer++];
        // The first match from the front wins: a record whose key is up, or one already on this
        // note and layer. If there is none, the front record is taken even though its key is down.
        auto taken = std::find_if(m_voices.begin(), m_voices.end(), [&](const MidiVoiceRecord& record) {
            return !m_keys[record.note] || (record.note == n && record.layer == layer);
        });
        if (taken == m_voices.end()) taken = m_voices.begin();
        // Moving the record to the back makes it the last candidate for the next takeover. A
        // splice keeps the iterator valid.
        m_voices.splice(m_voices.end(), m_voices, taken);
        MidiVoiceRecord& record = *taken;
        // Copied before the record is overwritten, since resuming needs the old note, velocity and
        // layer.
        const TakenOver previous{record.note, static_cast<std::int32_t>(record.velocity) & 0xFF, record.layer};
        record.note = n;
        record.velocity = v;
        record.layer = layer;
        // Remembered only if the old key is still down and input 6 is true; a key already up has
        // nothing to resume.
        if (m_keys[static_cast<std::size_t>(previous.note)] && PullBoolean(6)) m_takenOver.push_back(previous);
        if (!output) continue;
        if (PullBoolean(7))
            output->L2R_VoiceAttack(NextTriggerId(), record.voice, n, v, layer);
        else
            output->L2R_VoiceUpdate(NextTriggerId(), record.voice, n, v, layer);
    }
}

void CInstMidiToMultiVoice::NoteOff(int note, int velocity) {
    m_keys[static_cast<std::size_t>(note)] = false;
    CSingleLock lock(&AudioMutex, true);
    // Has to come before the walk, which resumes whatever stands last in m_takenOver.
    ForgetTakenOver(note);
    CConnectorOut* output = OutputAt(0);
    // Newest first; a record moved to the front is not met again.
    m_walk.clear();
    for (auto it = m_voices.end(); it != m_voices.begin();) {
        --it;
        if (it->note == note) m_walk.push_back(it);
    }
    // The records were collected beforehand because the splice below reorders the list while this
    // loop runs.
    for (const VoiceList::iterator& it : m_walk) {
        MidiVoiceRecord& record = *it;
        if (!m_takenOver.empty()) {
            // The latest takeover is resumed first. With one voice and input 6 true, holding 60,
            // 64 and 67 in turn leaves 60 and 64 remembered; releasing 67 returns the voice to 64,
            // and releasing 64 then returns it to 60.
            const TakenOver resumed = m_takenOver.back();
            m_takenOver.pop_back();
            // At the front, a resumed record is the first to be considered for the next takeover.
            m_voices.splice(m_voices.begin(), m_voices, it);
            record.note = static_cast<BYTE>(resumed.note);
            record.velocity = static_cast<float>(resumed.velocity);
            record.layer = resumed.layer;
            if (!output) continue;
            const BYTE resumedVelocity = static_cast<BYTE>(resumed.velocity);
            if (PullBoolean(8))
                output->L2R_VoiceAttack(NextTriggerId(), record.voice, record.note, resumedVelocity, record.layer);
            else
                output->L2R_VoiceUpdate(NextTriggerId(), record.voice, record.note, resumedVelocity, record.layer);
        } else if (output) {
            // The record is not removed here. Its key is up, so the next takeover can pick it
            // ahead of held notes.
            output->L2R_VoiceRelease(NextTriggerId(), record.voice, static_cast<BYTE>(note),
                                     static_cast<BYTE>(velocity), record.layer);
        }
    }
}

void CInstMidiToMultiVoice::AllNotesOff() {
    CSingleLock lock(&AudioMutex, true);
    if (CConnectorOut* output = OutputAt(0))
        for (const MidiVoiceRecord& record : m_voices)
            output->L2R_VoiceRelease(NextTriggerId(), record.voice, record.note, 0, 0);
    // Cleared along with the keys, so that a later note off cannot resume a note from before.
    m_takenOver.clear();
    m_keys.fill(false);
}
