#pragma once
// Connects to a Wii Remote (input 0), drives its four LEDs (inputs 1 to 4) and its rumble motor
// (input 5), and shows its buttons (outputs 1 to 11), orientation and acceleration (12 to 16) and
// its number in the WiimoteList (17), by which the IR and nunchuk components find it. Each 10 ms
// tick refreshes the state the remote's reader thread collected; the change callback, on that
// thread, only picks the report type as extensions come and go. Stop lets the remote go.
// Type 583.
#include <array>
#include <cstdint>
#include <memory>

#include "components/io/devices/CInstIOComponentTickerBase.h"
#include "devices/wiimote/IWiimote.h"

class CInstWiimote : public CInstIOComponentTickerBase {
public:
    static constexpr std::int16_t kTypeId = 583;
    static constexpr int kButtons = 11;

    // On the process's Wiimote back end (libxwiimote).
    CInstWiimote(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);
    CInstWiimote(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y,
                 std::unique_ptr<IWiimote> remote);
    ~CInstWiimote() override;

    void OnLoaded() override;
    bool TriggersOnLinkChange(WORD index) override;
    bool R2L_GetBoolean(TriggerId id, WORD index) override;
    float R2L_GetFloat(TriggerId id, WORD index) override;
    std::int32_t R2L_GetInt(TriggerId id, WORD index) override;
    void L2R_TriggerId(TriggerId id, WORD index) override;
    void Tick() override;
    void Stop() override;

private:
    void Connect();
    void ApplyLeds(TriggerId id);
    void ApplyRumble(TriggerId id);
    void OnChange(unsigned changes);
    void Fire(WORD output, TriggerId id);

    std::unique_ptr<IWiimote> m_remote;
    std::int32_t m_number = 0;
    bool m_connected = false;
    bool m_listed = false;
    std::array<bool, kButtons> m_buttons{};
    std::array<float, 5> m_motion{};
};
