#pragma once
// A trigger when the boolean input turns true (Rising) or false. The last state is stored, so a
// loaded schematic does not fire on re-reading an unchanged input.
#include "core/CInst.h"

template <bool Rising>
class CInstBoolEdge final : public CInst {
public:
    CInstBoolEdge(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
        : CInst(typeId, synth, parent, x, y) {}

    void L2R_TriggerId(TriggerId id, WORD index) override;
    void LoadData(CArchive& ar, std::int16_t version) override;
    void SaveData(CArchive& ar) override;

private:
    BYTE m_state = 0;
};

using CInstBoolToTrue = CInstBoolEdge<true>;
using CInstBoolToFalse = CInstBoolEdge<false>;

extern template class CInstBoolEdge<true>;
extern template class CInstBoolEdge<false>;
