#pragma once
// Counts up, down or back and forth between a minimum and a maximum, with a trigger on output 1 when
// the maximum is reached and on output 2 when the minimum is. Changing a bound, the mode or the
// reset value (or linking and unlinking them) takes effect at once.
#include <cstdint>

#include "core/CInst.h"

class CInstCounterUpDown final : public CInst {
public:
    CInstCounterUpDown(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);

    std::int32_t R2L_GetInt(TriggerId id, WORD index) override;
    void L2R_TriggerId(TriggerId id, WORD index) override;
    bool TriggersOnLinkChange(WORD index) override;
    void OnInputLinksChanged(WORD index) override;
    // Records before version 102 hold no settings: they are read from the inputs.
    void OnLoaded() override;
    void LoadData(CArchive& ar, std::int16_t version) override;
    void SaveData(CArchive& ar) override;

private:
    static constexpr std::int32_t kUnlinkedMaximum = 2147483646;

    std::int32_t PullInt(int input);
    bool IsLinked(int input) const;
    // Input 5 when linked, else the minimum.
    std::int32_t ResetValueFromInput();
    std::int32_t Clamped(std::int32_t value) const;
    void SendFresh(int output);

    bool m_legacyLoad = false;
    std::int32_t m_count = 0;
    std::int32_t m_minimum = 0;
    std::int32_t m_maximum = 0;
    std::int32_t m_mode = 0;
    bool m_countingUp = true;
    std::int32_t m_resetValue = 0;
};
