/*
 * Keeps four voices in one data area and carries each lane through start, release and retirement.
 * Starting or retriggering writes the lane's record, its masks and its note data; releasing only
 * closes the gate and moves the envelopes to their release stage. The lane stays taken until
 * RetireFinishedLanes finds no required envelope still sounding, and only then is it freed and the
 * listener told. The list supplies the envelope records and the voice index, which must change
 * together with the lane records.
 */
#include "streamcode/CPolySoundProcess.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/IComponentEngine.h"
#include "core/NoteFrequencyTable.h"
#include "streamcode/CPolySoundProcessList.h"
#include "streamcode/IVoices.h"
#include "streamcode/PolySectionContext.h"

namespace {

// A float counts whole numbers exactly up to 16,777,216; the limit stays below that, so adding 1
// still changes the number.
constexpr float kGlobalVoiceNumberLimit = 16500000.0f;
constexpr float kStageStart = 1.0f;
constexpr float kStageRelease = 4.0f;
// ReleaseVoice pulls stages below this back to 4.0: 4.1 becomes 4.0, while 4.3 is left to run on.
constexpr float kStageReleaseBelow = 4.2f;
constexpr float kStageFinished = 4.5f;

float GlobalVoiceNumber = 0.0f;

}  // namespace

float NextGlobalVoiceNumber() {
    // Taken before the wrap: 16,500,001 is still handed out, then the counter drops to 0 and the
    // next voice gets 1.
    const float number = GlobalVoiceNumber += 1.0f;
    if (GlobalVoiceNumber > kGlobalVoiceNumberLimit) GlobalVoiceNumber = 0.0f;
    return number;
}

void ResetGlobalVoiceNumber() { GlobalVoiceNumber = 0.0f; }

CPolySoundProcess::CPolySoundProcess(CPolySoundProcessList* list, const CProcessDataArea& templateArea,
                                     CProcessDataArea* recycled)
    : m_list(list) {
    // Only a block of exactly the template's size can be taken over, because the whole template is
    // copied across it.
    const bool reuse = recycled && recycled->GetBlock() && recycled->GetSize() == templateArea.GetSize();
    if (reuse) m_area.SwapBlock(*recycled);
    if (reuse || m_area.Allocate(templateArea.GetSize()))
        std::memcpy(m_area.GetBlock(), templateArea.GetBlock(), static_cast<std::size_t>(templateArea.GetSize()));
}

CPolySoundProcess::~CPolySoundProcess() {
    if (!m_listener) return;
    // A released lane that has not been retired is not free yet, so its id is reported too. Id 0
    // is not reported.
    for (const VoiceLaneRecord& lane : m_lanes)
        if (!lane.free && lane.id != 0) m_listener->OnVoiceEnded(lane.id);
}

bool CPolySoundProcess::ResetFrom(const CProcessDataArea& templateArea) {
    if (templateArea.GetSize() != m_area.GetSize() || !m_area.GetBlock()) return false;
    std::memcpy(m_area.GetBlock(), templateArea.GetBlock(), static_cast<std::size_t>(templateArea.GetSize()));
    // Lane records return to their defaults without touching the voice index, so the lanes must
    // already have been freed. Index and sequence stay until the list sets new ones.
    m_lanes = {};
    m_listener = nullptr;
    return true;
}

float* CPolySoundProcess::LaneFloat(std::int32_t offset, int lane) const {
    // Lanes are four bytes apart, so lane 2 of a field lies 8 bytes past its offset. A field
    // outside the area gives null, and callers then skip the write.
    if (lane < 0 || lane > 3 || !m_area.Holds(offset + 4 * lane, 4)) return nullptr;
    return reinterpret_cast<float*>(m_area.GetBlock() + offset + 4 * lane);
}

void CPolySoundProcess::SetLaneMask(std::int32_t offset, int lane, bool on) const {
    if (float* field = LaneFloat(offset, lane)) {
        // All bits set is a NaN when seen as a float, so the bits are copied instead of assigned
        // as a number.
        const std::int32_t mask = on ? -1 : 0;
        std::memcpy(field, &mask, sizeof mask);
    }
}

void CPolySoundProcess::SetEnvelopeStages(int lane, float stage) const {
    for (const EnvelopeVoiceRecord* envelope : m_list->GetEnvelopes())
        if (envelope->stageOffset >= 0)
            if (float* field = LaneFloat(envelope->stageOffset, lane)) *field = stage;
}

void CPolySoundProcess::StartVoice(int lane, int id, int note, int velocity, int tag) {
    if (lane < 0 || lane > 3) return;
    VoiceLaneRecord& record = m_lanes[static_cast<std::size_t>(lane)];
    // The old id must leave the voice index before the record takes the new one, or a search for
    // it would still lead to this lane.
    if (!record.free) m_list->GetVoiceIndex().Remove(record.id, this, lane);
    m_list->GetVoiceIndex().Add(id, this, lane);
    record.velocity = static_cast<std::int16_t>(velocity);
    record.id = id;
    record.note = static_cast<std::int16_t>(note);
    record.free = false;
    record.on = true;
    record.tag = tag;
    SetLaneMask(kDataLaneMask, lane, true);
    SetLaneMask(kDataChannelGate, lane, true);
    if (float* trigger = LaneFloat(kDataChannelTrigger, lane)) *trigger = 1.0f;
    if (float* number = LaneFloat(kDataChannelGlobalId, lane)) *number = NextGlobalVoiceNumber();
    WriteVoiceData(lane);
}

void CPolySoundProcess::RetriggerVoice(int lane, int note, int velocity, int tag) {
    if (lane < 0 || lane > 3) return;
    VoiceLaneRecord& record = m_lanes[static_cast<std::size_t>(lane)];
    record.note = static_cast<std::int16_t>(note);
    record.velocity = static_cast<std::int16_t>(velocity);
    record.tag = tag;
    record.free = false;
    record.on = true;
    SetLaneMask(kDataLaneMask, lane, true);
    SetLaneMask(kDataChannelGate, lane, true);
    // Counts up where StartVoice sets 1, so the value differs after each retrigger: 1, 2, 3. The
    // id and its entry in the voice index stay as they are.
    if (float* trigger = LaneFloat(kDataChannelTrigger, lane)) *trigger += 1.0f;
    if (float* number = LaneFloat(kDataChannelGlobalId, lane)) *number = NextGlobalVoiceNumber();
    SetEnvelopeStages(lane, kStageStart);
    WriteVoiceData(lane);
}

void CPolySoundProcess::UpdateVoice(int lane, int note, int velocity, int tag) {
    if (lane < 0 || lane > 3) return;
    // Returns before the record is touched, so the lane keeps its note and stays on.
    if (velocity == 0) {
        for (const EnvelopeVoiceRecord* envelope : m_list->GetEnvelopes())
            if (envelope->fastReleaseOffset >= 0) SetLaneMask(envelope->fastReleaseOffset, lane, true);
        return;
    }
    VoiceLaneRecord& record = m_lanes[static_cast<std::size_t>(lane)];
    // Read before the flags below are overwritten. Only a released lane gets a new trigger, voice
    // number and envelope start; a held one just takes the new note data.
    const bool wasReleased = !record.free && !record.on;
    record.note = static_cast<std::int16_t>(note);
    record.velocity = static_cast<std::int16_t>(velocity);
    record.free = false;
    record.on = true;
    record.tag = tag;
    SetLaneMask(kDataLaneMask, lane, true);
    SetLaneMask(kDataChannelGate, lane, true);
    if (wasReleased) {
        if (float* trigger = LaneFloat(kDataChannelTrigger, lane)) *trigger += 1.0f;
        if (float* number = LaneFloat(kDataChannelGlobalId, lane)) *number = NextGlobalVoiceNumber();
        SetEnvelopeStages(lane, kStageStart);
    }
    WriteVoiceData(lane);
}

// The id stays in the record, since retirement reports it later. Note and tag are cleared in the
// record only: the area keeps its note fields, so the release goes on at the same pitch.
void CPolySoundProcess::ReleaseVoice(int lane) {
    if (lane < 0 || lane > 3) return;
    VoiceLaneRecord& record = m_lanes[static_cast<std::size_t>(lane)];
    record.free = false;
    record.on = false;
    record.note = 0;
    record.tag = 0;
    SetLaneMask(kDataChannelGate, lane, false);
    // A stage of exactly 1.0 (the note has only just started) stays.
    for (const EnvelopeVoiceRecord* envelope : m_list->GetEnvelopes())
        if (envelope->stageOffset >= 0)
            if (float* stage = LaneFloat(envelope->stageOffset, lane); stage && *stage < kStageReleaseBelow && *stage != kStageStart)
                *stage = kStageRelease;
}

void CPolySoundProcess::WriteVoiceData(int lane) {
    IComponentEngine* synth = AsEngine(m_list->GetSynth());
    // The sample position is shared, so it goes to all four lanes although only one voice changed.
    const std::int32_t samplePosition = synth ? static_cast<std::int32_t>(synth->GetSampleCounter()) : 0;
    if (m_area.Holds(kDataSamplePosition, 16))
        for (int l = 0; l < 4; ++l) std::memcpy(m_area.GetBlock() + kDataSamplePosition + 4 * l, &samplePosition, 4);
    // Frequencies are stored as a fraction of half the sample rate: 440 Hz at 44,100 becomes 440 /
    // 22,050, about 0.01995. Without an engine, 44,100 is assumed.
    const float halfRate = synth ? synth->GetSampleRate() * 0.5f : 22050.0f;
    const VoiceLaneRecord& record = m_lanes[static_cast<std::size_t>(lane)];
    // Notes arrive as bytes; anything above the table takes its last entry.
    const int note = std::clamp<int>(record.note, 0, 127);
    if (float* field = LaneFloat(kDataNoteFrequency, lane)) *field = GetNoteFrequencyTable()[note] / halfRate;
    // Unlike the table index, the note itself is written without clamping.
    if (float* field = LaneFloat(kDataNote, lane)) *field = static_cast<float>(record.note);
    if (float* field = LaneFloat(kDataVelocity, lane)) *field = static_cast<float>(record.velocity) / 127.0f;
    if (float* field = LaneFloat(kDataTag, lane)) *field = static_cast<float>(record.tag);
    // Unique among active processes as long as their indices differ: lane 2 of process 3 is voice
    // 14.
    if (float* field = LaneFloat(kDataVoiceNumber, lane)) *field = static_cast<float>(lane + 4 * m_index);
}

void CPolySoundProcess::RetireFinishedLanes() {
    const std::vector<EnvelopeVoiceRecord*>& envelopes = m_list->GetEnvelopes();
    for (int lane = 0; lane < 4; ++lane) {
        VoiceLaneRecord& record = m_lanes[static_cast<std::size_t>(lane)];
        // Only released lanes can retire; a held lane stays even when its envelopes have finished.
        if (record.free || record.on) continue;
        bool sounding = false;
        for (const EnvelopeVoiceRecord* envelope : envelopes) {
            float* stage = envelope->stageOffset >= 0 ? LaneFloat(envelope->stageOffset, lane) : nullptr;
            if (!stage) continue;
            // Also catches the stage of 1.0 that ReleaseVoice left alone, one pass later. Such a
            // lane then stands at 4.0, below 4.5, and goes on sounding if the envelope is
            // required. Envelopes that are not required are raised too but do not hold the lane.
            if (*stage < kStageRelease) *stage = kStageRelease;
            if (envelope->required && *stage < kStageFinished) sounding = true;
        }
        if (sounding) continue;
        const std::int32_t id = record.id;
        FreeLane(lane);
        // Told last, when the lane is already free and out of the voice index.
        if (m_listener && id != 0) m_listener->OnVoiceEnded(id);
    }
}

// Gate and on flag are left to the callers: ReleaseVoice has cleared them before retirement, and
// FreeAllLanes clears them itself. The global id lane goes back to -1.
void CPolySoundProcess::FreeLane(int lane) {
    VoiceLaneRecord& record = m_lanes[static_cast<std::size_t>(lane)];
    SetLaneMask(kDataLaneMask, lane, false);
    if (float* trigger = LaneFloat(kDataChannelTrigger, lane)) *trigger = 0.0f;
    SetLaneMask(kDataChannelGlobalId, lane, true);
    m_list->GetVoiceIndex().Remove(record.id, this, lane);
    record.free = true;
}

void CPolySoundProcess::FreeAllLanes() {
    for (int lane = 0; lane < 4; ++lane) {
        VoiceLaneRecord& record = m_lanes[static_cast<std::size_t>(lane)];
        if (record.free) continue;
        SetLaneMask(kDataChannelGate, lane, false);
        record.on = false;
        FreeLane(lane);
    }
}

// Does the same raising as RetireFinishedLanes but frees nothing, so released lanes enter their
// release without any voice ending here.
void CPolySoundProcess::RaiseReleasedStages() {
    for (int lane = 0; lane < 4; ++lane) {
        const VoiceLaneRecord& record = m_lanes[static_cast<std::size_t>(lane)];
        if (record.free || record.on) continue;
        for (const EnvelopeVoiceRecord* envelope : m_list->GetEnvelopes())
            if (envelope->stageOffset >= 0)
                if (float* stage = LaneFloat(envelope->stageOffset, lane); stage && *stage < kStageRelease) *stage = kStageRelease;
    }
}

bool CPolySoundProcess::AllLanesFree() const {
    return std::all_of(m_lanes.begin(), m_lanes.end(), [](const VoiceLaneRecord& lane) { return lane.free; });
}

int CPolySoundProcess::FindFreeLane() const {
    for (int lane = 0; lane < 4; ++lane)
        if (m_lanes[static_cast<std::size_t>(lane)].free) return lane;
    return -1;
}
