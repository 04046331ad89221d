#pragma once
// A drop-down list whose options come from the comma-separated text at input 0, sorted when input
// 1 is on; input 2 selects an option by its name. Output 0 gives the selected index, output 1 its
// text. The list is rebuilt from the inputs on every trigger. Its property panel (built-in module
// 4004) shows the options as a drop list and selects by index.
//
// Record: the option selector's, then panel-shown byte, has-link byte and the panel link's record
// when there is a link.
#include <cstdint>

#include "components/frontpanel/PropertyPanelComponent.h"
#include "stream/CInstOptionSelector.h"

extern template class PropertyPanelComponent<CInstOptionSelector>;

class CInstIndexSelector : public PropertyPanelComponent<CInstOptionSelector> {
public:
    static constexpr UINT kPanelModule = 4004;

    CInstIndexSelector(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);

    void LoadData(CArchive& ar, std::int16_t version) override;
    void SaveData(CArchive& ar) override;
    void OnLoaded() override;
    void SetStateData(CStateData* state) override;
    void CreatePanelModule() override;
    // Only while the panel is shown, inside an engine.
    void RefreshPanel() override;
    // The selection becomes the panel's index.
    void OnPanelChanged(TriggerId id) override;
    std::int32_t R2L_GetInt(TriggerId id, WORD index) override;
    CString R2L_GetString(TriggerId id, WORD index) override;
    void L2R_TriggerId(TriggerId id, WORD index) override;

    void SelectOption(int i, bool notify) override;
    // Room for the three inputs as well as the options.
    float GetBodyHeight() override;

    float GetLayoutFactor() const { return m_indent; }

protected:
    // The options (panel input 3), then the index (input 1).
    void SendValueToPanel() override;
    // The options are offered only while the panel is open.
    bool OffersPanelValuesOnlyWhileOpen() const override { return true; }
    // At the lower right of the body.
    bool PanelBadgeOrigin(Gdiplus::PointF& origin) override;

private:
    // Rebuilds the options when the text changed, keeps the selection valid and applies the name
    // at input 2; true when the list or the selection changed.
    bool BuildOptions();
    CString SelectedText() const;
    void SendOutputs(TriggerId id);

    TriggerId m_lastSentId = 0xFFFFFFFF;
    CString m_optionText;
    bool m_changed = false;
};
