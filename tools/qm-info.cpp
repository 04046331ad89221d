// Prints what this build of the engine is: its version and what it has registered.
#include <cstdio>

#include "Version.h"
#include "catalogue/ComponentTypeRegistry.h"
#include "catalogue/SymbolTable.h"
#include "core/ProcessGlobals.h"
#include "platform/Codepage.h"
#include "platform/mfc/CString.h"

int main() {
    CString product;
    if (!product.LoadString(1)) product = "Quillmere";
    std::printf("%s %s\n", qm::Cp1252ToUtf8(product.View()).c_str(), QUILLMERE_VERSION_TEXT);
    std::printf("schematic format: writes version %d, reads versions %d to %d\n", SchematicFormatVersion(),
                MinSchematicFormatVersion(), SchematicFormatVersion());

    int withFactory = 0;
    int withSymbol = 0;
    const ComponentFactoryTable& factories = GetFactoryTable();
    for (int typeId = 1; typeId < kComponentTypeCount; ++typeId) {
        if (factories[typeId]) ++withFactory;
        if (GetSymbol(typeId)) ++withSymbol;
    }
    std::printf("component types: %d of %d ids can be created, %d have a symbol\n", withFactory,
                kComponentTypeCount - 1, withSymbol);
    return 0;
}
