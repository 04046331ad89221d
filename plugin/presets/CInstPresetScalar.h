#pragma once
// What the float and string preset kinds share: one value per program, the current value, and
// the program operations and chunk records over them. Input 1 is the value input of both.
#include <algorithm>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "core/CConnectorIn.h"
#include "plugin/presets/CInstPresetBase.h"
#include "plugin/presets/PresetRecords.h"

template <typename Value>
class CInstPresetScalar : public CInstPresetBase {
public:
    CInstPresetScalar(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
        : CInstPresetBase(typeId, synth, parent, x, y), m_programs(1) {}

    std::int32_t GetNumPrograms() override { return static_cast<std::int32_t>(m_programs.size()); }

    void L2R_SetNProgs(TriggerId count, WORD, BYTE clearFirst) override {
        if (clearFirst) m_programs.clear();
        const std::size_t wanted = static_cast<std::size_t>(std::max<std::int32_t>(static_cast<std::int32_t>(count), 1));
        if (wanted > m_programs.size()) {
            m_programs.resize(wanted, PullDefault());
        } else {
            m_programs.resize(wanted);
        }
    }

    void L2R_SetCurrentProg(TriggerId program, WORD, BYTE force) override {
        const std::int32_t k = static_cast<std::int32_t>(program);
        if (k < 0 || !IsIncluded()) return;
        if (k >= GetNumPrograms() || (!force && k == m_currentProgram)) return;
        m_currentProgram = k;
        m_value = m_programs[k];
        if (MaySend()) SendOutput(0, NextTriggerId());
    }

    void L2R_ClearCurrentProg(WORD, BYTE notify) override {
        ResetToDefault(true);
        m_value = m_programs[m_currentProgram];
        if (notify && MaySend()) SendOutput(0, NextTriggerId());
    }

    // Changes made while locked reach the program this way.
    void L2R_SaveCurrentProg(WORD) override {
        if (IsCurrentProgramValid()) m_programs[m_currentProgram] = m_value;
    }

    void ResetToDefault(bool currentOnly) override {
        if (currentOnly) {
            CheckCurrentProgram();
            m_programs[m_currentProgram] = PullDefault();
        } else {
            std::fill(m_programs.begin(), m_programs.end(), PullDefault());
        }
    }

    void WriteChunk(CArchive& ar, bool currentOnly, bool withLiveCurrent) override {
        if (currentOnly) {
            ar << m_value;
            return;
        }
        std::vector<Value> values = m_programs;
        if (withLiveCurrent && IsCurrentProgramValid()) values[m_currentProgram] = m_value;
        WriteValueList(ar, values);
    }

    void ReadChunk(CArchive& ar, bool currentOnly, std::int32_t) override {
        if (currentOnly) {
            CheckCurrentProgram();
            ReadRecordValue(ar, m_programs[m_currentProgram]);
        } else {
            ReadValueList(ar, m_programs, PullDefault());
        }
    }

    const Value& GetValue() const { return m_value; }
    const std::vector<Value>& GetPrograms() const { return m_programs; }

protected:
    virtual Value PullDefault() = 0;

    // Steps shared by a value arriving on input 1: taken once per trigger id and only while the
    // current program exists; the before-change output goes first. False when the value is not
    // taken.
    bool TakeValueFromInput(TriggerId id) {
        if (!UpdateIfChanged(static_cast<std::int32_t>(id), m_lastValueTrigger)) return false;
        if (!IsCurrentProgramValid()) return false;
        SendOutput(1, id);
        if (CConnectorIn* in = InputAt(1)) {
            if constexpr (std::is_same_v<Value, float>) {
                m_value = in->R2L_GetFloat(id);
            } else {
                m_value = in->R2L_GetString(id);
            }
        }
        if (!m_lock) m_programs[m_currentProgram] = m_value;
        return true;
    }

    // The value of output 0: the current value while the current program exists.
    Value CurrentOutputValue() { return IsCurrentProgramValid() ? m_value : Value(); }

    Value m_value{};
    std::vector<Value> m_programs;
    std::int32_t m_lastValueTrigger = -1;
};
