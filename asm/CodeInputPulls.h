#pragma once
// The pulls of Mem and MemArray inputs that variables of compiled code make when they write their
// data. The input connector installs them; the assembler on its own (the command-line tool) has no
// connectors, and its variables read nothing. The other pulls are virtual on CConnectorBase.
#include <cstdint>

#include "core/MemData.h"

class CConnectorBase;

struct CodeInputPulls {
    MemData* (*mem)(CConnectorBase& input, std::uint32_t id) = nullptr;
    MemArray* (*memArray)(CConnectorBase& input, std::uint32_t id) = nullptr;
};

CodeInputPulls& GetCodeInputPulls();

// The input's Mem value; null when the connector is no input or no pull is installed.
MemData* PullCodeInputMem(CConnectorBase* connector, std::uint32_t id);
MemArray* PullCodeInputMemArray(CConnectorBase* connector, std::uint32_t id);
