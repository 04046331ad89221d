#pragma once
// Two value inputs, one output: the output carries a copy of the value of the input that was
// triggered last. Only which input that was is stored; a loaded switch takes its value on the
// first trigger or pull.
#include <cstdint>

#include "components/generic/CInstAllHeldValue.h"

class CInstAllLSwitch : public CInstAllHeldValue {
public:
    static constexpr std::int16_t kGenericTypeId = 1054;

    CInstAllLSwitch(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);

    void LoadData(CArchive& ar, std::int16_t version) override;
    void SaveData(CArchive& ar) override;
    bool CanSetInputType(WORD index) override;
    void L2R_TriggerId(TriggerId id, WORD index) override;
    const TypeSignatureTable& GetTypeSignatures() override;

    BYTE GetLastInput() const { return m_lastInput; }

protected:
    bool PrepareAnswer(TriggerId id, WORD index, ConnectorTypeId type) override;

private:
    void CopyInput(BYTE input, TriggerId id);

    TriggerId m_lastTriggerId = 0xFFFFFFFF;
    BYTE m_lastInput = 0;
    // Raised while sending in the low trigger limit mode, so a trigger looping back is dropped.
    BYTE m_sending = 0;
};
