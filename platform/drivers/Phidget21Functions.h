#pragma once
// The Phidgets library's functions that the Phidgets components call, one list per device kind
// (results: 0 is success; the components do not examine those of open and close). A library that
// lacks one of them counts as not loaded.
#include "platform/drivers/DriverFunctionTable.h"

// The library's handle of one device, opaque here.
using PhidgetHandle = void*;
// Called on the library's threads with the user pointer given at registration; each returns 0 to
// the library.
using PhidgetEventHandler = int (*)(PhidgetHandle handle, void* user);
using PhidgetIndexIntHandler = int (*)(PhidgetHandle handle, void* user, int index, int value);

// Every device kind: open in its three forms, close, delete, the device id, attach and detach.
#define QM_PHIDGET21_COMMON_FUNCTIONS(X)                                                                  \
    X(CPhidget_open, int, (PhidgetHandle handle, int serial))                                              \
    X(CPhidget_openRemote, int, (PhidgetHandle handle, int serial, const char* serverId, const char* password)) \
    X(CPhidget_openRemoteIP, int,                                                                          \
      (PhidgetHandle handle, int serial, const char* address, int port, const char* password))            \
    X(CPhidget_close, int, (PhidgetHandle handle))                                                         \
    X(CPhidget_delete, int, (PhidgetHandle handle))                                                        \
    X(CPhidget_getDeviceID, int, (PhidgetHandle handle, int* deviceId))                                    \
    X(CPhidget_set_OnAttach_Handler, int, (PhidgetHandle handle, PhidgetEventHandler handler, void* user)) \
    X(CPhidget_set_OnDetach_Handler, int, (PhidgetHandle handle, PhidgetEventHandler handler, void* user))

// InterfaceKit boards (digital outputs, digital inputs, analog sensors; also the touch board).
#define QM_PHIDGET21_INTERFACEKIT_FUNCTIONS(X)                                                            \
    X(CPhidgetInterfaceKit_create, int, (PhidgetHandle * handle))                                          \
    X(CPhidgetInterfaceKit_set_OnSensorChange_Handler, int,                                                \
      (PhidgetHandle handle, PhidgetIndexIntHandler handler, void* user))                                  \
    X(CPhidgetInterfaceKit_set_OnInputChange_Handler, int,                                                 \
      (PhidgetHandle handle, PhidgetIndexIntHandler handler, void* user))                                  \
    X(CPhidgetInterfaceKit_setOutputState, int, (PhidgetHandle handle, int index, int state))              \
    X(CPhidgetInterfaceKit_setSensorChangeTrigger, int, (PhidgetHandle handle, int index, int trigger))

// Character displays.
#define QM_PHIDGET21_TEXTLCD_FUNCTIONS(X)                                                                 \
    X(CPhidgetTextLCD_create, int, (PhidgetHandle * handle))                                               \
    X(CPhidgetTextLCD_setDisplayString, int, (PhidgetHandle handle, int row, const char* text))            \
    X(CPhidgetTextLCD_setDisplayCharacter, int, (PhidgetHandle handle, int row, int column, unsigned char character)) \
    X(CPhidgetTextLCD_setCursorOn, int, (PhidgetHandle handle, int on))                                    \
    X(CPhidgetTextLCD_setCursorBlink, int, (PhidgetHandle handle, int on))                                 \
    X(CPhidgetTextLCD_setBacklight, int, (PhidgetHandle handle, int on))                                   \
    X(CPhidgetTextLCD_setContrast, int, (PhidgetHandle handle, int contrast))                              \
    X(CPhidgetTextLCD_setBrightness, int, (PhidgetHandle handle, int brightness))                          \
    X(CPhidgetTextLCD_setScreen, int, (PhidgetHandle handle, int screen))                                  \
    X(CPhidgetTextLCD_setScreenSize, int, (PhidgetHandle handle, int code))

#define QM_PHIDGET21_FUNCTIONS(X)          \
    QM_PHIDGET21_COMMON_FUNCTIONS(X)       \
    QM_PHIDGET21_INTERFACEKIT_FUNCTIONS(X) \
    QM_PHIDGET21_TEXTLCD_FUNCTIONS(X)

QM_DRIVER_FUNCTION_TABLE(Phidget21Functions, QM_PHIDGET21_FUNCTIONS)

// The functions of the library LoadPhidgetsDll opened, once it answered true; null before, or
// when the library was missing or lacked one of them. The table is written only when the loader
// finds another library than before, so the library's threads may read it while the main thread
// loads again.
const Phidget21Functions* GetPhidget21Functions();
// The Phidgets loader's step after opening: all or none from its library (null: none).
bool ResolvePhidget21Functions(void* library);
