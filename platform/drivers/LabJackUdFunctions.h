#pragma once
// The LabJack UD driver's functions that the LabJack driver layer calls (results: 0 is success;
// handles are the driver's numbers).
#include "platform/drivers/DriverFunctionTable.h"

#define QM_LABJACKUD_FUNCTIONS(X)                                                                            \
    X(OpenLabJack, long, (long deviceType, long connectionType, const char* address, long firstFound,        \
                          long* handle))                                                                     \
    X(ePut, long, (long handle, long ioType, long channel, double value, long x1))                           \
    X(eDAC, long, (long handle, long channel, double volts, long binary, long reserved1, long reserved2))    \
    X(eDO, long, (long handle, long channel, long state))                                                    \
    X(eTCConfig, long, (long handle, long* enableTimers, long* enableCounters, long pinOffset,               \
                        long clockBaseIndex, long clockDivisor, long* timerModes, double* timerValues,       \
                        long reserved1, long reserved2))                                                     \
    X(eTCValues, long, (long handle, long* readTimers, long* updateResetTimers, long* readCounters,          \
                        long* resetCounters, double* timerValues, double* counterValues, long reserved1,     \
                        long reserved2))                                                                     \
    X(AddRequest, long, (long handle, long ioType, long channel, double value, long x1, double userData))    \
    X(GoOne, long, (long handle))                                                                            \
    X(GetResult, long, (long handle, long ioType, long channel, double* value))

QM_DRIVER_FUNCTION_TABLE(LabJackUdFunctions, QM_LABJACKUD_FUNCTIONS)

// The functions of the library LoadLabJackDlls opened, once it answered true; null before, or
// when the library was missing or lacked one of them.
const LabJackUdFunctions* GetLabJackUdFunctions();
// The LabJack loader's step after opening: all or none from its library (null: none).
bool ResolveLabJackUdFunctions(void* library);
