/*
 * Supplies what is specific to strings on top of CInstPresetScalar: the archive and text forms,
 * and the inputs that give the name, the default and the inclusion flag.
 */
#pragma once
// A preset holding one string per program; it is no host parameter of its own.
#include "plugin/presets/CInstPresetScalar.h"

class CInstPresetString : public CInstPresetScalar<CString> {
public:
    static constexpr std::int16_t kTypeId = 536;
    using CInstPresetScalar::CInstPresetScalar;

    std::int32_t GetPresetKind() override { return PresetKindString; }
    CString GetKindName() override { return "String"; }
    CString GetName() override { return PullString(2); }
    bool IsIncluded() override { return PullFlagTrueWhenUnlinked(5); }
    // Appends to text and adds no line end, so the caller must close the line.
    void WriteText(CString& text, bool currentOnly) override;
    void ReadTextCells(TextCells& cells, bool currentOnly, bool fromTable) override;

    void L2R_TriggerId(TriggerId id, WORD index) override;
    // Reads the fields in the order SaveData writes them; version decides how the order number is
    // stored.
    void LoadData(CArchive& ar, std::int16_t version) override;
    void SaveData(CArchive& ar) override;
    CString R2L_GetString(TriggerId id, WORD index) override;

protected:
    CString PullDefault() override { return PullString(3); }
};
