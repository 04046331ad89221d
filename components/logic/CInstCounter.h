#pragma once
// Counts count triggers from 0; reset sets 0. Past 2^31 - 1 it starts again at 0. Every trigger
// sends a refreshed id, changed or not.
#include <cstdint>

#include "core/CInst.h"

class CInstCounter final : public CInst {
public:
    using CInst::CInst;

    std::int32_t R2L_GetInt(TriggerId id, WORD index) override;
    void L2R_TriggerId(TriggerId id, WORD index) override;
    // Linking the count input does not count.
    bool TriggersOnLinkChange(WORD index) override;
    void LoadData(CArchive& ar, std::int16_t version) override;
    void SaveData(CArchive& ar) override;

private:
    std::int32_t m_count = 0;
};
