#pragma once
// An output port of a property panel: a trigger reaching it from inside tells the component whose
// panel it is that the panel set a value (the component then reads the panel's output).
#include "modules/CInstAllOut.h"

class CModulePropertiesLink;

class CInstAllOutProp : public CInstAllOut {
public:
    CInstAllOutProp(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y,
                    CModulePropertiesLink* link);

    bool IsPropertyPort() override { return true; }
    CModulePropertiesLink* GetPanelLink() override { return m_link; }
    void L2R_TriggerId(TriggerId id, WORD index) override;

private:
    CModulePropertiesLink* m_link;
};
