#pragma once
// The address, byte length and channel count of a Mem value, read when it changes or is relinked
// and kept until then.
#include <cstdint>

#include "core/CInst.h"

class CInstMemInfo : public CInst {
public:
    using CInst::CInst;

    void L2R_TriggerId(TriggerId id, WORD index) override;
    void L2R_ReLink(TriggerId id, WORD index) override;
    // Outputs 0 and 1 the high and low 32 bits of the data's address, 2 the byte length, 3 the
    // channels.
    std::int32_t R2L_GetInt(TriggerId id, WORD index) override;

private:
    std::uint64_t m_address = 0;
    std::int32_t m_byteLength = 0;
    std::int32_t m_channels = 0;
};
