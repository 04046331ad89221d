/*
 * Keeps the list in use, m_value, beside the stored lists in m_programs and offers both through
 * the CInstPresetBase interface. Host parameters come in through SetParameter and GetParameter,
 * chunks and text tables through the read and write overrides, and linked components through the
 * L2R and R2L calls. Names, labels and flags are not held here but pulled from numbered inputs
 * whenever they are asked for.
 */
#pragma once
// A preset whose value is a list of floats, one list per program; every element is a host
// parameter of its own. The element count is the length of program 0's list.
#include <cstdint>
#include <vector>

#include "plugin/presets/CInstPresetBase.h"

class CInstPresetFloatArray : public CInstPresetBase {
public:
    static constexpr std::int16_t kTypeId = 409;
    CInstPresetFloatArray(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);

    std::int32_t GetPresetKind() override { return PresetKindFloatArray; }
    CString GetKindName() override { return "Float Array"; }
    std::int32_t GetNumPrograms() override { return static_cast<std::int32_t>(m_programs.size()); }
    // CInstPresetManager::BuildParameterMap uses this count to place the next preset, so the map
    // must be rebuilt when the element count changes.
    std::int32_t GetNumParameters() override;
    CString GetName() override { return PullString(4); }
    bool IsIncluded() override { return PullFlagTrueWhenUnlinked(8); }
    // The manager adds this preset's elements to the automated count only if this is true while it
    // builds its map.
    bool IsAutomated() override { return PullFlagTrueWhenUnlinked(7); }
    // The manager passes the host's index on unreduced: if this preset's first parameter is 4, its
    // element 2 arrives as 6.
    void SetParameter(std::int32_t parameter, float value) override;
    float GetParameter(std::int32_t parameter) override;
    CString GetParameterName(std::int32_t parameter) override;
    // The index is ignored, so all elements share one display text, and likewise one label.
    CString GetParameterDisplay(std::int32_t) override { return PullString(5); }
    CString GetParameterLabel(std::int32_t) override { return PullString(6); }
    void WriteChunk(CArchive& ar, bool currentOnly, bool withLiveCurrent) override;
    void ReadChunk(CArchive& ar, bool currentOnly, std::int32_t format) override;
    void WriteText(CString& text, bool currentOnly) override;
    void ReadTextCells(TextCells& cells, bool currentOnly, bool fromTable) override;
    void ResetToDefault(bool currentOnly) override;

    void L2R_TriggerId(TriggerId id, WORD index) override;
    void L2R_SetNProgs(TriggerId count, WORD index, BYTE clearFirst) override;
    void L2R_SetCurrentProg(TriggerId program, WORD index, BYTE force) override;
    void L2R_ClearCurrentProg(WORD index, BYTE notify) override;
    void L2R_SaveCurrentProg(WORD index) override;
    void LoadData(CArchive& ar, std::int16_t version) override;
    void SaveData(CArchive& ar) override;
    void OnLoaded() override;
    std::vector<float>* R2L_GetFloatArray(TriggerId id, WORD index) override;
    float R2L_GetFloat(TriggerId id, WORD index) override;
    std::int32_t R2L_GetInt(TriggerId id, WORD index) override;

    // Refers to the live list, so later changes show through it.
    const std::vector<float>& GetValue() const { return m_value; }
    const std::vector<std::vector<float>>& GetPrograms() const { return m_programs; }
    std::int32_t GetElementIndex() const { return m_elementIndex; }

private:
    float PullDefault() { return PullFloat(9); }
    void SendValueOutputs(TriggerId id);
    void UpdateElementIndex();
    void NotifyHostOfEveryElement();
    std::vector<float>* CurrentList();
    void ChangeElementCount(TriggerId id);

    std::vector<float> m_value;
    std::vector<std::vector<float>> m_programs;
    BYTE m_editing = 0;
    std::int32_t m_elementIndex = 0;
    std::int32_t m_lastValueTrigger = -1;
    std::int32_t m_lastIndexTrigger = -1;
};
