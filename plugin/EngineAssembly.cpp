#include "plugin/EngineAssembly.h"

#include <mutex>

#include "catalogue/ComponentCreation.h"
#include "catalogue/ComponentTypeRegistry.h"
#include "catalogue/ConnectorTypes.h"
#include "catalogue/FamilyClassTables.h"
#include "catalogue/SymbolTable.h"
#include "core/ComponentCatalogue.h"
#include "core/IStandaloneAudio.h"
#include "stream/StandaloneAudio.h"

void AssembleEngine() {
    static std::once_flag assembled;
    std::call_once(assembled, [] {
        for (auto table : {ModuleClasses(), MidiClasses(), FrontPanelClasses(), StreamClasses(), PresetClasses(),
                           HostInfoClasses(), GenericClasses(), RubyClasses()})
            AddComponentClassTable(table);
        InstallStandaloneAudio(MakeStreamStandaloneAudio);
        InstallComponentCatalogue({
            [](int typeId) -> const PrimitiveSymbolData* { return GetSymbol(typeId); },
            GetComponentTextIds,
            [](ConnectorTypeId id) -> const ConnectorTypeRecord* { return GetConnectorType(id); },
            CreateComponent,
            CreateComponentOrThrow,
        });
    });
}
