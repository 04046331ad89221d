/*
 * Describes the Phidgets library's C interface for use through dlopen: handle and callback types,
 * two structs whose memory is shared with the library, and lists of functions that become one
 * struct of pointers. A component runs LoadPhidgetsDll, takes the table from
 * GetPhidget21Functions, gets a handle from the create function of its device kind and passes that
 * handle to the common functions as well. The library's own header is not included, so the
 * compiler cannot compare signatures or layouts with it: they must match exactly. All handles are
 * void*, so a handle of the wrong device kind compiles too.
 */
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
    // Bytes 0 to 23: three doubles of 8 bytes, index 0 for x, 1 for y and 2 for z. The handler
    // gets only a pointer to memory laid out by the library, so the order and size of the fields
    // are the contract; a field inserted before this one would shift every reading after it.
    double acceleration[3];
    // Bytes 24 to 47, with y at 24 + 8 = 32. Exchanging this field with either neighbour would
    // compile and leave the size at 80, so the assertion below would pass while the handlers read
    // one quantity as another.
    double angularRate[3];
    // Bytes 48 to 71, with z at 64. Nothing in the sample says which of the three sensors the
    // board has; the axis counts are asked for separately, through
    // CPhidgetSpatial_getAccelerationAxisCount and its gyro and compass counterparts.
    double magneticField[3];
    // Bytes 72 to 79, kept so that the struct has the library's full size. The data handler
    // receives an array of pointers, so it reaches sample i as samples[i] and must not step from
    // one sample to the next by adding to a sample's address.
    unsigned char unused[8];
};
// Three groups of three 8-byte doubles are 72 bytes, and the 8 unused ones make 80, a multiple of
// the doubles' alignment, so no padding is added. The check catches a changed element type, a
// changed array length or an added field, but not a change of order among the three groups, which
// are equal in size.
static_assert(sizeof(PhidgetSpatialSample) == 80);
// The batch: an array of pointers to samples and its length.
using PhidgetSpatialDataHandler = int (*)(PhidgetHandle handle, void* user, PhidgetSpatialSample** samples,
                                          int count);

using PhidgetIndexInt64Handler = int (*)(PhidgetHandle handle, void* user, int index, long long value);

// An infrared code's timing as the library learns and transmits it, in the library's layout.
struct PhidgetIRCodeInfo {
    // Bytes 0 to 3. Counts bits, not bytes: a 12-bit code takes 2 bytes and a 32-bit code 4. The
    // code itself is not in this struct, and CPhidgetIR_Transmit takes its bytes without a length,
    // so this count is the only size that goes along with them and must agree with the buffer
    // passed.
    int bitCount;
    // Bytes 4 to 7. Held as a plain int, so the library's own number passes through unchanged from
    // a learned code to a transmitted one, and the type rules out no value.
    int encoding;
    // Bytes 8 to 11. Not to be taken for the number of bytes in the code, which the learn handler
    // receives separately as dataLength.
    int length;
    // Bytes 12 to 15. A single value, as is trail, where header, one and zero below are pairs.
    int gap;
    // Bytes 16 to 19, the last of five leading ints; 5 x 4 = 20 is where the arrays begin.
    int trail;
    // Bytes 20 to 27. This and the other arrays lie inside the struct, as the library expects; a
    // pointer or a container in their place would change the layout. Because the struct holds no
    // pointers, assigning it copies the whole timing, which is how a learn handler can keep what
    // info points to.
    int header[2];
    // Bytes 28 to 35. Same type and size as zero, so exchanging the two lines would compile and
    // pass the size check, yet each would then carry the other's timing.
    int one[2];
    // Bytes 36 to 43, which ends the three pairs: 20 + 3 x 8 = 44 is the offset of the next field.
    int zero[2];
    // Bytes 44 to 147: 26 ints of 4 bytes are 104, the largest part of the struct. The capacity is
    // fixed and no field here counts the entries in use. The struct gives its members no initial
    // values, so code that builds one for transmitting should start from PhidgetIRCodeInfo info{}
    // and fill in what it needs; otherwise the entries of a local variable left unset hold
    // indeterminate values.
    int repeat[26];
    // Bytes 148 to 151, directly after the 26 entries. With 25 entries this field and all after it
    // would lie 4 bytes too early, and the size would drop to 172 and fail the check.
    int minRepeat;
    // Bytes 152 to 167, 16 bytes or 128 bits. Its length needs care, since the size check cannot
    // guard it fully: with 15 bytes the compiler would add one byte of padding to align the next
    // int at 168, and the struct would still be 176 bytes long.
    unsigned char toggleMask[16];
    // Bytes 168 to 171. As 168 is a multiple of 4, the int follows the byte array without padding.
    int carrierFrequency;
    // Bytes 172 to 175, the end of the struct. An int, so a fractional value assigned to it loses
    // its fraction.
    int dutyCycle;
};
// Five ints are 20 bytes, the three pairs 24, repeat 104, minRepeat 4, toggleMask 16 and the last
// two ints 8: 20 + 24 + 104 + 4 + 16 + 8 = 176. The size matters in both directions: the learn
// handler reads a struct the library laid out, and CPhidgetIR_Transmit hands the library one laid
// out here, where a shorter struct would let it read past the end. Equal size does not prove equal
// order, so a change to the fields must also be compared with the library's layout.
static_assert(sizeof(PhidgetIRCodeInfo) == 176);
// A received code: its bytes, their count, its bit count and the repeat flag.
using PhidgetIRCodeHandler = int (*)(PhidgetHandle handle, void* user, unsigned char* data, int dataLength,
                                     int bitCount, int repeat);
// A learned code: its bytes, their count and its timing.
using PhidgetIRLearnHandler = int (*)(PhidgetHandle handle, void* user, unsigned char* data, int dataLength,
                                      PhidgetIRCodeInfo* info);
// An RFID tag's bytes (five are read).
using PhidgetRFIDTagHandler = int (*)(PhidgetHandle handle, void* user, unsigned char* tag);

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

// Servo, stepper, DC motor and LED boards.
#define QM_PHIDGET21_ACTUATOR_FUNCTIONS(X)                                                                \
    X(CPhidgetAdvancedServo_create, int, (PhidgetHandle * handle))                                         \
    X(CPhidgetAdvancedServo_set_OnPositionChange_Handler, int,                                             \
      (PhidgetHandle handle, PhidgetIndexDoubleHandler handler, void* user))                               \
    X(CPhidgetAdvancedServo_set_OnVelocityChange_Handler, int,                                             \
      (PhidgetHandle handle, PhidgetIndexDoubleHandler handler, void* user))                               \
    X(CPhidgetAdvancedServo_getMotorCount, int, (PhidgetHandle handle, int* count))                        \
    X(CPhidgetAdvancedServo_getStopped, int, (PhidgetHandle handle, int index, int* stopped))              \
    X(CPhidgetAdvancedServo_setServoType, int, (PhidgetHandle handle, int index, int type))                \
    X(CPhidgetAdvancedServo_getVelocityMin, int, (PhidgetHandle handle, int index, double* value))         \
    X(CPhidgetAdvancedServo_getVelocityMax, int, (PhidgetHandle handle, int index, double* value))         \
    X(CPhidgetAdvancedServo_getAccelerationMin, int, (PhidgetHandle handle, int index, double* value))     \
    X(CPhidgetAdvancedServo_getAccelerationMax, int, (PhidgetHandle handle, int index, double* value))     \
    X(CPhidgetAdvancedServo_getPositionMin, int, (PhidgetHandle handle, int index, double* value))         \
    X(CPhidgetAdvancedServo_getPositionMax, int, (PhidgetHandle handle, int index, double* value))         \
    X(CPhidgetAdvancedServo_setEngaged, int, (PhidgetHandle handle, int index, int engaged))               \
    X(CPhidgetAdvancedServo_setSpeedRampingOn, int, (PhidgetHandle handle, int index, int on))             \
    X(CPhidgetAdvancedServo_setPosition, int, (PhidgetHandle handle, int index, double value))             \
    X(CPhidgetAdvancedServo_setVelocityLimit, int, (PhidgetHandle handle, int index, double value))        \
    X(CPhidgetAdvancedServo_setAcceleration, int, (PhidgetHandle handle, int index, double value))         \
    X(CPhidgetAdvancedServo_setPositionMin, int, (PhidgetHandle handle, int index, double value))          \
    X(CPhidgetAdvancedServo_setPositionMax, int, (PhidgetHandle handle, int index, double value))          \
    X(CPhidgetStepper_create, int, (PhidgetHandle * handle))                                               \
    X(CPhidgetStepper_set_OnPositionChange_Handler, int,                                                   \
      (PhidgetHandle handle, PhidgetIndexInt64Handler handler, void* user))                                \
    X(CPhidgetStepper_set_OnVelocityChange_Handler, int,                                                   \
      (PhidgetHandle handle, PhidgetIndexDoubleHandler handler, void* user))                               \
    X(CPhidgetStepper_set_OnInputChange_Handler, int, (PhidgetHandle handle, PhidgetIndexIntHandler handler, void* user)) \
    X(CPhidgetStepper_getMotorCount, int, (PhidgetHandle handle, int* count))                              \
    X(CPhidgetStepper_getStopped, int, (PhidgetHandle handle, int index, int* stopped))                    \
    X(CPhidgetStepper_getCurrentPosition, int, (PhidgetHandle handle, int index, long long* position))     \
    X(CPhidgetStepper_getVelocity, int, (PhidgetHandle handle, int index, double* value))                  \
    X(CPhidgetStepper_getVelocityMin, int, (PhidgetHandle handle, int index, double* value))               \
    X(CPhidgetStepper_getVelocityMax, int, (PhidgetHandle handle, int index, double* value))               \
    X(CPhidgetStepper_getAccelerationMin, int, (PhidgetHandle handle, int index, double* value))           \
    X(CPhidgetStepper_getAccelerationMax, int, (PhidgetHandle handle, int index, double* value))           \
    X(CPhidgetStepper_getCurrentMin, int, (PhidgetHandle handle, int index, double* value))                \
    X(CPhidgetStepper_getCurrentMax, int, (PhidgetHandle handle, int index, double* value))                \
    X(CPhidgetStepper_getPositionMin, int, (PhidgetHandle handle, int index, long long* position))         \
    X(CPhidgetStepper_getPositionMax, int, (PhidgetHandle handle, int index, long long* position))         \
    X(CPhidgetStepper_setEngaged, int, (PhidgetHandle handle, int index, int engaged))                     \
    X(CPhidgetStepper_setTargetPosition, int, (PhidgetHandle handle, int index, long long position))       \
    X(CPhidgetStepper_setVelocityLimit, int, (PhidgetHandle handle, int index, double value))              \
    X(CPhidgetStepper_setAcceleration, int, (PhidgetHandle handle, int index, double value))               \
    X(CPhidgetStepper_setCurrentLimit, int, (PhidgetHandle handle, int index, double value))               \
    X(CPhidgetStepper_setCurrentPosition, int, (PhidgetHandle handle, int index, long long position))      \
    X(CPhidgetMotorControl_create, int, (PhidgetHandle * handle))                                          \
    X(CPhidgetMotorControl_set_OnVelocityChange_Handler, int,                                              \
      (PhidgetHandle handle, PhidgetIndexDoubleHandler handler, void* user))                               \
    X(CPhidgetMotorControl_set_OnInputChange_Handler, int,                                                 \
      (PhidgetHandle handle, PhidgetIndexIntHandler handler, void* user))                                  \
    X(CPhidgetMotorControl_set_OnSensorUpdate_Handler, int,                                                \
      (PhidgetHandle handle, PhidgetIndexIntHandler handler, void* user))                                  \
    X(CPhidgetMotorControl_set_OnEncoderPositionChange_Handler, int,                                       \
      (PhidgetHandle handle, PhidgetIndexIntIntHandler handler, void* user))                               \
    X(CPhidgetMotorControl_set_OnBackEMFUpdate_Handler, int,                                               \
      (PhidgetHandle handle, PhidgetIndexDoubleHandler handler, void* user))                               \
    X(CPhidgetMotorControl_getMotorCount, int, (PhidgetHandle handle, int* count))                         \
    X(CPhidgetMotorControl_getVelocity, int, (PhidgetHandle handle, int index, double* value))             \
    X(CPhidgetMotorControl_getAccelerationMin, int, (PhidgetHandle handle, int index, double* value))      \
    X(CPhidgetMotorControl_getAccelerationMax, int, (PhidgetHandle handle, int index, double* value))      \
    X(CPhidgetMotorControl_getEncoderPosition, int, (PhidgetHandle handle, int index, int* position))      \
    X(CPhidgetMotorControl_setVelocity, int, (PhidgetHandle handle, int index, double value))              \
    X(CPhidgetMotorControl_setAcceleration, int, (PhidgetHandle handle, int index, double value))          \
    X(CPhidgetMotorControl_setBraking, int, (PhidgetHandle handle, int index, double value))               \
    X(CPhidgetMotorControl_setEncoderPosition, int, (PhidgetHandle handle, int index, int position))       \
    X(CPhidgetMotorControl_setBackEMFSensingState, int, (PhidgetHandle handle, int index, int on))         \
    X(CPhidgetLED_create, int, (PhidgetHandle * handle))                                                   \
    X(CPhidgetLED_getLEDCount, int, (PhidgetHandle handle, int* count))                                    \
    X(CPhidgetLED_getBrightness, int, (PhidgetHandle handle, int index, double* brightness))               \
    X(CPhidgetLED_setBrightness, int, (PhidgetHandle handle, int index, double brightness))                \
    X(CPhidgetLED_setVoltage, int, (PhidgetHandle handle, int code))                                       \
    X(CPhidgetLED_setCurrentLimit, int, (PhidgetHandle handle, int code))

// Infrared transceivers and RFID readers.
#define QM_PHIDGET21_IDENTIFICATION_FUNCTIONS(X)                                                          \
    X(CPhidgetIR_create, int, (PhidgetHandle * handle))                                                    \
    X(CPhidgetIR_set_OnCode_Handler, int, (PhidgetHandle handle, PhidgetIRCodeHandler handler, void* user)) \
    X(CPhidgetIR_set_OnLearn_Handler, int, (PhidgetHandle handle, PhidgetIRLearnHandler handler, void* user)) \
    X(CPhidgetIR_Transmit, int, (PhidgetHandle handle, unsigned char* data, PhidgetIRCodeInfo* info))      \
    X(CPhidgetRFID_create, int, (PhidgetHandle * handle))                                                  \
    X(CPhidgetRFID_set_OnTag2_Handler, int, (PhidgetHandle handle, PhidgetRFIDTagHandler handler, void* user)) \
    X(CPhidgetRFID_set_OnTagLost2_Handler, int, (PhidgetHandle handle, PhidgetRFIDTagHandler handler, void* user)) \
    X(CPhidgetRFID_getAntennaOn, int, (PhidgetHandle handle, int* on))                                     \
    X(CPhidgetRFID_setAntennaOn, int, (PhidgetHandle handle, int on))                                      \
    X(CPhidgetRFID_setLEDOn, int, (PhidgetHandle handle, int on))                                          \
    X(CPhidgetRFID_setOutputState, int, (PhidgetHandle handle, int index, int state))

// Joins the eight lists into one, because the table macro takes a single list. X is only a macro's
// name while it is passed down, and is expanded where an entry puts parentheses after it. The
// parameters of an entry stand in parentheses of their own so that their commas do not split them
// into several macro arguments. A new list must be added here, or its functions get no member in
// the table; a function may stand in one list only, since a second entry would declare the same
// member twice.
#define QM_PHIDGET21_FUNCTIONS(X)          \
    QM_PHIDGET21_COMMON_FUNCTIONS(X)       \
    QM_PHIDGET21_INTERFACEKIT_FUNCTIONS(X) \
    QM_PHIDGET21_TEXTLCD_FUNCTIONS(X)      \
    QM_PHIDGET21_MOTION_FUNCTIONS(X)       \
    QM_PHIDGET21_SPATIAL_FUNCTIONS(X)      \
    QM_PHIDGET21_ANALOG_FUNCTIONS(X)       \
    QM_PHIDGET21_ACTUATOR_FUNCTIONS(X)     \
    QM_PHIDGET21_IDENTIFICATION_FUNCTIONS(X)

// The entry CPhidget_close becomes a member int (*CPhidget_close)(PhidgetHandle handle), null at
// first, and a dlsym lookup of that same name, so each entry must be spelled as the library
// exports it. Resolve looks up every entry even after a miss, then clears the table if one was
// absent: without CPhidgetLED_setVoltage the InterfaceKit functions are gone too, so a new entry
// raises what every Phidgets component needs. ResolvePhidget21Functions clears its flag before
// rewriting the one shared table and sets it afterwards, so components should ask
// GetPhidget21Functions each time and check for null.
QM_DRIVER_FUNCTION_TABLE(Phidget21Functions, QM_PHIDGET21_FUNCTIONS)

// The functions of the library LoadPhidgetsDll opened, once it answered true; null before, or
// when the library was missing or lacked one of them. The table is written only when the loader
// finds another library than before, so the library's threads may read it while the main thread
// loads again.
const Phidget21Functions* GetPhidget21Functions();
// The Phidgets loader's step after opening: all or none from its library (null: none).
bool ResolvePhidget21Functions(void* library);
