/*
 * Drives a LabJack U3 over USB through the driver's function table. The configure calls settle
 * which channels are analog, which are inputs and which belong to timers and counters; Update then
 * reads them in one pass and stores the results, which the getters return without a driver call.
 * Resets are only noted, and go out with the next Update that reads timers or counters. m_lock
 * guards the timer setup and the reset requests, not the masks or the stored readings. A failed
 * request sets m_requestError, which a later good pass does not clear but Close does.
 */
#include "devices/labjack/CLabJackDevice.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "platform/drivers/LabJackUdFunctions.h"

namespace {

// The driver's numbering.
constexpr long kU3 = 3;
constexpr long kUsb = 1;
constexpr long kAnalogInput = 10;
constexpr long kAnalogInputWithNegative = 15;
constexpr long kDigitalBitRead = 30;
constexpr long kAnalogEnablePort = 2015;
constexpr long kPinConfigurationReset = 2017;
constexpr long kTemperatureChannel = 30;
constexpr float kKelvinOffset = 273;

// The range test must come before the shift, which is undefined for a 32-bit value from 32 on.
bool Has(std::uint32_t mask, int channel) { return channel >= 0 && channel < 32 && (mask >> channel) & 1u; }

// A driver's count truncated to an int; NaN gives 0, values beyond the range its nearest limit.
std::int32_t Truncated(double value) {
    if (std::isnan(value)) return 0;
    // The limits are settled before the cast, which is undefined for values outside the range. 2.9
    // passes both tests and gives 2, -2.9 gives -2.
    if (value >= 2147483647.0) return std::numeric_limits<std::int32_t>::max();
    if (value <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}

}  // namespace

// 15 sets bits 0 to 3, so the first four channels start as analog, or none does.
CLabJackDevice::CLabJackDevice(bool analogDefault) : m_analogMask(analogDefault ? 15u : 0u) {
    m_negativeChannels.fill(kSingleEnded);
}

bool CLabJackDevice::Open(std::string_view address) {
    const LabJackUdFunctions* driver = GetLabJackUdFunctions();
    if (!m_open && driver) {
        // Without an address the driver is asked for the first device it finds: the text "1" is
        // then a filler and the flag after it is 1.
        const std::string text(address.empty() ? std::string_view("1") : address);
        long handle = 0;
        if (driver->OpenLabJack(kU3, kUsb, text.c_str(), address.empty() ? 1 : 0, &handle) == 0) {
            m_open = true;
            m_handle = handle;
        }
    }
    // Sent on every call, also when the device was open already. The masks held here are not
    // changed by it.
    if (m_open && m_handle != 0 && driver) driver->ePut(m_handle, kPinConfigurationReset, 0, 0, 0);
    return m_open;
}

void CLabJackDevice::Close() {
    // No driver call is made. With the handle at 0, the configure calls and reset requests turn
    // back, while the masks and the timer setup are kept.
    m_open = false;
    m_requestError = false;
    m_handle = 0;
}

void CLabJackDevice::ConfigureChannels(std::uint32_t analogMask, std::uint32_t inputMask,
                                       const std::array<std::int16_t, kAnalogChannels>& negativeChannels) {
    const LabJackUdFunctions* driver = GetLabJackUdFunctions();
    if (m_handle == 0 || !driver) return;
    // Bits outside kAllChannels are dropped before anything is stored or sent.
    m_analogMask = analogMask & kAllChannels;
    m_inputMask = inputMask & kAllChannels;
    std::copy(negativeChannels.begin(), negativeChannels.end(), m_negativeChannels.begin());
    // One call sets 16 lines from channel 0 on: a set bit makes a line analog, a clear one
    // digital.
    driver->ePut(m_handle, kAnalogEnablePort, 0, m_analogMask, 16);
}

void CLabJackDevice::ConfigureTimersCounters(int timers, int counters, int pinOffset, int clockBase, int clockDivisor,
                                             const std::array<long, 2>& timerModes,
                                             const std::array<double, 2>& timerValues, bool counterOneOnly) {
    const LabJackUdFunctions* driver = GetLabJackUdFunctions();
    if (m_handle == 0 || !driver) return;
    long timerEnables[2] = {};
    long counterEnables[2] = {};
    for (int i = 0; i < std::min(timers, 2); ++i) timerEnables[i] = 1;
    // With counterOneOnly a single counter is counter 1, which gives {0, 1} instead of {1, 0}.
    if (counterOneOnly)
        counterEnables[1] = counters == 1 ? 1 : 0;
    else
        for (int i = 0; i < std::min(counters, 2); ++i) counterEnables[i] = 1;
    // Lines used by timers and counters cannot be analog: with an offset of 4, one timer and one
    // counter, bits 4 and 5 are cleared. ConfigureChannels sets the mask anew.
    for (int channel = pinOffset; channel < pinOffset + timers + counters; ++channel)
        if (channel >= 0 && channel < kChannels) m_analogMask &= ~(1u << channel);
    // Sent before eTCConfig, so the lines are digital when the timers and counters take them over.
    driver->ePut(m_handle, kAnalogEnablePort, 0, m_analogMask, 16);
    long modes[2] = {timerModes[0], timerModes[1]};
    double values[2] = {timerValues[0], timerValues[1]};
    driver->eTCConfig(m_handle, timerEnables, counterEnables, pinOffset, clockBase, clockDivisor, modes, values, 0, 0);
    // Taken after the driver calls, so that readers do not wait for the device. The four values
    // change together: no reader sees a new offset with old counts.
    std::lock_guard lock(m_lock);
    m_timers = timers;
    m_counters = counters;
    m_pinOffset = pinOffset;
    m_counterOneOnly = counterOneOnly;
}

bool CLabJackDevice::IsTimerCounterChannel(int channel) const {
    std::lock_guard lock(m_lock);
    // An offset of 4 with two timers and one counter covers channels 4, 5 and 6. With no timers or
    // counters the range is empty.
    return channel >= m_pinOffset && channel < m_pinOffset + m_timers + m_counters;
}

void CLabJackDevice::Update() {
    const LabJackUdFunctions* driver = GetLabJackUdFunctions();
    if (!driver) return;
    bool failed = false;
    // Notes a failure without ending the pass, so the remaining requests are still made and
    // fetched.
    auto check = [&failed](long result) { failed = failed || result != 0; };
    // Channels in request order, each with its I/O type.
    std::array<std::pair<int, long>, kChannels> requests{};
    int count = 0;
    for (int channel = 0; channel < kChannels; ++channel) {
        // Timer and counter lines are skipped even when the input mask has them; eTCValues below
        // reads those.
        if (IsTimerCounterChannel(channel) || !Has(m_inputMask, channel)) continue;
        const bool analog = channel < kAnalogChannels && Has(m_analogMask, channel);
        const long type = analog ? kAnalogInputWithNegative : kDigitalBitRead;
        check(driver->AddRequest(m_handle, type, channel, 0, analog ? m_negativeChannels[channel] : 0, 0));
        // A result is fetched by the same type and channel as its request, so both are kept
        // instead of being worked out again from the masks.
        requests[count++] = {channel, type};
    }
    // Asked for on each pass whatever the masks say, so the batch is never empty.
    check(driver->AddRequest(m_handle, kAnalogInput, kTemperatureChannel, 0, 0, 0));
    check(driver->GoOne(m_handle));
    for (int i = 0; i < count; ++i) {
        const auto [channel, type] = requests[i];
        // Starts at 0, so a call that fails without giving a value stores 0 and not an undefined
        // number.
        double value = 0;
        check(driver->GetResult(m_handle, type, channel, &value));
        if (type == kAnalogInputWithNegative)
            m_analog[channel] = static_cast<float>(value);
        else
            m_digital[channel] = value == 1.0;
    }
    double kelvin = 0;
    check(driver->GetResult(m_handle, kAnalogInput, kTemperatureChannel, &kelvin));
    // A reading of 298 gives 25.
    m_temperature = static_cast<float>(kelvin) - kKelvinOffset;

    int timers, counters;
    bool counterOneOnly;
    std::array<bool, 4> resets;
    {
        // Copied and cleared under one lock: a reset asked for after this waits for the next pass
        // instead of being lost.
        std::lock_guard lock(m_lock);
        timers = m_timers;
        counters = m_counters;
        counterOneOnly = m_counterOneOnly;
        resets = m_resetRequests;
        // Without timers and counters no eTCValues call follows, so the requests are kept for a
        // later pass.
        if (timers + counters > 0) m_resetRequests = {};
    }
    if (timers + counters > 0) {
        long readTimers[2] = {};
        long readCounters[2] = {};
        for (int i = 0; i < std::min(timers, 2); ++i) readTimers[i] = 1;
        if (counterOneOnly && counters >= 1)
            readCounters[1] = 1;
        else
            for (int i = 0; i < std::min(counters, 2); ++i) readCounters[i] = 1;
        // The flags lie in the order RequestTimerCounterReset stores them: two timers, then two
        // counters.
        long resetTimers[2] = {resets[0], resets[1]};
        long resetCounters[2] = {resets[2], resets[3]};
        double timerValues[2] = {};
        double counterValues[2] = {};
        check(driver->eTCValues(m_handle, readTimers, resetTimers, readCounters, resetCounters, timerValues,
                                counterValues, 0, 0));
        // The same order gives the index for GetTimerCounter: 0 and 1 are timers, 2 and 3
        // counters. An entry that was not asked for is 0 unless the driver fills it.
        m_timerCounterValues = {Truncated(timerValues[0]), Truncated(timerValues[1]), Truncated(counterValues[0]),
                                Truncated(counterValues[1])};
    }
    if (failed) m_requestError = true;
}

std::optional<float> CLabJackDevice::GetAnalog(int channel) const {
    // No value for a channel that is not an analog input now: its slot may still hold a reading
    // from an earlier setup.
    if (channel < 0 || channel >= kAnalogChannels || !Has(m_inputMask, channel) || !Has(m_analogMask, channel))
        return std::nullopt;
    return m_analog[channel];
}

std::optional<bool> CLabJackDevice::GetDigital(int channel) const {
    // The analog test is the reverse of that in GetAnalog, so at most one of the two has a value
    // for a channel.
    if (channel < 0 || channel >= kChannels || !Has(m_inputMask, channel) || Has(m_analogMask, channel))
        return std::nullopt;
    return m_digital[channel];
}

std::optional<std::int32_t> CLabJackDevice::GetTimerCounter(int index) const {
    if (index < 0 || index >= 4) return std::nullopt;
    return m_timerCounterValues[index];
}

void CLabJackDevice::SetDac(int channel, float volts) {
    const LabJackUdFunctions* driver = GetLabJackUdFunctions();
    if (!driver) return;
    // NaN is not a voltage: it is sent as 0.
    const double clamped = std::isnan(volts) ? 0.0 : std::clamp(volts, 0.0f, 5.0f);
    driver->eDAC(m_handle, channel, clamped, 0, 0, 0);
}

void CLabJackDevice::SetDigital(int channel, bool state) {
    const LabJackUdFunctions* driver = GetLabJackUdFunctions();
    // A channel in the input mask is not driven as an output.
    if (!driver || channel < 0 || channel >= kChannels || Has(m_inputMask, channel)) return;
    driver->eDO(m_handle, channel, state ? 1 : 0);
}

void CLabJackDevice::RequestTimerCounterReset(bool timer0, bool timer1, bool counter0, bool counter1) {
    if (m_handle == 0) return;
    std::lock_guard lock(m_lock);
    const bool flags[4] = {timer0, timer1, counter0, counter1};
    // Requests add up until Update takes them: timer 0 first and counter 0 later resets both, and
    // a false does not withdraw an earlier true.
    for (int i = 0; i < 4; ++i) m_resetRequests[i] = m_resetRequests[i] || flags[i];
}

std::int16_t CLabJackDevice::GetNegativeChannel(int channel) const {
    return channel >= 0 && channel < kChannels ? m_negativeChannels[channel] : kSingleEnded;
}

// Each of these getters locks for itself, so values from two calls may belong to different setups.
int CLabJackDevice::GetTimerCount() const {
    std::lock_guard lock(m_lock);
    return m_timers;
}

int CLabJackDevice::GetCounterCount() const {
    std::lock_guard lock(m_lock);
    return m_counters;
}

int CLabJackDevice::GetPinOffset() const {
    std::lock_guard lock(m_lock);
    return m_pinOffset;
}

bool CLabJackDevice::IsCounterOneOnly() const {
    std::lock_guard lock(m_lock);
    return m_counterOneOnly;
}
