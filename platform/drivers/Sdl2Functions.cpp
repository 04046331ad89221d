/*
 * Keeps one shared SDL2 function table and hands it out only while the latest resolve succeeded.
 */
#include "platform/drivers/Sdl2Functions.h"

namespace {

Sdl2Functions g_functions;
bool g_resolved = false;

}  // namespace

bool ResolveSdl2Functions(void* library) {
    g_resolved = g_functions.Resolve(library);
    return g_resolved;
}

const Sdl2Functions* GetSdl2Functions() { return g_resolved ? &g_functions : nullptr; }
