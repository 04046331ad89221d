#pragma once
// A descriptor that turns readable when a worker is asked to stop, so a worker that waits in poll on
// its device wakes for a stop as it wakes for data. The worker body arms it for its token:
//     const std::stop_callback wake(token, [this] { m_wake.Signal(); });
// Signal may be called from any thread; Reset by the owner before a worker starts.
class CStopWake {
public:
    CStopWake();
    ~CStopWake();
    CStopWake(const CStopWake&) = delete;
    CStopWake& operator=(const CStopWake&) = delete;

    // -1 when no descriptor could be made: poll then ignores it, and only the device wakes the worker.
    int Descriptor() const { return m_descriptor; }
    void Signal();
    // Readable no longer.
    void Reset();
    bool IsSignalled() const;

private:
    int m_descriptor;
};
