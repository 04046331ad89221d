#pragma once
// One thread that waits on the descriptors devices and services register (sockets, serial ports,
// pipes, inotify, hidraw) with epoll, and calls each registration's callback when its descriptor
// is ready. A callback runs on the watcher thread: it reads what is ready and posts it (to a
// component's CSyncInst hand-over, a list under a leaf lock); it never waits and touches no
// component. A wake-up descriptor lets registrations change while the thread waits.
//
// A registration is owned by its handle: destroying or resetting it unregisters, and once that has
// returned the callback is not running and never runs again (from inside its own callback, the
// call under way finishes). So the owner of a registration keeps the handle as the last member it
// destroys after its state. Readiness is level-triggered: a callback that leaves data unread is
// called again.
//
// Bad use is reported once on the debug output and the watcher goes on: a descriptor registered
// twice or one epoll refuses gets no registration; one closed while registered is found when it
// is unregistered; a callback that throws, and a descriptor that reports an error or hang-up, are
// no longer watched after that call (the registration stays until its handle goes).
#include <sys/epoll.h>

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <stop_token>
#include <unordered_map>

#include "core/threads/CWorkerThread.h"

class CDescriptorWatcher;

class CDescriptorRegistration {
public:
    CDescriptorRegistration() = default;
    ~CDescriptorRegistration() { Reset(); }
    CDescriptorRegistration(CDescriptorRegistration&& other) noexcept;
    CDescriptorRegistration& operator=(CDescriptorRegistration&& other) noexcept;
    CDescriptorRegistration(const CDescriptorRegistration&) = delete;
    CDescriptorRegistration& operator=(const CDescriptorRegistration&) = delete;

    bool IsActive() const { return m_watcher != nullptr; }
    // Unregisters; after it returns no callback runs.
    void Reset();

private:
    friend class CDescriptorWatcher;
    CDescriptorRegistration(CDescriptorWatcher* watcher, std::uint64_t id) : m_watcher(watcher), m_id(id) {}

    CDescriptorWatcher* m_watcher = nullptr;
    std::uint64_t m_id = 0;
};

class CDescriptorWatcher {
public:
    // The epoll event bits (EPOLLIN, EPOLLOUT, EPOLLPRI; EPOLLERR and EPOLLHUP always come).
    using Callback = std::function<void(std::uint32_t events)>;

    // Starts the thread.
    CDescriptorWatcher();
    // Stops and joins the thread; registrations still there are reported and dropped.
    ~CDescriptorWatcher();
    CDescriptorWatcher(const CDescriptorWatcher&) = delete;
    CDescriptorWatcher& operator=(const CDescriptorWatcher&) = delete;

    // Watches the descriptor for the events; owner names the registering class in reports. An
    // inactive handle when the descriptor is registered already or cannot be watched.
    [[nodiscard]] CDescriptorRegistration Register(int descriptor, std::uint32_t events, Callback callback,
                                                   const char* owner);
    std::size_t RegistrationCount();

private:
    friend class CDescriptorRegistration;
    struct Entry {
        int descriptor;
        const char* owner;
        Callback callback;
        bool watched = true;    // in the epoll set
        bool removing = false;  // unregistered from inside its own callback
    };

    void Unregister(std::uint64_t id);
    void Run(const std::stop_token& stop);
    void Deliver(std::uint64_t id, std::uint32_t events);
    // With the lock held: takes the entry's descriptor out of the epoll set.
    void StopWatching(Entry& entry, bool reportClosed);
    void Wake();

    int m_epoll = -1;
    int m_wake = -1;
    std::mutex m_mutex;  // guards the entries and the delivery mark; taken by callers of Register/Unregister
    std::condition_variable m_delivered;
    std::unordered_map<std::uint64_t, Entry> m_entries;
    std::unordered_map<int, std::uint64_t> m_byDescriptor;
    std::uint64_t m_nextId = 1;
    std::uint64_t m_delivering = 0;  // the entry whose callback runs now, 0 for none
    CWorkerThread m_thread{"CDescriptorWatcher"};
};

// The process's watcher, made on first use and never deleted: its thread serves until the process
// ends.
CDescriptorWatcher& GetDescriptorWatcher();
