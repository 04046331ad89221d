// Reads a module body (component records, then link records) from arbitrary bytes. The first byte
// picks the record version; the rest is the body. A body that loads is saved and read back twice:
// the second and third saves must agree.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "core/CInst.h"
#include "core/CModuleContents.h"
#include "core/CSynth.h"
#include "core/MakeComponent.h"
#include "core/ScopeGuards.h"
#include "core/SynthListenerRegistries.h"
#include "fuzz/FuzzSupport.h"
#include "modules/CInstCustom.h"
#include "platform/mfc/CArchive.h"
#include "platform/mfc/CFile.h"
#include "support/ScopedComponentFactory.h"

namespace {

// The versions at which the body's fields change, and the current one.
constexpr std::int16_t kVersions[] = {61, 62, 77, 78, 106, 107, 120, 121, 125, 126, 159, 160};

// Components with the connectors of their type's symbol and four bytes of data of their own.
class FuzzNode : public CInst {
public:
    using CInst::CInst;
    void LoadData(CArchive& ar, std::int16_t) override { ar >> m_data; }
    void SaveData(CArchive& ar) override { ar << m_data; }

private:
    std::int32_t m_data = 0;
};

bool Load(CInstCustom& module, const std::uint8_t* data, std::size_t size, std::int16_t version) {
    // Read as a schematic is: outside a load, wireless inputs and automatic panels move their order
    // on purpose (a paste), and the saves could not agree.
    LoadingFlagScope loading(module.GetSynth(), true);
    std::vector<std::uint8_t> copy(data, data + size);
    CMemFile file(copy.data(), static_cast<UINT>(copy.size()));
    CArchive ar(&file, CArchive::load);
    try {
        LoadModuleContents(module.GetContents(), ar, version);
        return true;
    } catch (const CString&) {
    } catch (const CArchiveException&) {
    }
    return false;
}

std::vector<std::uint8_t> Save(CInstCustom& module) {
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        SaveModuleContents(module.GetContents(), ar);
        ar.Close();
    }
    return std::vector<std::uint8_t>(file.GetData(), file.GetData() + file.GetLength());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Types whose symbols have five inputs and three outputs, one and two, four and one.
    static qm::test::ScopedComponentFactory nodes16{16, &MakeComponent<FuzzNode>};
    static qm::test::ScopedComponentFactory nodes8{8, &MakeComponent<FuzzNode>};
    static qm::test::ScopedComponentFactory nodes12{12, &MakeComponent<FuzzNode>};
    // Message boxes (a link without a module reports one) answer at once and print nothing.
    qm::fuzz::PrepareEngine();

    if (size < 1) return 0;
    const std::int16_t version = kVersions[data[0] % (sizeof(kVersions) / sizeof(kVersions[0]))];

    // One engine for the whole run: building one starts its event clock's thread.
    static CSynth synth;
    struct ForgetLoaded {
        ~ForgetLoaded() { synth.Listeners().ClearLoadedComponents(); }
    } forgetLoaded;
    std::vector<std::uint8_t> first;
    {
        CInstCustom module(1, &synth, nullptr, 0, 0);
        if (!Load(module, data + 1, size - 1, version)) return 0;
        first = Save(module);
    }
    // The first read may settle fields of a record that disagree with each other (a component keeps
    // what it can use of them); from the second save on, a save read back must save the same bytes.
    std::vector<std::uint8_t> second;
    {
        CInstCustom again(1, &synth, nullptr, 0, 0);
        if (!Load(again, first.data(), first.size(), 160)) std::abort();
        second = Save(again);
    }
    CInstCustom third(1, &synth, nullptr, 0, 0);
    if (!Load(third, second.data(), second.size(), 160)) std::abort();
    if (Save(third) != second) std::abort();
    return 0;
}
