#pragma once
// One DMX512 universe sent without end through an FTDI USB-serial adapter (libftdi1, opened by
// LoadFtd2xxDll): after Open an output thread sends a frame (a break, the start code 0, the 512
// channel bytes) and then pauses kFramePause, until Close. The owner may change the channel
// values at any time with SetData; each frame takes the latest values whole, under a short lock,
// so a frame never mixes two calls. Values set while closed go out once the output runs.
//
// The owner's thread calls every operation. The output thread keeps what it uses (the adapter,
// the values) alive on its own, so one stuck in a USB write that Close gave up on touches nothing
// freed; its adapter is then left open.
#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <span>
#include <stop_token>

#include "platform/drivers/Ftdi1Functions.h"

class CWorkerThread;

class CDmxUsbPort {
public:
    static constexpr int kChannels = 512;
    static constexpr int kBaudRate = 250000;
    static constexpr std::chrono::milliseconds kFramePause{30};
    // The adapter's time to settle after it was set up, before the first frame.
    static constexpr std::chrono::milliseconds kSettleTime{1000};

    explicit CDmxUsbPort(std::chrono::milliseconds settleTime = kSettleTime);
    ~CDmxUsbPort();
    CDmxUsbPort(const CDmxUsbPort&) = delete;
    CDmxUsbPort& operator=(const CDmxUsbPort&) = delete;

    // The adapter at that place among the connected ones (FTDI's own vendor and product ids), set
    // up for DMX512 and sent to. 1 when the output runs (also at once, touching nothing, when it
    // ran already); 0 when there is no such adapter, it cannot be opened or the library is not
    // loaded; -1 to -4 when its reset, baud rate, line format or flow control failed (the adapter
    // is closed again).
    int Open(int deviceIndex);
    // Stops the output (after its current frame) and closes the adapter; on a closed object it
    // only clears the state. Always 0.
    int Close();
    // The channel values 1 to 512 in order.
    void SetData(std::span<const std::uint8_t, kChannels> channels);

    bool IsRunning() const { return m_running; }
    // 1 while an adapter is open, 0 when closed.
    int GetState() const { return m_state; }

private:
    struct Shared;
    struct Output;
    static void RunOutput(const Output& output, std::stop_token token);
    void CloseAdapter();

    std::chrono::milliseconds m_settleTime;
    std::uint8_t m_startCode = 0;
    bool m_running = false;
    int m_state = 0;
    std::shared_ptr<Shared> m_shared;
    std::unique_ptr<CWorkerThread> m_output;
    const Ftdi1Functions* m_ftdi = nullptr;
    ftdi_context* m_adapter = nullptr;
};
