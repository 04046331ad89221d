#pragma once
// Reads the racing simulator's telemetry: a shared memory object the simulator publishes (opened
// read-only, its size from fstat) and a named semaphore it posts whenever a new sample is ready.
// Every offset and count read from the mapping is checked against its size. One reader per racing
// component, used by its reader thread only.
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include <semaphore.h>

class CRacingTelemetryReader {
public:
    static constexpr const char* kMappingName = "/Local_IRSDKMemMapFileName";
    static constexpr const char* kEventName = "/Local_IRSDKDataValidEvent";
    static constexpr std::int32_t kNoTick = INT32_MAX;
    static constexpr double kConnectionTimeoutSeconds = 30.0;

    CRacingTelemetryReader();
    ~CRacingTelemetryReader();
    CRacingTelemetryReader(const CRacingTelemetryReader&) = delete;
    CRacingTelemetryReader& operator=(const CRacingTelemetryReader&) = delete;

    // Test hooks: names of their own per run, and a clock in seconds.
    void SetNames(std::string mapping, std::string event);
    void SetClock(std::function<double()> clock);
    // Runs after each copy of a sample (a producer that writes during the copy).
    void SetAfterCopy(std::function<void()> afterCopy);

    // Opens what is not open yet; any failure leaves it unmapped.
    bool Map();
    // The newest sample when its tick is newer than the last one taken: copied into the buffer
    // when given and sized to the sample length (read twice when its tick changes while copying;
    // a third change skips it).
    bool GetNewData(std::vector<std::uint8_t>* buffer);
    // GetNewData, else a wait for the simulator's signal of at most the time-out and a second try.
    bool WaitForData(int timeoutMs, std::vector<std::uint8_t>* buffer);
    // Mapped, the simulator reports itself connected, and a sample came in the last 30 s.
    bool IsConnected() const;
    // The mapping while mapped, else empty.
    std::span<const std::uint8_t> Header() const;
    // The length of one sample buffer, 0 when it does not fit the mapping.
    std::size_t SampleLength() const;
    void Unmap();
    bool IsMapped() const { return m_mapped; }

private:
    bool StatusConnected() const;
    std::int32_t ReadShared(std::size_t offset) const;

    std::string m_mappingName = kMappingName;
    std::string m_eventName = kEventName;
    std::function<double()> m_clock;
    std::function<void()> m_afterCopy;
    int m_descriptor = -1;
    const std::uint8_t* m_view = nullptr;
    std::size_t m_size = 0;
    sem_t* m_event = SEM_FAILED;
    bool m_mapped = false;
    std::int32_t m_lastTick = kNoTick;
    double m_lastDataTime = 0;
};
