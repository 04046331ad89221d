#pragma once
// The Phidgets library's functions that every Phidgets component calls (results: 0 is success,
// and the components do not examine those of open and close). The device kinds' own functions
// join the list with their components.
#include "platform/drivers/DriverFunctionTable.h"

// The library's handle of one device, opaque here.
using PhidgetHandle = void*;
// Called on the library's threads; returns 0 to the library.
using PhidgetEventHandler = int (*)(PhidgetHandle handle, void* user);

#define QM_PHIDGET21_FUNCTIONS(X)                                                                         \
    X(CPhidget_open, int, (PhidgetHandle handle, int serial))                                              \
    X(CPhidget_openRemote, int, (PhidgetHandle handle, int serial, const char* serverId, const char* password)) \
    X(CPhidget_openRemoteIP, int,                                                                          \
      (PhidgetHandle handle, int serial, const char* address, int port, const char* password))            \
    X(CPhidget_close, int, (PhidgetHandle handle))                                                         \
    X(CPhidget_delete, int, (PhidgetHandle handle))                                                        \
    X(CPhidget_getDeviceID, int, (PhidgetHandle handle, int* deviceId))                                    \
    X(CPhidget_set_OnAttach_Handler, int, (PhidgetHandle handle, PhidgetEventHandler handler, void* user)) \
    X(CPhidget_set_OnDetach_Handler, int, (PhidgetHandle handle, PhidgetEventHandler handler, void* user))

QM_DRIVER_FUNCTION_TABLE(Phidget21Functions, QM_PHIDGET21_FUNCTIONS)

// The functions of the library LoadPhidgetsDll opened, once it answered true; null before, or
// when the library was missing or lacked one of them.
const Phidget21Functions* GetPhidget21Functions();
// The Phidgets loader's step after opening: all or none from its library (null: none).
bool ResolvePhidget21Functions(void* library);
