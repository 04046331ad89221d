#pragma once
// Where the schematic is: output 0 its folder, output 1 its file name (in a plug-in, those of the
// plug-in's own file). Both fire once after a load.
#include "core/CInst.h"

class CInstSchematicFolder final : public CInst {
public:
    CInstSchematicFolder(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);

    void OnLoaded() override;
    CString R2L_GetString(TriggerId id, WORD index) override;
};
