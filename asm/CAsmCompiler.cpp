/*
 * Turns the pieces of assembly text matched by the grammar into x86 machine code and variables
 * inside a CompiledCodeUnit. Capture hooks first store registers, addresses, immediates and names
 * in the shared m_operand or m_declaration; EmitInstruction or a declaring hook then reads that
 * record and writes to the unit. BeginAssembly has to run first, because the hooks use m_unit
 * without a check. Label operands are emitted as zero placeholders and remembered by buffer and
 * position. ResolveLabelReferences fills in the distances, so it belongs after the last emission.
 */
#include "asm/CAsmCompiler.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <memory>
#include <string_view>
#include <type_traits>
#include <unordered_map>

#include "asm/CVar.h"
#include "asm/CVarDouble.h"
#include "asm/CVarFloat.h"
#include "asm/CVarDoubleArray.h"
#include "asm/CVarFloatArray.h"
#include "asm/CVarInt.h"
#include "asm/CVarIntArray.h"
#include "asm/CVarMemArrayRef.h"
#include "asm/CVarMemRef.h"
#include "asm/CompiledCodeUnit.h"
#include "asm/RegisterNames.h"
#include "asm/ValueText.h"
#include "platform/StringUtils.h"
#include "platform/win32/MessageSink.h"

namespace {

// A register slot with this value means that no register was written: EmitModRM then encodes the
// memory operand, and a base or index with this value counts as absent.
constexpr std::uint8_t kMemory = AsmOperand::kNoRegister;

std::string_view Text(const char* first, const char* last) {
    return {first, static_cast<std::size_t>(last - first)};
}

// Needs at least one digit after "0x", so the callers can drop two characters or read text[2]
// without leaving the text. Only a lowercase x counts.
bool IsHexText(std::string_view text) { return text.size() > 2 && text[1] == 'x'; }

// A decimal text may carry a sign; "true" and "false" have no digits and read as 0.
std::int64_t ReadDecimal(std::string_view text) {
    // std::from_chars accepts a minus sign but not a plus, so the plus has to go first. When
    // nothing can be parsed or the number does not fit, value keeps its initial 0.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    std::int64_t value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

// Reads into an unsigned type so that 16-digit values with the top bit set, such as
// 0xFFFFFFFFFFFFFFFF, still fit; the callers reinterpret the bits as signed, here -1.
std::uint64_t ReadHex(std::string_view digits) {
    std::uint64_t value = 0;
    std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
    return value;
}

std::int64_t ReadImmediate(std::string_view text) {
    if (IsHexText(text)) return static_cast<std::int64_t>(ReadHex(text.substr(2)));
    return ReadDecimal(text);
}

// Drops the upper half instead of clamping: 4294967295 becomes -1, so a 32-bit constant may be
// written as signed or unsigned and gives the same bytes.
std::int32_t Low32(std::int64_t value) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(value)); }

// One row per stream type: DeclareStream compares kind exactly, passes connectorType to the unit's
// input or output entry, and picks the variable class from isDouble.
struct StreamKeyword {
    const char* kind;  // the keyword without "in" or "out"
    std::int32_t connectorType;
    bool isDouble;
};

constexpr StreamKeyword kStreamKeywords[] = {
    {"stream", 39, false},       {"mono", 6, false},          {"poly", 5, false},
    {"polyint", 5, false},       {"streamdouble", 45, true},  {"monodouble", 47, true},
    {"polydouble", 46, true},    {"streambool", 44, false},   {"polybool", 25, false},
};

}  // namespace

void CAsmCompiler::BeginAssembly(CompiledCodeUnit* unit) {
    m_unit = unit;
    m_operand.Reset();
    m_declaration = AsmDeclaration();
    FreeLabels();
}

void CAsmCompiler::FreeLabels() {
    m_definitions.clear();
    m_references.clear();
}

// Section mode 2 qualifies whatever the target is. Mode 3 qualifies only if masking leaves exactly
// 2: target 2 gives 3 & 2 = 2 and passes, target 3 gives 3 and does not.
bool CAsmCompiler::Allows64BitForms(std::int32_t sectionMode) const {
    const std::int32_t target = m_unit->GetTargetMode();
    return sectionMode == 2 || (sectionMode & target) == 2;
}

// Each bit of the target must be present in the section mode. With target 3, section 1 gives 1 and
// is skipped; with target 1, sections 1 and 3 both pass.
bool CAsmCompiler::InTargetSection(std::int32_t sectionMode) const {
    const std::int32_t target = m_unit->GetTargetMode();
    return (sectionMode & target) == target;
}

void CAsmCompiler::ResetOperandState(const char*, const char*) { m_operand.Reset(); }

void CAsmCompiler::SetFirstRegister(const char* first, const char* last) {
    m_operand.firstRegister = RegisterNumber(Text(first, last));
}

void CAsmCompiler::SetSecondRegister(const char* first, const char* last) {
    m_operand.secondRegister = RegisterNumber(Text(first, last));
}

void CAsmCompiler::SetOperandName(const char* first, const char* last) { m_operand.operand.name.assign(first, last); }

void CAsmCompiler::BeginAddress(const char*, const char*) {
    m_operand.operand.ResetAddress();
    // Cleared for each address, otherwise a byte displacement in one operand would stop the lane
    // scaling in the next.
    m_byteDisplacement = false;
}

void CAsmCompiler::SetBaseRegister(const char* first, const char* last) {
    m_operand.operand.base = RegisterNumber(Text(first, last));
}

void CAsmCompiler::SetIndexRegister(const char* first, const char* last) {
    m_operand.operand.index = RegisterNumber(Text(first, last));
}

void CAsmCompiler::SetScale(const char* first, const char* last) {
    std::string_view text = Text(first, last);
    // Keeps the digit as a character, not a number: "4" and "0x4" both store '4', which is what
    // EmitModRM compares against. The text must not be empty.
    m_operand.operand.scale = IsHexText(text) ? text[2] : text[0];
}

void CAsmCompiler::SetByteDisplacement(const char*, const char*) { m_byteDisplacement = true; }

// A hexadecimal displacement keeps its low 32 bits, as an immediate does: 0xFFFFFFF8 is -8.
void CAsmCompiler::SetDisplacement(const char* first, const char* last) {
    std::string_view text = Text(first, last);
    std::int64_t value = IsHexText(text) ? static_cast<std::int64_t>(ReadHex(text.substr(2))) : ReadDecimal(text);
    std::int32_t displacement = Low32(value);
    AsmOperand& operand = m_operand.operand;
    // The name and the byte mark must be captured before the displacement, since both decide its
    // unit here. With 4-byte elements lane index 2 becomes 8 bytes; after SetByteDisplacement it
    // stays 2.
    if (!operand.name.empty() && !m_byteDisplacement) {
        // A lane index counts elements of the named variable; 4 bytes when it is not known yet.
        const CVar* variable = m_unit->FindVariable(operand.name);
        const std::int64_t elementSize = variable ? variable->GetElementSize() : 4;
        // The product is formed in 64 bits because a signed 32-bit multiplication could overflow,
        // which is undefined; the result is then cut to 32 bits.
        displacement = Low32(static_cast<std::int64_t>(displacement) * elementSize);
    }
    operand.displacement = displacement;
}

void CAsmCompiler::SetAddressSymbol(const char* first, const char* last) { m_operand.operand.label.assign(first, last); }

void CAsmCompiler::SetImmediate(const char* first, const char* last) {
    m_operand.immediate = ReadImmediate(Text(first, last));
}

void CAsmCompiler::SetImmediateSymbol(const char* first, const char* last) {
    m_operand.immediateSymbol.assign(first, last);
}

void CAsmCompiler::SetJumpLabel(const char* first, const char* last) { m_operand.jumpLabel.assign(first, last); }

void CAsmCompiler::SetStIndex(const char* first, const char*) {
    // Reads a single character, so the text has to start with the digit: '3' gives 3.
    // EmitInstruction adds the result to the opcode.
    m_operand.stIndex = static_cast<std::uint8_t>(*first - '0');
}

void CAsmCompiler::SetLabelName(const char* first, const char* last) { m_pendingLabel.assign(first, last); }

// Every definition is kept; a reference resolves to the first one of its name in its buffer.
void CAsmCompiler::DefineLabel(const char*, const char*) {
    const int buffer = m_unit->GetCurrentBuffer();
    // The current length of the buffer is the offset of the next byte to be emitted, so the label
    // stands in front of the instruction that follows it.
    m_definitions.push_back({m_pendingLabel, m_unit->GetStageLength(buffer), buffer});
}

void CAsmCompiler::SetStageNumber(char digit) { m_stageNumber = digit - '0'; }

void CAsmCompiler::SelectStage(const char*, const char*) {
    static constexpr int kBufferOfStage[4] = {0, 2, 1, 3};
    // Digits 1 and 2 trade places, so digit 1 selects buffer 2 and digit 2 selects buffer 1; the
    // mask keeps the index inside the table. The result overwrites the digit, so each call needs
    // its own SetStageNumber: a repeated call would map 1 to 2 and then back to 1.
    m_stageNumber = kBufferOfStage[m_stageNumber & 3];
    m_unit->SelectStageBuffer(m_stageNumber);
}

void CAsmCompiler::AddLabelReference() {
    const int buffer = m_unit->GetCurrentBuffer();
    // Recorded before the placeholder is emitted, so that the position names the first of its 4
    // bytes. In the opposite order the patch would land 4 bytes too far.
    m_references.push_back({m_operand.jumpLabel, m_unit->GetStageLength(buffer), buffer});
    m_unit->EmitInt32(0);
}

bool CAsmCompiler::ResolveLabelReferences() {
    if (m_references.empty()) return true;
    // The first definition of each name in each stage buffer.
    std::array<std::unordered_map<std::string_view, std::int32_t>, 4> firstDefinitions;
    // emplace leaves an existing key alone, which is what makes the first definition win. The keys
    // are views into the names held by m_definitions, so that vector must not change while the
    // maps are in use.
    for (const AsmLabel& definition : m_definitions)
        firstDefinitions[static_cast<std::size_t>(definition.buffer) & 3].emplace(definition.name, definition.position);
    for (const AsmLabel& reference : m_references) {
        // Looks only in the reference's own buffer, because positions are offsets within one
        // buffer and a distance between two buffers would mean nothing.
        const auto& definitions = firstDefinitions[static_cast<std::size_t>(reference.buffer) & 3];
        auto found = definitions.find(reference.name);
        if (found == definitions.end()) {
            OutputDebugString(FormatString("ASM Code Error near: %s\r\n", reference.name.c_str()));
            // References handled earlier in the loop are already patched at this point, so the
            // whole unit is reset rather than left half resolved. The first missing name ends the
            // search.
            m_unit->Reset();
            m_unit->SetFailed(true);
            return false;
        }
        // The CPU counts a relative jump from the end of its 4-byte field, hence the extra 4. A
        // field at 1 and a label at 16 give 11; a label at 0 gives -5, a jump back to the start of
        // a 5-byte instruction.
        const std::int32_t rel32 = found->second - reference.position - 4;
        // Copied bytewise because the field can start at any offset, where a direct 32-bit store
        // might be misaligned.
        std::memcpy(m_unit->GetStageData(reference.buffer) + reference.position, &rel32, 4);
    }
    return true;
}

void CAsmCompiler::EmitModRM(std::uint8_t reg, std::uint8_t rm) {
    if (rm != kMemory) {
        // Mode 3, register to register: reg 2 and rm 1 give 0xC0 + 16 + 1 = 0xD1. Both numbers
        // must lie in 0 to 7, or the sum would spill into the neighbouring bit fields.
        m_unit->EmitByte(static_cast<std::uint8_t>(0xC0 + 8 * reg + rm));
        return;
    }
    const AsmOperand& operand = m_operand.operand;
    const bool named = !operand.name.empty();
    // Variables live at fixed offsets from rbp, the data area; a base written with a name is ignored.
    const std::uint8_t base = named ? 5 : operand.base;
    // Tracks whether a displacement field has to follow. It must agree with the mode bits chosen
    // below, because the CPU derives the instruction length from them.
    bool wide = named || operand.displacement != 0 || !operand.label.empty();
    int mod;
    if (wide) {
        // Mode 2 means base plus 32-bit displacement. Without a base the mode stays 0, and field
        // value 5 then stands for a displacement alone.
        mod = base != kMemory ? 2 : 0;
    } else if (base == 5) {
        mod = 2;  // rbp always takes a displacement field
        wide = true;
    } else {
        mod = 0;
    }
    // Field value 4 announces a SIB byte. An index asks for it explicitly, but base register 4
    // (esp) also lands on 4 and so gets its SIB byte without a special case.
    const int rmField = operand.index != kMemory ? 4 : (base == kMemory ? 5 : base);
    m_unit->EmitByte(static_cast<std::uint8_t>(64 * mod + 8 * reg + rmField));
    if (rmField == 4) {
        const int baseField = base == kMemory ? 5 : base;
        // Base field 5 under mode 0 means no base and a 32-bit displacement, so the field must be
        // written even when its value is 0.
        if (baseField == 5) wide = true;
        const int scale = operand.scale == '2' ? 1 : operand.scale == '4' ? 2 : operand.scale == '8' ? 3 : 0;
        // Index field 4 means no index. A plain [esp] with scale 1 therefore gives 8 * 4 + 4 =
        // 0x24, while index 1 with scale 4 and no base gives 128 + 8 + 5 = 0x8D.
        const int indexField = operand.index == kMemory ? 4 : operand.index;
        m_unit->EmitByte(static_cast<std::uint8_t>(64 * scale + 8 * indexField + baseField));
    }
    // Always 4 bytes: no 8-bit displacement is ever emitted.
    if (named) {
        m_unit->EmitVariableOperand(operand.name, operand.displacement);
    } else if (!operand.label.empty()) {
        m_unit->EmitSymbolImm32(operand.label, operand.displacement);
    } else if (operand.displacement != 0 || wide || (operand.base == kMemory && operand.index == kMemory)) {
        // The last condition covers an address of plain 0 with neither base nor index: wide is
        // still false there, yet the encoding chosen above demands the 4 bytes.
        m_unit->EmitInt32(operand.displacement);
    }
}

void CAsmCompiler::EmitImmediate32() {
    const AsmOperandState& state = m_operand;
    if (state.immediateSymbol.empty())
        m_unit->EmitInt32(Low32(state.immediate));
    else
        m_unit->EmitSymbolImm32(state.immediateSymbol, Low32(state.immediate));
}

// Emits in the order the CPU decodes: prefix, REX, opcode, ModRM with its address bytes,
// immediate. Needs opcodeLength of at least 1 and operands already captured in m_operand.
void CAsmCompiler::EmitInstruction(const AsmInstructionForm& form, const char*, const char*) {
    const AsmOperandState& state = m_operand;
    if (form.prefix) m_unit->EmitByte(form.prefix);
    // REX has to stand directly before the opcode, after any other prefix, or the CPU ignores it.
    // 0x48 sets only the W bit for 64-bit operands, so the register fields keep their range of 0
    // to 7.
    if (form.rexW) m_unit->EmitByte(0x48);
    const int lastOpcode = form.opcodeLength - 1;
    // Holds back the last opcode byte, because some forms add a register number to it or replace
    // it. For 0F 58 the loop emits 0F and leaves 58 to the switch.
    for (int i = 0; i < lastOpcode; ++i) m_unit->EmitByte(form.opcode[i]);
    const std::uint8_t opcode = form.opcode[lastOpcode];
    switch (form.modrm) {
        case AsmModRM::None: m_unit->EmitByte(opcode); break;
        // The first operand goes into the reg field, so only the second may be memory. RegSecond
        // swaps the roles for forms whose first operand may be memory.
        case AsmModRM::RegFirst:
            m_unit->EmitByte(opcode);
            EmitModRM(state.firstRegister, state.secondRegister);
            break;
        case AsmModRM::RegSecond:
            m_unit->EmitByte(opcode);
            EmitModRM(state.secondRegister, state.firstRegister);
            break;
        // The reg field carries a constant from the form table that completes the opcode, leaving
        // the r/m slot for the single register or memory operand.
        case AsmModRM::Extension:
            m_unit->EmitByte(opcode);
            EmitModRM(form.extension, state.firstRegister);
            break;
        // One written register fills both fields: register 1 gives 0xC0 + 8 + 1 = 0xC9.
        case AsmModRM::RegFirstTwice:
            m_unit->EmitByte(opcode);
            EmitModRM(state.firstRegister, state.firstRegister);
            break;
        case AsmModRM::AddFirstRegister: m_unit->EmitByte(static_cast<std::uint8_t>(opcode + (state.firstRegister & 7))); break;
        case AsmModRM::AddStIndex: m_unit->EmitByte(static_cast<std::uint8_t>(opcode + state.stIndex)); break;
        // Two encodings share one form: a register goes into the opcode byte itself with no ModRM,
        // while memory needs a different opcode plus the extension in the reg field.
        case AsmModRM::RegisterElseMemory:
            if (state.firstRegister != kMemory) {
                m_unit->EmitByte(static_cast<std::uint8_t>(opcode + state.firstRegister));
            } else {
                m_unit->EmitByte(form.memoryOpcode);
                EmitModRM(form.extension, kMemory);
            }
            break;
    }
    switch (form.immediate) {
        case AsmImmediate::None: break;
        case AsmImmediate::Imm32: EmitImmediate32(); break;
        // Keeps the low 8 bits, so 255 and -1 both emit 0xFF.
        case AsmImmediate::Imm8: m_unit->EmitByte(static_cast<std::uint8_t>(state.immediate)); break;
        case AsmImmediate::Imm64:
            if (state.immediateSymbol.empty())
                m_unit->EmitInt64(state.immediate);
            else
                m_unit->EmitSymbolImm64(state.immediateSymbol, Low32(state.immediate));
            break;
        // The placeholder is the last thing emitted for the instruction. ResolveLabelReferences
        // relies on this when it measures the distance from the end of the field.
        case AsmImmediate::Label32: AddLabelReference(); break;
        case AsmImmediate::FixedByte: m_unit->EmitByte(form.fixedByte); break;
    }
}

// Declarations. The record collects the texts of one name; the declaring hooks create the
// variable and io entry.

void CAsmCompiler::SetDeclKeyword(const char* first, const char* last) {
    m_declaration.keyword = CString(Text(first, last));
}

void CAsmCompiler::SetDeclName(const char* first, const char* last) {
    // Starts the record over for the new name, so this hook has to come before those that capture
    // the size and the initial values of that name.
    m_declaration.Reset();
    m_declaration.name = CString(Text(first, last));
}

void CAsmCompiler::SetDeclArraySize(const char* first, const char* last) {
    m_declaration.arraySize = CString(Text(first, last));
}

void CAsmCompiler::SetDeclValue(const char* first, const char* last) {
    m_declaration.initMode = 1;
    // A single value is copied to all four lanes: 5 yields 5, 5, 5, 5. SetDeclLaneValue replaces
    // one lane and leaves the others as they are.
    for (CString& lane : m_declaration.laneValues) lane = CString(Text(first, last));
}

void CAsmCompiler::SetDeclLaneValue(int lane, const char* first, const char* last) {
    m_declaration.initMode = 1;
    m_declaration.laneValues[static_cast<std::size_t>(lane & 3)] = CString(Text(first, last));
}

// Only the array hooks pass initMode on; DeclareScalar builds its variable from the lane values
// alone.
void CAsmCompiler::SetDeclRand(const char*, const char*) { m_declaration.initMode = 2; }

void CAsmCompiler::SetDeclRandLow(const char* first, const char* last) {
    m_declaration.randLow = CString(Text(first, last));
}

void CAsmCompiler::SetDeclRandHigh(const char* first, const char* last) {
    m_declaration.randHigh = CString(Text(first, last));
}

void CAsmCompiler::DeclareStream(bool input) {
    std::string_view keyword = m_declaration.keyword.View();
    // Cuts "in" or "out" so that both directions share one table: "polydoublein" becomes
    // "polydouble", which gives a CVarDouble and type 46. The keyword must really end in that
    // suffix; a kind not in the table declares nothing.
    keyword.remove_suffix(input ? 2 : 3);
    for (const StreamKeyword& entry : kStreamKeywords) {
        if (keyword != entry.kind) continue;
        const CString& name = m_declaration.name;
        // The integer and bool streams also get a CVarFloat here; only the connector type tells
        // them apart from float streams.
        if (entry.isDouble)
            m_unit->AddVariable(std::make_unique<CVarDouble>(m_unit, name, 0.0, 0.0, 0.0, 0.0));
        else
            m_unit->AddVariable(std::make_unique<CVarFloat>(m_unit, name, 0.0f, 0.0f, 0.0f, 0.0f));
        if (input)
            m_unit->AddInput(name, entry.connectorType);
        else
            m_unit->AddOutput(name, entry.connectorType);
        return;
    }
}

void CAsmCompiler::DeclareStreamInput(const char*, const char*) { DeclareStream(true); }

void CAsmCompiler::DeclareStreamOutput(const char*, const char*) { DeclareStream(false); }

namespace {

std::int32_t DeclaredLength(const AsmDeclaration& d) { return ParseValueTextInt(d.arraySize.View()); }

// True becomes -1, which has all 32 bits set, so the lane can serve directly as a mask for bitwise
// SSE operations.
std::int32_t BoolLane(const CString& text) { return ParseValueTextInt(text.View()) != 0 ? -1 : 0; }

// Lane values of every kind; a bool keeps only whether the value is 0.
template <typename T>
T LaneValue(const CString& text, bool isBool) {
    // if constexpr compiles only the branch for T, so the return types never mix. isBool matters
    // only for the integer branch.
    if constexpr (std::is_same_v<T, float>) return ParseValueTextFloat(text.View());
    else if constexpr (std::is_same_v<T, double>) return ParseValueTextDouble(text.View());
    else return isBool ? BoolLane(text) : ParseValueTextInt(text.View());
}

template <typename T>
T RandValue(const CString& text) {
    return LaneValue<T>(text, false);
}

// Mode, rand range and lane values of a declared array. Without numbers rand gives 0 to 1, with
// one number a the range 0 to a, with two a to b.
template <typename T>
void ConfigureArray(CVarArray<T>& array, const AsmDeclaration& d, bool isBool) {
    array.SetMode(d.initMode);
    if (!isBool) {
        // Starting at 1 lets the case without numbers run through the same path as the case with
        // one.
        T low = T(1);
        T high;
        if (!d.randLow.IsEmpty()) low = RandValue<T>(d.randLow);
        if (!d.randHigh.IsEmpty()) {
            high = RandValue<T>(d.randHigh);
        } else {
            // high has to take the value before low is cleared. For a single number 5 this gives 0
            // to 5; in the other order it would give 0 to 0.
            high = low;
            low = T(0);
        }
        array.SetRandRange(low, high);
    }
    for (int lane = 0; lane < 4; ++lane) array.SetLaneValue(lane, LaneValue<T>(d.laneValues[lane], isBool));
}

}  // namespace

// The array hooks use the parsed length without checking it themselves, so this has to be asked
// before one of them runs.
bool CAsmCompiler::DeclaredArrayFits() const {
    return IsDeclarableArray(m_declaration.keyword.View(), m_declaration.arraySize.View());
}

void CAsmCompiler::DeclareScalar(int kind) {
    const AsmDeclaration& d = m_declaration;
    const CString& name = d.name;
    const auto& v = d.laneValues;
    switch (kind) {
        case CVarKindDouble:
            m_unit->AddVariable(std::make_unique<CVarDouble>(m_unit, name, LaneValue<double>(v[0], false),
                                                             LaneValue<double>(v[1], false),
                                                             LaneValue<double>(v[2], false),
                                                             LaneValue<double>(v[3], false)));
            break;
        case CVarKindInt: {
            // DeclareInt and DeclareBool arrive with the same kind, so the captured keyword
            // decides whether a value is kept as a number or reduced to 0 or -1.
            const bool isBool = d.keyword == "bool";
            m_unit->AddVariable(std::make_unique<CVarInt>(
                m_unit, name, LaneValue<std::int32_t>(v[0], isBool), LaneValue<std::int32_t>(v[1], isBool),
                LaneValue<std::int32_t>(v[2], isBool), LaneValue<std::int32_t>(v[3], isBool)));
            break;
        }
        default:
            m_unit->AddVariable(std::make_unique<CVarFloat>(m_unit, name, LaneValue<float>(v[0], false),
                                                            LaneValue<float>(v[1], false), LaneValue<float>(v[2], false),
                                                            LaneValue<float>(v[3], false)));
            break;
    }
}

void CAsmCompiler::DeclareFloat(const char*, const char*) { DeclareScalar(CVarKindFloat); }
void CAsmCompiler::DeclareDouble(const char*, const char*) { DeclareScalar(CVarKindDouble); }
void CAsmCompiler::DeclareInt(const char*, const char*) { DeclareScalar(CVarKindInt); }
void CAsmCompiler::DeclareBool(const char*, const char*) { DeclareScalar(CVarKindInt); }

void CAsmCompiler::DeclareArrayInput(const char*, const char*) {
    const CString& name = m_declaration.name;
    const std::string_view keyword = m_declaration.keyword.View();
    // Taken before AddInput below, so the count equals the index of the entry about to be added:
    // with two inputs present the array gets index 2. Reading it afterwards would be off by one.
    const auto inputIndex = static_cast<std::int32_t>(m_unit->GetInputs().size());
    std::int32_t type;
    if (keyword == "intarrayin") {
        auto array = std::make_unique<CVarIntArray>(m_unit, name, DeclaredLength(m_declaration));
        array->SetMode(CVarInitConnector);
        array->SetInputIndex(inputIndex);
        // The unit takes ownership and the local pointer is empty after the move, so mode and
        // input index have to be set first.
        m_unit->AddVariable(std::move(array));
        type = 24;
    } else {
        auto array = std::make_unique<CVarFloatArray>(m_unit, name, DeclaredLength(m_declaration));
        array->SetMode(CVarInitConnector);
        array->SetInputIndex(inputIndex);
        m_unit->AddVariable(std::move(array));
        // "memin" shares the float array storage and differs only in its connector type, the same
        // 35 that DeclareMemRefInput uses.
        type = keyword == "memin" ? 35 : 23;
    }
    m_unit->AddInput(name, type);
}

void CAsmCompiler::DeclareMemRefInput(const char*, const char*) {
    const CString& name = m_declaration.name;
    auto variable = std::make_unique<CVarMemRef>(m_unit, name);
    // Same order as in DeclareArrayInput: the index is read while this variable's own input is
    // still missing from the list. No length is captured for this kind.
    variable->SetInputIndex(static_cast<std::int32_t>(m_unit->GetInputs().size()));
    m_unit->AddVariable(std::move(variable));
    m_unit->AddInput(name, 35);
}

void CAsmCompiler::DeclareMemArrayRefInput(const char*, const char*) {
    const CString& name = m_declaration.name;
    auto variable = std::make_unique<CVarMemArrayRef>(m_unit, name);
    variable->SetInputIndex(static_cast<std::int32_t>(m_unit->GetInputs().size()));
    m_unit->AddVariable(std::move(variable));
    m_unit->AddInput(name, 36);
}

void CAsmCompiler::DeclareFloatArray(const char*, const char*) {
    auto array = std::make_unique<CVarFloatArray>(m_unit, m_declaration.name, DeclaredLength(m_declaration));
    // Applied while the local pointer still owns the array; the move on the next line empties it.
    ConfigureArray(*array, m_declaration, false);
    m_unit->AddVariable(std::move(array));
}

void CAsmCompiler::DeclareDoubleArray(const char*, const char*) {
    auto array = std::make_unique<CVarDoubleArray>(m_unit, m_declaration.name, DeclaredLength(m_declaration));
    ConfigureArray(*array, m_declaration, false);
    m_unit->AddVariable(std::move(array));
}

void CAsmCompiler::DeclareIntArray(const char*, const char*) {
    auto array = std::make_unique<CVarIntArray>(m_unit, m_declaration.name, DeclaredLength(m_declaration));
    ConfigureArray(*array, m_declaration, false);
    m_unit->AddVariable(std::move(array));
}

// The grammar has no rand for bool: the range stays as the array constructor sets it.
void CAsmCompiler::DeclareBoolArray(const char*, const char*) {
    auto array = std::make_unique<CVarIntArray>(m_unit, m_declaration.name, DeclaredLength(m_declaration));
    // The flag replaces the keyword test of DeclareScalar: lane values become 0 or -1, and
    // SetRandRange is not called.
    ConfigureArray(*array, m_declaration, true);
    m_unit->AddVariable(std::move(array));
}
