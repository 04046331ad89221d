/*
 * Keeps one list of entries, each with a name, a factory and, while open, the driver the factory
 * made. An entry's index is its handle: Open makes and stores the driver, GetOpenDriver finds it
 * again and Release destroys it. The methods share one recursive lock, so a call made on the same
 * thread while it is held does not block.
 */
#include "platform/asio/AsioDriverCatalog.h"

#include "platform/asio/PortAudioAsioDriver.h"
#include "platform/portaudio/PortAudioSession.h"

AsioDriverCatalog& AsioDriverCatalog::Get() {
    static AsioDriverCatalog catalog;
    catalog.BuildOnce();
    return catalog;
}

void AsioDriverCatalog::BuildOnce() {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (m_built) return;
    // Set before the listing, so a nested call returns at once and a listing that throws is not
    // repeated.
    m_built = true;
    // JACK lists devices only while its server runs.
    const struct {
        int hostApi;
        const char* prefix;
    } kHosts[] = {{kPortAudioHostJack, "JACK: "}, {kPortAudioHostAlsa, "ALSA: "}};
    for (const auto& host : kHosts) {
        const bool jack = host.hostApi == kPortAudioHostJack;
        // Each factory holds its own copy of the device, as the list is gone by the time Open
        // calls it.
        for (const PortAudioDevice& device : ListPortAudioDevices(host.hostApi))
            m_entries.push_back({CString(host.prefix) + device.name,
                                 [device, jack] { return std::make_unique<PortAudioAsioDriver>(device, jack); },
                                 nullptr});
    }
}

int AsioDriverCatalog::GetCount() {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return static_cast<int>(m_entries.size());
}

CString AsioDriverCatalog::GetName(int index) {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (index < 0 || index >= static_cast<int>(m_entries.size())) return CString();
    return m_entries[static_cast<std::size_t>(index)].name;
}

AsioError AsioDriverCatalog::Open(int index, IAsioDriver** result) {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (!result) return kAsioCatalogNoResult;
    *result = nullptr;
    // From here on a failed call leaves null in the caller's pointer.
    if (index < 0 || index >= static_cast<int>(m_entries.size())) return kAsioCatalogNoSuchDriver;
    Entry& entry = m_entries[static_cast<std::size_t>(index)];
    if (entry.driver) return kAsioCatalogAlreadyOpen;
    entry.driver = entry.factory ? entry.factory() : nullptr;
    // The entry stays closed, so a later Open runs the factory again.
    if (!entry.driver) return kAsioNotPresent;
    *result = entry.driver.get();
    return kAsioOk;
}

void AsioDriverCatalog::Release(int index) {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (index < 0 || index >= static_cast<int>(m_entries.size())) return;
    // Pointers handed out by Open and GetOpenDriver end here.
    m_entries[static_cast<std::size_t>(index)].driver.reset();
}

IAsioDriver* AsioDriverCatalog::GetOpenDriver(int index) {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (index < 0 || index >= static_cast<int>(m_entries.size())) return nullptr;
    return m_entries[static_cast<std::size_t>(index)].driver.get();
}

int AsioDriverCatalog::AddDriver(const CString& name, Factory factory) {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_entries.push_back({name, std::move(factory), nullptr});
    return static_cast<int>(m_entries.size()) - 1;
}

void AsioDriverCatalog::Truncate(int count) {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // Only shrinks: a count of 2 with five entries keeps 0 and 1, while 5 or more changes nothing.
    if (count >= 0 && count < static_cast<int>(m_entries.size())) m_entries.resize(static_cast<std::size_t>(count));
}
