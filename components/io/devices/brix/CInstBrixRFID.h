#pragma once
// The board's RFID reader module: output 1 gives the tag it read, as eight hexadecimal digits, and
// fires on every reply. Type 1087.
#include <cstdint>

#include "components/io/devices/brix/CInstBrixBase.h"

class CInstBrixRFID : public CInstBrixBase {
public:
    static constexpr std::int16_t kTypeId = 1087;

    using CInstBrixBase::CInstBrixBase;

    std::int32_t GetModuleType() override { return 11; }
    void ReadClawReply(TriggerId id) override;
    void ResetState() override;
    CString R2L_GetString(TriggerId id, WORD index) override;

private:
    CString m_tag;
};
