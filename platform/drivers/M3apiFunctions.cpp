/*
 * Stores the camera API's function pointers, looked up anew on each resolve and withheld unless
 * all were found.
 */
#include "platform/drivers/M3apiFunctions.h"

namespace {

M3apiFunctions g_functions;
bool g_resolved = false;

}  // namespace

bool ResolveM3apiFunctions(void* library) {
    g_resolved = g_functions.Resolve(library);
    return g_resolved;
}

const M3apiFunctions* GetM3apiFunctions() { return g_resolved ? &g_functions : nullptr; }
