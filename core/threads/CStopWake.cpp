/*
 * Uses the counter of a non-blocking eventfd as a stop flag: signalling adds one, and any count
 * above zero reads as signalled.
 */
#include "core/threads/CStopWake.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>

CStopWake::CStopWake() : m_descriptor(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

CStopWake::~CStopWake() {
    if (m_descriptor >= 0) close(m_descriptor);
}

void CStopWake::Signal() {
    if (m_descriptor < 0) return;
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = write(m_descriptor, &one, sizeof one);
}

void CStopWake::Reset() {
    if (m_descriptor < 0) return;
    std::uint64_t count;
    // One read clears any number of signals; with none pending it fails at once instead of
    // blocking.
    [[maybe_unused]] const ssize_t read = ::read(m_descriptor, &count, sizeof count);
}

bool CStopWake::IsSignalled() const {
    if (m_descriptor < 0) return false;
    // Polling with timeout 0 only looks, leaving the signal set.
    pollfd wait{m_descriptor, POLLIN, 0};
    return poll(&wait, 1, 0) == 1;
}
