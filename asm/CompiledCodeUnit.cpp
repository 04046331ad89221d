#include "asm/CompiledCodeUnit.h"

#include <algorithm>
#include <cstring>
#include <numbers>

#include "asm/CVar.h"
#include "asm/CVarDouble.h"
#include "asm/CVarFloat.h"
#include "asm/WaveTable.h"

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

}  // namespace

CompiledCodeUnit::CompiledCodeUnit() { Reset(); }

CompiledCodeUnit::~CompiledCodeUnit() = default;

void CompiledCodeUnit::Reset() {
    m_targetMode = AsmTargetX86_64;
    m_failed = 0;
    for (auto& stage : m_stages) {
        stage.clear();
        if (stage.capacity() < 1024) stage.reserve(1024);
    }
    m_currentBuffer = 1;
    m_variables.clear();
    m_inputs.clear();
    m_outputs.clear();
    m_relocations.clear();
}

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
    m_relocations.push_back({CString(symbol), 0, m_currentBuffer, GetStageLength(m_currentBuffer), addend});
    auto address = reinterpret_cast<std::uintptr_t>(GetWaveTableAddress(symbol));
    EmitInt32(static_cast<std::int32_t>(static_cast<std::uint32_t>(address + static_cast<std::uintptr_t>(addend))));
}

void CompiledCodeUnit::EmitSymbolImm64(std::string_view symbol, std::int32_t addend) {
    m_relocations.push_back({CString(symbol), 1, m_currentBuffer, GetStageLength(m_currentBuffer), addend});
    auto address = reinterpret_cast<std::uintptr_t>(GetWaveTableAddress(symbol));
    EmitInt64(static_cast<std::int64_t>(address + static_cast<std::uintptr_t>(static_cast<std::intptr_t>(addend))));
}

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
    variable->AddReference(GetStageLength(m_currentBuffer), addend, static_cast<std::uint8_t>(m_currentBuffer));
    EmitInt32(0);
}

int CompiledCodeUnit::GetStageLength(int n) const {
    if (static_cast<unsigned>(n) >= kStageCount) return 0;
    return static_cast<int>(m_stages[static_cast<std::size_t>(n)].size());
}

std::uint8_t* CompiledCodeUnit::GetStageData(int n) {
    if (static_cast<unsigned>(n) >= kStageCount) return nullptr;
    return m_stages[static_cast<std::size_t>(n)].data();
}

const std::uint8_t* CompiledCodeUnit::GetStageData(int n) const {
    if (static_cast<unsigned>(n) >= kStageCount) return nullptr;
    return m_stages[static_cast<std::size_t>(n)].data();
}

CVar* CompiledCodeUnit::FindVariable(std::string_view name) const {
    for (const auto& variable : m_variables) {
        if (variable->GetName().View() == name) return variable.get();
    }
    return nullptr;
}

CVar* CompiledCodeUnit::AddVariable(std::unique_ptr<CVar> variable) {
    m_variables.push_back(std::move(variable));
    return m_variables.back().get();
}
