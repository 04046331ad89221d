#pragma once
// Drives a DMX512 lighting universe through an FTDI USB adapter: input 1 opens the adapter of the
// index on input 0, input 2 closes it, input 4 sends the slot values of input 3's text (two
// hexadecimal digits per slot, slot 1 first; missing slots are 0). The port's output thread then
// repeats the frame with the latest values, so the lights keep their state; values sent while
// closed go out once it opens. Output 0 shows "Not Connected", "Connected" or "Not found or In
// Use". Without libftdi1 every trigger is ignored (its message shows once). Type 1064.
#include <chrono>
#include <cstdint>

#include "core/CInst.h"
#include "devices/dmx/CDmxUsbPort.h"

class CInstDMX : public CInst {
public:
    static constexpr std::int16_t kTypeId = 1064;

    CInstDMX(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);
    // Tests: the adapter's settle time before the first frame.
    CInstDMX(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y,
             std::chrono::milliseconds settleTime);

    void Stop() override;
    void OnLoaded() override;
    bool TriggersOnLinkChange(WORD index) override;
    CString R2L_GetString(TriggerId id, WORD index) override;
    void L2R_TriggerId(TriggerId id, WORD index) override;

    const CDmxUsbPort& Port() const { return m_port; }

private:
    CDmxUsbPort m_port;
    CString m_status;
};
