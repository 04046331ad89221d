#pragma once
// Sample and hold: a trigger on input 1 takes input 0's value and sends a fresh trigger on; the
// output answers the value taken, which is stored with the component.
#include <cstdint>

#include "components/generic/CInstAllHeldValue.h"

class CInstAllTSwitch : public CInstAllHeldValue {
public:
    static constexpr std::int16_t kGenericTypeId = 1053;

    CInstAllTSwitch(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);

    void LoadData(CArchive& ar, std::int16_t version) override;
    void SaveData(CArchive& ar) override;
    bool CanSetInputType(WORD index) override;
    void L2R_TriggerId(TriggerId id, WORD index) override;
    const TypeSignatureTable& GetTypeSignatures() override;

protected:
    bool PrepareAnswer(TriggerId id, WORD index, ConnectorTypeId type) override;

private:
    StoredValueKind ValueKind() const;
};
