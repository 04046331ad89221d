#pragma once
// The code-emitting policy of the assembler grammar: its hooks capture operands into its operand
// state, define and reference labels, select stage buffers, declare variables, and encode each
// matched instruction form from its row of the form table into the current unit. The grammar
// (CAsmBase) calls the hooks; Assemble drives one text through it. All of it belongs to one
// assembly at a time.
#include <cstdint>
#include <string>
#include <vector>

#include "asm/AsmDeclaration.h"
#include "asm/AsmInstructionTable.h"
#include "asm/AsmOperandState.h"

class CompiledCodeUnit;

// A label definition (position where it stands) or reference (position of its 4-byte field).
struct AsmLabel {
    std::string name;
    std::int32_t position;
    std::int32_t buffer;
};

class CAsmCompiler {
public:
    // The unit every hook writes to; set for the length of one assembly, with the operand state,
    // the declaration and the labels emptied.
    void BeginAssembly(CompiledCodeUnit* unit);
    // Patches every label reference; false (unit reset and marked failed, message written) when a
    // reference has no definition in its own stage buffer.
    bool ResolveLabelReferences();
    void FreeLabels();

    // Predicates. The section mode is the grammar's: 1 x86-32 only, 2 x86-64 only, 3 both.
    bool Allows64BitForms(std::int32_t sectionMode) const;
    bool InTargetSection(std::int32_t sectionMode) const;
    // The array being declared can be laid out: its byte size fits an int32.
    bool DeclaredArrayFits() const;

    // Capture hooks.
    void ResetOperandState(const char* first, const char* last);
    void SetFirstRegister(const char* first, const char* last);
    void SetSecondRegister(const char* first, const char* last);
    void SetOperandName(const char* first, const char* last);
    void BeginAddress(const char* first, const char* last);
    void SetBaseRegister(const char* first, const char* last);
    void SetIndexRegister(const char* first, const char* last);
    void SetScale(const char* first, const char* last);
    void SetByteDisplacement(const char* first, const char* last);
    void SetDisplacement(const char* first, const char* last);
    void SetAddressSymbol(const char* first, const char* last);
    void SetImmediate(const char* first, const char* last);
    void SetImmediateSymbol(const char* first, const char* last);
    void SetJumpLabel(const char* first, const char* last);
    void SetStIndex(const char* first, const char* last);
    void SetLabelName(const char* first, const char* last);
    void DefineLabel(const char* first, const char* last);
    void SetStageNumber(char digit);
    void SelectStage(const char* first, const char* last);

    // Declaration hooks.
    void SetDeclKeyword(const char* first, const char* last);
    void SetDeclName(const char* first, const char* last);
    void SetDeclArraySize(const char* first, const char* last);
    void SetDeclValue(const char* first, const char* last);
    void SetDeclLaneValue(int lane, const char* first, const char* last);
    void SetDeclRand(const char* first, const char* last);
    void SetDeclRandLow(const char* first, const char* last);
    void SetDeclRandHigh(const char* first, const char* last);
    void DeclareStreamInput(const char* first, const char* last);
    void DeclareArrayInput(const char* first, const char* last);
    void DeclareMemRefInput(const char* first, const char* last);
    void DeclareMemArrayRefInput(const char* first, const char* last);
    void DeclareStreamOutput(const char* first, const char* last);
    void DeclareFloat(const char* first, const char* last);
    void DeclareFloatArray(const char* first, const char* last);
    void DeclareDouble(const char* first, const char* last);
    void DeclareDoubleArray(const char* first, const char* last);
    void DeclareInt(const char* first, const char* last);
    void DeclareIntArray(const char* first, const char* last);
    void DeclareBool(const char* first, const char* last);
    void DeclareBoolArray(const char* first, const char* last);

    // The emitting hook of every instruction form.
    void EmitInstruction(const AsmInstructionForm& form, const char* first, const char* last);

    // Slots the formatter colours; the assembler has nothing to do there.
    void OnCompatibilityPragma(const char*, const char*) {}
    void OnModeDirective(const char*, const char*) {}
    void OnInactiveStatement(const char*, const char*) {}
    void OnMnemonic(const char*, const char*) {}
    void OnMemoryOperand(const char*, const char*) {}
    void OnVariableName(const char*, const char*) {}
    void OnFreeName(const char*, const char*) {}
    void OnStRegister(const char*, const char*) {}
    void OnRandKeyword(const char*, const char*) {}
    void OnConstName(const char*, const char*) {}

    // ModRM (and SIB and displacement) of a reg field and an r/m slot: a register number, or 255
    // for the memory operand of the operand state.
    void EmitModRM(std::uint8_t reg, std::uint8_t rm);
    // Records a use of the jump label and emits its 4-byte placeholder.
    void AddLabelReference();

private:
    void EmitImmediate32();
    void DeclareScalar(int kind);
    void DeclareStream(bool input);

    CompiledCodeUnit* m_unit = nullptr;
    AsmOperandState m_operand;
    AsmDeclaration m_declaration;
    bool m_byteDisplacement = false;
    std::string m_pendingLabel;
    int m_stageNumber = 2;
    std::vector<AsmLabel> m_definitions;
    std::vector<AsmLabel> m_references;
};
