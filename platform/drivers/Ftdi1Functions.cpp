/*
 * Keeps one libftdi1 function table and hands it out only while the latest resolve succeeded.
 */
#include "platform/drivers/Ftdi1Functions.h"

namespace {

Ftdi1Functions g_functions;
bool g_resolved = false;

}  // namespace

bool ResolveFtdi1Functions(void* library) {
    g_resolved = g_functions.Resolve(library);
    return g_resolved;
}

const Ftdi1Functions* GetFtdi1Functions() { return g_resolved ? &g_functions : nullptr; }
