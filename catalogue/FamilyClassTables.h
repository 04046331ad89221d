#pragma once
// The class tables of the component families, each defined in its family's folder and added by the
// engine's assembly (plugin/EngineAssembly.cpp); a new class is one row of its family's table.
#include <span>

#include "core/ComponentClassTable.h"

std::span<const ComponentClassFactory> ModuleClasses();      // modules/
std::span<const ComponentClassFactory> MidiClasses();        // components/midiaudio/
std::span<const ComponentClassFactory> FrontPanelClasses();  // components/frontpanel/
std::span<const ComponentClassFactory> StreamClasses();      // stream/
std::span<const ComponentClassFactory> PresetClasses();      // plugin/presets/
std::span<const ComponentClassFactory> HostInfoClasses();    // plugin/hostinfo/
std::span<const ComponentClassFactory> GenericClasses();     // components/generic/
std::span<const ComponentClassFactory> RubyClasses();        // ruby/
std::span<const ComponentClassFactory> ValueClasses();       // components/values/
std::span<const ComponentClassFactory> LogicClasses();       // components/logic/
std::span<const ComponentClassFactory> FileClasses();        // components/files/
std::span<const ComponentClassFactory> SystemClasses();      // components/io/system/
std::span<const ComponentClassFactory> NetworkClasses();     // components/io/network/
std::span<const ComponentClassFactory> AudioClasses();       // components/io/audio/
std::span<const ComponentClassFactory> DeviceClasses();      // components/io/devices/
std::span<const ComponentClassFactory> PhidgetsClasses();    // components/io/devices/phidgets/
