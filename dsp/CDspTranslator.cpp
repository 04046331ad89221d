#include "dsp/CDspTranslator.h"

#include "asm/CodeNames.h"
#include "asm/ValueText.h"
#include "dsp/DspValueType.h"

CDspTranslator::CDspTranslator() : m_current(std::make_unique<DeclarationRecord>()) {}

CDspTranslator::~CDspTranslator() = default;

// The declaration steps dereference m_current without a check, and EndTranslation leaves it null,
// so this must run before the next translation's steps.
void CDspTranslator::BeginTranslation() {
    ResetOperandStack();
    m_declarations.clear();
    m_firstByName.clear();
    m_constants.clear();
    m_target = LaneSelection();
    m_assignOperator.assign(1, '=');
    m_operand = LaneSelection();
    m_hopLabels.clear();
    m_loopLabels.clear();
    m_loopCount.clear();
    m_current = std::make_unique<DeclarationRecord>();
    m_code.clear();
    m_prefix.clear();
}

void CDspTranslator::BeginParse(const char* textStart) {
    m_compatibilityMode = CompatibilityNone;
    m_textStart = textStart;
    // The grammar holds the tables by reference, so they are emptied in place.
    m_scalarNames = DspNameTable();
    m_arrayNames = DspNameTable();
}

std::string CDspTranslator::BuildDeclarationsAndCode() const {
    std::string text;
    const std::string* previousType = nullptr;
    int namesOnLine = 1;
    for (const std::unique_ptr<DeclarationRecord>& record : m_declarations) {
        // Six float scalars in a row give five names on the first line: namesOnLine reaches 5 with
        // the fifth, and the sixth starts a new line with the type repeated. Types are compared as
        // written, so two spellings of one type do not share a line.
        if (!previousType || record->typeText != *previousType || namesOnLine > 4) {
            if (!text.empty()) text += ";\r\n";
            text += record->typeText;
            text += ' ';
            previousType = &record->typeText;
            namesOnLine = 1;
        } else {
            text += ", ";
            ++namesOnLine;
        }
        text += record->name;
        if (record->arraySize > 0) {
            text += '[';
            text += std::to_string(record->arraySize);
            text += ']';
        }
        text += record->initialiser;
    }
    if (!text.empty()) text += ";\r\n";
    text += m_code;
    return text;
}

// The prefix and the compatibility mode are left alone and can still be read afterwards; the code
// and the declarations cannot.
void CDspTranslator::EndTranslation() {
    ResetOperandStack();
    m_hopLabels.clear();
    m_loopLabels.clear();
    m_declarations.clear();
    m_firstByName.clear();
    m_constants.clear();
    m_current.reset();
    m_code.clear();
}

std::int32_t CDspTranslator::GetArraySize(std::string_view name) const {
    const DeclarationRecord* record = FindDeclaration(name);
    return record ? record->arraySize : 0;
}

std::int32_t CDspTranslator::GetDeclaredType(std::string_view name) const {
    const DeclarationRecord* record = FindDeclaration(name);
    return record ? record->typeCode : DspFloat;
}

const DeclarationRecord* CDspTranslator::FindDeclaration(std::string_view name) const {
    auto found = m_firstByName.find(std::string(name));
    return found == m_firstByName.end() ? nullptr : found->second;
}

void CDspTranslator::FileDeclaration(std::unique_ptr<DeclarationRecord> record) {
    // emplace keeps an existing entry, so a repeated name still resolves to its first record
    // although both are listed. The raw pointer stays valid when the vector grows, because the
    // record itself is on the heap.
    m_firstByName.emplace(record->name, record.get());
    m_declarations.push_back(std::move(record));
}

// The type is copied before m_current is moved away, so in a list of names the later ones inherit
// it without another SetDeclType.
void CDspTranslator::FinishDeclarator() {
    auto next = std::make_unique<DeclarationRecord>();
    next->typeText = m_current->typeText;
    next->typeCode = m_current->typeCode;
    FileDeclaration(std::move(m_current));
    m_current = std::move(next);
}

void CDspTranslator::CopyPragmaLine(const char* first, const char* last) {
    m_compatibilityMode = Compatibility_3_0_8;
    m_prefix.append(first, last);
    m_prefix += "\r\n";
}

void CDspTranslator::LoadPredefinedDspNames() {
    if (m_compatibilityMode == Compatibility_3_0_8) return;
    for (const char* name : PredefinedCodeNames) m_scalarNames.add(name);
}

void CDspTranslator::SetDeclType(const char* first, const char* last) {
    m_current->typeText.assign(first, last);
    m_current->typeCode = ParseTypeName(m_current->typeText);
}

void CDspTranslator::StartDeclarator(const char* first, const char* last) {
    m_current->name.assign(first, last);
    m_current->flags = 0;
    m_current->arraySize = 0;
    m_current->initialiser.clear();
}

void CDspTranslator::SetDeclArraySize(const char* first, const char* last) {
    m_current->arraySize = ParseValueTextInt(std::string_view(first, static_cast<std::size_t>(last - first)));
}

// The text is written out directly behind the name or array size, so it has to bring its own "=".
void CDspTranslator::SetDeclInitialiser(const char* first, const char* last) { m_current->initialiser.assign(first, last); }

// Operator steps: each hands its code to an emitter.
void CDspTranslator::OpShl() { EmitBinaryOperator('<'); }
void CDspTranslator::OpShr() { EmitBinaryOperator('>'); }
void CDspTranslator::OpSar() { EmitBinaryOperator('}'); }
void CDspTranslator::OpAdd() { EmitBinaryOperator('+'); }
void CDspTranslator::OpSub() { EmitBinaryOperator('-'); }
void CDspTranslator::OpMul() { EmitBinaryOperator('*'); }
void CDspTranslator::OpDiv() { EmitBinaryOperator('/'); }
void CDspTranslator::OpMod() { EmitBinaryOperator('%'); }
void CDspTranslator::OpAnd() { EmitBinaryOperator('&'); }
void CDspTranslator::OpOr() { EmitBinaryOperator('|'); }
// '^' is taken by FuncPow, so exclusive or travels as '~'. OpNot can use the same character
// because it goes to the unary emitter.
void CDspTranslator::OpXor() { EmitBinaryOperator('~'); }
void CDspTranslator::FuncPow() { EmitBinaryOperator('^'); }
// The comparison codes agree with the predicate numbers of the SSE instruction cmpps, where 3
// tests for unordered operands and has no operator here.
void CDspTranslator::OpEqual() { EmitComparison(0); }
void CDspTranslator::OpLess() { EmitComparison(1); }
void CDspTranslator::OpLessEqual() { EmitComparison(2); }
void CDspTranslator::OpNotEqual() { EmitComparison(4); }
void CDspTranslator::OpGreaterEqual() { EmitComparison(5); }
void CDspTranslator::OpGreater() { EmitComparison(6); }
void CDspTranslator::OpNegate() { EmitUnaryOperator('-'); }
void CDspTranslator::OpNot() { EmitUnaryOperator('~'); }
