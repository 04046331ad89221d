/*
 * Holds the LabJack function table, refilled on each loader run and handed out only when complete.
 */
#include "platform/drivers/LabJackUdFunctions.h"

namespace {

LabJackUdFunctions g_functions;
bool g_resolved = false;

}  // namespace

bool ResolveLabJackUdFunctions(void* library) {
    g_resolved = g_functions.Resolve(library);
    return g_resolved;
}

const LabJackUdFunctions* GetLabJackUdFunctions() { return g_resolved ? &g_functions : nullptr; }
