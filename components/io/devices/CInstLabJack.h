#pragma once
// A LabJack U3 over USB (devices/labjack/CLabJackDevice.h), polled each 10 ms tick while
// connected: CInstLabJack (type 1013) keeps channels 0 to 3 as analog inputs and configures
// channels 4 to 19; CInstLabJackLV (type 1014) configures all 20. Input 0 connects (input 1 the
// address, empty for the first U3 found); input 3 applies the line text of input 2 ("AIn",
// "AIn-neg", "DIn", "DOn" by commas), input 7 the timer text of input 5 with the counters of
// input 6 and the pin offset of input 4; input 8 resets a timer or counter; inputs 9 and 10 set
// the DACs; each line input drives its channel while it is a digital output. Output 1 is the
// internal temperature, output 2 + c channel c's state, value or timer/counter value, each sent
// only when it changes. Applying a configuration retypes the line connectors.
#include <array>
#include <cstdint>

#include "components/io/devices/CInstIOComponentTickerBase.h"
#include "devices/labjack/CLabJackDevice.h"

class CInstLabJack : public CInstIOComponentTickerBase {
public:
    static constexpr std::int16_t kTypeId = 1013;
    static constexpr WORD kFirstLineIn = 11;
    static constexpr WORD kFirstLineOut = 2;

    CInstLabJack(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);
    ~CInstLabJack() override;

    void Stop() override;
    void OnLoaded() override;
    bool TriggersOnLinkChange(WORD index) override;
    bool R2L_GetBoolean(TriggerId id, WORD index) override;
    float R2L_GetFloat(TriggerId id, WORD index) override;
    std::int32_t R2L_GetInt(TriggerId id, WORD index) override;
    void L2R_TriggerId(TriggerId id, WORD index) override;
    void Tick() override;
    void Draw(Gdiplus::Graphics* graphics, float x, float y, float zoom, const Gdiplus::RectF* clip = nullptr) override;

    void Connect();
    void ApplyLineConfig(const CString& text);
    void ApplyTimerConfig(const CString& text, std::int32_t counters, std::int32_t pinOffset);
    void PollAndNotify();

    // The timer mode a keyword field begins with (0 without one).
    static int LabJackTimerMode(const CString& field);
    // The clock code of a clock field and its divisor (0 and false without one).
    static int ClockCode(const CString& field, int& divisor, bool& divisorInUse);

    bool IsConnected() const { return m_connected; }
    const CLabJackDevice& GetDevice() const { return m_device; }
    int FirstConfigurableChannel() const { return m_fixedAnalog ? 4 : 0; }
    // The channel of a line input, -1 for another input.
    int ChannelOfInput(WORD index) const;
    WORD InputOfChannel(int channel) const;

protected:
    // fixedAnalog: channels 0 to 3 are fixed analog inputs (type 1013).
    CInstLabJack(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y, bool fixedAnalog);

private:
    void Fire(WORD output, TriggerId id);
    // The timer/counter value's index (0 to 3) of a channel, -1 when it is no timer or counter line.
    int TimerCounterIndexOf(int channel) const;
    // Retypes the line connectors of channels first to last by their present modes.
    void RetypeLines(int first, int last, bool timerLinesToo);
    void Redraw();

    bool m_fixedAnalog;
    CLabJackDevice m_device;
    bool m_connected = false;
    float m_sentTemperature = 0;
    std::array<bool, CLabJackDevice::kChannels> m_sentDigital{};
    std::array<float, CLabJackDevice::kChannels> m_sentAnalog{};
    std::array<std::int32_t, 4> m_sentTimerCounter{};
};

class CInstLabJackLV final : public CInstLabJack {
public:
    static constexpr std::int16_t kTypeId = 1014;

    CInstLabJackLV(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);
};
