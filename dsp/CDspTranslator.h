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
#include "dsp/StackItem.h"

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
    bool IsNotCompatibilityMode() const { return m_compatibilityMode != Compatibility_3_0_8; }

    // Declarations.
    const std::vector<std::unique_ptr<DeclarationRecord>>& GetDeclarations() const { return m_declarations; }
    // Of the first record with exactly that name; 0 (float, or no array) when there is none.
    std::int32_t GetArraySize(std::string_view name) const;
    std::int32_t GetDeclaredType(std::string_view name) const;
    // Files the current declaration and starts the next one with the same type.
    void FinishDeclarator();

    // Semantic steps of the pragma line, the declarations and the declarators.
    void CopyPragmaLine(const char* first, const char* last);
    void LoadPredefinedDspNames();
    void SetDeclType(const char* first, const char* last);
    void SetConnectorDeclType(const char* first, const char* last) { SetDeclType(first, last); }
    void StartDeclarator(const char* first, const char* last);
    void SetDeclArraySize(const char* first, const char* last);
    void SetDeclInitialiser(const char* first, const char* last);
    void NextScalarDeclarator() { FinishDeclarator(); }
    void NextArrayDeclarator() { FinishDeclarator(); }

    // Semantic steps of statements and blocks.
    void SetTargetName(const char* first, const char* last);
    // Lane steps take the digit's text.
    void SelectTargetLane(const char* first, const char* last);
    void SetTargetLane(const char* first, const char* last);
    void SetAssignOperator(const char* first, const char* last);
    void AssignVariable();
    void AssignArrayElement();
    void BeginHop(const char* first, const char* last);
    void EndHop();
    // The loop keyword: the count expression computes lane 0 whatever the previous statement's
    // target selected.
    void BeginLoopHeader();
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

    // The points that only a formatter marks.
    void Token(const char*, const char*) {}
    void Keyword(const char*, const char*) {}
    void InitialValue(const char*, const char*) {}

    // Semantic steps of operands.
    void PushFloatLiteral(const char* first, const char* last);
    void PushDoubleLiteral(const char* first, const char* last);
    void SetOperandName(const char* first, const char* last);
    void SelectOperandLane(const char* first, const char* last);
    void SetOperandLane(const char* first, const char* last);
    void ReadOperand();
    void PushArrayVariable(const char* first, const char* last);
    void ReadArrayElement();

    // The operand stack, addressed from the top: index 0 is the most recent entry (the right
    // operand of a binary operator). Entries in registers own them; scratch register items that
    // an emitter does not push are handed back with ReleaseRegisters.
    void ResetOperandStack();
    int GetStackSize() const { return static_cast<int>(m_stack.size()); }
    StackItem GetStackItem(int index) const;
    void PushStackItem(const StackItem& item);
    // Removes the entries above the given stack size, freeing their registers: what a failed
    // attempt of the grammar pushed.
    void DiscardOperandsAbove(int size);
    void PopStackItem(int index);
    void ReplaceStackItem(int index, const StackItem& item);
    void InsertStackItem(int index, const StackItem& item);
    void ReleaseRegisters(const StackItem& item);
    void TakeRegisters(const StackItem& item);
    bool IsRegisterFree(int n) const { return m_registerFree[static_cast<std::size_t>(n)] != 0; }
    // A fresh register item, not pushed. With every register taken, the oldest register entry of
    // the stack is stored to a temporary and its registers are handed over.
    StackItem AllocateRegister(std::int32_t type);
    // The operand text of an entry for a lane: "xmm3", "v", "v[2]".
    std::string GetName(const StackItem& item, int lane) const;
    int GetXmm(const StackItem& item, int lane) const;
    // Throws the integer 42 for an entry that is not a constant.
    double GetConstValue(const StackItem& item) const;
    void ConstantToVariable(int index, std::int32_t type);

    // The translator's own declarations.
    std::string DeclareConstant(std::string_view text, std::int32_t type);
    std::string DeclareMask(bool lane0, bool lane1, bool lane2, bool lane3);
    std::string GetTemporary(std::int32_t type);
    std::string DeclareScratchVariable(std::string_view suffix, std::int32_t type);

    // Instruction pairs, type unification and casts.
    void EmitPairInstruction(std::string_view mnemonic, const StackItem& destination, const StackItem& source,
                             std::string_view extra = {}, int destinationLane = 0, int sourceLane = 0);
    void UnifyOperandTypes(int right, int left, bool bitwise);
    void CastStackEntry(int index, std::int32_t type, bool bitwise);

    // Operators on the top entries of the stack; the result replaces the operands.
    void EmitBinaryOperator(char code);
    void EmitComparison(int code);
    void EmitShift(char code);
    void EmitUnaryOperator(char code);
    void EmitModulo();
    void EmitPower();
    void EmitFloorCeil(bool ceil);
    void EmitMaxMin(int code);
    void EmitLogarithm(std::string_view constantLoad);

    // Constant folding: true when every operand was a constant and the result replaced them.
    bool FoldBinaryOperator(char code);
    bool FoldComparison(int code);
    bool FoldUnaryOperator(char code);
    bool FoldFunction(int code);
    bool FoldMaxMin(int code);
    bool FoldConditional();

    // The store of an assignment statement into its target, element a of an array or 0.
    void EmitAssignment(int element);
    // Clamps the array index at the stack position to the array's elements; afterwards it is an
    // int constant or an int register entry.
    void AddArrayIndexLimiting(int position, const std::string& arrayName);
    // The element read for a constant index; false when the index is not a constant.
    bool ReadArrayElementAt();

    // The lane selection of an assignment target or of an operand.
    struct LaneSelection {
        std::string name;
        bool lanes[4] = {false, false, false, false};
        bool selective = false;
        int laneIndex = -1;  // the lane to broadcast, or -1
    };
    const LaneSelection& GetAssignmentTarget() const { return m_target; }
    // Whether the statement being translated stores lane i.
    bool TargetNeedsLane(int lane) const;

protected:
    void Write(std::string_view text) { m_code.append(text); }
    // One instruction line: mnemonic, operands joined by ",", ";" CR LF.
    void WriteInstruction(std::string_view mnemonic, std::string_view destination, std::string_view source,
                          std::string_view extra = {});
    // Converts the entry without a comment; the types are the real ones.
    void ConvertStackEntry(int index, std::int32_t from, std::int32_t to);
    // The register item for one float-sized value, spilling when none is free.
    StackItem AllocateSingleRegister(std::int32_t type);
    StackItem& EntryAt(int index);
    // Constant folding of a one-argument function; the value type stays.
    bool FoldFunctionConstant(double (*fold)(double));
    // A top entry that is not in a register is loaded into a fresh one.
    void BringTopIntoRegister();
    void EmitCastFunction(const char* title, std::int32_t type, double (*fold)(double));
    void EmitPeriodic(bool cosine);
    // The operand lines of a lane selection or broadcast, into a fresh register entry that is
    // pushed; scalar 0 of the value is at firstScalar of the variable.
    void ReadSelectedLanes(const std::string& name, std::int32_t type, int firstScalar);
    // "hop" or "loop" and the offset of the text in the source.
    std::string SourceLabel(const char* prefix, const char* at) const;
    // Files a record of the translator's own with the given name unless one with that name exists.
    std::string DeclareOwnVariable(std::string name, std::int32_t type);

    // Appends the record to the declaration list and indexes it.
    void FileDeclaration(std::unique_ptr<DeclarationRecord> record);
    const DeclarationRecord* FindDeclaration(std::string_view name) const;

    std::string m_code;
    std::string m_prefix;
    std::vector<std::unique_ptr<DeclarationRecord>> m_declarations;
    // The first record of every name, so lookups stay cheap in long texts.
    std::unordered_map<std::string, const DeclarationRecord*> m_firstByName;
    std::unique_ptr<DeclarationRecord> m_current;

    // Index 0 of the stack is the back of the vector.
    std::vector<StackItem> m_stack;
    std::uint8_t m_registerFree[8] = {1, 1, 1, 1, 1, 1, 1, 1};
    // The translator's constants by type and initialiser.
    std::unordered_map<std::string, const DeclarationRecord*> m_constants;

    LaneSelection m_target;
    std::string m_assignOperator = "=";
    LaneSelection m_operand;

    std::vector<std::string> m_hopLabels;
    std::vector<std::string> m_loopLabels;
    std::string m_loopCount;

    std::int32_t m_compatibilityMode = CompatibilityNone;
    DspNameTable m_scalarNames;
    DspNameTable m_arrayNames;
    const char* m_textStart = nullptr;
};

// The grammar over these steps is compiled once, in dsp/DspTranslate.cpp; every other source that
// parses with it links that copy.
extern template class CDspBase<CDspTranslator>;
