#pragma once
// The machine code of one assembler text: four stage buffers, the variables the code addresses,
// the declared inputs and outputs, and the relocations of named symbols filled in later.
//
// Stage map: stage 0 (initialisation) is buffer 0; the per-sample stages 1, 2 and 3 are buffers
// 2, 1 and 3. A new or reset unit writes to buffer 1.
#include <array>
#include <cstdint>
#include <memory>
#include <set>
#include <string_view>
#include <vector>

#include "asm/VariableNameIndex.h"
#include "platform/mfc/CString.h"

class CArchive;
class CVar;
class CodeUnitSoundProcess;
class CodeUnitVoiceList;

using TriggerId = std::uint32_t;

enum AsmTargetMode : std::int32_t {
    AsmTargetX86_32 = 1,
    AsmTargetX86_64 = 2,
};

struct CodeIoEntry {
    CString name;
    std::int32_t type;  // ConnectorTypeId the declaration asks for
};

struct CodeRelocation {
    CString name;
    std::uint8_t kind;  // 0: 32-bit field, 1: 64-bit field
    std::int32_t stage;
    std::int32_t codeOffset;
    std::int32_t addend;
};

class CompiledCodeUnit {
public:
    static constexpr int kStageCount = 4;

    CompiledCodeUnit();
    ~CompiledCodeUnit();
    CompiledCodeUnit(const CompiledCodeUnit&) = delete;
    CompiledCodeUnit& operator=(const CompiledCodeUnit&) = delete;

    // Empties code, variables, lists and relocations and unregisters every user; target mode 2,
    // not failed, buffer 1.
    void Reset();
    // A deep copy without users, in target mode 2: the same bytes, io lists, variables (with their
    // offsets and references) and relocations.
    std::unique_ptr<CompiledCodeUnit> Clone() const;

    std::int32_t GetTargetMode() const { return m_targetMode; }
    void SetTargetMode(std::int32_t mode) { m_targetMode = mode; }
    bool IsFailed() const { return m_failed != 0; }
    void SetFailed(bool failed) { m_failed = failed ? 1 : 0; }

    // Emitting into the current buffer.
    int GetCurrentBuffer() const { return m_currentBuffer; }
    void SelectStageBuffer(int n);  // clamped to 0..3
    void EmitByte(std::uint8_t byte) { m_stages[static_cast<std::size_t>(m_currentBuffer)].push_back(byte); }
    void EmitInt32(std::int32_t value);
    void EmitInt64(std::int64_t value);
    void EmitSymbolImm32(std::string_view symbol, std::int32_t addend);
    void EmitSymbolImm64(std::string_view symbol, std::int32_t addend);
    // The 32-bit displacement of a named operand: a variable's reference, a channel offset of the
    // data area, or a variable created on first use (predefined constants, zero floats).
    void EmitVariableOperand(std::string_view name, std::int32_t addend);

    // Stage indexes outside 0..3 (as unsigned) give 0 and null.
    int GetStageLength(int n) const;
    std::uint8_t* GetStageData(int n);
    const std::uint8_t* GetStageData(int n) const;
    // Copies stage buffer n to the destination, which has room; returns the byte count.
    int CopyStageCode(int n, void* destination) const;

    CVar* FindVariable(std::string_view name) const;
    // The unit takes the variable; it keeps the order of adding.
    CVar* AddVariable(std::unique_ptr<CVar> variable);
    // A variable whose owner this unit is took another name (its record was read).
    void OnVariableRenamed();
    int GetVariableCount() const { return static_cast<int>(m_variables.size()); }
    CVar* GetVariable(int index) const { return m_variables[static_cast<std::size_t>(index)].get(); }

    void AddInput(const CString& name, std::int32_t type) { m_inputs.push_back({name, type}); }
    void AddOutput(const CString& name, std::int32_t type) { m_outputs.push_back({name, type}); }
    const std::vector<CodeIoEntry>& GetInputs() const { return m_inputs; }
    const std::vector<CodeIoEntry>& GetOutputs() const { return m_outputs; }
    const std::vector<CodeRelocation>& GetRelocations() const { return m_relocations; }
    void AddRelocation(const CodeRelocation& relocation) { m_relocations.push_back(relocation); }

    // Linking. A name without a variable or relocation changes nothing; a reference or relocation
    // whose field does not lie inside its buffer is never written.
    void SetVariableOffset(std::string_view name, std::int32_t offset);
    void BindSymbol(std::string_view name, std::uint64_t value);
    // Writes the variable's current data into every registered data area.
    void RefreshVariable(std::string_view name, TriggerId id);

    // Users. Adding tells the process too; returns whether it was new.
    bool AddSoundProcess(CodeUnitSoundProcess* process);
    void RemoveSoundProcess(CodeUnitSoundProcess* process);
    // The voice list records the unit on its own side.
    bool AddVoiceList(CodeUnitVoiceList* list);
    void RemoveVoiceList(CodeUnitVoiceList* list);
    void UnregisterAllUsers();
    int GetSoundProcessCount() const { return static_cast<int>(m_soundProcesses.size()); }
    int GetVoiceListCount() const { return static_cast<int>(m_voiceLists.size()); }

    // The unit record. Save refuses a unit whose io or variable counts the record cannot hold;
    // Load refuses references and relocations that do not fit their buffers.
    void Save(CArchive& ar) const;
    void Load(CArchive& ar, int version);

    CString Dump() const;

private:
    // Whether a field of size bytes at the offset lies inside stage buffer `stage`.
    bool FieldFits(std::int32_t stage, std::int32_t codeOffset, int size) const;
    void RebuildVariableIndex();

    std::vector<std::unique_ptr<CVar>> m_variables;
    // Keyed by the variables' own names; the list keeps the order, which the record and the data
    // layout follow.
    VariableNameIndex m_variableIndex;
    // Set while a record's variables are read: each takes its name before the unit lists it.
    bool m_readingVariables = false;
    std::vector<CodeIoEntry> m_inputs;
    std::vector<CodeIoEntry> m_outputs;
    std::vector<CodeRelocation> m_relocations;
    std::int32_t m_currentBuffer = 1;
    std::array<std::vector<std::uint8_t>, kStageCount> m_stages;
    std::int32_t m_targetMode = AsmTargetX86_64;
    std::uint8_t m_failed = 0;
    std::set<CodeUnitSoundProcess*> m_soundProcesses;
    std::set<CodeUnitVoiceList*> m_voiceLists;
};
