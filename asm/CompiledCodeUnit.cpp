/*
 * Collects machine code in four buffers and records where it addresses variables and symbols, so
 * that those fields can be filled in once the addresses are known. Emitting appends to the
 * selected buffer; SetVariableOffset and BindSymbol later walk the recorded positions and
 * overwrite the bytes in place. Load rebuilds the same state from an archive, checks the positions
 * against the buffers and then binds wave tables to this process's addresses. Users are held as
 * plain pointers, so Reset, which the destructor and Load also run, tells them to drop the unit.
 */
#include "asm/CompiledCodeUnit.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <numbers>
#include <stdexcept>

#include "asm/CVar.h"
#include "asm/CVarDouble.h"
#include "asm/CVarDoubleArray.h"
#include "asm/CVarFloat.h"
#include "asm/CVarFloatArray.h"
#include "asm/CVarInt.h"
#include "asm/CVarIntArray.h"
#include "asm/CVarMemArrayRef.h"
#include "asm/CVarMemRef.h"
#include "asm/CodeUnitUsers.h"
#include "asm/WaveTable.h"
#include "platform/mfc/CArchive.h"
#include "platform/mfc/CException.h"

namespace {

struct ChannelOffset {
    const char* name;
    std::int32_t offset;
};

// Fixed fields of every data area that generated code reaches through rbp.
constexpr ChannelOffset kChannelOffsets[] = {
    {"_CHANNEL_GATE_OFFSET", 0x1010},    {"_CHANNEL_TRIGGER_OFFSET", 0x1020},   {"_SAMPLE_POS_OFFSET", 0x1030},
    {"_FRAME_POS_OFFSET", 0x1040},       {"_CHANNEL_MASK_OFFSET", 0x1050},      {"_CHANNEL_GLOBAL_ID_OFFSET", 0x1060},
    {"_IS_POLY_PROCESS", 0x1090},
};

// A reserved constant gets its value in all four initial values, as float or double depending on
// the name. Any other name is no error here: it becomes a float variable of zeros. Channel offset
// names do not arrive, because EmitVariableOperand resolves them first.
std::unique_ptr<CVar> CreateVariableOnFirstUse(CompiledCodeUnit* unit, std::string_view name) {
    CString text(name);
    auto floats = [&](float v) { return std::make_unique<CVarFloat>(unit, text, v, v, v, v); };
    auto doubles = [&](double v) { return std::make_unique<CVarDouble>(unit, text, v, v, v, v); };
    if (name == "_PI") return floats(std::numbers::pi_v<float>);
    if (name == "_DPI") return doubles(std::numbers::pi);
    if (name == "_E") return floats(std::numbers::e_v<float>);
    if (name == "_DE") return doubles(std::numbers::e);
    if (name == "_SQRT2") return floats(std::numbers::sqrt2_v<float>);
    if (name == "_DSQRT2") return doubles(std::numbers::sqrt2);
    return floats(0.0f);
}

// A variable of a stored kind byte, with the placeholder name and zero values its record replaces.
std::unique_ptr<CVar> CreateVariableOfKind(CompiledCodeUnit* unit, int kind) {
    const CString name("load");
    switch (kind) {
    case CVarKindFloat: return std::make_unique<CVarFloat>(unit, name, 0.0f, 0.0f, 0.0f, 0.0f);
    case CVarKindFloatArray: return std::make_unique<CVarFloatArray>(unit, name, 0);
    case CVarKindInt: return std::make_unique<CVarInt>(unit, name, 0, 0, 0, 0);
    case CVarKindDouble: return std::make_unique<CVarDouble>(unit, name, 0.0, 0.0, 0.0, 0.0);
    case CVarKindDoubleArray: return std::make_unique<CVarDoubleArray>(unit, name, 0);
    case CVarKindIntArray: return std::make_unique<CVarIntArray>(unit, name, 0);
    case CVarKindMemRef: return std::make_unique<CVarMemRef>(unit, name);
    case CVarKindMemArrayRef: return std::make_unique<CVarMemArrayRef>(unit, name);
    // The kind decides how the following bytes are read, so an unknown one cannot be skipped. This
    // is a std::runtime_error, while the other refusals in Load are CArchiveExceptions.
    default: throw std::runtime_error("Missing Loader for VarType");
    }
}

// Stored io types of the retired connector type 26 load as Poly.
std::int32_t LoadedIoType(BYTE stored) { return stored == 26 ? 5 : stored; }

// The count takes one byte, which is why Save refuses longer lists before calling this. The type
// goes before the name, the order LoadIoList reads.
void SaveIoList(CArchive& ar, const std::vector<CodeIoEntry>& entries) {
    ar << static_cast<BYTE>(entries.size());
    for (const CodeIoEntry& entry : entries) ar << static_cast<BYTE>(entry.type) << entry.name;
}

// Appends to the unit's list, so the unit must have been reset before. A byte count limits the
// loop to 255 entries.
void LoadIoList(CArchive& ar, CompiledCodeUnit& unit, bool outputs) {
    BYTE count = 0;
    ar >> count;
    for (int i = 0; i < count; ++i) {
        BYTE type = 0;
        CString name;
        ar >> type >> name;
        if (outputs) {
            unit.AddOutput(name, LoadedIoType(type));
        } else {
            unit.AddInput(name, LoadedIoType(type));
        }
    }
}

void RefuseRecord() { throw CArchiveException(CArchiveException::badSchema); }

// The two relocation lists of records before version 141: a table code and a 16-bit offset each.
void LoadOldRelocationList(CArchive& ar, CompiledCodeUnit& unit, bool stageFromCode) {
    BYTE count = 0;
    ar >> count;
    for (int i = 0; i < count; ++i) {
        BYTE code = 0;
        short offset = 0;
        ar >> code >> offset;
        // Zeroed, so these entries are 32-bit fields (kind 0) without an addend.
        CodeRelocation relocation{};
        if (stageFromCode) {
            // Code 53 names table 53 % 50 = 3 in stage 1 + 53 / 50 = 2. Codes from 150 on give
            // stage 4 or higher, which the field check at the end of Load refuses.
            relocation.name = GetOldWaveTableName(static_cast<std::uint8_t>(code % 50));
            relocation.stage = 1 + code / 50;
        } else {
            relocation.name = GetOldWaveTableName(code);
            relocation.stage = 0;
        }
        // The stored offset is signed; a negative one is kept here and refused by the same check.
        relocation.codeOffset = offset;
        unit.AddRelocation(relocation);
    }
}

// Raises a flag for its lifetime, also when an exception leaves the scope.
class RaisedFlag {
public:
    explicit RaisedFlag(bool& flag) : m_flag(flag) { m_flag = true; }
    // Lowers to false rather than to the earlier value, so two guards on one flag must not be
    // nested.
    ~RaisedFlag() { m_flag = false; }
    RaisedFlag(const RaisedFlag&) = delete;
    RaisedFlag& operator=(const RaisedFlag&) = delete;

private:
    bool& m_flag;
};

// Goes byte by byte, so the target needs no alignment. Bytes of the value beyond size are dropped:
// 0x12345678 with size 4 becomes 78 56 34 12.
void WriteLittleEndian(std::uint8_t* at, std::uint64_t value, int size) {
    for (int i = 0; i < size; ++i) at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

}  // namespace

CompiledCodeUnit::CompiledCodeUnit() { Reset(); }

CompiledCodeUnit::~CompiledCodeUnit() { Reset(); }

void CompiledCodeUnit::Reset() {
    m_targetMode = AsmTargetX86_64;
    m_failed = 0;
    for (auto& stage : m_stages) {
        stage.clear();
        // clear keeps the capacity, so a reused unit reserves only when a buffer has less than
        // 1024 bytes.
        if (stage.capacity() < 1024) stage.reserve(1024);
    }
    m_currentBuffer = 1;
    // The index holds plain pointers to the variables and is emptied before they are destroyed.
    m_variableIndex.Clear();
    m_variables.clear();
    // Code and variables are already gone when the users are told, so a RemoveCodeUnit
    // implementation cannot look them up in the unit any more.
    UnregisterAllUsers();
    m_inputs.clear();
    m_outputs.clear();
    m_relocations.clear();
}

// Clamping keeps m_currentBuffer a valid index, so the emitting methods use it unchecked: 7
// selects buffer 3 and -1 buffer 0.
void CompiledCodeUnit::SelectStageBuffer(int n) { m_currentBuffer = std::clamp(n, 0, kStageCount - 1); }

void CompiledCodeUnit::EmitInt32(std::int32_t value) {
    auto& stage = m_stages[static_cast<std::size_t>(m_currentBuffer)];
    std::uint8_t bytes[4];
    std::memcpy(bytes, &value, 4);  // little-endian host
    stage.insert(stage.end(), bytes, bytes + 4);
}

void CompiledCodeUnit::EmitInt64(std::int64_t value) {
    auto& stage = m_stages[static_cast<std::size_t>(m_currentBuffer)];
    std::uint8_t bytes[8];
    std::memcpy(bytes, &value, 8);
    stage.insert(stage.end(), bytes, bytes + 8);
}

// The field holds the symbol's current value plus the addend: a wave table's address is known at
// once; any other symbol holds only its addend until the owner binds it.
void CompiledCodeUnit::EmitSymbolImm32(std::string_view symbol, std::int32_t addend) {
    // Recorded before the bytes are appended, so the current length is the offset of the field's
    // first byte.
    m_relocations.push_back({CString(symbol), 0, m_currentBuffer, GetStageLength(m_currentBuffer), addend});
    auto address = reinterpret_cast<std::uintptr_t>(GetWaveTableAddress(symbol));
    // A negative addend becomes a large unsigned number and the sum wraps to the right result:
    // 0x1000 with -16 gives 0xFF0. The field keeps the low 32 bits.
    EmitInt32(static_cast<std::int32_t>(static_cast<std::uint32_t>(address + static_cast<std::uintptr_t>(addend))));
}

void CompiledCodeUnit::EmitSymbolImm64(std::string_view symbol, std::int32_t addend) {
    // Kind 1 makes BindSymbol and the checks in Load treat this as an eight-byte field.
    m_relocations.push_back({CString(symbol), 1, m_currentBuffer, GetStageLength(m_currentBuffer), addend});
    auto address = reinterpret_cast<std::uintptr_t>(GetWaveTableAddress(symbol));
    EmitInt64(static_cast<std::int64_t>(address + static_cast<std::uintptr_t>(static_cast<std::intptr_t>(addend))));
}

// The unit's own variables are looked up first, so one named like a channel offset takes
// precedence over the fixed field. Only a name found in neither place creates a variable.
void CompiledCodeUnit::EmitVariableOperand(std::string_view name, std::int32_t addend) {
    CVar* variable = FindVariable(name);
    if (!variable) {
        for (const ChannelOffset& channel : kChannelOffsets) {
            if (name == channel.name) {
                EmitInt32(channel.offset);  // always the first byte of the field: no addend
                return;
            }
        }
        variable = AddVariable(CreateVariableOnFirstUse(this, name));
    }
    // The addend is kept in the reference and not in the code, where a zero holds the place.
    // SetVariableOffset later writes the sum: offset 0x20 with addend 4 gives 0x24.
    variable->AddReference(GetStageLength(m_currentBuffer), addend, static_cast<std::uint8_t>(m_currentBuffer));
    EmitInt32(0);
}

int CompiledCodeUnit::GetStageLength(int n) const {
    // As unsigned, a negative index becomes a huge number, so one comparison covers both ends of
    // the range.
    if (static_cast<unsigned>(n) >= kStageCount) return 0;
    return static_cast<int>(m_stages[static_cast<std::size_t>(n)].size());
}

// The pointer holds only until the buffer grows, since emitting may move the bytes.
std::uint8_t* CompiledCodeUnit::GetStageData(int n) {
    if (static_cast<unsigned>(n) >= kStageCount) return nullptr;
    return m_stages[static_cast<std::size_t>(n)].data();
}

const std::uint8_t* CompiledCodeUnit::GetStageData(int n) const {
    if (static_cast<unsigned>(n) >= kStageCount) return nullptr;
    return m_stages[static_cast<std::size_t>(n)].data();
}

CVar* CompiledCodeUnit::FindVariable(std::string_view name) const { return m_variableIndex.Find(name); }

// The index can keep the raw pointer because the variable itself stays in place when the list
// reallocates. The name is read after the move, from the variable now owned by the list.
CVar* CompiledCodeUnit::AddVariable(std::unique_ptr<CVar> variable) {
    CVar* added = m_variables.emplace_back(std::move(variable)).get();
    m_variableIndex.Insert(added->GetName().View(), added);
    return added;
}

void CompiledCodeUnit::OnVariableRenamed() {
    // If every variable read from a record caused a rebuild, 1000 variables would mean 0 + 1 + ...
    // + 999 = 499500 insertions. AddVariable indexes each one under its final name instead.
    if (!m_readingVariables) RebuildVariableIndex();
}

// Rebuilds everything because the old name of a renamed variable is not passed on, so its single
// entry could not be found.
void CompiledCodeUnit::RebuildVariableIndex() {
    m_variableIndex.Clear();
    for (const auto& variable : m_variables) m_variableIndex.Insert(variable->GetName().View(), variable.get());
}

std::unique_ptr<CompiledCodeUnit> CompiledCodeUnit::Clone() const {
    auto clone = std::make_unique<CompiledCodeUnit>();
    for (int n = 0; n < kStageCount; ++n) clone->m_stages[static_cast<std::size_t>(n)] = m_stages[static_cast<std::size_t>(n)];
    clone->m_inputs = m_inputs;
    clone->m_outputs = m_outputs;
    // Each variable is cloned with the new unit as its owner, and AddVariable fills the copy's
    // index. The failed flag and the selected buffer are not copied: the copy starts as not
    // failed, in buffer 1.
    for (const auto& variable : m_variables) clone->AddVariable(variable->Clone(clone.get()));
    clone->m_relocations = m_relocations;
    return clone;
}

int CompiledCodeUnit::CopyStageCode(int n, void* destination) const {
    if (static_cast<unsigned>(n) >= kStageCount) return 0;
    const auto& stage = m_stages[static_cast<std::size_t>(n)];
    // An empty vector may return a null pointer, which memcpy must not get even for zero bytes.
    if (!stage.empty()) std::memcpy(destination, stage.data(), stage.size());
    return static_cast<int>(stage.size());
}

bool CompiledCodeUnit::FieldFits(std::int32_t stage, std::int32_t codeOffset, int size) const {
    if (static_cast<std::uint32_t>(stage) >= kStageCount || codeOffset < 0) return false;
    // The 64-bit sum cannot overflow for offsets near the 32-bit limit. In a buffer of 10 bytes a
    // four-byte field fits up to offset 6, as 6 + 4 = 10; offset 7 is refused.
    return static_cast<std::int64_t>(codeOffset) + size <= GetStageLength(stage);
}

void CompiledCodeUnit::SetVariableOffset(std::string_view name, std::int32_t offset) {
    CVar* variable = FindVariable(name);
    if (!variable) return;
    // Stored even when no code refers to the variable, since its data still needs a place.
    variable->SetDataOffset(offset);
    for (int i = 0; i < variable->GetReferenceCount(); ++i) {
        const CodeVarReference* reference = variable->GetReference(i);
        if (!FieldFits(reference->stage, reference->codeOffset, 4)) continue;
        // Unsigned arithmetic wraps where a signed overflow would be undefined. The field is
        // overwritten and not added to, so the offset can be set again at will.
        auto displacement = static_cast<std::uint32_t>(offset) + static_cast<std::uint32_t>(reference->addend);
        WriteLittleEndian(GetStageData(reference->stage) + reference->codeOffset, displacement, 4);
    }
}

void CompiledCodeUnit::BindSymbol(std::string_view name, std::uint64_t value) {
    for (const CodeRelocation& relocation : m_relocations) {
        if (relocation.name.View() != name) continue;
        // Any kind other than 0 counts as 64-bit, here as in Load's check and in Save.
        int size = relocation.kind == 0 ? 4 : 8;
        if (!FieldFits(relocation.stage, relocation.codeOffset, size)) continue;
        // The addend is sign-extended before the sum, so -8 lowers a 64-bit address by 8. A 32-bit
        // field takes the low four bytes of the result.
        std::uint64_t field = value + static_cast<std::uint64_t>(static_cast<std::int64_t>(relocation.addend));
        WriteLittleEndian(GetStageData(relocation.stage) + relocation.codeOffset, field, size);
    }
}

void CompiledCodeUnit::RefreshVariable(std::string_view name, TriggerId id) {
    CVar* variable = FindVariable(name);
    if (!variable) return;
    // Neither set may change during these loops: a user that unregistered itself from inside a
    // call would invalidate the iterator.
    for (CodeUnitSoundProcess* process : m_soundProcesses) variable->WriteData(id, process->GetDataArea());
    for (CodeUnitVoiceList* list : m_voiceLists) list->RefreshVariable(id, variable);
}

bool CompiledCodeUnit::AddSoundProcess(CodeUnitSoundProcess* process) {
    // Inserted before the process is told, so a process that calls back in here gets false and the
    // mutual registration ends.
    if (!m_soundProcesses.insert(process).second) return false;
    process->AddCodeUnit(this);
    return true;
}

// Only forgets the process and does not call it back; the side that starts the removal informs the
// other.
void CompiledCodeUnit::RemoveSoundProcess(CodeUnitSoundProcess* process) { m_soundProcesses.erase(process); }

bool CompiledCodeUnit::AddVoiceList(CodeUnitVoiceList* list) { return m_voiceLists.insert(list).second; }

void CompiledCodeUnit::RemoveVoiceList(CodeUnitVoiceList* list) { m_voiceLists.erase(list); }

void CompiledCodeUnit::UnregisterAllUsers() {
    // Taken out first: a user may call back into RemoveSoundProcess or RemoveVoiceList.
    std::set<CodeUnitSoundProcess*> processes;
    std::set<CodeUnitVoiceList*> lists;
    processes.swap(m_soundProcesses);
    lists.swap(m_voiceLists);
    for (CodeUnitSoundProcess* process : processes) process->RemoveCodeUnit(this);
    for (CodeUnitVoiceList* list : lists) list->RemoveCodeUnit(this);
}

void CompiledCodeUnit::Save(CArchive& ar) const {
    if (!ar.IsStoring()) throw CArchiveException(CArchiveException::readOnly);
    // Counts the record cannot hold would be written wrapped and the record could not be read back.
    if (m_inputs.size() > 255 || m_outputs.size() > 255 ||
        m_variables.size() > static_cast<std::size_t>(std::numeric_limits<std::int16_t>::max())) {
        // Thrown before the first byte is written, so a refused unit leaves no partial record in
        // the archive.
        throw CArchiveException(CArchiveException::genericException);
    }
    ar << static_cast<BYTE>(m_targetMode);
    SaveIoList(ar, m_inputs);
    SaveIoList(ar, m_outputs);
    // The fields follow the order in which Load reads the newest layout. A change here needs a new
    // version branch there.
    ar << static_cast<short>(m_variables.size());
    // Load reads a kind byte ahead of each variable's data to choose the class, so a variable's
    // Save has to begin with it.
    for (const auto& variable : m_variables) variable->Save(ar);
    for (const auto& stage : m_stages) {
        ar << static_cast<int>(stage.size());
        if (!stage.empty()) ar.Write(stage.data(), static_cast<UINT>(stage.size()));
    }
    ar << static_cast<int>(m_relocations.size());
    for (const CodeRelocation& relocation : m_relocations) {
        ar << relocation.name << static_cast<BYTE>(relocation.kind == 0 ? 0 : 1) << static_cast<BYTE>(relocation.stage)
           << static_cast<int>(relocation.codeOffset) << static_cast<int>(relocation.addend);
    }
}

// The caller passes the version, which decides which fields are present. Positions can be checked
// only at the end, when the buffers have their final lengths.
void CompiledCodeUnit::Load(CArchive& ar, int version) {
    if (!ar.IsLoading()) throw CArchiveException(CArchiveException::writeOnly);
    Reset();
    // Older records carry no mode and keep the one Reset has set, AsmTargetX86_64.
    if (version >= 154) {
        BYTE mode = 0;
        ar >> mode;
        m_targetMode = mode;
    }
    LoadIoList(ar, *this, false);
    LoadIoList(ar, *this, true);

    short variableCount = 0;
    ar >> variableCount;
    {
        RaisedFlag reading(m_readingVariables);
        for (int i = 0; i < variableCount; ++i) {
            BYTE kind = 0;
            ar >> kind;
            std::unique_ptr<CVar> variable = CreateVariableOfKind(this, kind);
            variable->Load(ar, version);
            // Listed only after its record is read, so the index gets the stored name and not the
            // placeholder. A negative count reads no variables.
            AddVariable(std::move(variable));
        }
    }

    // Records before version 37 have no buffer 0; it stays empty after the Reset.
    for (int n = version >= 37 ? 0 : 1; n < kStageCount; ++n) {
        int length = 0;
        ar >> length;
        if (length < 0) RefuseRecord();
        // Checked before the resize, so a damaged length is refused without allocating up to 2 GB
        // for it.
        if (static_cast<ULONGLONG>(length) > ar.GetRemaining()) throw CArchiveException(CArchiveException::endOfFile);
        auto& stage = m_stages[static_cast<std::size_t>(n)];
        stage.resize(static_cast<std::size_t>(length));
        if (length > 0) ar.ReadExact(stage.data(), stage.size());
    }

    if (version >= 141) {
        int count = 0;
        ar >> count;
        for (int i = 0; i < count; ++i) {
            CodeRelocation relocation{};
            BYTE stage = 0;
            int codeOffset = 0;
            int addend = 0;
            // From version 143 on an entry holds a name and a kind. Versions 141 and 142 hold a
            // table code instead, and the kind stays 0, a 32-bit field.
            if (version >= 143) {
                BYTE kind = 0;
                ar >> relocation.name >> kind;
                relocation.kind = kind;
            } else {
                BYTE code = 0;
                ar >> code;
                relocation.name = GetOldWaveTableName(code);
            }
            ar >> stage >> codeOffset >> addend;
            relocation.stage = stage;
            relocation.codeOffset = codeOffset;
            relocation.addend = addend;
            m_relocations.push_back(relocation);
        }
    } else {
        LoadOldRelocationList(ar, *this, true);
        // The first list covers the stages from 1 on; records from version 92 on have a second one
        // for stage 0.
        if (version >= 92) LoadOldRelocationList(ar, *this, false);
    }

    // Entries that point outside their buffers would make linking write past the code.
    for (const CodeRelocation& relocation : m_relocations) {
        if (!FieldFits(relocation.stage, relocation.codeOffset, relocation.kind == 0 ? 4 : 8)) {
            // Leaves the unit empty instead of half loaded. It also clears the list this loop
            // walks, so the throw must follow at once.
            Reset();
            RefuseRecord();
        }
    }
    for (const auto& variable : m_variables) {
        for (int i = 0; i < variable->GetReferenceCount(); ++i) {
            const CodeVarReference* reference = variable->GetReference(i);
            if (!FieldFits(reference->stage, reference->codeOffset, 4)) {
                Reset();
                RefuseRecord();
            }
        }
    }

    // The stored bytes addressed the saving process's tables.
    for (const CodeRelocation& relocation : m_relocations) {
        // Symbols that are not wave tables keep their stored bytes until the owner binds them.
        // BindSymbol patches every entry of the name, so a repeated name just writes the same
        // value again.
        if (void* table = GetWaveTableAddress(relocation.name.View())) {
            BindSymbol(relocation.name.View(), static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(table)));
        }
    }
}

CString CompiledCodeUnit::Dump() const {
    CString text("----- inputs -----\r\n");
    for (const CodeIoEntry& entry : m_inputs) text.AppendFormat("type=%d name=%s\r\n", entry.type, entry.name.GetString());
    text += "----- outputs -----\r\n";
    for (const CodeIoEntry& entry : m_outputs) text.AppendFormat("type=%d name=%s\r\n", entry.type, entry.name.GetString());
    text += "----- vars -----\r\n";
    for (const auto& variable : m_variables) text += variable->GetText();
    // Translates the printed stage into its buffer: the heading stage1 shows buffer 2 and stage2
    // shows buffer 1. The stage of a relocation or reference is a buffer number, so its code
    // appears under the translated heading.
    static constexpr int kBufferOfStage[kStageCount] = {0, 2, 1, 3};
    for (int s = 0; s < kStageCount; ++s) {
        const auto& stage = m_stages[static_cast<std::size_t>(kBufferOfStage[s])];
        text.AppendFormat("\r\n----- stage%d -----", s);
        text.AppendFormat("\r\nsize=%d", static_cast<int>(stage.size()));
        for (std::size_t i = 0; i < stage.size(); ++i) {
            // Ten bytes a row, each row led by the index of its first byte: byte 20 starts the row
            // 020--.
            if (i % 10 == 0) text.AppendFormat("\r\n%.3d--", static_cast<int>(i));
            text.AppendFormat("%.2X ", static_cast<unsigned>(stage[i]));
        }
    }
    return text;
}
