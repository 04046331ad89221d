/*
 * Creates components by type id for new, loaded, cloned and toolbox use, each path fetching its
 * factory function through FactoryFor and treating a null factory as an unknown type. Cloning is a
 * save into memory followed by LoadComponent, so a copy carries exactly what Save writes and Load
 * reads back.
 */
#include "catalogue/ComponentCreation.h"

#include "catalogue/ComponentTypeRegistry.h"
#include "catalogue/SymbolTable.h"
#include "core/CInst.h"
#include "core/IModule.h"
#include "core/ProcessGlobals.h"
#include "platform/StringUtils.h"
#include "platform/mfc/CArchive.h"
#include "platform/mfc/CFile.h"

namespace {

// The unsigned comparison also rejects negative ids: -1 becomes a huge value, far above 1200.
ComponentFactory FactoryFor(int typeId) {
    if (static_cast<unsigned>(typeId) >= static_cast<unsigned>(kComponentTypeCount)) return nullptr;
    return GetFactoryTable()[static_cast<std::size_t>(typeId)];
}

constexpr int kArchiveBufferSize = 4096;
constexpr unsigned kCloneGrowBytes = 100000;

}  // namespace

std::unique_ptr<CInst> CreateComponent(int typeId, CSynth* owner, CInstCustom* parent, int x, int y) {
    const ComponentFactory factory = FactoryFor(typeId);
    if (!factory) return nullptr;
    // Positions are narrowed to 16 bits, so callers must keep them within -32768 to 32767.
    return factory(typeId, owner, parent, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y));
}

std::unique_ptr<CInst> CreateComponentOrThrow(int typeId, CSynth* owner, CInstCustom* parent, int x, int y) {
    const ComponentFactory factory = FactoryFor(typeId);
    if (!factory) throw FormatString("Schematic Load: Type (%d) not found", typeId);
    return factory(typeId, owner, parent, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y));
}

std::unique_ptr<CInst> LoadComponent(CArchive& ar, std::uint16_t version, CSynth* owner, CInstCustom* parent) {
    std::int16_t typeId = 0;
    ar >> typeId;
    const ComponentFactory factory = FactoryFor(typeId);
    if (!factory) return nullptr;
    std::unique_ptr<CInst> component = factory(typeId, owner, parent, 0, 0);
    if (component) component->Load(ar, static_cast<std::int16_t>(version));
    return component;
}

std::unique_ptr<CInst> CloneComponent(CInst* component, CInstCustom* parent) {
    if (!component) return nullptr;
    CMemFile file(kCloneGrowBytes);
    {
        CArchive store(&file, CArchive::store, kArchiveBufferSize);
        component->Save(store);
        // Close flushes the archive's buffer into the file; a record shorter than 4096 bytes could
        // otherwise still be missing when reading starts.
        store.Close();
    }
    file.SeekToBegin();
    CArchive load(&file, CArchive::load, kArchiveBufferSize);
    CSynth* owner = parent ? AsModule(*parent).GetSynth() : nullptr;
    // Save must begin with the 16-bit type id, because LoadComponent reads that first to choose
    // the factory.
    std::unique_ptr<CInst> copy =
        LoadComponent(load, static_cast<std::uint16_t>(SchematicFormatVersion()), owner, parent);
    load.Close();
    return copy;
}

std::unique_ptr<CInst> CreateComponentForToolbox(std::int16_t typeId) {
    const CPrimitiveSymbol* symbol = GetSymbol(typeId);
    // Either flag is enough.
    if (!symbol || (symbol->m_flags & (InToolbox | Experimental)) == 0) return nullptr;
    const ComponentFactory factory = FactoryFor(typeId);
    if (!factory) return nullptr;
    return factory(typeId, nullptr, nullptr, 0, 0);
}
