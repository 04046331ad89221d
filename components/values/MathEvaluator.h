#pragma once
// A one-line arithmetic formula ('sin(2*pi*f)*0.5k + x^2') compiled into a postfix program and run
// on a stack of doubles. Names are matched after lower-casing; numbers take an SI unit suffix.
// Without variable creation an unknown name is a syntax error (the numeric edit boxes use it so).
#include <cstdint>
#include <map>
#include <string>
#include <vector>

class MathEvaluator {
public:
    // The function finds its first argument argumentCount - 1 slots below the top and leaves its
    // result there, with the top pointing at it.
    using Function = void (*)(double*& top);
    struct FunctionEntry {
        Function function = nullptr;
        int argumentCount = 0;
        bool pure = true;
    };

    explicit MathEvaluator(bool createVariables);

    // The built-in functions and constants again, no variables, no program.
    void Reset();
    void AddFunction(const std::string& name, const FunctionEntry& entry);
    void SetConstant(const std::string& name, double value);
    double* SetVariable(const std::string& name, double value);
    double* FindVariable(const std::string& name);
    void ClearVariables() { m_variables.clear(); }
    // By lower-cased name, in byte order; the values never move while the map lives.
    const std::map<std::string, double>& Variables() const { return m_variables; }
    void ClearProgram();

    // True when the whole text (to its terminating zero) was read and gave at least one item. The
    // items built before an error stay in the program. Brackets, signs and calls nested deeper
    // than kMaxNesting are a syntax error.
    bool Parse(const char* text);
    // False only for an empty program; the result is then not written. The first run of a program
    // of two or more items, unless told not to fold, replaces every call whose operands are all
    // constant by its value, so later runs only do the work that depends on variables.
    bool Evaluate(double& result, bool noFolding = false);

    std::size_t ProgramSize() const { return m_program.size(); }
    bool IsFolded() const { return m_folded; }

    static constexpr int kMaxNesting = 1000;
    // Also refused once the descent has used this much stack, for builds with larger frames.
    static constexpr std::size_t kMaxParseStack = 384 * 1024;

private:
    struct Item {
        enum Kind { Constant, Variable, Call } kind = Constant;
        double value = 0;
        const double* variable = nullptr;
        Function function = nullptr;
        int argumentCount = 0;
        bool pure = true;
        // Every operand ends in a constant item or in a call that folds.
        bool operandsConstant = false;

        bool IsConstant() const { return kind == Constant || (kind == Call && pure && operandsConstant); }
    };

    // The descent repeats these frames at every nesting level; the work that needs room on the
    // stack stays out of line, so 1,000 levels fit a small thread stack.
    bool ParseSum(const char*& p);
    bool ParseProduct(const char*& p);
    bool ParsePower(const char*& p);
    bool ParseUnary(const char*& p);
    bool ParseName(const char*& p);
    [[gnu::noinline]] bool ParseNumber(const char*& p);
    [[gnu::noinline]] void ParseInteger(const char*& p, int base);
    [[gnu::noinline]] const FunctionEntry* FindFunction(const char* start, const char* end) const;
    [[gnu::noinline]] bool AppendNamedValue(const char* start, const char* end);
    // Whether the item the last operand ended in folds; false on an empty program.
    bool LastIsConstant() const { return !m_program.empty() && m_program.back().IsConstant(); }
    [[gnu::noinline]] void AppendCall(Function function, int argumentCount, bool operandsConstant, bool pure = true);
    void Fold(double*& top);

    bool m_createVariables;
    bool m_folded = false;
    int m_depth = 0;
    std::uintptr_t m_stackAtParse = 0;
    std::map<std::string, FunctionEntry> m_functions;
    std::map<std::string, double> m_variables;
    std::map<std::string, double> m_constants;
    std::vector<Item> m_program;
    // Reused from run to run: one slot per item.
    std::vector<double> m_stack;
};
