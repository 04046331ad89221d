#include "plugin/EngineAssembly.h"

#include <mutex>

#include "catalogue/ComponentTypeRegistry.h"
#include "catalogue/FamilyClassTables.h"
#include "core/IStandaloneAudio.h"
#include "stream/StandaloneAudio.h"

void AssembleEngine() {
    static std::once_flag assembled;
    std::call_once(assembled, [] {
        for (auto table : {ModuleClasses(), MidiClasses(), FrontPanelClasses(), StreamClasses(), PresetClasses(),
                           HostInfoClasses(), GenericClasses()})
            AddComponentClassTable(table);
        InstallStandaloneAudio(MakeStreamStandaloneAudio);
    });
}
