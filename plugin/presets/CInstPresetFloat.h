/*
 * Binds the scalar preset to float by naming the input behind each property. Name, display, label,
 * default and the two flags are pulled at every call, so they follow the schematic without a
 * stored copy.
 */
#pragma once
// A preset holding one float per program; it is one host parameter.
#include "plugin/presets/CInstPresetScalar.h"

class CInstPresetFloat : public CInstPresetScalar<float> {
public:
    static constexpr std::int16_t kTypeId = 189;
    using CInstPresetScalar::CInstPresetScalar;

    std::int32_t GetPresetKind() override { return PresetKindFloat; }
    CString GetKindName() override { return "Float"; }
    CString GetName() override { return PullString(2); }
    // An unlinked input 6 or 5 counts as true, so a preset is included and automated unless the
    // schematic says otherwise.
    bool IsIncluded() override { return PullFlagTrueWhenUnlinked(6); }
    bool IsAutomated() override { return PullFlagTrueWhenUnlinked(5); }
    void SetParameter(std::int32_t parameter, float value) override;
    // The host reads the live value, which differs from the stored program after a change under
    // lock.
    float GetParameter(std::int32_t) override { return m_value; }
    CString GetParameterDisplay(std::int32_t) override { return PullString(3); }
    CString GetParameterLabel(std::int32_t) override { return PullString(4); }
    void WriteText(CString& text, bool currentOnly) override;
    void ReadTextCells(TextCells& cells, bool currentOnly, bool fromTable) override;

    void L2R_TriggerId(TriggerId id, WORD index) override;
    void LoadData(CArchive& ar, std::int16_t version) override;
    void SaveData(CArchive& ar) override;
    void OnLoaded() override;
    float R2L_GetFloat(TriggerId id, WORD index) override;

    bool IsEditing() const { return m_editing != 0; }

protected:
    float PullDefault() override { return PullFloat(7); }

private:
    // While set, SetParameter ignores the host.
    BYTE m_editing = 0;
    // The record had no editing field: the flag comes from input 8 after loading.
    BYTE m_editingFromInput = 0;
};
