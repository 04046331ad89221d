// The library's exported entry: the host calls VSTPluginMain (or main, the same function).
#include <dlfcn.h>

#include "platform/FileUtils.h"
#include "platform/alsa/AlsaMidiDeviceLayer.h"
#include "plugin/EngineAssembly.h"
#include "plugin/PluginStartup.h"
#include "plugin/PluginWindowing.h"

namespace {

// The path of this library file, which carries the schematic; stored on every entry, since a
// load-time constructor would run before the engine's own statics exist.
void StoreOwnModulePath() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&StoreOwnModulePath), &info) && info.dli_fname)
        SetOwnModulePath(info.dli_fname);
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) AEffect* VSTPluginMain(audioMasterCallback host) {
    StoreOwnModulePath();
    AssembleEngine();
    InstallProcessMidiDeviceLayer();
    InstallPluginWindowing();
    return CreatePluginInstance(host);
}

__attribute__((visibility("default"))) AEffect* main_plugin(audioMasterCallback host) __asm__("main");
AEffect* main_plugin(audioMasterCallback host) { return VSTPluginMain(host); }
}
