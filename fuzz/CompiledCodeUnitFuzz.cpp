// Reads a compiled code unit record from arbitrary bytes. The first byte picks the archive version
// among those at which the record's layout changes; the rest is the record. A record that loads is
// saved, read back as the current version (using every byte) and saved again: the saves agree. A
// clone saves the same but for its target mode (and the input index of memory references, which a
// clone starts without), and the unit's listing can be made.
#include <cstdint>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <vector>

#include "asm/CVar.h"
#include "asm/CompiledCodeUnit.h"
#include "asm/WaveTable.h"
#include "fuzz/FuzzSupport.h"
#include "platform/mfc/CArchive.h"
#include "platform/mfc/CFile.h"

namespace {

using qm::fuzz::Require;

// Buffer 0 from 37, the float array's mode from 38, 32-bit reference offsets from 39, the second
// old relocation list from 92, the float array's input index from 138, 32-bit addends from 140,
// one relocation list from 141, four lanes from 142, named relocations from 143, the target mode
// from 154; 160 is written.
constexpr int kVersions[] = {36, 37, 38, 39, 91, 92, 137, 138, 139, 140, 141, 142, 143, 153, 154, 160};
constexpr int kCurrentVersion = 160;

// False when the record is refused; whatever else goes wrong reaches the fuzzer.
bool Load(CompiledCodeUnit& unit, const std::uint8_t* data, std::size_t size, int version, bool& usedAll) {
    std::vector<std::uint8_t> copy(data, data + size);
    CMemFile file(copy.data(), static_cast<UINT>(copy.size()));
    CArchive ar(&file, CArchive::load);
    try {
        unit.Load(ar, version);
    } catch (const CArchiveException&) {
        return false;
    } catch (const std::runtime_error&) {  // a variable kind without a loader
        return false;
    }
    usedAll = ar.GetRemaining() == 0;
    return true;
}

std::vector<std::uint8_t> Save(const CompiledCodeUnit& unit) {
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        unit.Save(ar);
        ar.Close();
    }
    return std::vector<std::uint8_t>(file.GetData(), file.GetData() + file.GetLength());
}

bool HasMemoryReference(const CompiledCodeUnit& unit) {
    for (int i = 0; i < unit.GetVariableCount(); ++i) {
        const CVarKind kind = unit.GetVariable(i)->GetKind();
        if (kind == CVarKindMemRef || kind == CVarKindMemArrayRef) return true;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    qm::fuzz::PrepareEngine();
    NoWaveTableFiles = true;
    if (size < 1) return 0;
    const int version = kVersions[data[0] % std::size(kVersions)];

    CompiledCodeUnit unit;
    bool usedAll = false;
    if (!Load(unit, data + 1, size - 1, version, usedAll)) return 0;
    const std::vector<std::uint8_t> first = Save(unit);
    (void)unit.Dump();
    if (!HasMemoryReference(unit)) {
        std::vector<std::uint8_t> cloned = Save(*unit.Clone());
        Require(!cloned.empty() && cloned[0] == AsmTargetX86_64);
        cloned[0] = first[0];
        Require(cloned == first);
    }

    CompiledCodeUnit again;
    Require(Load(again, first.data(), first.size(), kCurrentVersion, usedAll) && usedAll);
    Require(Save(again) == first);
    return 0;
}
