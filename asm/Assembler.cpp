#include "asm/Assembler.h"

#include <cstring>

#include "asm/AsmOperandState.h"
#include "asm/AsmSymbols.h"
#include "asm/CAsmBase.h"
#include "asm/CAsmCompiler.h"
#include "core/StringUtils.h"
#include "platform/win32/MessageSink.h"

namespace {

// Built on first use and kept for the process: building the grammar is the expensive part.
CAsmBase<CAsmCompiler>& TheAssembler() {
    static CAsmBase<CAsmCompiler> assembler;
    return assembler;
}

// Keeps the assembler pointed at a unit for one assembly, also when the parse throws.
class AssemblyScope {
public:
    AssemblyScope(CAsmCompiler& assembler, CompiledCodeUnit* unit) : m_assembler(assembler) {
        m_assembler.BeginAssembly(unit);
    }
    ~AssemblyScope() {
        m_assembler.FreeLabels();
        m_assembler.BeginAssembly(nullptr);
    }
    AssemblyScope(const AssemblyScope&) = delete;
    AssemblyScope& operator=(const AssemblyScope&) = delete;

private:
    CAsmCompiler& m_assembler;
};

bool ParseWithCurrentUnit(const CString& text) {
    const char* first = text.GetString();
    const char* last = first + std::strlen(first);
    ResetAsmSymbols();
    const char* stop = TheAssembler().Parse(first, last);
    ResetAsmSymbols();
    if (stop != last) {
        OutputDebugString(FormatString("ASM Code Error near: %s\r\n", stop));
        return false;
    }
    return true;
}

}  // namespace

std::unique_ptr<CompiledCodeUnit> Assemble(const CString& text, std::int32_t targetMode) {
    auto unit = std::make_unique<CompiledCodeUnit>();
    unit->SetTargetMode(targetMode);
    CAsmCompiler& assembler = TheAssembler();
    AssemblyScope scope(assembler, unit.get());
    OperandState.Reset();
    if (!ParseWithCurrentUnit(text)) {
        unit->Reset();
        unit->SetFailed(true);
    } else {
        assembler.ResolveLabelReferences();
    }
    return unit;
}

bool ParseAsmText(const CString& text) {
    CompiledCodeUnit scratch;
    AssemblyScope scope(TheAssembler(), &scratch);
    return ParseWithCurrentUnit(text);
}
