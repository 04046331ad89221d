// Assembles arbitrary text. The first byte picks the target mode (odd: 32-bit, even: 64-bit); the
// rest, up to a NUL, is the text. The same text assembles to the same record twice (nothing of one
// assembly is left for the next), a unit that assembles saves and loads back the same, and in
// 64-bit mode a text the grammar refuses never gives a unit that is not marked failed.
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "asm/Assembler.h"
#include "asm/CVar.h"
#include "asm/CompiledCodeUnit.h"
#include "asm/WaveTable.h"
#include "fuzz/FuzzSupport.h"
#include "platform/mfc/CArchive.h"
#include "platform/mfc/CFile.h"

namespace {

using qm::fuzz::Require;

constexpr int kVersion = 160;

std::vector<std::uint8_t> Save(const CompiledCodeUnit& unit) {
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        unit.Save(ar);
        ar.Close();
    }
    return std::vector<std::uint8_t>(file.GetData(), file.GetData() + file.GetLength());
}

// The record's counts: more io entries, variables or references than these cannot be saved.
bool FitsRecord(const CompiledCodeUnit& unit) {
    if (unit.GetInputs().size() > 255 || unit.GetOutputs().size() > 255 || unit.GetVariableCount() > 32767) return false;
    for (int i = 0; i < unit.GetVariableCount(); ++i) {
        if (unit.GetVariable(i)->GetReferenceCount() > 32767) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    qm::fuzz::PrepareEngine();
    NoWaveTableFiles = true;
    if (size < 1) return 0;
    const std::int32_t mode = (data[0] & 1) ? AsmTargetX86_32 : AsmTargetX86_64;
    const char* first = reinterpret_cast<const char*>(data + 1);
    const void* nul = std::memchr(first, 0, size - 1);
    const CString text(first, static_cast<int>(nul ? static_cast<const char*>(nul) - first : size - 1));

    std::unique_ptr<CompiledCodeUnit> unit = Assemble(text, mode);
    if (mode == AsmTargetX86_64 && !ParseAsmText(text)) Require(unit->IsFailed());
    if (!FitsRecord(*unit)) return 0;
    const std::vector<std::uint8_t> saved = Save(*unit);
    std::unique_ptr<CompiledCodeUnit> again = Assemble(text, mode);
    Require(again->IsFailed() == unit->IsFailed() && Save(*again) == saved);
    if (unit->IsFailed()) return 0;

    std::vector<std::uint8_t> copy(saved);
    CMemFile file(copy.data(), static_cast<UINT>(copy.size()));
    CArchive ar(&file, CArchive::load);
    CompiledCodeUnit loaded;
    loaded.Load(ar, kVersion);
    Require(ar.GetRemaining() == 0);
    Require(Save(loaded) == saved);
    return 0;
}
