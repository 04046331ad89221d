#pragma once
// Lets every n-th trigger through, n read from input 1; a divisor of 1 or less passes them all.
// The count restarts whenever a trigger passes and whenever the divisor is read.
#include <cstdint>

#include "core/CInst.h"

class CInstTriggerDiv : public CInst {
public:
    using CInst::CInst;

    void OnLoaded() override;
    void OnInputLinksChanged(WORD index) override;
    // Linking the divisor input reads it; linking the trigger input counts nothing.
    bool TriggersOnLinkChange(WORD index) override;
    void L2R_TriggerId(TriggerId id, WORD index) override;

private:
    void ReadDivisor();

    std::int32_t m_divisor = 1;
    std::int32_t m_count = 0;
};
