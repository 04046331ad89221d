#pragma once
// A burst of triggers: for each index from the start, the index and a trigger, then a done trigger.
// At most 1000 iterations unless no-limit is true; a trigger fed back while it runs is ignored.
#include <cstdint>

#include "core/CInst.h"

class CInstIntLoop final : public CInst {
public:
    using CInst::CInst;

    std::int32_t R2L_GetInt(TriggerId id, WORD index) override;
    void L2R_TriggerId(TriggerId id, WORD index) override;

private:
    static constexpr std::int32_t kIterationCap = 1000;

    void SendFresh(int output);

    std::int32_t m_index = 0;
    bool m_running = false;
    bool m_noLimit = false;
};
