#pragma once
// The folder a plug-in lives in: in an exported plug-in or program the folder of its own file; in
// the editor the text on input 0 when it is linked, else the plug-ins folder of the export
// settings. It fires once after a load, and passes a trigger on input 0 on.
#include "core/CInst.h"

class CInstPluginFolder final : public CInst {
public:
    CInstPluginFolder(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);

    void OnLoaded() override;
    void L2R_TriggerId(TriggerId id, WORD index) override;
    CString R2L_GetString(TriggerId id, WORD index) override;
};
