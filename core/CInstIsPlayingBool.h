#pragma once
// Follows the host transport: output 1 is the play state, output 0 triggers on the next 10 ms tick
// after a change, output 2 triggers on an all-sound-off that comes well after a stop (a reset the
// stop itself caused sends nothing).
#include <cstdint>

#include "core/CInstTicker10.h"
#include "platform/win32/Time.h"

class CInstIsPlayingBool : public CInstTicker10 {
public:
    static constexpr std::int16_t kTypeId = 475;
    // An all-sound-off this soon after the stop was seen belongs to the stop.
    static constexpr std::uint32_t kAllSoundOffGraceMs = 100;

    CInstIsPlayingBool(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);
    ~CInstIsPlayingBool() override;

    void DetachLinks() override;
    void ReattachLinks() override;
    void Stop() override;
    void Start() override;
    bool R2L_GetBoolean(TriggerId id, WORD index) override;
    void Tick() override;

    void OnAllSoundOff();
    // The millisecond clock of the stop time; tests drive their own.
    using Clock = DWORD (*)();
    void SetClock(Clock clock) { m_clock = clock; }
    void MarkChanged() { m_changed = true; }
    bool IsChanged() const { return m_changed; }

private:
    void LeavePlayStateList();

    bool m_changed = false;
    std::uint32_t m_stopTime = 0;
    Clock m_clock = &GetTickCount;
};
