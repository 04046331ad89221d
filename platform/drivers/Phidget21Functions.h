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
using PhidgetIndexDoubleHandler = int (*)(PhidgetHandle handle, void* user, int index, double value);
using PhidgetIndexIntIntHandler = int (*)(PhidgetHandle handle, void* user, int index, int first, int second);
using PhidgetThreeDoublesHandler = int (*)(PhidgetHandle handle, void* user, double first, double second,
                                           double third);
using PhidgetIntHandler = int (*)(PhidgetHandle handle, void* user, int value);

// One sample of a spatial board as the library hands it over: acceleration, angular rate and
// magnetic field (x, y, z each), then 8 bytes the components do not use.
struct PhidgetSpatialSample {
    double acceleration[3];
    double angularRate[3];
    double magneticField[3];
    unsigned char unused[8];
};
static_assert(sizeof(PhidgetSpatialSample) == 80);
// The batch: an array of pointers to samples and its length.
using PhidgetSpatialDataHandler = int (*)(PhidgetHandle handle, void* user, PhidgetSpatialSample** samples,
                                          int count);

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

// Accelerometers, encoders and GPS receivers.
#define QM_PHIDGET21_MOTION_FUNCTIONS(X)                                                                  \
    X(CPhidgetAccelerometer_create, int, (PhidgetHandle * handle))                                         \
    X(CPhidgetAccelerometer_set_OnAccelerationChange_Handler, int,                                         \
      (PhidgetHandle handle, PhidgetIndexDoubleHandler handler, void* user))                               \
    X(CPhidgetAccelerometer_setAccelerationChangeTrigger, int, (PhidgetHandle handle, int index, double trigger)) \
    X(CPhidgetEncoder_create, int, (PhidgetHandle * handle))                                               \
    X(CPhidgetEncoder_set_OnPositionChange_Handler, int,                                                   \
      (PhidgetHandle handle, PhidgetIndexIntIntHandler handler, void* user))                               \
    X(CPhidgetEncoder_set_OnInputChange_Handler, int, (PhidgetHandle handle, PhidgetIndexIntHandler handler, void* user)) \
    X(CPhidgetEncoder_setEnabled, int, (PhidgetHandle handle, int index, int enabled))                     \
    X(CPhidgetEncoder_setPosition, int, (PhidgetHandle handle, int index, int position))                   \
    X(CPhidgetEncoder_getPosition, int, (PhidgetHandle handle, int index, int* position))                  \
    X(CPhidgetEncoder_getIndexPosition, int, (PhidgetHandle handle, int index, int* position))             \
    X(CPhidgetEncoder_getEncoderCount, int, (PhidgetHandle handle, int* count))                            \
    X(CPhidgetEncoder_getInputCount, int, (PhidgetHandle handle, int* count))                              \
    X(CPhidgetGPS_create, int, (PhidgetHandle * handle))                                                   \
    X(CPhidgetGPS_set_OnPositionChange_Handler, int,                                                       \
      (PhidgetHandle handle, PhidgetThreeDoublesHandler handler, void* user))                              \
    X(CPhidgetGPS_set_OnPositionFixStatusChange_Handler, int,                                              \
      (PhidgetHandle handle, PhidgetIntHandler handler, void* user))                                       \
    X(CPhidgetGPS_getHeading, int, (PhidgetHandle handle, double* heading))                                \
    X(CPhidgetGPS_getVelocity, int, (PhidgetHandle handle, double* velocity))

// Spatial boards (accelerometer, gyroscope, compass).
#define QM_PHIDGET21_SPATIAL_FUNCTIONS(X)                                                                 \
    X(CPhidgetSpatial_create, int, (PhidgetHandle * handle))                                               \
    X(CPhidgetSpatial_set_OnSpatialData_Handler, int,                                                      \
      (PhidgetHandle handle, PhidgetSpatialDataHandler handler, void* user))                               \
    X(CPhidgetSpatial_setDataRate, int, (PhidgetHandle handle, int milliseconds))                          \
    X(CPhidgetSpatial_zeroGyro, int, (PhidgetHandle handle))                                               \
    X(CPhidgetSpatial_getAccelerationAxisCount, int, (PhidgetHandle handle, int* count))                   \
    X(CPhidgetSpatial_getGyroAxisCount, int, (PhidgetHandle handle, int* count))                           \
    X(CPhidgetSpatial_getCompassAxisCount, int, (PhidgetHandle handle, int* count))

// Analog outputs, bridges, thermocouples and frequency counters.
#define QM_PHIDGET21_ANALOG_FUNCTIONS(X)                                                                  \
    X(CPhidgetAnalog_create, int, (PhidgetHandle * handle))                                                \
    X(CPhidgetAnalog_setEnabled, int, (PhidgetHandle handle, int index, int enabled))                      \
    X(CPhidgetAnalog_setVoltage, int, (PhidgetHandle handle, int index, double voltage))                   \
    X(CPhidgetBridge_create, int, (PhidgetHandle * handle))                                                \
    X(CPhidgetBridge_set_OnBridgeData_Handler, int, (PhidgetHandle handle, PhidgetIndexDoubleHandler handler, void* user)) \
    X(CPhidgetBridge_setDataRate, int, (PhidgetHandle handle, int milliseconds))                           \
    X(CPhidgetBridge_setEnabled, int, (PhidgetHandle handle, int index, int enabled))                      \
    X(CPhidgetBridge_setGain, int, (PhidgetHandle handle, int index, int code))                            \
    X(CPhidgetTemperatureSensor_create, int, (PhidgetHandle * handle))                                     \
    X(CPhidgetTemperatureSensor_set_OnTemperatureChange_Handler, int,                                      \
      (PhidgetHandle handle, PhidgetIndexDoubleHandler handler, void* user))                               \
    X(CPhidgetTemperatureSensor_setThermocoupleType, int, (PhidgetHandle handle, int index, int type))     \
    X(CPhidgetTemperatureSensor_setTemperatureChangeTrigger, int, (PhidgetHandle handle, int index, double trigger)) \
    X(CPhidgetTemperatureSensor_getAmbientTemperature, int, (PhidgetHandle handle, double* temperature))   \
    X(CPhidgetFrequencyCounter_create, int, (PhidgetHandle * handle))                                      \
    X(CPhidgetFrequencyCounter_set_OnCount_Handler, int,                                                   \
      (PhidgetHandle handle, PhidgetIndexIntIntHandler handler, void* user))                               \
    X(CPhidgetFrequencyCounter_setEnabled, int, (PhidgetHandle handle, int index, int enabled))            \
    X(CPhidgetFrequencyCounter_setFilter, int, (PhidgetHandle handle, int index, int code))                \
    X(CPhidgetFrequencyCounter_setTimeout, int, (PhidgetHandle handle, int index, int timeout))            \
    X(CPhidgetFrequencyCounter_reset, int, (PhidgetHandle handle, int index))                              \
    X(CPhidgetFrequencyCounter_getFrequency, int, (PhidgetHandle handle, int index, double* frequency))    \
    X(CPhidgetFrequencyCounter_getTotalCount, int, (PhidgetHandle handle, int index, long long* count))    \
    X(CPhidgetFrequencyCounter_getTotalTime, int, (PhidgetHandle handle, int index, long long* time))

#define QM_PHIDGET21_FUNCTIONS(X)          \
    QM_PHIDGET21_COMMON_FUNCTIONS(X)       \
    QM_PHIDGET21_INTERFACEKIT_FUNCTIONS(X) \
    QM_PHIDGET21_TEXTLCD_FUNCTIONS(X)      \
    QM_PHIDGET21_MOTION_FUNCTIONS(X)       \
    QM_PHIDGET21_SPATIAL_FUNCTIONS(X)      \
    QM_PHIDGET21_ANALOG_FUNCTIONS(X)

QM_DRIVER_FUNCTION_TABLE(Phidget21Functions, QM_PHIDGET21_FUNCTIONS)

// The functions of the library LoadPhidgetsDll opened, once it answered true; null before, or
// when the library was missing or lacked one of them. The table is written only when the loader
// finds another library than before, so the library's threads may read it while the main thread
// loads again.
const Phidget21Functions* GetPhidget21Functions();
// The Phidgets loader's step after opening: all or none from its library (null: none).
bool ResolvePhidget21Functions(void* library);
