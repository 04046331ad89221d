#pragma once
// Cuts a Mem into equal parts without copying: every part is a record pointing into the source's
// memory, so the component holds the source and drops its parts the moment the source goes. A
// shorter rest belongs to no part.
#include "asm/MemData.h"
#include "core/CInst.h"

class CInstMemToMemArray : public CInst, public IMemDataHolder {
public:
    enum Input { kSource, kPartLength };

    CInstMemToMemArray(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);
    ~CInstMemToMemArray() override;

    void L2R_TriggerId(TriggerId id, WORD index) override;
    std::vector<MemData*>* R2L_GetMemArray(TriggerId id, WORD index) override;
    void OnLoaded() override;
    void DetachLinks() override;
    void ReattachLinks() override;
    // The parts are destroyed (their own holders told) and the source forgotten; the array output
    // then sends, so whoever took a part looks again.
    void OnMemDataDeleted(MemData* record) override;

private:
    void Rebuild(TriggerId id);
    void Publish(TriggerId id);
    void DropParts();

    MemArray m_parts;
    MemArray m_previousParts;
    MemData* m_source = nullptr;
};
