// The LabJack UD driver, faked: every function the LabJack driver layer calls, each logged with
// its arguments; results are 0 (no error) unless scripted. Read values come from
// fake_labjackud_set_value (GetResult) and fake_labjackud_set_tc_values (eTCValues); GetResult's
// result can be scripted per (I/O type, channel) with fake_labjackud_set_result, and
// fake_labjackud_clear_values forgets all three. Built a
// second time without GoOne (QM_FAKE_WITHOUT_GOONE) for the incomplete-library case.
#include <map>
#include <utility>

#include "FakeDriver.h"

namespace {

// Logs the driver calls and supplies their scripted results. The numbers the driver writes into
// out parameters are kept apart from it, in the variables below.
fakedriver::Library g_library;
// Guards both maps and both arrays below. The driver functions take it after g_library.Call has
// returned, so the two are not nested here.
std::mutex g_valuesMutex;
std::map<std::pair<long, long>, double> g_values;
std::map<std::pair<long, long>, long> g_results;
double g_timerValues[2] = {};
double g_counterValues[2] = {};

// Reads two entries, so a non-null array must hold at least two. The values {1, 0} are logged as
// "[1 0]".
std::string Pair(const long* values) {
    return values ? "[" + std::to_string(values[0]) + " " + std::to_string(values[1]) + "]" : "null";
}
std::string Pair(const double* values) {
    return values ? "[" + fakedriver::Argument(values[0]) + " " + fakedriver::Argument(values[1]) + "]" : "null";
}

}  // namespace

QM_FAKE_DRIVER_CONTROLS(labjackud, g_library)

extern "C" {

void fake_labjackud_set_value(long ioType, long channel, double value) {
    std::lock_guard lock(g_valuesMutex);
    g_values[{ioType, channel}] = value;
}

void fake_labjackud_set_result(long ioType, long channel, long result) {
    std::lock_guard lock(g_valuesMutex);
    g_results[{ioType, channel}] = result;
}

// Leaves the call log and the results scripted through g_library as they are.
void fake_labjackud_clear_values() {
    std::lock_guard lock(g_valuesMutex);
    g_values.clear();
    g_results.clear();
    for (int i = 0; i < 2; ++i) g_timerValues[i] = g_counterValues[i] = 0;
}

void fake_labjackud_set_tc_values(double timer0, double timer1, double counter0, double counter1) {
    std::lock_guard lock(g_valuesMutex);
    g_timerValues[0] = timer0;
    g_timerValues[1] = timer1;
    g_counterValues[0] = counter0;
    g_counterValues[1] = counter1;
}

// The handle written is 1 on success and 0 when the result is scripted to anything else. The
// pHandle pointer itself is not logged.
long OpenLabJack(long DeviceType, long ConnectionType, const char* pAddress, long FirstFound, long* pHandle) {
    const long result = g_library.Call("OpenLabJack", 0, DeviceType, ConnectionType, pAddress, FirstFound);
    if (pHandle) *pHandle = result == 0 ? 1 : 0;
    return result;
}

long ePut(long Handle, long IOType, long Channel, double Value, long x1) {
    return g_library.Call("ePut", 0, Handle, IOType, Channel, Value, x1);
}

long eDAC(long Handle, long Channel, double Voltage, long Binary, long Reserved1, long Reserved2) {
    return g_library.Call("eDAC", 0, Handle, Channel, Voltage, Binary, Reserved1, Reserved2);
}

long eDO(long Handle, long Channel, long State) { return g_library.Call("eDO", 0, Handle, Channel, State); }

long eTCConfig(long Handle, long* aEnableTimers, long* aEnableCounters, long TCPinOffset, long TimerClockBaseIndex,
               long TimerClockDivisor, long* aTimerModes, double* aTimerValues, long Reserved1, long Reserved2) {
    return g_library.Call("eTCConfig", 0, Handle, Pair(aEnableTimers), Pair(aEnableCounters),
                          TCPinOffset, TimerClockBaseIndex, TimerClockDivisor, Pair(aTimerModes),
                          Pair(aTimerValues), Reserved1, Reserved2);
}

// The four request arrays are only logged: they neither select which values are written nor reset
// any. Both timers and both counters are written out even when the scripted result is an error,
// and a null output array is skipped.
long eTCValues(long Handle, long* aReadTimers, long* aUpdateResetTimers, long* aReadCounters, long* aResetCounters,
               double* aTimerValues, double* aCounterValues, long Reserved1, long Reserved2) {
    const long result = g_library.Call("eTCValues", 0, Handle, Pair(aReadTimers),
                                       Pair(aUpdateResetTimers), Pair(aReadCounters),
                                       Pair(aResetCounters), Reserved1, Reserved2);
    std::lock_guard lock(g_valuesMutex);
    for (int i = 0; i < 2; ++i) {
        if (aTimerValues) aTimerValues[i] = g_timerValues[i];
        if (aCounterValues) aCounterValues[i] = g_counterValues[i];
    }
    return result;
}

long AddRequest(long Handle, long IOType, long Channel, double Value, long x1, double UserData) {
    return g_library.Call("AddRequest", 0, Handle, IOType, Channel, Value, x1, UserData);
}

#ifndef QM_FAKE_WITHOUT_GOONE
long GoOne(long Handle) { return g_library.Call("GoOne", 0, Handle); }
#endif

// The value and the result are looked up separately by (IOType, Channel). A pair without a value
// reads 0.0, and the value is written even when the result is an error.
long GetResult(long Handle, long IOType, long Channel, double* pValue) {
    long result = g_library.Call("GetResult", 0, Handle, IOType, Channel);
    std::lock_guard lock(g_valuesMutex);
    const auto found = g_values.find({IOType, Channel});
    if (pValue) *pValue = found == g_values.end() ? 0.0 : found->second;
    // A result set for the pair replaces the one from g_library, even when it is 0. With (10, 2)
    // scripted to 5, that pair answers 5 while the other pairs keep the general result.
    if (const auto scripted = g_results.find({IOType, Channel}); scripted != g_results.end()) result = scripted->second;
    return result;
}

}  // extern "C"
