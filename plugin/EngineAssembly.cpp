/*
 * Fills the tables and service slots that the lower layers read, in one lambda guarded by a once
 * flag. The class tables go in first, then the services, and the component catalogue last.
 */
#include "plugin/EngineAssembly.h"

#include <mutex>

#include "catalogue/ComponentCreation.h"
#include "catalogue/ComponentTypeRegistry.h"
#include "catalogue/ConnectorTypes.h"
#include "catalogue/FamilyClassTables.h"
#include "catalogue/SymbolTable.h"
#include "components/frontpanel/FrontPanelEnvironment.h"
#include "components/midiaudio/MidiInputSelectors.h"
#include "core/ComponentCatalogue.h"
#include "core/FamilyServices.h"
#include "core/IMidiInputSelectors.h"
#include "core/IStandaloneAudio.h"
#include "editor/ModuleExportCommands.h"
#include "modules/ModuleEnvironment.h"
#include "plugin/ExportCommands.h"
#include "ruby/RubyBridgeServices.h"
#include "stream/StandaloneAudio.h"

void AssembleEngine() {
    static std::once_flag assembled;
    // A thread that calls during the assembly waits until it is done. If a step throws, the flag
    // stays unset and the next call runs the whole list again.
    std::call_once(assembled, [] {
        // The braces form one initializer list, so each function named here must return the same
        // type.
        for (auto table : {ModuleClasses(), MidiClasses(), FrontPanelClasses(), StreamClasses(), PresetClasses(),
                           HostInfoClasses(), GenericClasses(), RubyClasses(), ValueClasses(),
                           LogicClasses(), FileClasses(), SystemClasses(), NetworkClasses(), AudioClasses(),
                           DeviceClasses(), PhidgetsClasses()})
            AddComponentClassTable(table);
        InstallStandaloneAudio(MakeStreamStandaloneAudio);
        InstallFamilyServices({ModuleEnvironmentServices(), RubyBridge(), PropertiesLinkEnvironment(), WndAreaGui});
        SetMidiInputSelectors(&TickListMidiInputSelectors());
        InstallModuleExportCommands({RunExportVstCommand, RunExportExecutableCommand});
        // The entries are matched by position, so they must keep the order in which the receiving
        // type declares its members.
        InstallComponentCatalogue({
            [](int typeId) -> const PrimitiveSymbolData* { return GetSymbol(typeId); },
            GetComponentTextIds,
            GetComponentDriverDllMask,
            [](ConnectorTypeId id) -> const ConnectorTypeRecord* { return GetConnectorType(id); },
            CreateComponent,
            CreateComponentOrThrow,
        });
    });
}
