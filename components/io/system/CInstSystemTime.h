#pragma once
// The local time, read on a trigger on input 0: outputs 0 to 7 the day of the week (0 Sunday), day,
// month, year, hour, minute, second and millisecond. A trigger with the id it sent last is its own
// coming back and is ignored. The time is stored with the schematic.
#include "core/CInst.h"
#include "platform/win32/Time.h"

class CInstSystemTime final : public CInst {
public:
    CInstSystemTime(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);

    void L2R_TriggerId(TriggerId id, WORD index) override;
    std::int32_t R2L_GetInt(TriggerId id, WORD index) override;
    void LoadData(CArchive& ar, std::int16_t version) override;
    void SaveData(CArchive& ar) override;

    // Tests set the time that a trigger reads.
    using Clock = void (*)(SYSTEMTIME*);
    void SetClock(Clock clock) { m_clock = clock; }

private:
    // The stored and output order: day of week, day, month, year, hour, minute, second, millisecond.
    WORD* Field(int index);

    SYSTEMTIME m_time{};
    TriggerId m_sentId = 0xFFFFFFFF;
    Clock m_clock = &GetLocalTime;
};
