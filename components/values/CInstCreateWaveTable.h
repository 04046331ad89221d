#pragma once
// Band-limited copies of one wave for alias-free wave-table playback: K tables of P floats in one
// mono Mem value, table k holding the harmonics up to its limit (k, or element k of a limit list).
// P is the largest power of two not above the wave's length (at most 16384). A build of the same
// geometry rewrites the memory in place, so holders of the record keep valid parts.
#include "components/values/MemOutput.h"
#include "core/CInst.h"

class CInstCreateWaveTable : public CInst {
public:
    enum Input { kSource, kKeepDc, kLimits, kBuild };

    CInstCreateWaveTable(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);

    void L2R_TriggerId(TriggerId id, WORD index) override;
    MemData* R2L_GetMem(TriggerId id, WORD index) override;
    void OnLoaded() override;

private:
    void Build(TriggerId id);

    MemOutput m_table;
};
