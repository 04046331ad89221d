#pragma once
// What the engine asks of the component catalogue, which sits above it: the symbol and texts of a
// type id, the record of a connector type, and a new component of a type. The engine's assembly
// installs the catalogue's functions once per process before the first engine; until then no id
// names anything.
#include <cstdint>
#include <memory>

#include "core/ConnectorTypeIds.h"
#include "platform/win32/Types.h"

class CInst;
class CInstCustom;
class CSynth;
class ConnectorTypeRecord;
class PrimitiveSymbolData;

// The caption and description resource ids a type id shows; zeros for none.
struct ComponentTextIds {
    UINT captionId = 0;
    UINT descriptionId = 0;
};

struct ComponentCatalogue {
    // Null for ids without a symbol.
    const PrimitiveSymbolData* (*symbol)(int typeId);
    ComponentTextIds (*textIds)(int typeId);
    // The driver libraries the type's class needs (core/DriverDllMask.h); 0 for none.
    std::uint32_t (*driverDllMask)(int typeId);
    // Null for ids without a record.
    const ConnectorTypeRecord* (*connectorType)(ConnectorTypeId id);
    // The component, not yet in the parent's list; null for an id that names no type.
    std::unique_ptr<CInst> (*create)(int typeId, CSynth* owner, CInstCustom* parent, int x, int y);
    // As create, but an id that names no type abandons a load with
    // "Schematic Load: Type (%d) not found" (a CString).
    std::unique_ptr<CInst> (*createOrThrow)(int typeId, CSynth* owner, CInstCustom* parent, int x, int y);
};

void InstallComponentCatalogue(const ComponentCatalogue& catalogue);
const ComponentCatalogue& GetComponentCatalogue();
