#pragma once
// What variables of compiled code read from the connector they are attached to when they write
// their data. The input connector installs these pulls; the assembler on its own (the command-line
// tool) has no connectors, and its variables read nothing.
#include <cstdint>
#include <vector>

#include "asm/MemData.h"

class CConnectorBase;

struct CodeInputPulls {
    bool (*isInput)(CConnectorBase& connector) = nullptr;
    int (*type)(CConnectorBase& input) = nullptr;
    MemData* (*mem)(CConnectorBase& input, std::uint32_t id) = nullptr;
    MemArray* (*memArray)(CConnectorBase& input, std::uint32_t id) = nullptr;
    std::vector<float>* (*floatArray)(CConnectorBase& input, std::uint32_t id) = nullptr;
    std::vector<std::int32_t>* (*intArray)(CConnectorBase& input, std::uint32_t id) = nullptr;
};

CodeInputPulls& GetCodeInputPulls();

// The connector type of an input; -1 when the connector is no input or no pull is installed.
int CodeInputType(CConnectorBase* connector);
// The input's values; null when the connector is no input or no pull is installed.
MemData* PullCodeInputMem(CConnectorBase* connector, std::uint32_t id);
MemArray* PullCodeInputMemArray(CConnectorBase* connector, std::uint32_t id);
std::vector<float>* PullCodeInputFloatArray(CConnectorBase* connector, std::uint32_t id);
std::vector<std::int32_t>* PullCodeInputIntArray(CConnectorBase* connector, std::uint32_t id);
