#pragma once
// Drives an Emacsys unit's 16 digital outputs and shows its 16 digital and 8 analog inputs. Input 0
// opens the unit and lists it (its place shows on output 25); each 10 ms tick sends the output bits
// (the same request brings the inputs back) and fires the outputs whose input changed. While open,
// output 25 fires every tick, which steps the text-message components wired to it. Type 604.
#include <array>
#include <cstdint>

#include "components/io/devices/CInstIOComponentTickerBase.h"
#include "devices/emacsys/CEmacsysDevice.h"

class IHidBackend;

class CInstEmacsys : public CInstIOComponentTickerBase {
public:
    static constexpr std::int16_t kTypeId = 604;

    // On the process's hidapi back end.
    CInstEmacsys(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);
    CInstEmacsys(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y, IHidBackend& backend);
    ~CInstEmacsys() override;

    void Stop() override;
    void OnLoaded() override;
    bool TriggersOnLinkChange(WORD index) override;
    bool R2L_GetBoolean(TriggerId id, WORD index) override;
    std::int32_t R2L_GetInt(TriggerId id, WORD index) override;
    void L2R_TriggerId(TriggerId id, WORD index) override;
    void Tick() override;

    std::uint16_t GetOutputMask() const { return m_outputMask; }

protected:
    CEmacsysDevice& Device() { return m_device; }

private:
    void Connect();
    void Update();
    void Fire(WORD output, TriggerId id);
    void Unlist();

    CEmacsysDevice m_device;
    std::int32_t m_deviceNumber = 0;
    bool m_connected = false;
    std::array<bool, CEmacsysDevice::kDigitalInputCount> m_inputBits{};
    std::array<std::int32_t, CEmacsysDevice::kAnalogInputCount> m_analogValues{};
    std::uint16_t m_outputMask = 0;
};
