#pragma once
// A Wii Remote through libxwiimote over the kernel's hid-wiimote driver (the remote is paired and
// connected by the system's Bluetooth tools; the driver speaks its protocol). The library is opened
// with dlopen on first use, so the engine loads without it: there connecting simply finds nothing.
// A reader thread waits on the device, collects its events and calls the change callback; the
// library's device object is used under one lock, as it is not made for two threads.
//
// Report type 0x33 opens the core (buttons), accelerometer and IR interfaces, 0x37 the nunchuk's
// as well. The kernel initialises extensions itself, so none is ever waiting for it. This build of
// the library has no nunchuk events: the nunchuk's plugging is seen, its values stay at rest.
#include <atomic>
#include <memory>
#include <mutex>
#include <stop_token>
#include <string>

#include "core/threads/CStopWake.h"
#include "devices/wiimote/IWiimote.h"

class CWorkerThread;

class XwiimoteWiimote : public IWiimote {
public:
    static constexpr const char* kLibraryName = "libxwiimote.so.2";
    // Raw accelerometer units per g (the driver centres them on 0).
    static constexpr float kUnitsPerG = 100.0f;

    // library: the name handed to the loader (tests name a missing one).
    explicit XwiimoteWiimote(std::string library = kLibraryName);
    ~XwiimoteWiimote() override;
    XwiimoteWiimote(const XwiimoteWiimote&) = delete;
    XwiimoteWiimote& operator=(const XwiimoteWiimote&) = delete;

    void SetChangeCallback(ChangeCallback callback, unsigned mask) override;
    bool ConnectFirstAvailable() override;
    void Disconnect() override;
    bool IsConnected() override;
    bool ConnectionLost() override;
    void SetLeds(unsigned mask) override;
    void SetRumble(bool on) override;
    void SetReportType(int type) override;
    void InitialiseExtension() override;
    bool ExtensionReadyForInitialisation() override;
    wiimote::Extension ExtensionType() override;
    bool HasExtension() override;
    unsigned RefreshState() override;
    const WiimoteState& State() override;

    // False when the library or one of its functions is missing.
    bool IsAvailable();

private:
    struct Api;
    struct Device;
    const Api* Load();
    void Read(std::stop_token token);
    // Under m_deviceLock.
    void ApplyInterfaces();
    void Notify(unsigned changes);
    wiimote::Extension ReadExtension();

    std::string m_library;
    std::once_flag m_loadOnce;
    std::unique_ptr<Api> m_api;

    ChangeCallback m_callback;
    unsigned m_mask = 0;

    std::mutex m_deviceLock;
    Device* m_device = nullptr;  // the library's object and its path; null while not connected
    int m_reportType = wiimote::kReportCoreAccelIr;

    std::mutex m_stateLock;
    WiimoteState m_collected;  // written by the reader thread
    unsigned m_pending = 0;
    wiimote::Extension m_extension = wiimote::Extension::kNone;

    WiimoteState m_public;
    std::atomic<bool> m_connected{false};
    std::atomic<bool> m_lost{false};
    CStopWake m_wake;
    std::unique_ptr<CWorkerThread> m_reader;
};
