#pragma once
// Answers a pull of its Boolean output with input 0 compared against input 1; the operator is the
// one its type id names. Triggers pass on with their id, once per id.
#include <cstdint>

#include "components/generic/CInstAllBase.h"
#include "components/generic/CompareOperator.h"

class CInstAllCompare : public CInstAllBase {
public:
    // Retired ids load as the id of their operator (MapLegacyCompareType), with input 0 locked.
    CInstAllCompare(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);

    CString GetCaption() override;
    CString GetDescription() override;
    void LoadData(CArchive& ar, std::int16_t version) override;
    bool CanSetInputType(WORD index) override;
    bool R2L_GetBoolean(TriggerId id, WORD index) override;
    void L2R_TriggerId(TriggerId id, WORD index) override;
    const TypeSignatureTable& GetTypeSignatures() override;

    CompareOperator GetOperator() const { return m_operator->op; }

private:
    const CompareOperatorRow* m_operator;
    std::int32_t m_lastTriggerId = -1;
};
