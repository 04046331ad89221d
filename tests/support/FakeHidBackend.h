#pragma once
// A scripted HID back end: devices with a path, hardware id, names and report descriptor; reads
// answered from a script (a report, or a failure), otherwise waiting out the time-out as a real
// device does; writes recorded. Every call may come from any thread. The log records each write
// and each read that returned a report, in order ("W0102", "R").
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "devices/hid/HidReports.h"
#include "devices/hid/IHidBackend.h"

namespace qm::test {

class FakeHidBackend : public IHidBackend {
public:
    struct Device {
        HidDeviceInfo info;
        std::vector<std::uint8_t> descriptor;
        int opensBeforeFailing = -1;  // -1: every open succeeds
    };

    void AddDevice(Device device) {
        const std::lock_guard lock(m_lock);
        m_devices.push_back(std::move(device));
    }
    void InsertDeviceFirst(Device device) {
        const std::lock_guard lock(m_lock);
        m_devices.insert(m_devices.begin(), std::move(device));
    }
    // The next read returns these bytes (as the device gives them: with the report ID only when
    // its descriptor declares one).
    void ScriptRead(std::vector<std::uint8_t> bytes) {
        const std::lock_guard lock(m_lock);
        m_reads.push_back(std::move(bytes));
        m_changed.notify_all();
    }
    void ScriptReadFailure() {
        const std::lock_guard lock(m_lock);
        m_reads.push_back(std::nullopt);
        m_changed.notify_all();
    }
    // Each write is answered by one report of these bytes.
    void ReplyToEveryWrite(std::vector<std::uint8_t> bytes) {
        const std::lock_guard lock(m_lock);
        m_reply = std::move(bytes);
    }

    std::vector<std::vector<std::uint8_t>> Writes() const {
        const std::lock_guard lock(m_lock);
        return m_writes;
    }
    std::vector<std::string> Log() const {
        const std::lock_guard lock(m_lock);
        return m_log;
    }
    std::vector<std::string> OpenedPaths() const {
        const std::lock_guard lock(m_lock);
        return m_openedPaths;
    }
    int OpenHandleCount() const {
        const std::lock_guard lock(m_lock);
        return static_cast<int>(m_open.size());
    }
    // Waits (at most 10 s) until the condition on the log holds.
    template <typename Condition>
    bool WaitForLog(Condition condition) {
        std::unique_lock lock(m_lock);
        return m_changed.wait_for(lock, std::chrono::seconds(10), [&] { return condition(m_log); });
    }

    std::vector<HidDeviceInfo> Enumerate() override {
        const std::lock_guard lock(m_lock);
        std::vector<HidDeviceInfo> infos;
        for (const Device& device : m_devices) infos.push_back(device.info);
        return infos;
    }
    HidHandle Open(const std::string& path) override {
        const std::lock_guard lock(m_lock);
        for (Device& device : m_devices) {
            if (device.info.path != path) continue;
            if (device.opensBeforeFailing == 0) return nullptr;
            if (device.opensBeforeFailing > 0) --device.opensBeforeFailing;
            const auto handle = reinterpret_cast<HidHandle>(static_cast<std::uintptr_t>(++m_lastHandle));
            m_open[handle] = path;
            m_openedPaths.push_back(path);
            return handle;
        }
        return nullptr;
    }
    int Read(HidHandle handle, unsigned char* data, std::size_t size, int timeoutMs) override {
        std::unique_lock lock(m_lock);
        if (!m_open.count(handle)) return -1;
        if (!m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return !m_reads.empty(); }))
            return 0;
        const std::optional<std::vector<std::uint8_t>> read = std::move(m_reads.front());
        m_reads.pop_front();
        if (!read) return -1;
        const std::size_t length = std::min(size, read->size());
        std::copy(read->begin(), read->begin() + static_cast<std::ptrdiff_t>(length), data);
        m_log.push_back("R");
        m_changed.notify_all();
        return static_cast<int>(length);
    }
    int Write(HidHandle handle, const unsigned char* data, std::size_t size) override {
        if (m_writersInside.fetch_add(1) != 0) m_writesOverlapped = true;
        struct Leave {
            std::atomic<int>& inside;
            ~Leave() { inside.fetch_sub(1); }
        } leave{m_writersInside};
        std::chrono::microseconds linger{};
        {
            const std::lock_guard lock(m_lock);
            if (!m_open.count(handle) || m_failWrites) return -1;
            m_writes.emplace_back(data, data + size);
            std::size_t used = size;
            while (used > 1 && data[used - 1] == 0) --used;
            m_log.push_back("W" + HidBytesToHexText(data + 1, used - 1));
            if (m_reply) m_reads.push_back(*m_reply);
            m_changed.notify_all();
            linger = m_writeLinger;
        }
        // The reply may be read while the write has not returned yet, as on a real bus.
        if (linger.count() > 0) std::this_thread::sleep_for(linger);
        return static_cast<int>(size);
    }
    void Close(HidHandle handle) override {
        const std::lock_guard lock(m_lock);
        m_open.erase(handle);
    }
    std::vector<std::uint8_t> ReadReportDescriptor(const std::string& path) override {
        const std::lock_guard lock(m_lock);
        for (const Device& device : m_devices)
            if (device.info.path == path) return device.descriptor;
        return {};
    }

    // Two writes were inside Write at once (on one handle or two).
    bool WritesOverlapped() const { return m_writesOverlapped; }

    // Each write returns this long after its reply can be read.
    void LingerInWrites(std::chrono::microseconds linger) {
        const std::lock_guard lock(m_lock);
        m_writeLinger = linger;
    }

    void FailWrites(bool fail) {
        const std::lock_guard lock(m_lock);
        m_failWrites = fail;
    }

private:
    mutable std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<Device> m_devices;
    std::deque<std::optional<std::vector<std::uint8_t>>> m_reads;
    std::optional<std::vector<std::uint8_t>> m_reply;
    std::vector<std::vector<std::uint8_t>> m_writes;
    std::vector<std::string> m_log;
    std::vector<std::string> m_openedPaths;
    std::map<HidHandle, std::string> m_open;
    std::uintptr_t m_lastHandle = 0;
    bool m_failWrites = false;
    std::chrono::microseconds m_writeLinger{};
    std::atomic<int> m_writersInside{0};
    std::atomic<bool> m_writesOverlapped{false};
};

// What a device was sent, as a board speaks: each report's bytes after its ID, without the zero
// bytes that fill it, as upper-case hexadecimal digit pairs.
inline std::vector<std::string> HexTextsWritten(const FakeHidBackend& backend) {
    std::vector<std::string> texts;
    for (const std::vector<std::uint8_t>& report : backend.Writes()) {
        std::size_t used = report.size();
        while (used > 1 && report[used - 1] == 0) --used;
        static const char* const kDigits = "0123456789ABCDEF";
        std::string text;
        for (std::size_t i = 1; i < used; ++i) {
            text += kDigits[report[i] >> 4];
            text += kDigits[report[i] & 15];
        }
        texts.push_back(text);
    }
    return texts;
}

}  // namespace qm::test
