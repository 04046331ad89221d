#pragma once
// An array scaled so that its largest magnitude is 1; all zeros stay zeros. Passes each trigger id
// on once.
#include "components/values/CInstArrayOf.h"

class CInstFloatArrayNorm : public CInstArrayOf<float> {
public:
    CInstFloatArrayNorm(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);

    void L2R_TriggerId(TriggerId id, WORD index) override;
    void OnLoaded() override;
    // The output is stored from version 102; older records compute it after the load.
    void LoadData(CArchive& ar, std::int16_t version) override;
    void SaveData(CArchive& ar) override;

    static void Normalise(const std::vector<float>& source, std::vector<float>& result);

private:
    void Compute(TriggerId id);

    std::int32_t m_lastId = -1;
    bool m_computeAfterLoad = false;
};
