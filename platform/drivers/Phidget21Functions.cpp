#include "platform/drivers/Phidget21Functions.h"

namespace {

Phidget21Functions g_functions;
bool g_resolved = false;

}  // namespace

bool ResolvePhidget21Functions(void* library) {
    g_resolved = g_functions.Resolve(library);
    return g_resolved;
}

const Phidget21Functions* GetPhidget21Functions() { return g_resolved ? &g_functions : nullptr; }
