// The operand stack, the register pool and the translator's own declarations.
#include <cmath>

#include "asm/ValueText.h"
#include "dsp/CDspTranslator.h"
#include "dsp/DspCodeError.h"
#include "dsp/DspNumbers.h"
#include "dsp/DspValueType.h"

namespace {

// This lies outside 0 to 7, so ReleaseRegisters and TakeRegisters skip it, and GetXmm throws as
// soon as an instruction needs the register's name.
constexpr std::int32_t kNoRegister = 999;

bool IsRegisterNumber(std::int32_t n) { return n >= 0 && n < 8; }

char TypeLetter(std::int32_t type) { return TypeName(type)[0]; }

char Upper(char ch) { return ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 'a' + 'A') : ch; }

}  // namespace

// The entries go without PopStackItem, so the whole pool is marked free at once to match the empty
// stack.
void CDspTranslator::ResetOperandStack() {
    m_stack.clear();
    for (std::uint8_t& free : m_registerFree) free = 1;
}

// Index 0 is the top of the stack and index 1 the entry below it, which is the left operand of a
// binary operator. The reference points into m_stack, so it must not be used after an insertion or
// removal.
StackItem& CDspTranslator::EntryAt(int index) {
    if (index < 0 || index >= GetStackSize()) throw DspCodeError("Operand stack index out of range");
    return m_stack[m_stack.size() - 1 - static_cast<std::size_t>(index)];
}

// The caller gets a copy, which does not follow the entry when AllocateSingleRegister later moves
// that entry to a temporary.
StackItem CDspTranslator::GetStackItem(int index) const { return const_cast<CDspTranslator*>(this)->EntryAt(index); }

// No registers are taken here, unlike in InsertStackItem and ReplaceStackItem: an item from
// AllocateRegister already has its registers marked as taken.
void CDspTranslator::PushStackItem(const StackItem& item) { m_stack.push_back(item); }

void CDspTranslator::DiscardOperandsAbove(int size) {
    while (GetStackSize() > size) PopStackItem(0);
}

// EntryAt also checks the index for the erase, and the registers are released while the entry
// still exists.
void CDspTranslator::PopStackItem(int index) {
    ReleaseRegisters(EntryAt(index));
    m_stack.erase(m_stack.end() - 1 - index);
}

// Releasing comes before taking, so an item that keeps the old entry's register ends with it
// taken. In the other order the register would be marked free while in use.
void CDspTranslator::ReplaceStackItem(int index, const StackItem& item) {
    StackItem& entry = EntryAt(index);
    ReleaseRegisters(entry);
    entry = item;
    TakeRegisters(entry);
}

// An index equal to the stack size is allowed and puts the item at the bottom; 0 puts it on top.
void CDspTranslator::InsertStackItem(int index, const StackItem& item) {
    if (index < 0 || index > GetStackSize()) throw DspCodeError("Operand stack index out of range");
    m_stack.insert(m_stack.end() - index, item);
    TakeRegisters(item);
}

void CDspTranslator::ReleaseRegisters(const StackItem& item) {
    if (item.kind != SI_XMM) return;
    if (IsRegisterNumber(item.firstRegister)) m_registerFree[item.firstRegister] = 1;
    if (item.type == DspDouble && IsRegisterNumber(item.secondRegister)) m_registerFree[item.secondRegister] = 1;
}

void CDspTranslator::TakeRegisters(const StackItem& item) {
    if (item.kind != SI_XMM) return;
    if (IsRegisterNumber(item.firstRegister)) m_registerFree[item.firstRegister] = 0;
    if (item.type == DspDouble && IsRegisterNumber(item.secondRegister)) m_registerFree[item.secondRegister] = 0;
}

// A double needs two registers, lanes 0 and 1 in the first and lanes 2 and 3 in the second. The
// low half is not on the stack yet, so allocating the high half cannot spill it.
StackItem CDspTranslator::AllocateRegister(std::int32_t type) {
    if (type != DspDouble) return AllocateSingleRegister(type);
    const StackItem low = AllocateSingleRegister(DspFloat);
    const StackItem high = AllocateSingleRegister(DspFloat);
    // Without a second register the item names none, so that no code uses one register twice.
    return StackItem::Register(DspDouble, low.firstRegister, high.firstRegister);
}

// The lowest free register wins. A spill rewrites a stack entry, so callers must read their
// operands again with GetStackItem after an allocation.
StackItem CDspTranslator::AllocateSingleRegister(std::int32_t type) {
    for (std::int32_t n = 0; n < 8; ++n) {
        if (m_registerFree[n]) {
            m_registerFree[n] = 0;
            return StackItem::Register(type, n, n);
        }
    }
    // The oldest register entry moves to a temporary and gives its registers to the caller.
    for (auto entry = m_stack.begin(); entry != m_stack.end(); ++entry) {
        if (entry->kind != SI_XMM) continue;
        // The copy keeps the register numbers, which are still needed after the entry is
        // overwritten.
        const StackItem spilled = *entry;
        const StackItem stored = StackItem::Variable(GetTemporary(spilled.type), spilled.type);
        EmitPairInstruction("movaps", stored, spilled);
        *entry = stored;
        // The caller asked for one register: the second of a spilled double is free again.
        if (spilled.type == DspDouble && spilled.secondRegister != spilled.firstRegister &&
            IsRegisterNumber(spilled.secondRegister))
            m_registerFree[spilled.secondRegister] = 1;
        // The register stays marked as taken, because it passes straight from the spilled entry to
        // the caller.
        return StackItem::Register(type, spilled.firstRegister, spilled.firstRegister);
    }
    return StackItem::Register(type, kNoRegister, kNoRegister);
}

// Lane 0 names the first register and lane 2 the second one of a double. Other lanes have no
// register of their own and throw.
int CDspTranslator::GetXmm(const StackItem& item, int lane) const {
    if (item.kind != SI_XMM) throw DspCodeError("GetXmm called on non XMM");
    std::int32_t n;
    if (lane == 0)
        n = item.firstRegister;
    else if (lane == 2 && item.type == DspDouble)
        n = item.secondRegister;
    else
        throw DspCodeError("GetXmm called with invalid index?");
    if (!IsRegisterNumber(n)) throw DspCodeError("No free register for the expression");
    return n;
}

// Lane 0 of a variable is the bare name and lane 2 is "name[2]". A constant has no name until
// ConstantToVariable has declared it.
std::string CDspTranslator::GetName(const StackItem& item, int lane) const {
    switch (item.kind) {
        case SI_XMM: return "xmm" + std::to_string(GetXmm(item, lane));
        case SI_VAR:
            if (lane < 0) throw DspCodeError("GetName called with negative index for SI_VAR");
            if (lane == 0) return item.name;
            return item.name + "[" + std::to_string(lane) + "]";
        default: throw DspCodeError("GetName called for SI_CONST");
    }
}

double CDspTranslator::GetConstValue(const StackItem& item) const {
    if (item.kind != SI_CONST) throw 42;
    return item.value;
}

// Entries that are not constants stay as they are. The value is converted to the requested type
// first, so 2.7 as DspInt is declared as 2.
void CDspTranslator::ConstantToVariable(int index, std::int32_t type) {
    StackItem& entry = EntryAt(index);
    if (entry.kind != SI_CONST) return;
    std::string text;
    switch (type) {
        case DspFloat: text = FormatValueTextFloat(static_cast<float>(entry.value)); break;
        case DspDouble: text = FormatValueTextDouble(entry.value); break;
        case DspBool: text = entry.value != 0.0 || std::isnan(entry.value) ? "true" : "false"; break;
        case DspInt: text = FormatValueTextInt(TruncateToInt32(entry.value)); break;
        default: throw DspCodeError("Unsupported Value Type");
    }
    const std::string name = DeclareConstant(text, type);
    // A constant owns no registers and neither does the variable, so plain assignment is enough
    // here.
    EntryAt(index) = StackItem::Variable(name, type);
}

// The key joins type and text, so equal texts of different types get separate declarations and a
// repeated constant gets its first name back.
std::string CDspTranslator::DeclareConstant(std::string_view text, std::int32_t type) {
    const std::string initialiser = "=" + std::string(text);
    const std::string key = std::to_string(type) + initialiser;
    auto found = m_constants.find(key);
    if (found != m_constants.end()) return found->second->name;

    std::size_t begin = 0, end = text.size();
    while (begin < end && IsDspWhiteSpace(text[begin])) ++begin;
    while (end > begin && IsDspWhiteSpace(text[end - 1])) --end;
    std::string name = "_";
    name += Upper(TypeLetter(type));
    name += '_';
    // The text must become an identifier: "-1.5" gives M1P5, and "1e+20" gives 1E20 while "1e-20"
    // gives 1EM20.
    for (char ch : text.substr(begin, end - begin)) {
        if (ch == '+') continue;
        name += ch == '.' ? 'P' : ch == '-' ? 'M' : Upper(ch);
    }
    auto record = std::make_unique<DeclarationRecord>();
    record->name = name;
    record->typeText = TypeName(type);
    record->typeCode = type;
    record->flags = 1;
    record->initialiser = initialiser;
    // The map keeps a plain pointer, taken before ownership moves to FileDeclaration. It is valid
    // only while the filed record lives.
    m_constants.emplace(key, record.get());
    FileDeclaration(std::move(record));
    return name;
}

// The lanes appear in order in both name and value: true, false, true, false gives _m_1010 with
// {0xffffffff,0,0xffffffff,0}. An andps with it keeps the chosen lanes and zeroes the others.
std::string CDspTranslator::DeclareMask(bool lane0, bool lane1, bool lane2, bool lane3) {
    const bool lanes[4] = {lane0, lane1, lane2, lane3};
    std::string name = "_m_", initialiser = "={";
    for (int i = 0; i < 4; ++i) {
        name += lanes[i] ? '1' : '0';
        if (i) initialiser += ',';
        initialiser += lanes[i] ? "0xffffffff" : "0";
    }
    initialiser += '}';
    // The assembler refuses a name declared twice, so a mask is declared once.
    const DeclarationRecord* existing = FindDeclaration(name);
    if (existing && existing->flags != 0 && existing->initialiser == initialiser) return name;
    auto record = std::make_unique<DeclarationRecord>();
    record->name = name;
    record->typeText = "float";
    record->typeCode = DspFloat;
    record->flags = 1;
    record->initialiser = initialiser;
    FileDeclaration(std::move(record));
    return name;
}

// An existing declaration is reused by name alone, without comparing its type. GetTemporary and
// DeclareScratchVariable therefore put the type's letter into the name.
std::string CDspTranslator::DeclareOwnVariable(std::string name, std::int32_t type) {
    if (FindDeclaration(name)) return name;
    auto record = std::make_unique<DeclarationRecord>();
    record->name = name;
    record->typeText = TypeName(type);
    record->typeCode = type;
    FileDeclaration(std::move(record));
    return name;
}

// A temporary counts as held only while a stack entry names it. Two calls with no stack change
// between them return the same name, so the result has to reach the stack before another one is
// requested.
std::string CDspTranslator::GetTemporary(std::int32_t type) {
    const std::string prefix = std::string("__") + TypeLetter(type) + "_st";
    for (int n = 1;; ++n) {
        const std::string candidate = prefix + std::to_string(n);
        bool held = false;
        for (const StackItem& entry : m_stack)
            if (entry.kind == SI_VAR && entry.name == candidate) held = true;
        if (!held) return DeclareOwnVariable(candidate, type);
    }
}

// There is one variable for each type letter and suffix, so its content lasts only until the next
// piece of code that uses the same pair.
std::string CDspTranslator::DeclareScratchVariable(std::string_view suffix, std::int32_t type) {
    return DeclareOwnVariable(std::string("_") + TypeLetter(type) + "_" + std::string(suffix), type);
}
