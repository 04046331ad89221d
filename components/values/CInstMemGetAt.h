#pragma once
// The entry of a Mem array at an index, taken when the array or the get input fires and kept until
// the next time. The entry belongs to the array's owner: the component registers as its holder, so
// it forgets an entry that is destroyed and never hands it out afterwards.
#include "asm/MemData.h"
#include "core/CInst.h"

class CInstMemGetAt : public CInst, public IMemDataHolder {
public:
    enum Input { kArray, kIndex, kGet };

    using CInst::CInst;
    ~CInstMemGetAt() override;

    void L2R_TriggerId(TriggerId id, WORD index) override;
    MemData* R2L_GetMem(TriggerId id, WORD index) override;
    void OnMemDataDeleted(MemData* record) override;

private:
    void Hold(MemData* entry);

    MemData* m_entry = nullptr;
};
