#pragma once
// Shows how many of the schematic's teaching goals exist and how many are done; any input resets
// the completion of every goal.
#include <cstdint>

#include "core/CInst.h"

class CInstGoalProgress : public CInst {
public:
    static constexpr std::int16_t kTypeId = 1072;

    CInstGoalProgress(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);
    ~CInstGoalProgress() override;

    void DetachLinks() override;
    void ReattachLinks() override;
    void Stop() override;
    void Start() override;
    std::int32_t R2L_GetInt(TriggerId id, WORD index) override;
    CString R2L_GetString(TriggerId id, WORD index) override;
    void L2R_TriggerId(TriggerId id, WORD index) override;

    // Takes the counts from the engine and sends them.
    void Refresh() override;
    // Clears every goal's completion and sends the counts.
    void Reset();

private:
    void SendCounts();

    std::int32_t m_goalCount = 0;
    std::int32_t m_completedCount = 0;
};
