#pragma once
// Passes on input 0 while the Boolean at input 2 is false and input 1 while it is true, keeping a
// copy of the value it answered last. The selector's last state is stored with the component, so
// a trigger on input 2 passes after loading only when the selector really changed.
#include <cstdint>

#include "components/generic/CInstAllHeldValue.h"

class CInstAllSelect : public CInstAllHeldValue {
public:
    static constexpr std::int16_t kGenericTypeId = 1057;

    CInstAllSelect(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);

    void LoadData(CArchive& ar, std::int16_t version) override;
    void SaveData(CArchive& ar) override;
    bool CanSetInputType(WORD index) override;
    void L2R_TriggerId(TriggerId id, WORD index) override;
    const TypeSignatureTable& GetTypeSignatures() override;

    bool GetSelectorState() const { return m_selectorState; }

protected:
    bool PrepareAnswer(TriggerId id, WORD index, ConnectorTypeId type) override;

private:
    bool ReadSelector(TriggerId id);
    void FetchSelected(TriggerId id);

    std::int32_t m_lastPullId = -1;
    bool m_selectorState = false;
};
