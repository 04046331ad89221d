// The library's exported entry: the host calls VSTPluginMain (or main, the same function).
#include <cstdint>

struct AEffect;
using audioMasterCallback = std::intptr_t (*)(AEffect*, std::int32_t, std::int32_t, std::intptr_t, void*, float);

extern "C" {

// PENDING(plug-in shell): the effect object; without it the host gets none.
__attribute__((visibility("default"))) AEffect* VSTPluginMain(audioMasterCallback /*host*/) { return nullptr; }

__attribute__((visibility("default"))) AEffect* main_plugin(audioMasterCallback host) __asm__("main");
AEffect* main_plugin(audioMasterCallback host) { return VSTPluginMain(host); }
}
