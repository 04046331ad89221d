#pragma once
// Serial ports for tests without hardware: a pseudo-terminal pair whose slave the component opens
// as a COM port while the test drives the master; the registry's "Serial Ports" pins set for a
// test's lifetime; and an empty device folder in place of /dev, so this machine's ports never show.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <string>

#include "devices/serial/SerialPortTable.h"
#include "platform/registry/Registry.h"
#include "support/TempFolder.h"

namespace qm::test {

class PtyPair {
public:
    PtyPair() {
        char name[256] = {};
        if (::openpty(&m_master, &m_slave, name, nullptr, nullptr) != 0) throw std::runtime_error("openpty failed");
        m_slavePath = name;
        ::fcntl(m_master, F_SETFD, FD_CLOEXEC);
        ::fcntl(m_slave, F_SETFD, FD_CLOEXEC);
    }
    ~PtyPair() {
        CloseMaster();
        if (m_slave >= 0) ::close(m_slave);
    }
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;

    const std::string& SlavePath() const { return m_slavePath; }
    // The test's own descriptor of the slave: its line state is the port's.
    int Slave() const { return m_slave; }
    int Master() const { return m_master; }
    void CloseMaster() {
        if (m_master >= 0) ::close(m_master);
        m_master = -1;
    }
    void Write(const std::string& bytes) const {
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t count = ::write(m_master, bytes.data() + done, bytes.size() - done);
            if (count <= 0) throw std::runtime_error("writing the master failed");
            done += static_cast<std::size_t>(count);
        }
    }
    // Reads until count bytes came or the limit passed.
    std::string Read(std::size_t count, std::chrono::milliseconds limit = std::chrono::seconds(10)) const {
        std::string bytes;
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (bytes.size() < count) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) break;
            pollfd wait{m_master, POLLIN, 0};
            if (::poll(&wait, 1, static_cast<int>(left.count())) != 1) break;
            char buffer[4096];
            const ssize_t got = ::read(m_master, buffer, std::min(sizeof buffer, count - bytes.size()));
            if (got <= 0) break;
            bytes.append(buffer, static_cast<std::size_t>(got));
        }
        return bytes;
    }

private:
    int m_master = -1;
    int m_slave = -1;
    std::string m_slavePath;
};

// Sets the "Serial Ports" value while it lives; the value is removed afterwards.
class ScopedSerialPins {
public:
    explicit ScopedSerialPins(const std::string& text) { Set(text); }
    ~ScopedSerialPins() {
        HKEY key = nullptr;
        if (RegOpenKeyEx(HKEY_CURRENT_USER, kSerialPortsKey, 0, KEY_ALL_ACCESS, &key) == ERROR_SUCCESS) {
            RegDeleteValue(key, kSerialPortsValue);
            RegCloseKey(key);
        }
    }
    ScopedSerialPins(const ScopedSerialPins&) = delete;
    ScopedSerialPins& operator=(const ScopedSerialPins&) = delete;

    void Set(const std::string& text) {
        HKEY key = nullptr;
        if (RegCreateKeyEx(HKEY_CURRENT_USER, kSerialPortsKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                           nullptr) != ERROR_SUCCESS)
            throw std::runtime_error("the registry key cannot be made");
        RegSetValueEx(key, kSerialPortsValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                      static_cast<DWORD>(text.size() + 1));
        RegCloseKey(key);
    }
};

// Present devices are looked for in an empty folder of the test's while it lives.
class ScopedSerialDeviceFolder {
public:
    ScopedSerialDeviceFolder() { SetSerialDeviceFolderForTests(m_folder.Path()); }
    ~ScopedSerialDeviceFolder() { SetSerialDeviceFolderForTests(""); }
    ScopedSerialDeviceFolder(const ScopedSerialDeviceFolder&) = delete;
    ScopedSerialDeviceFolder& operator=(const ScopedSerialDeviceFolder&) = delete;

    const std::string& Path() const { return m_folder.Path(); }

private:
    TempFolder m_folder;
};

}  // namespace qm::test
