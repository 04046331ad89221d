#pragma once
// Compares input 0 against input 1 whenever a trigger arrives at either, with the operator its type
// id names, and sends the trigger on with its id only when the comparison holds; once per id.
#include <cstdint>

#include "components/generic/CInstAllBase.h"
#include "components/generic/CompareOperator.h"

class CInstAllCompareTrigger : public CInstAllBase {
public:
    CInstAllCompareTrigger(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);

    CString GetCaption() override;
    CString GetDescription() override;
    bool CanSetInputType(WORD index) override;
    void L2R_TriggerId(TriggerId id, WORD index) override;
    const TypeSignatureTable& GetTypeSignatures() override;

    CompareOperator GetOperator() const { return m_operator->op; }

private:
    const CompareOperatorRow* m_operator;
    std::int32_t m_lastTriggerId = -1;
};
