// The library's exported entry: the host calls VSTPluginMain (or main, the same function).
#include <cstdint>

struct AEffect;
using audioMasterCallback = std::intptr_t (*)(AEffect*, std::int32_t, std::int32_t, std::intptr_t, void*, float);

extern "C" {

// The plug-in shell is not built yet: without it the host gets no effect object.
__attribute__((visibility("default"))) AEffect* VSTPluginMain(audioMasterCallback /*host*/) { return nullptr; }

__attribute__((visibility("default"))) AEffect* main_plugin(audioMasterCallback host) __asm__("main");
AEffect* main_plugin(audioMasterCallback host) { return VSTPluginMain(host); }
}
