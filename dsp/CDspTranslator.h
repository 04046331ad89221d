#pragma once
// The state of one DSP code translation and the semantic steps that the grammar (CDspBase) fires
// while it reads the text: declarations, the pass-through prefix and the code body that become the
// assembler text. One translation at a time; DspTranslate.h owns the process-wide instance.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "dsp/CDspBase.h"
#include "dsp/DeclarationRecord.h"

class CDspTranslator {
public:
    enum CompatibilityMode : std::int32_t {
        CompatibilityNone = 0,
        Compatibility_3_0_8 = 1,
    };

    CDspTranslator();
    ~CDspTranslator();
    CDspTranslator(const CDspTranslator&) = delete;
    CDspTranslator& operator=(const CDspTranslator&) = delete;

    // The frame of a translation: reset everything, prepare the parse of a text, build the
    // declarations text, clean up (also after a failed parse or an internal error).
    void BeginTranslation();
    void BeginParse(const char* textStart);
    // The declarations, at most five names of one type text per line, then the code body.
    std::string BuildDeclarationsAndCode() const;
    void EndTranslation();

    const std::string& GetPrefix() const { return m_prefix; }
    const std::string& GetCode() const { return m_code; }
    std::int32_t GetCompatibilityMode() const { return m_compatibilityMode; }

    // The grammar's name tables and its condition on the compatibility mode.
    DspNameTable& ScalarNames() { return m_scalarNames; }
    DspNameTable& ArrayNames() { return m_arrayNames; }
    bool NotCompatibilityMode() const { return m_compatibilityMode != Compatibility_3_0_8; }

    // Declarations.
    const std::vector<std::unique_ptr<DeclarationRecord>>& GetDeclarations() const { return m_declarations; }
    // Of the first record with exactly that name; 0 (float, or no array) when there is none.
    std::int32_t GetArraySize(std::string_view name) const;
    std::int32_t GetDeclaredType(std::string_view name) const;
    // Files the current declaration and starts the next one with the same type.
    void FinishDeclarator();

    // Semantic steps of the pragma line, the declarations and the declarators.
    void CopyPragmaLine(const char* first, const char* last);
    void AddPredefinedNames();
    void SetDeclType(const char* first, const char* last);
    void StartDeclarator(const char* first, const char* last);
    void SetDeclArraySize(const char* first, const char* last);
    void SetDeclInitialiser(const char* first, const char* last);
    void NextScalarDeclarator() { FinishDeclarator(); }
    void NextArrayDeclarator() { FinishDeclarator(); }

    // Semantic steps of statements and blocks.
    void SetTargetName(const char* first, const char* last);
    void SelectTargetLane(char digit);
    void SetTargetLane(char digit);
    void SetAssignOperator(const char* first, const char* last);
    void AssignVariable();
    void AssignArrayElement();
    void BeginHop(const char* first, const char* last);
    void EndHop();
    void SetLoopCount(const char* first, const char* last);
    void ClearLoopCount();
    void BeginLoop(const char* first, const char* last);
    void EndLoop();
    void BeginStage(const char* first, const char* last);
    void EndStage();

    // Semantic steps of expressions.
    void Conditional();
    void OpShl();
    void OpShr();
    void OpSar();
    void OpAdd();
    void OpSub();
    void OpLess();
    void OpLessEqual();
    void OpGreater();
    void OpGreaterEqual();
    void OpEqual();
    void OpNotEqual();
    void OpAnd();
    void OpOr();
    void OpXor();
    void OpMod();
    void OpMul();
    void OpDiv();
    void OpNegate();
    void OpNot();
    void FuncPow();
    void FuncMin();
    void FuncMax();
    void FuncTan1();
    void FuncCos1();
    void FuncSin1();
    void FuncBool();
    void FuncDouble();
    void FuncFloat();
    void FuncCeil();
    void FuncFloor();
    void FuncSign();
    void FuncTrunc();
    void FuncInt();
    void FuncRound();
    void FuncLn();
    void FuncLog2();
    void FuncLog10();
    void FuncSqrt();
    void FuncExp();
    void FuncAbs();

    // Semantic steps of operands.
    void PushFloatLiteral(const char* first, const char* last);
    void PushDoubleLiteral(const char* first, const char* last);
    void SetOperandName(const char* first, const char* last);
    void SelectOperandLane(char digit);
    void SetOperandLane(char digit);
    void ReadOperand();
    void PushArrayVariable(const char* first, const char* last);
    void ReadArrayElement();

protected:
    // Appends the record to the declaration list and indexes it.
    void FileDeclaration(std::unique_ptr<DeclarationRecord> record);
    const DeclarationRecord* FindDeclaration(std::string_view name) const;

    std::string m_code;
    std::string m_prefix;
    std::vector<std::unique_ptr<DeclarationRecord>> m_declarations;
    // The first record of every name, so lookups stay cheap in long texts.
    std::unordered_map<std::string, const DeclarationRecord*> m_firstByName;
    std::unique_ptr<DeclarationRecord> m_current;

    std::int32_t m_compatibilityMode = CompatibilityNone;
    DspNameTable m_scalarNames;
    DspNameTable m_arrayNames;
    const char* m_textStart = nullptr;
};
