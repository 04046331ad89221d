#pragma once
// One LabJack U3 over USB through the UD driver (platform/drivers/LabJackUdFunctions.h, taken by
// LoadLabJackDlls). It keeps the channel configuration of the 20 flexible channels (inputs,
// analog inputs and their negative channels, timers and counters), reads every input channel and
// the internal temperature in one batched request per Update, and writes the DACs and digital
// outputs at once. Masks have bit c for channel c. Without the driver's functions nothing is
// called. All calls come from the owner's thread; the lock keeps a timer configuration or reset
// request and an update apart.
#include <array>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string_view>

class CLabJackDevice {
public:
    static constexpr int kChannels = 20;
    // Analog inputs and negative channels exist for channels 0 to 15.
    static constexpr int kAnalogChannels = 16;
    static constexpr std::uint32_t kAllChannels = 0xFFFFF;
    static constexpr std::int16_t kSingleEnded = 31;

    // analogDefault: channels 0 to 3 start as analog inputs.
    explicit CLabJackDevice(bool analogDefault);

    // The first U3 found for an empty address. When open, the pin configuration is reset.
    bool Open(std::string_view address);
    // Forgets the device; the driver is not called.
    void Close();
    void ConfigureChannels(std::uint32_t analogMask, std::uint32_t inputMask,
                           const std::array<std::int16_t, kAnalogChannels>& negativeChannels);
    // timers and counters 0 to 2 each; the timer and counter pins are the channels from pinOffset
    // on, timers first.
    void ConfigureTimersCounters(int timers, int counters, int pinOffset, int clockBase, int clockDivisor,
                                 const std::array<long, 2>& timerModes, const std::array<double, 2>& timerValues,
                                 bool counterOneOnly);
    void Update();

    std::optional<float> GetAnalog(int channel) const;
    std::optional<bool> GetDigital(int channel) const;
    float GetTemperature() const { return m_temperature; }
    // 0 timer 0, 1 timer 1, 2 counter 0, 3 counter 1.
    std::optional<std::int32_t> GetTimerCounter(int index) const;
    // Clamped to 0 to 5 V.
    void SetDac(int channel, float volts);
    // Only on a channel that is not an input.
    void SetDigital(int channel, bool state);
    // Each true flag resets its timer or counter at the next update (once, however often asked).
    void RequestTimerCounterReset(bool timer0, bool timer1, bool counter0, bool counter1);

    bool IsOpen() const { return m_open; }
    bool HasRequestError() const { return m_requestError; }
    long GetHandle() const { return m_handle; }
    std::uint32_t GetAnalogMask() const { return m_analogMask; }
    std::uint32_t GetInputMask() const { return m_inputMask; }
    std::int16_t GetNegativeChannel(int channel) const;
    int GetTimerCount() const;
    int GetCounterCount() const;
    int GetPinOffset() const;
    bool IsCounterOneOnly() const;
    // True for the timer and counter channels, which Update skips.
    bool IsTimerCounterChannel(int channel) const;

private:
    bool m_open = false;
    bool m_requestError = false;
    long m_handle = 0;
    mutable std::mutex m_lock;
    std::array<bool, 4> m_resetRequests{};
    std::array<bool, kChannels> m_digital{};
    std::array<float, kChannels> m_analog{};
    float m_temperature = 0;
    std::array<std::int16_t, kChannels> m_negativeChannels;
    std::uint32_t m_inputMask = kAllChannels;
    std::uint32_t m_analogMask;
    int m_timers = 0;
    int m_counters = 0;
    int m_pinOffset = 4;
    std::array<std::int32_t, 4> m_timerCounterValues{};
    bool m_counterOneOnly = false;
};
