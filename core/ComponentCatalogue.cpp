/*
 * Keeps the process-wide table of functions through which the engine looks up and creates
 * components. Installing overwrites the table in place, so references handed out earlier see the
 * new functions. Nothing here locks, so installation must not overlap with use on other threads.
 */
#include "core/ComponentCatalogue.h"

#include "core/CInst.h"
#include "platform/StringUtils.h"

namespace {

constexpr ComponentCatalogue NothingCatalogued() {
    return {
        [](int) -> const PrimitiveSymbolData* { return nullptr; },
        [](int) { return ComponentTextIds{}; },
        [](int) { return std::uint32_t{0}; },
        [](ConnectorTypeId) -> const ConnectorTypeRecord* { return nullptr; },
        [](int, CSynth*, CInstCustom*, int, int) -> std::unique_ptr<CInst> { return nullptr; },
        [](int typeId, CSynth*, CInstCustom*, int, int) -> std::unique_ptr<CInst> {
            // Throws where create returns null, so both keep their contracts before an
            // installation.
            throw FormatString("Schematic Load: Type (%d) not found", typeId);
        },
    };
}

// Constant-initialised, so that an installation made while other files are initialised stays.
constinit ComponentCatalogue g_catalogue = NothingCatalogued();

}  // namespace

void InstallComponentCatalogue(const ComponentCatalogue& catalogue) { g_catalogue = catalogue; }

const ComponentCatalogue& GetComponentCatalogue() { return g_catalogue; }
