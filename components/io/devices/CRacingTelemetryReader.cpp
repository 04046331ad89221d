/*
 * Follows a simulator's shared memory and hands out each newer sample once. Map opens the object,
 * its view and the semaphore; GetNewData picks the buffer with the highest tick, copies it and
 * checks that the tick held still meanwhile. WaitForData puts a semaphore wait between two such
 * tries. m_lastTick records what was already taken, with kNoTick meaning that no baseline exists
 * yet, and m_lastDataTime feeds the time-out in IsConnected. Unmap returns the reader to its
 * starting state, so a later call can map again.
 */
#include "components/io/devices/CRacingTelemetryReader.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>
#include <ctime>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "components/io/devices/RacingSampleText.h"

using namespace RacingTelemetry;

namespace {

constexpr std::size_t kTickOffset = 0;
constexpr std::size_t kDataOffset = 4;

double WallSeconds() {
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

}  // namespace

CRacingTelemetryReader::CRacingTelemetryReader() : m_clock(WallSeconds) {}

CRacingTelemetryReader::~CRacingTelemetryReader() { Unmap(); }

// The names are read only when Map opens something, so they affect an object or semaphore that is
// not open yet.
void CRacingTelemetryReader::SetNames(std::string mapping, std::string event) {
    m_mappingName = std::move(mapping);
    m_eventName = std::move(event);
}

void CRacingTelemetryReader::SetClock(std::function<double()> clock) { m_clock = std::move(clock); }

void CRacingTelemetryReader::SetAfterCopy(std::function<void()> afterCopy) { m_afterCopy = std::move(afterCopy); }

// Works in three resumable steps. If the semaphore is missing, the descriptor and view stay open
// and the next call retries only the semaphore; m_mapped stays false until all three are there.
bool CRacingTelemetryReader::Map() {
    if (m_descriptor < 0) {
        m_lastTick = kNoTick;
        m_descriptor = shm_open(m_mappingName.c_str(), O_RDONLY, 0);
        if (m_descriptor < 0) {
            m_mapped = false;
            return false;
        }
    }
    if (!m_view) {
        m_lastTick = kNoTick;
        struct stat info {};
        // An object smaller than the header is refused here, so a mapped view holds at least
        // kHeaderSize bytes.
        if (fstat(m_descriptor, &info) != 0 || info.st_size < static_cast<off_t>(kHeaderSize)) {
            m_mapped = false;
            return false;
        }
        void* view = mmap(nullptr, static_cast<std::size_t>(info.st_size), PROT_READ, MAP_SHARED, m_descriptor, 0);
        if (view == MAP_FAILED) {
            m_mapped = false;
            return false;
        }
        m_view = static_cast<const std::uint8_t*>(view);
        m_size = static_cast<std::size_t>(info.st_size);
    }
    if (m_event == SEM_FAILED) {
        m_lastTick = kNoTick;
        // With flags of 0 the semaphore is only opened, not created, so this fails until another
        // process has made it.
        m_event = sem_open(m_eventName.c_str(), 0);
        if (m_event == SEM_FAILED) {
            m_mapped = false;
            return false;
        }
    }
    // The 30 s without data count from the mapping: the first sample found only sets the tick.
    if (!m_mapped) m_lastDataTime = m_clock();
    m_mapped = true;
    return true;
}

// The simulator writes while this reads: every shared read is one 32-bit load of its own, which
// the compiler may neither merge with another nor move across one (x86 keeps the loads in order).
std::int32_t CRacingTelemetryReader::ReadShared(std::size_t offset) const {
    // Testing offset against m_size first keeps the unsigned subtraction from wrapping.
    if (!m_view || offset > m_size || m_size - offset < 4) return 0;
    std::int32_t value;
    std::atomic_signal_fence(std::memory_order_acquire);
    std::memcpy(&value, m_view + offset, sizeof value);
    std::atomic_signal_fence(std::memory_order_acquire);
    return value;
}

bool CRacingTelemetryReader::StatusConnected() const { return (ReadShared(kStatusOffset) & 1) != 0; }

// The span points straight into the shared view, so it must not be used after Unmap.
std::span<const std::uint8_t> CRacingTelemetryReader::Header() const {
    return m_mapped ? std::span<const std::uint8_t>(m_view, m_size) : std::span<const std::uint8_t>();
}

std::size_t CRacingTelemetryReader::SampleLength() const {
    const std::int32_t length = ReadShared(kBufferLengthOffset);
    return length > 0 && static_cast<std::size_t>(length) <= m_size ? static_cast<std::size_t>(length) : 0;
}

bool CRacingTelemetryReader::GetNewData(std::vector<std::uint8_t>* buffer) {
    if (!m_mapped && !Map()) return false;
    if (!StatusConnected()) {
        // Forgetting the tick makes the first sample after a reconnection a new baseline instead
        // of comparing it with the old session.
        m_lastTick = kNoTick;
        return false;
    }
    const std::int32_t buffers = ReadShared(kBufferCountOffset);
    if (buffers < 1) return false;
    // The newest of the buffers whose entry lies within the mapping (the first of equal ticks).
    std::size_t latest = 0;
    std::int32_t latestTick = INT32_MIN;
    bool found = false;
    for (std::int32_t i = 0; i < buffers; ++i) {
        const std::size_t entry = kBufferTableOffset + static_cast<std::size_t>(i) * kBufferEntrySize;
        // The mapping's size ends the loop, however large a count the shared memory gives.
        if (entry + kBufferEntrySize > m_size) break;
        const std::int32_t tick = ReadShared(entry + kTickOffset);
        if (!found || tick > latestTick) {
            latest = entry;
            latestTick = tick;
            found = true;
        }
    }
    if (!found) return false;
    // Right after mapping m_lastTick is INT32_MAX, so tick 500 fails this test and is merely
    // stored below; tick 501 is then the first one taken.
    if (m_lastTick < latestTick) {
        if (buffer) {
            const std::size_t length = SampleLength();
            const std::int32_t data = ReadShared(latest + kDataOffset);
            const bool fits = length > 0 && data >= 0 && static_cast<std::size_t>(data) <= m_size &&
                              m_size - static_cast<std::size_t>(data) >= length;
            // A buffer of another size is left untouched, yet the tick is still taken and true
            // returned, so callers size it from SampleLength beforehand.
            if (fits && buffer->size() == length) {
                bool steady = false;
                for (int attempt = 0; attempt < 2 && !steady; ++attempt) {
                    std::memcpy(buffer->data(), m_view + data, length);
                    if (m_afterCopy) m_afterCopy();
                    // If tick 500 reads 503 after the first copy, the second copy is checked
                    // against 503. Should that read 506, the call gives up without touching
                    // m_lastTick, so a later call can still take the sample.
                    const std::int32_t after = ReadShared(latest + kTickOffset);
                    steady = after == latestTick;
                    latestTick = after;
                }
                if (!steady) return false;
            }
        }
        m_lastTick = latestTick;
        m_lastDataTime = m_clock();
        return true;
    }
    if (latestTick < m_lastTick) m_lastTick = latestTick;  // the simulator restarted
    return false;
}

bool CRacingTelemetryReader::WaitForData(int timeoutMs, std::vector<std::uint8_t>* buffer) {
    if (!m_mapped && !Map()) {
        // Sleeping for the time-out keeps a caller that loops on this method from spinning while
        // there is nothing to map.
        if (timeoutMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(timeoutMs));
        return false;
    }
    if (GetNewData(buffer)) return true;
    timespec until {};
    clock_gettime(CLOCK_REALTIME, &until);
    // sem_timedwait takes an absolute time, so retrying after a signal does not lengthen the wait.
    // The carry keeps nanoseconds below one second: 900000000 plus 250 ms becomes one more second
    // and 150000000.
    until.tv_nsec += static_cast<long>(timeoutMs) * 1000000L;
    until.tv_sec += until.tv_nsec / 1000000000L;
    until.tv_nsec %= 1000000000L;
    while (sem_timedwait(m_event, &until) != 0 && errno == EINTR) {
    }
    // The wait's outcome is not examined, since a leftover post may wake it early; the ticks
    // decide whether there is data.
    return GetNewData(buffer);
}

// The time counts from the last sample taken or from the mapping, so a fresh mapping counts as
// connected for up to 30 s before its first sample.
bool CRacingTelemetryReader::IsConnected() const {
    return m_mapped && StatusConnected() && m_clock() - m_lastDataTime < kConnectionTimeoutSeconds;
}

void CRacingTelemetryReader::Unmap() {
    if (m_event != SEM_FAILED) sem_close(m_event);
    // munmap needs the size that was mapped, so m_size is cleared only afterwards.
    if (m_view) munmap(const_cast<std::uint8_t*>(m_view), m_size);
    if (m_descriptor >= 0) close(m_descriptor);
    m_event = SEM_FAILED;
    m_view = nullptr;
    m_size = 0;
    m_descriptor = -1;
    m_lastTick = kNoTick;
    m_mapped = false;
}
