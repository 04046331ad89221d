#pragma once
// Preset components of the three kinds, named and ordered by scripted sources, linked to output 0
// of preset storage components (the preset file and text components) in one engine.
#include <cstdint>
#include <vector>

#include "plugin/presets/CInstPresetFloat.h"
#include "plugin/presets/CInstPresetFloatArray.h"
#include "plugin/presets/CInstPresetString.h"
#include "support/PresetRig.h"

namespace qm::test {

class PresetStorageRig : public PresetRig {
public:
    void Link(CInst& storage, CInst& preset) {
        ConnectComponents(*Root(), *OutputOf(storage, 0), *InputOf(preset, 0));
    }

    // Values by program, from a row of cells.
    CInstPresetFloat* AddFloat(const char* name, float order, const char* cells) {
        auto* preset = Add<CInstPresetFloat>(CInstPresetFloat::kTypeId);
        Source(*preset, 2, kStringType)->stringValue = name;
        Order(*preset, 9, order);
        Fill(*preset, cells);
        return preset;
    }

    CInstPresetString* AddString(const char* name, float order, const char* cells) {
        auto* preset = Add<CInstPresetString>(CInstPresetString::kTypeId);
        Source(*preset, 2, kStringType)->stringValue = name;
        Order(*preset, 4, order);
        Fill(*preset, cells);
        return preset;
    }

    // Element rows as the float array's own text: "(n)" and one line per element.
    CInstPresetFloatArray* AddFloatArray(const char* name, float order, int programs, int elements,
                                         const char* rows) {
        auto* preset = Add<CInstPresetFloatArray>(CInstPresetFloatArray::kTypeId);
        Source(*preset, 4, kStringType)->stringValue = name;
        preset->L2R_SetNProgs(static_cast<TriggerId>(programs), 0, 0);
        Source(*preset, 1, kIntType)->intValue = elements;
        preset->L2R_TriggerId(NextId(), 1);
        Order(*preset, 13, order);
        CString text = rows;
        preset->ReadText(text, false, true);
        return preset;
    }

    TriggerId NextId() { return ++m_id; }

private:
    void Order(CInstPresetBase& preset, int input, float order) {
        Source(preset, input, kFloatType)->floatValue = order;
        preset.L2R_TriggerId(NextId(), static_cast<WORD>(input));
    }

    template <typename Preset>
    void Fill(Preset& preset, const char* cells) {
        CString row = cells;
        int programs = 1;
        for (const char* c = cells; *c; ++c) programs += *c == '\t';
        preset.L2R_SetNProgs(static_cast<TriggerId>(programs), 0, 0);
        preset.ReadText(row, false, true);
    }

    TriggerId m_id = 5000;
};

}  // namespace qm::test
