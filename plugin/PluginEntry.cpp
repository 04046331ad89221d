// The library's exported entry: the host calls VSTPluginMain (or main, the same function).
#include <dlfcn.h>

#include "platform/FileUtils.h"
#include "platform/alsa/AlsaMidiDeviceLayer.h"
#include "plugin/EngineAssembly.h"
#include "plugin/EngineRendezvous.h"
#include "plugin/PluginStartup.h"
#include "plugin/PluginWindowing.h"
#include "ruby/RubyStartup.h"

// The meeting place of every copy of this library in the process: an inline variable of default
// visibility is a unique symbol (STB_GNU_UNIQUE), which the dynamic loader binds every copy's
// references to the first copy's definition of, also across RTLD_LOCAL. Outside the engine's
// archives, which are linked with their symbols hidden. Its name carries its layout's version.
__attribute__((visibility("default"))) inline EngineRendezvousSlot quillmere_engine_rendezvous_v1{};

namespace {

CString OwnModulePath() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&OwnModulePath), &info) && info.dli_fname) return info.dli_fname;
    return CString();
}

AEffect* ServeInstance(audioMasterCallback host, const char* libraryPath) {
    AssembleEngine();
    InstallProcessMidiDeviceLayer();
    InstallPluginWindowing();
    return CreatePluginInstanceOf(host, libraryPath);
}

const EngineRendezvousTable& OwnTable() {
    static const EngineRendezvousTable table = [] {
        EngineRendezvousTable own;
        ReadBuildId(reinterpret_cast<const void*>(&ServeInstance), own);
        own.createInstance = &ServeInstance;
        return own;
    }();
    return table;
}

bool ClaimProcessLibRuby() { return ClaimLibRuby(quillmere_engine_rendezvous_v1, OwnTable()); }

}  // namespace

extern "C" {

__attribute__((visibility("default"))) AEffect* VSTPluginMain(audioMasterCallback host) {
    const CString path = OwnModulePath();
    const EngineRendezvousTable& server = ServingEngine(quillmere_engine_rendezvous_v1, OwnTable());
    // Another copy's engine makes the instance; nothing of this copy runs for it.
    if (&server != &OwnTable()) return server.createInstance(host, path.GetString());
    // Stored on every entry, since a load-time constructor would run before the engine's statics.
    SetOwnModulePath(path);
    SetLibRubyClaim(&ClaimProcessLibRuby);
    return ServeInstance(host, path.GetString());
}

__attribute__((visibility("default"))) AEffect* main_plugin(audioMasterCallback host) __asm__("main");
AEffect* main_plugin(audioMasterCallback host) { return VSTPluginMain(host); }
}
