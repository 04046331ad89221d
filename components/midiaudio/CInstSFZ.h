#pragma once
// Reads an SFZ sample-set file into parallel arrays, one element per region, offered as bus
// members by name: "sample" (string array), fourteen int arrays and twenty-five float arrays.
// A region's loop comes from its WAV sample's "smpl" chunk when the text gives none. Status 0
// loaded, 1 the file could not be opened, 2 a "sample" value names no ".wav" file.
#include <array>
#include <cstdint>
#include <vector>

#include "core/CInst.h"

class CInstSFZ : public CInst {
public:
    static constexpr std::size_t kIntFields = 14;
    static constexpr std::size_t kFloatFields = 25;

    struct Region {
        Region();
        bool noOpcodeYet = true;
        CString sample;
        std::array<std::int32_t, kIntFields> ints;
        std::array<float, kFloatFields> floats;
    };

    using CInst::CInst;

    void LoadData(CArchive& ar, std::int16_t version) override;
    void SaveData(CArchive& ar) override;
    std::int32_t R2L_GetInt(TriggerId id, WORD index) override;
    std::vector<std::int32_t>* R2L_BusGetIntArray(const CString& member, TriggerId id, WORD index) override;
    std::vector<float>* R2L_BusGetFloatArray(const CString& member, TriggerId id, WORD index) override;
    std::vector<CString>* R2L_BusGetStringArray(const CString& member, TriggerId id, WORD index) override;
    void L2R_TriggerId(TriggerId id, WORD index) override;

    const CString& GetFolder() const { return m_folder; }

private:
    void LoadFromPath(TriggerId id);

    CString m_path;
    CString m_folder;
    std::int32_t m_status = 0;
    std::vector<CString> m_samples;
    std::array<std::vector<std::int32_t>, kIntFields> m_intArrays;
    std::array<std::vector<float>, kFloatFields> m_floatArrays;
};

// The first loop (start, end) of the "smpl" chunks of a WAV file, the last chunk with a loop
// winning; false when the file cannot be read or holds none.
bool ReadSampleLoop(const CString& path, std::int32_t& start, std::int32_t& end);
