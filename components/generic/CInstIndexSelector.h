#pragma once
// A drop-down list whose options come from the comma-separated text at input 0, sorted when input
// 1 is on; input 2 selects an option by its name. Output 0 gives the selected index, output 1 its
// text. The list is rebuilt from the inputs on every trigger.
//
// Record: the option selector's, then panel-shown byte, has-link byte and the panel link's record
// when there is a link.
#include <cstdint>
#include <memory>

#include "stream/CInstOptionSelector.h"

class CModulePropertiesLink;

class CInstIndexSelector : public CInstOptionSelector {
public:
    CInstIndexSelector(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);
    ~CInstIndexSelector() override;

    void LoadData(CArchive& ar, std::int16_t version) override;
    void SaveData(CArchive& ar) override;
    void OnLoaded() override;
    bool HasPropertiesPanel() override { return m_panelShown; }
    bool IsEditFamily() override { return true; }
    CModulePropertiesLink* GetPropertiesLink() override { return m_propertyLink.get(); }
    std::int32_t R2L_GetInt(TriggerId id, WORD index) override;
    CString R2L_GetString(TriggerId id, WORD index) override;
    void L2R_TriggerId(TriggerId id, WORD index) override;

    void SelectOption(int i, bool notify) override;
    // Room for the three inputs as well as the options.
    float GetBodyHeight() override;

    float GetLayoutFactor() const { return m_indent; }

private:
    // Rebuilds the options when the text changed, keeps the selection valid and applies the name
    // at input 2; true when the list or the selection changed.
    bool BuildOptions();
    CString SelectedText() const;

    TriggerId m_lastSentId = 0xFFFFFFFF;
    bool m_panelShown = false;
    std::unique_ptr<CModulePropertiesLink> m_propertyLink;
    CString m_optionText;
    bool m_changed = false;
};
