#pragma once
// The code editor's policy of the assembler grammar (CAsmBase): where the assembler captures
// operands and emits code, the formatter records a colour span over what the hook's rule matched,
// or does nothing. Its architecture tests assume the x86-64 target, so it reads a text exactly as
// the assembler of that target does. It keeps a parse state of its own (the grammar instance's
// name tables and modes, its declaration pieces), never the assembler's. asm/AsmFormat.h owns the
// process-wide instance.
#include <cstdint>
#include <optional>
#include <string_view>

#include "asm/AsmInstructionTable.h"
#include "asm/CAsmBase.h"
#include "platform/texteditor/ColourSpan.h"

class CAsmFormatter {
public:
    // The colours (COLORREF, red in the low byte) of the eight kinds of span.
    static constexpr COLORREF kDirective = RGB(128, 128, 128);
    static constexpr COLORREF kKeyword = RGB(255, 0, 255);
    static constexpr COLORREF kVariable = RGB(0, 128, 0);
    static constexpr COLORREF kValue = RGB(128, 128, 0);
    static constexpr COLORREF kRegister = RGB(0, 0, 255);
    static constexpr COLORREF kFpuRegister = RGB(0, 150, 150);
    static constexpr COLORREF kUndeclaredName = RGB(128, 0, 0);
    static constexpr COLORREF kInactive = RGB(180, 180, 140);

    CAsmFormatter() = default;
    CAsmFormatter(const CAsmFormatter&) = delete;
    CAsmFormatter& operator=(const CAsmFormatter&) = delete;

    // The frame of a pass over the buffer from base: spans to the list; at its end, where reading
    // stopped (the stop offset -1 when the whole buffer read). The grammar empties its name tables
    // and modes around every parse itself.
    void BeginPass(const char* base, ColourSpanList& spans);
    void EndPass(const char* stop, const char* last);
    bool IsPassRunning() const { return m_recorder.has_value(); }
    // The formatter's own state back to its defaults: no stop, no declaration under way.
    void ResetAsmFormatterSymbols();
    // Of the last pass.
    std::int32_t GetStopOffset() const { return m_stopOffset; }
    void SetStopOffset(std::int32_t offset) { m_stopOffset = offset; }

    // Positions in the buffer of the pass, last one past the last character.
    void AddColourSpan(const char* first, const char* last, int red, int green, int blue);
    void ColourDirective(const char* first, const char* last) { Colour(first, last, kDirective); }
    void ColourKeyword(const char* first, const char* last) { Colour(first, last, kKeyword); }
    void ColourVariable(const char* first, const char* last) { Colour(first, last, kVariable); }
    void ColourValue(const char* first, const char* last) { Colour(first, last, kValue); }
    void ColourRegister(const char* first, const char* last) { Colour(first, last, kRegister); }
    void ColourFpuRegister(const char* first, const char* last) { Colour(first, last, kFpuRegister); }
    void ColourUndeclaredName(const char* first, const char* last) { Colour(first, last, kUndeclaredName); }
    void ColourInactive(const char* first, const char* last) { Colour(first, last, kInactive); }

    // Predicates. The section mode is the grammar's: 1 x86-32 only, 2 x86-64 only, 3 both; the
    // target is x86-64.
    bool Allows64BitForms(std::int32_t sectionMode) const { return sectionMode == 2 || (sectionMode & 2) != 0; }
    bool InTargetSection(std::int32_t sectionMode) const { return (sectionMode & 2) != 0; }
    bool DeclaredArrayFits() const;

    // Hooks that colour.
    void OnCompatibilityPragma(const char* first, const char* last) { ColourDirective(first, last); }
    void OnModeDirective(const char* first, const char* last) { ColourDirective(first, last); }
    void SelectStage(const char* first, const char* last) { ColourDirective(first, last); }
    void DefineLabel(const char* first, const char* last) { ColourDirective(first, last); }
    void SetJumpLabel(const char* first, const char* last) { ColourDirective(first, last); }
    void OnMnemonic(const char* first, const char* last) { ColourKeyword(first, last); }
    void SetDeclKeyword(const char* first, const char* last);
    void OnRandKeyword(const char* first, const char* last) { ColourKeyword(first, last); }
    void SetDeclName(const char* first, const char* last);
    void OnConstName(const char* first, const char* last) { ColourValue(first, last); }
    void SetDeclArraySize(const char* first, const char* last);
    void SetDeclValue(const char* first, const char* last) { ColourValue(first, last); }
    void SetDeclLaneValue(int, const char* first, const char* last) { ColourValue(first, last); }
    void SetDeclRandLow(const char* first, const char* last) { ColourValue(first, last); }
    void SetDeclRandHigh(const char* first, const char* last) { ColourValue(first, last); }
    void SetImmediate(const char* first, const char* last) { ColourValue(first, last); }
    void SetImmediateSymbol(const char* first, const char* last) { ColourValue(first, last); }
    void SetAddressSymbol(const char* first, const char* last) { ColourValue(first, last); }
    void SetDisplacement(const char* first, const char* last) { ColourValue(first, last); }
    void SetScale(const char* first, const char* last) { ColourValue(first, last); }
    void OnVariableName(const char* first, const char* last) { ColourVariable(first, last); }
    void OnFreeName(const char* first, const char* last) { ColourUndeclaredName(first, last); }
    void SetByteDisplacement(const char* first, const char* last) { ColourUndeclaredName(first, last); }
    void SetFirstRegister(const char* first, const char* last) { ColourRegister(first, last); }
    void SetSecondRegister(const char* first, const char* last) { ColourRegister(first, last); }
    void SetBaseRegister(const char* first, const char* last) { ColourRegister(first, last); }
    void SetIndexRegister(const char* first, const char* last) { ColourRegister(first, last); }
    void OnStRegister(const char* first, const char* last) { ColourFpuRegister(first, last); }
    void OnInactiveStatement(const char* first, const char* last) { ColourInactive(first, last); }

    // The assembler's capturing and emitting hooks, which colour nothing.
    void ResetOperandState(const char*, const char*) {}
    void SetOperandName(const char*, const char*) {}
    void OnMemoryOperand(const char*, const char*) {}
    void BeginAddress(const char*, const char*) {}
    void SetStIndex(const char*, const char*) {}
    void SetLabelName(const char*, const char*) {}
    void SetStageNumber(char) {}
    void SetDeclRand(const char*, const char*) {}
    void DeclareStreamInput(const char*, const char*) {}
    void DeclareArrayInput(const char*, const char*) {}
    void DeclareMemRefInput(const char*, const char*) {}
    void DeclareMemArrayRefInput(const char*, const char*) {}
    void DeclareStreamOutput(const char*, const char*) {}
    void DeclareFloat(const char*, const char*) {}
    void DeclareFloatArray(const char*, const char*) {}
    void DeclareDouble(const char*, const char*) {}
    void DeclareDoubleArray(const char*, const char*) {}
    void DeclareInt(const char*, const char*) {}
    void DeclareIntArray(const char*, const char*) {}
    void DeclareBool(const char*, const char*) {}
    void DeclareBoolArray(const char*, const char*) {}
    void EmitInstruction(const AsmInstructionForm&, const char*, const char*) {}

private:
    void Colour(const char* first, const char* last, COLORREF colour) {
        AddColourSpan(first, last, GetRValue(colour), GetGValue(colour), GetBValue(colour));
    }

    // Set while a pass runs.
    std::optional<ColourSpanRecorder> m_recorder;
    const char* m_base = nullptr;
    std::int32_t m_stopOffset = -1;
    // Of the declaration being read, for the array-size check; views into the pass's buffer.
    std::string_view m_declKeyword;
    std::string_view m_declArraySize = "1";
};

// The grammar over these hooks is compiled once, in asm/AsmFormat.cpp.
extern template class CAsmBase<CAsmFormatter>;
