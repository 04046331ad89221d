#pragma once
// The installed ASIO drivers, numbered 0, 1, ... in catalogue order. Built on first use: one driver
// per PortAudio device of the JACK host API (while a server runs), then one per device of the ALSA
// host API, named "JACK: <device>" and "ALSA: <device>". In the plug-in run modes the catalogue stays
// empty and PortAudio is never started. A driver object exists from Open to Release.
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/asio/AsioDriver.h"
#include "platform/mfc/CString.h"

constexpr AsioError kAsioCatalogNoResult = -5001;
constexpr AsioError kAsioCatalogAlreadyOpen = -5002;
constexpr AsioError kAsioCatalogNoSuchDriver = -5003;

class AsioDriverCatalog {
public:
    using Factory = std::function<std::unique_ptr<IAsioDriver>()>;

    // The process-wide catalogue, built on the first call.
    static AsioDriverCatalog& Get();

    int GetCount();
    // "" beyond the catalogue.
    CString GetName(int index);
    // kAsioOk with the driver in *result; it stays the catalogue's until Release.
    AsioError Open(int index, IAsioDriver** result);
    void Release(int index);
    // The open driver of the entry, or null.
    IAsioDriver* GetOpenDriver(int index);

    // Appends a driver (tests add their own); its index.
    int AddDriver(const CString& name, Factory factory);
    // Drops the entries from `count` on (their open drivers go too).
    void Truncate(int count);

private:
    AsioDriverCatalog() = default;
    void BuildOnce();

    struct Entry {
        CString name;
        Factory factory;
        std::unique_ptr<IAsioDriver> driver;
    };

    std::recursive_mutex m_mutex;
    bool m_built = false;
    std::vector<Entry> m_entries;
};
