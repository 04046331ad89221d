#pragma once
// A goal of a guided exercise: the first value or trigger that reaches its input marks it reached
// and records the whole seconds since the engine started. It stands in its engine's goal list
// while it is in the schematic and running; a new label or a change of its input's type makes it
// unreached again.
#include <cstdint>

#include "components/generic/CInstAllBase.h"
#include "core/ITeachingGoal.h"

class CInstAllTeachingGoal : public CInstAllBase, public ITeachingGoal {
public:
    static constexpr std::int16_t kGenericTypeId = 1071;

    CInstAllTeachingGoal(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);
    ~CInstAllTeachingGoal() override;

    void LoadData(CArchive& ar, std::int16_t version) override;
    void SaveData(CArchive& ar) override;
    void DetachLinks() override;
    void ReattachLinks() override;
    void Stop() override;
    void Start() override;
    bool CanSetInputType(WORD index) override;
    void L2R_TriggerId(TriggerId id, WORD index) override;
    const TypeSignatureTable& GetTypeSignatures() override;
    void OnTypesChanged(TriggerId id) override;

    // The editor's label command: a goal with a new name is to be reached again.
    void SetLabel(const CString& label);

    bool IsGoalReached() const override { return m_reached; }
    std::int32_t GetGoalSeconds() const override { return m_elapsedSeconds; }
    void ClearGoalReached() override { m_reached = false; }
    const CString& GetGoalLabel() const override { return GetLabel(); }

private:
    void JoinGoalList();
    void LeaveGoalList();
    void Unreach();
    void RefreshProgress();

    bool m_reached = false;
    std::int32_t m_elapsedSeconds = 0;
};
