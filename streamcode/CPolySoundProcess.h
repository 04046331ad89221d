#pragma once
// The data area of four voices of a poly section, one per SSE lane, with what each lane holds.
// Voice events change the lane records and the header fields of the area; generated code reads
// the area through the voice table of its list.
#include <array>
#include <cstdint>

#include "streamcode/CProcessDataArea.h"

class CPolySoundProcessList;
class IVoices;

// Data-area fields a voice start writes, four lanes each.
constexpr std::int32_t kDataSamplePosition = 0x1030;
constexpr std::int32_t kDataNoteFrequency = 0x10A0;
constexpr std::int32_t kDataNote = 0x10B0;
constexpr std::int32_t kDataVelocity = 0x10C0;
constexpr std::int32_t kDataTag = 0x10D0;
constexpr std::int32_t kDataVoiceNumber = 0x10E0;
constexpr std::int32_t kDataLaneMask = 0x1050;

struct VoiceLaneRecord {
    bool free = true;
    bool on = false;
    std::int16_t note = 1;
    std::int16_t velocity = 100;
    std::int32_t tag = 0;
    std::int32_t id = 0;
};

// The process-wide voice numbering: 1, 2, 3 ... and 0 again once past 16,500,000. Under the
// audio mutex.
float NextGlobalVoiceNumber();
void ResetGlobalVoiceNumber();

class CPolySoundProcess {
public:
    // The area takes the recycled block when it has the template's size (the recycled area is
    // left empty then), a new one otherwise.
    CPolySoundProcess(CPolySoundProcessList* list, const CProcessDataArea& templateArea,
                      CProcessDataArea* recycled = nullptr);
    // Tells the listener every voice id it still holds.
    ~CPolySoundProcess();
    CPolySoundProcess(const CPolySoundProcess&) = delete;
    CPolySoundProcess& operator=(const CPolySoundProcess&) = delete;

    // False when the template's size differs (then nothing is copied).
    bool ResetFrom(const CProcessDataArea& templateArea);

    void StartVoice(int lane, int id, int note, int velocity, int tag);
    void RetriggerVoice(int lane, int note, int velocity, int tag);
    // Velocity 0: the envelopes' fast release only.
    void UpdateVoice(int lane, int note, int velocity, int tag);
    void ReleaseVoice(int lane);
    // Sample position, note frequency, note, velocity, tag and voice number of the lane.
    void WriteVoiceData(int lane);
    // Released lanes whose required envelopes have finished (all of them without envelopes) are
    // freed and their listener told.
    void RetireFinishedLanes();
    void RaiseReleasedStages();
    // Every lane that holds a voice is freed at once, without telling the listener.
    void FreeAllLanes();
    bool AllLanesFree() const;
    // -1 when none.
    int FindFreeLane() const;

    std::uint8_t* GetData() const { return m_area.GetBlock(); }
    CProcessDataArea& GetArea() { return m_area; }
    const VoiceLaneRecord& GetLane(int lane) const { return m_lanes[static_cast<std::size_t>(lane)]; }
    std::int32_t GetIndex() const { return m_index; }
    void SetIndex(std::int32_t index) { m_index = index; }
    // Rises with every acquisition: the order of the active list.
    std::uint64_t GetSequence() const { return m_sequence; }
    void SetSequence(std::uint64_t sequence) { m_sequence = sequence; }
    IVoices* GetListener() const { return m_listener; }
    void SetListener(IVoices* listener) { m_listener = listener; }

private:
    float* LaneFloat(std::int32_t offset, int lane) const;
    void SetLaneMask(std::int32_t offset, int lane, bool on) const;
    void SetEnvelopeStages(int lane, float stage) const;
    void FreeLane(int lane);

    std::int32_t m_index = 0;
    std::uint64_t m_sequence = 0;
    CProcessDataArea m_area{true};
    IVoices* m_listener = nullptr;
    std::array<VoiceLaneRecord, 4> m_lanes{};
    CPolySoundProcessList* m_list;
};
