#pragma once
// A scripted serial-port system: opens that may be held until the test releases them, ports whose
// configuration the device refuses, writes that may be held, and a record of what each port saw.
// Reads wait their time (on the wake descriptor) and deliver the bytes the test puts in.
#include <poll.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "devices/serial/ISerialPort.h"

namespace qm::test {

class FakeSerialPortSystem : public ISerialPortSystem {
public:
    // What one opened port saw; shared with the test, so it outlives the port.
    struct PortRecord {
        std::int32_t number = 0;
        bool closed = false;
        std::vector<SerialLineSettings> configured;
        std::vector<std::string> written;
    };

    // Opens wait while held.
    void HoldOpens() {
        std::lock_guard lock(m_mutex);
        m_holdOpens = true;
    }
    void ReleaseOpens() {
        {
            std::lock_guard lock(m_mutex);
            m_holdOpens = false;
        }
        m_changed.notify_all();
    }
    // Writes wait while held.
    void HoldWrites() {
        std::lock_guard lock(m_mutex);
        m_holdWrites = true;
    }
    void ReleaseWrites() {
        {
            std::lock_guard lock(m_mutex);
            m_holdWrites = false;
        }
        m_changed.notify_all();
    }
    // True once an open (or a write) is waiting, within the limit.
    bool WaitUntilOpenWaits() { return WaitFor([this] { return m_openWaiting; }); }
    bool WaitUntilWriteWaits() { return WaitFor([this] { return m_writeWaiting; }); }
    bool WaitUntilClosed(std::size_t port) {
        return WaitFor([this, port] { return port < m_ports.size() && m_ports[port]->closed; });
    }

    void SetOpenSucceeds(bool succeeds) {
        std::lock_guard lock(m_mutex);
        m_openSucceeds = succeeds;
    }
    void SetConfigureSucceeds(bool succeeds) {
        std::lock_guard lock(m_mutex);
        m_configureSucceeds = succeeds;
    }
    void SetPorts(std::vector<std::int32_t> numbers) {
        std::lock_guard lock(m_mutex);
        m_numbers = std::move(numbers);
    }

    // A copy of what the port opened n-th (from 0) saw.
    PortRecord Port(std::size_t index) {
        std::lock_guard lock(m_mutex);
        return index < m_ports.size() ? *m_ports[index] : PortRecord{};
    }
    std::size_t OpenedCount() {
        std::lock_guard lock(m_mutex);
        return m_ports.size();
    }
    int ListCount() {
        std::lock_guard lock(m_mutex);
        return m_listCount;
    }
    // Opens asked for, failed ones included.
    int OpenAttempts() {
        std::lock_guard lock(m_mutex);
        return m_openAttempts;
    }

    std::unique_ptr<ISerialPort> Open(std::int32_t number) override {
        std::unique_lock lock(m_mutex);
        ++m_openAttempts;
        m_openWaiting = true;
        m_changed.notify_all();
        m_changed.wait(lock, [this] { return !m_holdOpens; });
        m_openWaiting = false;
        if (!m_openSucceeds) return nullptr;
        auto record = std::make_shared<PortRecord>();
        record->number = number;
        m_ports.push_back(record);
        return std::make_unique<FakePort>(*this, std::move(record));
    }
    std::vector<std::int32_t> ListPorts() override {
        std::lock_guard lock(m_mutex);
        ++m_listCount;
        return m_numbers;
    }

private:
    class FakePort : public ISerialPort {
    public:
        FakePort(FakeSerialPortSystem& system, std::shared_ptr<PortRecord> record)
            : m_system(system), m_record(std::move(record)) {}
        bool CanReadState() override { return true; }
        bool Configure(const SerialLineSettings& settings) override {
            std::lock_guard lock(m_system.m_mutex);
            m_record->configured.push_back(settings);
            return m_system.m_configureSucceeds;
        }
        bool ReadByte(std::uint8_t&, int waitMs, int wakeDescriptor) override {
            pollfd wake{wakeDescriptor, POLLIN, 0};
            ::poll(&wake, wakeDescriptor >= 0 ? 1 : 0, waitMs);
            return false;
        }
        bool Write(std::span<const std::uint8_t> bytes, int) override {
            std::unique_lock lock(m_system.m_mutex);
            m_system.m_writeWaiting = m_system.m_holdWrites;
            m_system.m_changed.notify_all();
            m_system.m_changed.wait(lock, [this] { return !m_system.m_holdWrites; });
            m_system.m_writeWaiting = false;
            m_record->written.emplace_back(bytes.begin(), bytes.end());
            return true;
        }
        bool Close() override {
            std::lock_guard lock(m_system.m_mutex);
            m_record->closed = true;
            m_system.m_changed.notify_all();
            return true;
        }

    private:
        FakeSerialPortSystem& m_system;
        std::shared_ptr<PortRecord> m_record;
    };

    template <typename Done>
    bool WaitFor(Done done) {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::seconds(10), done);
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_holdOpens = false;
    bool m_openWaiting = false;
    bool m_holdWrites = false;
    bool m_writeWaiting = false;
    bool m_openSucceeds = true;
    bool m_configureSucceeds = true;
    int m_listCount = 0;
    int m_openAttempts = 0;
    std::vector<std::int32_t> m_numbers;
    std::vector<std::shared_ptr<PortRecord>> m_ports;
};

}  // namespace qm::test
