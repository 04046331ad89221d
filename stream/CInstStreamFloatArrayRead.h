#pragma once
// Reads a float array from the value side with a stream index: the array is copied into a table
// of 2048 entries (a shorter array replaces only its own entries) and the code reads the entry at
// each lane's index, rounded to the nearest (halves to even) and wrapped into the table by a mask.
// The table is written without a lock: a sample may see it partly old and partly new.
#include <cstdint>
#include <memory>

#include "stream/CInstStreamBase.h"

class CInstStreamFloatArrayRead : public CInstStreamBase {
public:
    static constexpr std::int16_t kTypeId = 1129;
    static constexpr std::size_t kTableSize = 2048;

    CInstStreamFloatArrayRead(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);

    void OnLoaded() override;
    void L2R_TriggerId(TriggerId id, WORD index) override;
    void CopyArray();

    const float* GetTable() const { return m_table.get(); }

private:
    std::unique_ptr<float[]> m_table;
};
