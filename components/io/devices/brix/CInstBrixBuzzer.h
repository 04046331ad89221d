#pragma once
// The board's buzzer module: input 1 sounds a tone of that frequency (below 50 silence), a trigger
// on input 3 sends input 2 (up to 49, a tune number); output 0 tells whether it sounds. The
// buzzer needs the board's exclusive claw slot, and a board of revision 0 drives it only on claws
// 3 and 4. Type 1080.
#include <cstdint>

#include "components/io/devices/brix/CInstBrixBase.h"

class CInstBrixBuzzer : public CInstBrixBase {
public:
    static constexpr std::int16_t kTypeId = 1080;

    using CInstBrixBase::CInstBrixBase;

    // Messages 19238 (another claw holds the exclusive slot) and 19239 (the claw cannot drive it).
    static constexpr int kSlotTakenMessageId = 19238;
    static constexpr int kWrongClawMessageId = 19239;

    std::int32_t GetModuleType() override { return 1; }
    void ShowInfo() override;
    bool CanAttach(CInstBrixel* board, int claw) override;
    void OnAttached() override;
    void ReleaseClaw(CInstBrixel* oldBoard, int oldClawIndex) override;
    void ResetState() override;
    void ReadClawReply(TriggerId id) override;
    void L2R_TriggerId(TriggerId id, WORD index) override;
    bool R2L_GetBoolean(TriggerId id, WORD index) override;

    bool IsSounding() const { return m_sounding; }

private:
    void SetSounding(bool sounding, TriggerId id);

    bool m_sounding = false;
    bool m_refusedByAnother = false;
};
