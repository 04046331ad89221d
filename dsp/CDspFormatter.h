#pragma once
// The code editor's action class of the DSP code grammar (CDspBase): where the translator emits
// code, the formatter records a colour span over what the step's element matched, or does
// nothing. It keeps a parse state of its own (modes, name tables), never the translator's, so a
// colouring and a translation can run side by side. dsp/DspFormat.h owns the process-wide instance.
#include <cstdint>
#include <optional>

#include "dsp/CDspBase.h"
#include "platform/texteditor/ColourSpan.h"

class CDspFormatter {
public:
    enum CompatibilityMode : std::int32_t {
        CompatibilityNone = 0,
        Compatibility_3_0_8 = 1,
    };

    // The colours (COLORREF, red in the low byte) of the five kinds of span.
    static constexpr COLORREF kDirective = RGB(128, 128, 128);
    static constexpr COLORREF kSymbol = RGB(255, 0, 255);
    static constexpr COLORREF kKeyword = RGB(0, 128, 0);
    static constexpr COLORREF kVariable = RGB(0, 0, 255);
    static constexpr COLORREF kValue = RGB(128, 128, 0);

    CDspFormatter() = default;
    CDspFormatter(const CDspFormatter&) = delete;
    CDspFormatter& operator=(const CDspFormatter&) = delete;

    // The frame of a pass over the buffer from base: normal mode, empty tables, spans to the list;
    // at its end, where reading stopped (the stop offset -1 when the whole buffer read).
    void BeginPass(const char* base, ColourSpanList& spans);
    void EndPass(const char* stop, const char* last);
    bool IsPassRunning() const { return m_recorder.has_value(); }
    // Of the last pass.
    std::int32_t GetStopOffset() const { return m_stopOffset; }
    void SetStopOffset(std::int32_t offset) { m_stopOffset = offset; }
    std::int32_t GetCompatibilityMode() const { return m_compatibilityMode; }

    // Positions in the buffer of the pass, last one past the last character.
    void AddColourSpan(const char* first, const char* last, int red, int green, int blue);
    void ColourDirective(const char* first, const char* last) { Colour(first, last, kDirective); }
    void ColourSymbol(const char* first, const char* last) { Colour(first, last, kSymbol); }
    void ColourKeyword(const char* first, const char* last) { Colour(first, last, kKeyword); }
    void ColourVariable(const char* first, const char* last) { Colour(first, last, kVariable); }
    void ColourValue(const char* first, const char* last) { Colour(first, last, kValue); }

    // The grammar's name tables and its condition on the compatibility mode.
    DspNameTable& ScalarNames() { return m_scalarNames; }
    DspNameTable& ArrayNames() { return m_arrayNames; }
    bool IsNotCompatibilityMode() const { return m_compatibilityMode != Compatibility_3_0_8; }
    // The predefined names join the scalars unless the pragma asked for the old language.
    void LoadPredefinedDspNames();

    // The steps that colour.
    void CopyPragmaLine(const char* first, const char* last);
    void Token(const char* first, const char* last) { ColourSymbol(first, last); }
    void Keyword(const char* first, const char* last) { ColourKeyword(first, last); }
    void SetConnectorDeclType(const char* first, const char* last) { ColourSymbol(first, last); }
    void SetDeclType(const char* first, const char* last) { ColourKeyword(first, last); }
    void StartDeclarator(const char* first, const char* last) { ColourVariable(first, last); }
    void SetDeclArraySize(const char* first, const char* last) { ColourValue(first, last); }
    void InitialValue(const char* first, const char* last) { ColourValue(first, last); }
    void SetTargetName(const char* first, const char* last) { ColourVariable(first, last); }
    void SelectTargetLane(const char* first, const char* last) { ColourValue(first, last); }
    void SetTargetLane(const char* first, const char* last) { ColourValue(first, last); }
    void BeginHop(const char* first, const char* last) { ColourValue(first, last); }
    void SetLoopCount(const char* first, const char* last) { ColourValue(first, last); }
    void BeginStage(const char* first, const char* last) { ColourValue(first, last); }
    void PushFloatLiteral(const char* first, const char* last) { ColourValue(first, last); }
    void PushDoubleLiteral(const char* first, const char* last) { ColourSymbol(first, last); }
    void SetOperandName(const char* first, const char* last) { ColourVariable(first, last); }
    void SelectOperandLane(const char* first, const char* last) { ColourValue(first, last); }
    void SetOperandLane(const char* first, const char* last) { ColourValue(first, last); }
    void PushArrayVariable(const char* first, const char* last) { ColourVariable(first, last); }

    // The translator's code steps, which colour nothing.
    void SetDeclInitialiser(const char*, const char*) {}
    void NextScalarDeclarator() {}
    void NextArrayDeclarator() {}
    void SetAssignOperator(const char*, const char*) {}
    void AssignVariable() {}
    void AssignArrayElement() {}
    void EndHop() {}
    void BeginLoopHeader() {}
    void ClearLoopCount() {}
    void BeginLoop(const char*, const char*) {}
    void EndLoop() {}
    void EndStage() {}
    void Conditional() {}
    void OpShl() {}
    void OpShr() {}
    void OpSar() {}
    void OpAdd() {}
    void OpSub() {}
    void OpLess() {}
    void OpLessEqual() {}
    void OpGreater() {}
    void OpGreaterEqual() {}
    void OpEqual() {}
    void OpNotEqual() {}
    void OpAnd() {}
    void OpOr() {}
    void OpXor() {}
    void OpMod() {}
    void OpMul() {}
    void OpDiv() {}
    void OpNegate() {}
    void OpNot() {}
    void FuncPow() {}
    void FuncMin() {}
    void FuncMax() {}
    void FuncTan1() {}
    void FuncCos1() {}
    void FuncSin1() {}
    void FuncBool() {}
    void FuncDouble() {}
    void FuncFloat() {}
    void FuncCeil() {}
    void FuncFloor() {}
    void FuncSign() {}
    void FuncTrunc() {}
    void FuncInt() {}
    void FuncRound() {}
    void FuncLn() {}
    void FuncLog2() {}
    void FuncLog10() {}
    void FuncSqrt() {}
    void FuncExp() {}
    void FuncAbs() {}
    void ReadOperand() {}
    void ReadArrayElement() {}

    // The formatter keeps no operands.
    int GetStackSize() const { return 0; }
    void DiscardOperandsAbove(int) {}

private:
    void Colour(const char* first, const char* last, COLORREF colour) {
        AddColourSpan(first, last, GetRValue(colour), GetGValue(colour), GetBValue(colour));
    }

    // Set while a pass runs.
    std::optional<ColourSpanRecorder> m_recorder;
    const char* m_base = nullptr;
    std::int32_t m_stopOffset = -1;
    std::int32_t m_compatibilityMode = CompatibilityNone;
    DspNameTable m_scalarNames;
    DspNameTable m_arrayNames;
};

// The grammar over these steps is compiled once, in dsp/DspFormat.cpp.
extern template class CDspBase<CDspFormatter>;
