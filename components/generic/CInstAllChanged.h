#pragma once
// Passes a trigger on, with a fresh id, only when input 0's value differs from the value it passed
// last; it answers pulls with that value, which is stored with the component.
#include <cstdint>

#include "components/generic/CInstAllHeldValue.h"

class CInstAllChanged : public CInstAllHeldValue {
public:
    static constexpr std::int16_t kGenericTypeId = 1058;

    CInstAllChanged(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);

    void LoadData(CArchive& ar, std::int16_t version) override;
    void SaveData(CArchive& ar) override;
    bool CanSetInputType(WORD index) override;
    void L2R_TriggerId(TriggerId id, WORD index) override;
    const TypeSignatureTable& GetTypeSignatures() override;
    // Takes the new kind and the input's value without sending.
    void OnTypesChanged(TriggerId id) override;

protected:
    bool PrepareAnswer(TriggerId id, WORD index, ConnectorTypeId type) override;

private:
    StoredValueKind ValueKind() const;
    // Whether the value (or its kind) changed; the new value is then kept.
    bool CheckChanged(TriggerId id);
};
