/*
 * Compiles a formula by recursive descent into a postfix program and runs it on a stack of
 * doubles. Parse descends through ParseSum, ParseProduct, ParsePower and ParseUnary, each
 * appending operands before the call that uses them, so Evaluate only walks the items in order.
 * The first folding run also shortens the program. Variable items hold addresses inside
 * m_variables, so a program must be parsed again, not run, once its variables have been cleared.
 */
#include "components/values/MathEvaluator.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>


namespace {

// Functions of n arguments: the first sits n - 1 slots below the top, the result goes there.
template <double (*F)(double)>
void Unary(double*& top) {
    top[0] = F(top[0]);
}
template <double (*F)(double, double)>
void Binary(double*& top) {
    // The second argument is on top and stays readable one slot above after the step down: for 5 -
    // 3 the slot holding 5 receives 2.
    --top;
    top[0] = F(top[0], top[1]);
}

double Negate(double a) { return -a; }
double Absolute(double a) { return std::fabs(a); }
// Zero and NaN both fail the two comparisons and give 0.
double Sign(double a) { return a < 0 ? -1.0 : (a > 0 ? 1.0 : 0.0); }
double Truncate(double a) { return std::trunc(a); }
double Ceil(double a) { return std::ceil(a); }
double Floor(double a) { return std::floor(a); }
// Halves go away from zero: -2.5 becomes -3.
double Round(double a) { return std::round(a); }
double Sqrt(double a) { return std::sqrt(a); }
double Exp(double a) { return std::exp(a); }
double Log2(double a) { return std::log2(a); }
double Log10(double a) { return std::log10(a); }
double Ln(double a) { return std::log(a); }
// The argument is in degrees: rad(180) gives about 3.14159.
double Radians(double a) { return a * 0.017453292519943295; }
double Degrees(double a) { return a * 57.29577951308232; }
double Sin(double a) { return std::sin(a); }
double Cos(double a) { return std::cos(a); }
double Tan(double a) { return std::tan(a); }
double Sinh(double a) { return std::sinh(a); }
double Cosh(double a) { return std::cosh(a); }
double Tanh(double a) { return std::tanh(a); }
double Asin(double a) { return std::asin(a); }
double Acos(double a) { return std::acos(a); }
double Atan(double a) { return std::atan(a); }
double Pow(double a, double b) { return std::pow(a, b); }
// The base comes first: log(2, 8) is 3.
double LogBase(double a, double b) { return std::log(b) / std::log(a); }
double Atan2(double a, double b) { return std::atan2(a, b); }
// Comparisons with NaN are false, so Min and Max then return a: min(1, NaN) is 1, while min(NaN,
// 1) is NaN.
double Min(double a, double b) { return a > b ? b : a; }
double Max(double a, double b) { return b > a ? b : a; }
double Hypot(double a, double b) { return std::hypot(a, b); }
double Add(double a, double b) { return a + b; }
double Subtract(double a, double b) { return a - b; }
double Multiply(double a, double b) { return a * b; }
double Divide(double a, double b) { return a / b; }
// The result takes the sign of the dividend: -7 % 3 is -1.
double Modulo(double a, double b) { return std::fmod(a, b); }

std::string Lower(std::string text) {
    // The cast matters: tolower is undefined for a negative char other than EOF.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

void SkipSpaces(const char*& p) {
    while (*p == ' ') ++p;
}

bool IsNameStart(char c) { return c == '_' || std::isalpha(static_cast<unsigned char>(c)); }
bool IsNameChar(char c) { return IsNameStart(c) || std::isdigit(static_cast<unsigned char>(c)); }

// The unit suffixes; 0 when the character is none. 0xB5 is the micro sign of the ANSI code page.
double SuffixScale(char c) {
    // Case counts here, unlike in names: 5m is 0.005 and 5M is 5,000,000.
    switch (static_cast<unsigned char>(c)) {
    case 'a': return 1e-18;
    case 'f': return 1e-15;
    case 'p': return 1e-12;
    case 'n': return 1e-9;
    case 0xB5: return 1e-6;
    case 'm': return 1e-3;
    case 'k': return 1e3;
    case 'M': return 1e6;
    case 'G': return 1e9;
    case 'T': return 1e12;
    case 'P': return 1e15;
    case 'E': return 1e18;
    default: return 0;
    }
}

}  // namespace

MathEvaluator::MathEvaluator(bool createVariables) : m_createVariables(createVariables) { Reset(); }

void MathEvaluator::Reset() {
    m_functions.clear();
    m_variables.clear();
    m_constants.clear();
    const struct {
        const char* name;
        Function function;
        int count;
    } builtIns[] = {
        {"pow", &Binary<Pow>, 2},       {"abs", &Unary<Absolute>, 1},  {"sign", &Unary<Sign>, 1},
        {"trunc", &Unary<Truncate>, 1}, {"int", &Unary<Truncate>, 1},  {"ceil", &Unary<Ceil>, 1},
        {"floor", &Unary<Floor>, 1},    {"round", &Unary<Round>, 1},   {"sqrt", &Unary<Sqrt>, 1},
        {"exp", &Unary<Exp>, 1},        {"log2", &Unary<Log2>, 1},     {"log10", &Unary<Log10>, 1},
        {"ln", &Unary<Ln>, 1},          {"log", &Binary<LogBase>, 2},  {"rad", &Unary<Radians>, 1},
        {"deg", &Unary<Degrees>, 1},    {"sin", &Unary<Sin>, 1},       {"cos", &Unary<Cos>, 1},
        {"tan", &Unary<Tan>, 1},        {"sinh", &Unary<Sinh>, 1},     {"cosh", &Unary<Cosh>, 1},
        {"tanh", &Unary<Tanh>, 1},      {"asin", &Unary<Asin>, 1},     {"acos", &Unary<Acos>, 1},
        {"atan", &Unary<Atan>, 1},      {"atan2", &Binary<Atan2>, 2},  {"min", &Binary<Min>, 2},
        {"max", &Binary<Max>, 2},       {"hypot", &Binary<Hypot>, 2},
    };
    // These names do not pass through Lower, so the table has to spell them in lower case or no
    // lookup would find them.
    for (const auto& entry : builtIns) m_functions[entry.name] = FunctionEntry{entry.function, entry.count, true};
    m_constants["pi"] = 3.141592653589793;
    m_constants["e"] = 2.718281828459045;
    // The old program may point at variables just erased, so it has to go as well.
    ClearProgram();
}

void MathEvaluator::AddFunction(const std::string& name, const FunctionEntry& entry) { m_functions[Lower(name)] = entry; }
void MathEvaluator::SetConstant(const std::string& name, double value) { m_constants[Lower(name)] = value; }

double* MathEvaluator::SetVariable(const std::string& name, double value) {
    // An existing name keeps its slot, so programs already parsed read the new value on their next
    // run.
    double& stored = m_variables[Lower(name)];
    stored = value;
    return &stored;
}

double* MathEvaluator::FindVariable(const std::string& name) {
    const auto found = m_variables.find(Lower(name));
    return found == m_variables.end() ? nullptr : &found->second;
}

bool MathEvaluator::Parse(const char* text) {
    ClearProgram();
    if (!text) return false;
    const char* p = text;
    m_depth = 0;
    // ParseUnary measures the stack used by the descent from this frame.
    m_stackAtParse = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
    return ParseSum(p) && *p == '\0' && !m_program.empty();
}

void MathEvaluator::ClearProgram() {
    m_program.clear();
    // Without this a new program would count as folded already and never be shortened.
    m_folded = false;
}

namespace {

// Takes the item type as a template parameter because Item is private to MathEvaluator and cannot
// be named in a free function.
template <typename Item>
void Execute(const Item& item, double*& top) {
    switch (item.kind) {
    case Item::Constant: *++top = item.value; break;
    case Item::Variable: *++top = item.variable ? *item.variable : 0.0; break;
    case Item::Call: item.function(top); break;
    }
}

}  // namespace

bool MathEvaluator::Evaluate(double& result, bool noFolding) {
    if (m_program.empty()) return false;
    // Slot 0 stays unused: the top starts there, and a push advances, then stores.
    if (m_stack.size() < m_program.size() + 1) m_stack.resize(m_program.size() + 1);
    double* top = m_stack.data();
    // A single item has nothing to fold. Fold also executes the program, so the folding run gives
    // its result like any other, and a run with noFolding leaves folding open for later.
    if (!m_folded && !noFolding && m_program.size() >= 2) {
        Fold(top);
    } else {
        for (const Item& item : m_program) Execute(item, top);
    }
    result = *top;
    return true;
}

void MathEvaluator::Fold(double*& top) {
    // By the time a foldable call has run, each of its operands has itself become one constant
    // item, so its operands are the items right before it.
    std::vector<Item> folded;
    folded.reserve(m_program.size());
    for (const Item& item : m_program) {
        // Runs before the fold decision, so that *top is already the value a foldable call is
        // replaced by.
        Execute(item, top);
        if (item.kind == Item::Call && item.IsConstant()) {
            // For 2*3+x the items 2 and 3 are dropped and 6 takes their place; the sum depends on
            // x and stays, so five items become three.
            folded.resize(folded.size() - static_cast<std::size_t>(item.argumentCount));
            Item constant;
            constant.value = *top;
            folded.push_back(constant);
        } else {
            folded.push_back(item);
        }
    }
    // Replaced only after the loop, which still reads the old items.
    m_program = std::move(folded);
    m_folded = true;
}

void MathEvaluator::AppendCall(Function function, int argumentCount, bool operandsConstant, bool pure) {
    Item item;
    item.kind = Item::Call;
    item.function = function;
    item.argumentCount = argumentCount;
    item.pure = pure;
    item.operandsConstant = operandsConstant;
    m_program.push_back(item);
}

// In a chain of one precedence ('a + b + c') each operator's operands are constant when every
// operand of the chain so far is.
bool MathEvaluator::ParseSum(const char*& p) {
    if (!ParseProduct(p)) return false;
    // In postfix order the last item is the root of the operand just parsed, so its flag speaks
    // for the whole operand.
    bool constant = LastIsConstant();
    // Every operand skips the spaces behind it, so p already stands at the next operator, bracket,
    // comma or end.
    while (*p == '+' || *p == '-') {
        const bool add = *p++ == '+';
        if (!ParseProduct(p)) return false;
        // Once false it stays false along the chain: 2 + 3 + x folds its first sum, x + 2 + 3
        // folds neither, because the left side of the second sum contains x.
        constant = constant && LastIsConstant();
        AppendCall(add ? &Binary<Add> : &Binary<Subtract>, 2, constant);
    }
    return true;
}

bool MathEvaluator::ParseProduct(const char*& p) {
    if (!ParsePower(p)) return false;
    bool constant = LastIsConstant();
    while (*p == '*' || *p == '/' || *p == '%') {
        const char op = *p++;
        if (!ParsePower(p)) return false;
        constant = constant && LastIsConstant();
        // Appending inside the loop groups from the left: 12 / 3 * 2 is 8.
        AppendCall(op == '*' ? &Binary<Multiply> : op == '/' ? &Binary<Divide> : &Binary<Modulo>, 2, constant);
    }
    return true;
}

bool MathEvaluator::ParsePower(const char*& p) {
    if (!ParseUnary(p)) return false;
    bool constant = LastIsConstant();
    // Powers group from the left as well, so 2^3^2 is 64. The operands come from ParseUnary, so a
    // sign binds tighter than the power: -2^2 is 4, and 2^-1 needs no brackets.
    while (*p == '^') {
        ++p;
        if (!ParseUnary(p)) return false;
        constant = constant && LastIsConstant();
        AppendCall(&Binary<Pow>, 2, constant);
    }
    return true;
}

bool MathEvaluator::ParseUnary(const char*& p) {
    // Every nested level passes here, so the bound keeps the descent off the end of the stack.
    struct Level {
        int& depth;
        // Runs on every return, so only nesting counts towards the bound, not the number of
        // operands side by side.
        ~Level() { --depth; }
    } level{++m_depth};
    if (m_depth > kMaxNesting) return false;
    // The stack grows down.
    if (m_stackAtParse - reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0)) > kMaxParseStack) return false;
    SkipSpaces(p);
    const char c = *p;
    // Tested before the plain digits, which would otherwise take the 0 as a complete number.
    if (c == '0' && (p[1] == 'x' || p[1] == 'b' || p[1] == 'o')) {
        const int base = p[1] == 'x' ? 16 : p[1] == 'b' ? 2 : 8;
        p += 2;
        ParseInteger(p, base);
        return true;
    }
    if (std::isdigit(static_cast<unsigned char>(c)) || c == '.') return ParseNumber(p);
    if (c == '$') {
        ++p;
        ParseInteger(p, 16);
        return true;
    }
    if (c == '(') {
        ++p;
        if (!ParseSum(p) || *p != ')') return false;
        ++p;
        SkipSpaces(p);
        return true;
    }
    // A plus sign adds no item, but its recursion still counts as a nesting level.
    if (c == '+') {
        ++p;
        return ParseUnary(p);
    }
    if (c == '-') {
        ++p;
        if (!ParseUnary(p)) return false;
        // The flag is read before the call is appended, so it describes the operand. Literals
        // carry no sign of their own: -5 is the items 5 and Negate until folding makes them one.
        AppendCall(&Unary<Negate>, 1, LastIsConstant());
        return true;
    }
    if (IsNameStart(c)) return ParseName(p);
    return false;
}

void MathEvaluator::ParseInteger(const char*& p, int base) {
    char* end = nullptr;
    const unsigned long long value = std::strtoull(p, &end, base);
    // strtoull skips white space and takes a sign; only digits belong to the integer here.
    const bool digits = end != p && std::isalnum(static_cast<unsigned char>(*p));
    Item item;
    // No digits means 0, not an error: "0x" alone is 0, and "0x-5" reads as 0 - 5, because p then
    // stays at the sign.
    item.value = digits ? static_cast<double>(value) : 0.0;
    if (digits) p = end;
    m_program.push_back(item);
    SkipSpaces(p);
}

bool MathEvaluator::ParseNumber(const char*& p) {
    // The longest decimal prefix: digits, a point and fraction, an exponent with digits.
    const char* q = p;
    while (std::isdigit(static_cast<unsigned char>(*q))) ++q;
    if (*q == '.') {
        ++q;
        while (std::isdigit(static_cast<unsigned char>(*q))) ++q;
    }
    // A point without a digit on either side is refused; "5." and ".5" are numbers.
    if (q == p + 1 && *p == '.') return false;
    if (*q == 'e' || *q == 'E') {
        const char* exponent = q + 1;
        if (*exponent == '+' || *exponent == '-') ++exponent;
        // An exponent letter without digits is left in the text, where it may serve as the suffix:
        // 2E3 is 2000, but 2E is 2e18.
        if (std::isdigit(static_cast<unsigned char>(*exponent))) {
            while (std::isdigit(static_cast<unsigned char>(*exponent))) ++exponent;
            q = exponent;
        }
    }
    Item item;
    // from_chars reads as strtod does in the C locale, whatever the process locale is.
    std::from_chars(p, q, item.value, std::chars_format::general);
    p = q;
    SkipSpaces(p);
    // Spaces may stand before the suffix, so "4.7 k" is 4700. Only one is taken; in "2kk" the
    // second k is left over and the parse fails.
    if (const double scale = SuffixScale(*p); scale != 0) {
        item.value *= scale;
        ++p;
        SkipSpaces(p);
    }
    m_program.push_back(item);
    return true;
}

// No name is kept on the stack while the arguments of a call are parsed: that frame repeats at
// every level of nested calls.
bool MathEvaluator::ParseName(const char*& p) {
    const char* start = p;
    while (IsNameChar(*p)) ++p;
    const char* end = p;
    SkipSpaces(p);
    // The bracket alone decides between call and value, so a variable may share its name with a
    // function.
    if (*p != '(') return AppendNamedValue(start, end);
    // The pointer stays good while the arguments are parsed, since parsing adds variables but
    // never functions.
    const FunctionEntry* entry = FindFunction(start, end);
    if (!entry) return false;
    ++p;
    // A function without arguments starts as not constant, so it is never folded and runs at each
    // evaluation, pure or not.
    bool constant = entry->argumentCount > 0;
    for (int i = 0; i < entry->argumentCount; ++i) {
        if (i > 0) {
            // Too few arguments fail here, at the missing comma; too many fail at the closing
            // bracket check below.
            if (*p != ',') return false;
            ++p;
        }
        if (!ParseSum(p)) return false;
        constant = constant && LastIsConstant();
    }
    // With arguments, the last operand has already skipped these spaces; here nothing has, and "f(
    // )" must still reach its bracket.
    if (entry->argumentCount == 0) SkipSpaces(p);
    if (*p != ')') return false;
    ++p;
    SkipSpaces(p);
    AppendCall(entry->function, entry->argumentCount, constant, entry->pure);
    return true;
}

const MathEvaluator::FunctionEntry* MathEvaluator::FindFunction(const char* start, const char* end) const {
    const auto found = m_functions.find(Lower(std::string(start, end)));
    return found == m_functions.end() ? nullptr : &found->second;
}

bool MathEvaluator::AppendNamedValue(const char* start, const char* end) {
    const std::string name = Lower(std::string(start, end));
    Item item;
    // Constants are searched first and hide a variable of the same name. Their value is copied
    // into the item, so a later SetConstant does not reach a parsed program, while a later
    // SetVariable does.
    if (const auto constant = m_constants.find(name); constant != m_constants.end()) {
        item.value = constant->second;
    } else if (double* variable = FindVariable(name)) {
        item.kind = Item::Variable;
        item.variable = variable;
    } else if (m_createVariables) {
        item.kind = Item::Variable;
        // The variable starts at 0 and stays in the map even if the rest of the formula fails to
        // parse.
        item.variable = SetVariable(name, 0);
    } else {
        return false;
    }
    m_program.push_back(item);
    return true;
}
