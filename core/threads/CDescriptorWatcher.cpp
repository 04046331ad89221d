/*
 * Multiplexes many descriptors onto one thread with epoll. Registering stores an entry under a
 * fresh id and puts that id, not a pointer, into the epoll event; the thread looks the id up again
 * for each event before calling back. One mutex guards the entries, but callbacks run without it,
 * with the entry marked as being delivered. Unregistering relies on that mark to wait for a
 * running callback, unless it is called from the watcher thread itself.
 */
#include "core/threads/CDescriptorWatcher.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <utility>

#include "platform/win32/MessageSink.h"

namespace {

// The wake-up descriptor's key in the epoll set; registrations count from 1.
constexpr std::uint64_t kWakeKey = 0;
// With 100 descriptors ready, one wait returns 64 at most and the others stay ready for a later
// wait.
constexpr int kEventsPerWait = 64;

template <typename... Args>
void Report(const char* format, Args... args) {
    char text[512];
    std::snprintf(text, sizeof text, format, args...);
    OutputDebugString(text);
}

}  // namespace

// --- Registration

CDescriptorRegistration::CDescriptorRegistration(CDescriptorRegistration&& other) noexcept
    : m_watcher(std::exchange(other.m_watcher, nullptr)), m_id(std::exchange(other.m_id, 0)) {}

CDescriptorRegistration& CDescriptorRegistration::operator=(CDescriptorRegistration&& other) noexcept {
    if (this != &other) {
        // Drops the registration held so far before taking the new one, so this can wait for a
        // running callback.
        Reset();
        m_watcher = std::exchange(other.m_watcher, nullptr);
        m_id = std::exchange(other.m_id, 0);
    }
    return *this;
}

// The watcher pointer is cleared as it is read, so a repeated Reset, or one on a moved-from
// handle, does nothing.
void CDescriptorRegistration::Reset() {
    if (CDescriptorWatcher* watcher = std::exchange(m_watcher, nullptr)) watcher->Unregister(std::exchange(m_id, 0));
}

// --- Watcher

CDescriptorWatcher::CDescriptorWatcher()
    : m_epoll(::epoll_create1(EPOLL_CLOEXEC)), m_wake(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
    if (m_epoll < 0 || m_wake < 0) {
        Report("CDescriptorWatcher::CDescriptorWatcher> no epoll instance: %s\r\n", std::strerror(errno));
        return;
    }
    epoll_event wake{};
    wake.events = EPOLLIN;
    wake.data.u64 = kWakeKey;
    ::epoll_ctl(m_epoll, EPOLL_CTL_ADD, m_wake, &wake);
    // Started last, so the thread finds the wake-up descriptor already in the epoll set.
    m_thread.Start([this](std::stop_token stop) { Run(stop); });
}

CDescriptorWatcher::~CDescriptorWatcher() {
    // The stop request must precede the wake-up: the thread waits without a timeout, and once
    // woken it tests the request before waiting again.
    m_thread.RequestStop();
    Wake();
    m_thread.Stop();
    {
        std::lock_guard lock(m_mutex);
        if (!m_entries.empty())
            Report("CDescriptorWatcher::~CDescriptorWatcher> %zu registrations outlive the watcher\r\n", m_entries.size());
    }
    if (m_epoll >= 0) ::close(m_epoll);
    if (m_wake >= 0) ::close(m_wake);
}

void CDescriptorWatcher::Wake() {
    const std::uint64_t one = 1;
    // An eventfd write of 8 bytes is never short; it fails only on a counter at its limit, which
    // still wakes the thread.
    [[maybe_unused]] const ssize_t written = ::write(m_wake, &one, sizeof one);
}

CDescriptorRegistration CDescriptorWatcher::Register(int descriptor, std::uint32_t events, Callback callback,
                                                     const char* owner) {
    if (!callback || m_epoll < 0) return {};
    std::lock_guard lock(m_mutex);
    if (m_byDescriptor.count(descriptor)) {
        Report("%s> descriptor %d is registered with the watcher already\r\n", owner, descriptor);
        return {};
    }
    const std::uint64_t id = m_nextId++;
    epoll_event event{};
    event.events = events;
    event.data.u64 = id;
    // The descriptor may be ready at once. Deliver then blocks on the mutex held here until the
    // entry is stored, rather than finding no entry and skipping the event.
    if (::epoll_ctl(m_epoll, EPOLL_CTL_ADD, descriptor, &event) != 0) {
        Report("%s> descriptor %d cannot be watched: %s\r\n", owner, descriptor, std::strerror(errno));
        return {};
    }
    m_entries.emplace(id, Entry{descriptor, owner, std::move(callback)});
    m_byDescriptor.emplace(descriptor, id);
    return CDescriptorRegistration(this, id);
}

std::size_t CDescriptorWatcher::RegistrationCount() {
    std::lock_guard lock(m_mutex);
    return m_entries.size();
}

void CDescriptorWatcher::StopWatching(Entry& entry, bool reportClosed) {
    if (!entry.watched) return;
    entry.watched = false;
    // EBADF means the number is no longer open; ENOENT that it is open but not in the set, as when
    // it was closed and reused for something else.
    if (::epoll_ctl(m_epoll, EPOLL_CTL_DEL, entry.descriptor, nullptr) != 0 && reportClosed &&
        (errno == EBADF || errno == ENOENT))
        Report("%s> descriptor %d was closed while it was registered with the watcher\r\n", entry.owner,
               entry.descriptor);
}

void CDescriptorWatcher::Unregister(std::uint64_t id) {
    std::unique_lock lock(m_mutex);
    auto it = m_entries.find(id);
    if (it == m_entries.end()) return;
    // Taken out of the set before any waiting, so no further delivery of this entry can begin.
    StopWatching(it->second, true);
    m_byDescriptor.erase(it->second.descriptor);
    if (m_delivering == id) {
        if (m_thread.IsOnWorkerThread()) {
            // From inside its own callback: the entry goes once the call returns.
            it->second.removing = true;
            return;
        }
        // The wait releases the mutex so that Deliver can clear the mark. A caller must not hold a
        // lock the callback needs, or neither would proceed.
        m_delivered.wait(lock, [&] { return m_delivering != id; });
        // Looked up again because a registration made during the wait may have rehashed the map,
        // which invalidates iterators.
        it = m_entries.find(id);
    }
    m_entries.erase(it);
}

// The callback is called without the mutex, so it may itself register descriptors or reset its own
// handle. The pointer to it stays good meanwhile, since a rehash of an unordered_map does not move
// its elements.
void CDescriptorWatcher::Deliver(std::uint64_t id, std::uint32_t events) {
    Callback* callback;
    const char* owner;
    int descriptor;
    {
        std::lock_guard lock(m_mutex);
        const auto it = m_entries.find(id);
        // Unregistered since the wait returned, or no longer watched.
        if (it == m_entries.end() || !it->second.watched) return;
        m_delivering = id;
        // Stays in place: only this thread erases an entry that is being delivered.
        callback = &it->second.callback;
        owner = it->second.owner;
        descriptor = it->second.descriptor;
    }
    bool threw = false;
    try {
        (*callback)(events);
    } catch (const std::exception& error) {
        Report("%s> the callback of descriptor %d threw (%s); the descriptor is no longer watched\r\n", owner,
               descriptor, error.what());
        threw = true;
    } catch (...) {
        Report("%s> the callback of descriptor %d threw; the descriptor is no longer watched\r\n", owner, descriptor);
        threw = true;
    }
    {
        std::lock_guard lock(m_mutex);
        m_delivering = 0;
        // The entry is still there: an Unregister on another thread waits for the mark, and cannot
        // go on before this block gives up the mutex.
        const auto it = m_entries.find(id);
        if (it->second.removing) {
            m_entries.erase(it);
        } else if (threw || (events & (EPOLLERR | EPOLLHUP))) {
            // Both would come again at once, level-triggered, for ever.
            StopWatching(it->second, false);
        }
    }
    m_delivered.notify_all();
}

void CDescriptorWatcher::Run(const std::stop_token& stop) {
    epoll_event events[kEventsPerWait];
    while (!stop.stop_requested()) {
        const int count = ::epoll_wait(m_epoll, events, kEventsPerWait, -1);
        if (count < 0) {
            if (errno == EINTR) continue;
            Report("CDescriptorWatcher::Run> epoll_wait failed: %s; the watcher stops\r\n", std::strerror(errno));
            return;
        }
        // A stop request is noticed only after the whole batch. Ids are not reused, so an event
        // for an entry removed earlier in the batch finds nothing, even if its descriptor number
        // has been registered anew.
        for (int i = 0; i < count; ++i) {
            if (events[i].data.u64 == kWakeKey) {
                std::uint64_t drained;
                // Reading sets the counter back to zero; otherwise the level-triggered wake-up
                // would end every following wait at once.
                [[maybe_unused]] const ssize_t read = ::read(m_wake, &drained, sizeof drained);
                continue;
            }
            Deliver(events[i].data.u64, events[i].events);
        }
    }
}

CDescriptorWatcher& GetDescriptorWatcher() {
    static CDescriptorWatcher* watcher = new CDescriptorWatcher;
    return *watcher;
}
