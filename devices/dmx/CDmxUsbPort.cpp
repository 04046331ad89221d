#include "devices/dmx/CDmxUsbPort.h"

#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <utility>

#include "core/threads/CWorkerThread.h"

struct CDmxUsbPort::Shared {
    std::mutex lock;
    std::array<std::uint8_t, kChannels> latest{};
};

struct CDmxUsbPort::Output {
    std::shared_ptr<Shared> shared;
    const Ftdi1Functions* ftdi;
    ftdi_context* adapter;
    std::uint8_t startCode;
    std::chrono::milliseconds settleTime;
};

namespace {

// Frames follow each other at a steady rate only when the thread is not pushed aside; without the
// right to real-time scheduling it runs at the normal priority.
void RaiseToRealTime() {
    sched_param parameter{};
    parameter.sched_priority = sched_get_priority_max(SCHED_FIFO);
    pthread_setschedparam(pthread_self(), SCHED_FIFO, &parameter);
}

// Waits until the monotonic deadline, or less when a stop is asked for; true when asked.
bool WaitUntil(std::chrono::steady_clock::time_point deadline, const std::stop_token& token) {
    std::mutex mutex;
    std::condition_variable_any wake;
    std::unique_lock lock(mutex);
    (void)wake.wait_until(lock, token, deadline, [] { return false; });
    return token.stop_requested();
}

}  // namespace

CDmxUsbPort::CDmxUsbPort(std::chrono::milliseconds settleTime)
    : m_settleTime(settleTime), m_shared(std::make_shared<Shared>()) {}

CDmxUsbPort::~CDmxUsbPort() { Close(); }

int CDmxUsbPort::Open(int deviceIndex) {
    if (m_running) return m_state;
    m_ftdi = GetFtdi1Functions();
    if (!m_ftdi || deviceIndex < 0) return 0;
    ftdi_context* adapter = m_ftdi->ftdi_new();
    if (!adapter) return 0;
    ftdi_device_list* list = nullptr;
    const int found = m_ftdi->ftdi_usb_find_all(adapter, &list, 0, 0);
    ftdi_device_list* entry = list;
    for (int i = 0; entry && i < deviceIndex; ++i) entry = entry->next;
    const bool opened = deviceIndex < found && entry && m_ftdi->ftdi_usb_open_dev(adapter, entry->dev) >= 0;
    m_ftdi->ftdi_list_free(&list);
    if (!opened) {
        m_ftdi->ftdi_free(adapter);
        return 0;
    }
    m_adapter = adapter;
    m_state = 1;

    int failed = 0;
    if (m_ftdi->ftdi_usb_reset(adapter) < 0)
        failed = -1;
    else if (m_ftdi->ftdi_set_baudrate(adapter, kBaudRate) < 0)
        failed = -2;
    else if (m_ftdi->ftdi_set_line_property(adapter, BITS_8, STOP_BIT_2, NONE) < 0)
        failed = -3;
    else if (m_ftdi->ftdi_setflowctrl(adapter, SIO_DISABLE_FLOW_CTRL) < 0)
        failed = -4;
    if (failed != 0) {
        CloseAdapter();
        return failed;
    }
    m_ftdi->ftdi_setrts(adapter, 0);
    m_ftdi->ftdi_tcioflush(adapter);

    m_startCode = 0;
    const Output output{m_shared, m_ftdi, adapter, m_startCode, m_settleTime};
    m_output = std::make_unique<CWorkerThread>("CDmxUsbPort");
    if (!m_output->Start([output](std::stop_token token) { RunOutput(output, std::move(token)); })) {
        m_output.reset();
        CloseAdapter();
        return 0;
    }
    m_running = true;
    return m_state;
}

int CDmxUsbPort::Close() {
    if (m_output) {
        const bool abandoned = m_output->Stop() == CWorkerThread::StopResult::Abandoned;
        m_output.reset();
        // A thread still inside the library keeps the adapter: closing it under that thread
        // would free what the write uses.
        if (abandoned) m_adapter = nullptr;
    }
    CloseAdapter();
    m_running = false;
    return 0;
}

void CDmxUsbPort::CloseAdapter() {
    if (m_adapter) {
        m_ftdi->ftdi_usb_close(m_adapter);
        m_ftdi->ftdi_free(m_adapter);
        m_adapter = nullptr;
    }
    m_state = 0;
}

void CDmxUsbPort::SetData(std::span<const std::uint8_t, kChannels> channels) {
    std::lock_guard lock(m_shared->lock);
    std::copy(channels.begin(), channels.end(), m_shared->latest.begin());
}

void CDmxUsbPort::RunOutput(const Output& output, std::stop_token token) {
    RaiseToRealTime();
    if (WaitUntil(std::chrono::steady_clock::now() + output.settleTime, token)) return;
    const Ftdi1Functions& ftdi = *output.ftdi;
    std::array<std::uint8_t, kChannels> frame;
    while (!token.stop_requested()) {
        {
            std::lock_guard lock(output.shared->lock);
            frame = output.shared->latest;
        }
        // The line is in break for as long as the two calls take; the time until the start code
        // is the mark after break.
        ftdi.ftdi_set_line_property2(output.adapter, BITS_8, STOP_BIT_2, NONE, BREAK_ON);
        ftdi.ftdi_set_line_property2(output.adapter, BITS_8, STOP_BIT_2, NONE, BREAK_OFF);
        // A failing adapter only gives no light until it is closed.
        ftdi.ftdi_write_data(output.adapter, &output.startCode, 1);
        ftdi.ftdi_write_data(output.adapter, frame.data(), kChannels);
        if (WaitUntil(std::chrono::steady_clock::now() + kFramePause, token)) return;
    }
}
