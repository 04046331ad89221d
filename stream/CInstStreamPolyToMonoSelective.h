#pragma once
// One voice process of a poly section, packed (type 1177): input 1 picks the process by number
// (lane 0, rounded to nearest, ties to even). A number outside 0 to count - 1, or NaN, gives 0.
#include "stream/CInstStreamPolyToMonoBase.h"

class CInstStreamPolyToMonoSelective : public CInstStreamPolyToMonoBase {
public:
    CInstStreamPolyToMonoSelective(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);

    void OnLoaded() override;
    // The selector's source is placed, compiled and initialised before this component.
    void R2L_AllocateOffsets(TriggerId passId, int* offset, WORD index) override;
    void R2L_Compile(TriggerId passId, int stage, char* code, int* writePosition, WORD index) override;
    void R2L_InitData(TriggerId passId, CMonoSoundProcess* process, WORD index) override;

protected:
    void BindExtraSymbols(TriggerId passId) override;
};
