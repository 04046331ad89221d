#pragma once
// One USB HID device spoken to in 65-byte reports given as hexadecimal text. The owner lists the
// devices (Enumerate), opens one by its place in the list, queues command texts or writes one at
// once, and polls the last input report and the pass count. An I/O thread per open device sends
// the oldest queued command when no reply is awaited, then reads one report (waiting at most
// kReadTimeoutMs, so it sees a stop), then counts the pass.
//
// Reports: byte 0 is the report ID, the text covers the bytes after it. A device whose report
// descriptor declares no report ID gives its reads without one: 0 is put before them, so every
// read looks alike.
//
// The owner's thread calls every operation. The last report, the queue and the cycle count each
// have a lock of their own, never two held at once. Close stops and joins the I/O thread before it
// closes the handles.
#include <atomic>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <stop_token>
#include <string>
#include <vector>

#include "core/threads/CWorkerThread.h"
#include "devices/hid/HidReports.h"
#include "devices/hid/IHidBackend.h"

class CHidDevice {
public:
    static constexpr int kReadTimeoutMs = 50;

    CHidDevice();  // on the process's hidapi back end
    explicit CHidDevice(IHidBackend& backend);
    ~CHidDevice();
    CHidDevice(const CHidDevice&) = delete;
    CHidDevice& operator=(const CHidDevice&) = delete;

    // Fills the three lists (all emptied first) with one entry per device that has a hardware id
    // and opens both ways. Names are Windows-1252, at most 255 bytes. An open device keeps its
    // handles.
    void Enumerate(std::vector<std::string>& products, std::vector<std::string>& manufacturers,
                   std::vector<std::string>& deviceIds);
    // Opens the device at that place of the last Enumerate (by the path it was listed under) and
    // starts the I/O thread; an open device is closed first. False, closed, for a place past the
    // list or a device that does not open both ways.
    bool Open(int listIndex);
    // Stops and joins the I/O thread, closes the handles, clears the flags, empties the queue and
    // the last report. Can be repeated.
    void Close();
    // Close when a read failed; the owner calls it on every poll.
    void CloseIfFailed();

    std::string GetLastReport() const;
    int GetCycleCount() const;
    // The input reports read so far (a pass whose read timed out counts as a cycle, not a report).
    int GetReportCount() const;
    // Treats the device as failed: the owner's next CloseIfFailed closes it (a device that went
    // silent while its reads still succeed in timing out).
    void MarkLost() { m_readFailed = true; }
    void QueueCommand(const std::string& text);
    // Removes every queued command that contains the text.
    void RemoveQueuedCommands(const std::string& text);
    std::size_t GetQueuedCommandCount() const;
    // Writes one report now (closing first a device whose read failed). False when closed, when a
    // reply is still awaited, or when the write fails; the text is not queued.
    bool WriteReport(const std::string& text);

    bool IsOpen() const { return m_open.load(); }
    bool HasReadFailed() const { return m_readFailed.load(); }
    bool IsAwaitingReply() const { return m_awaitingReply.load(); }
    // Why HID devices are not available, once (for the component to show); empty otherwise.
    std::string TakeUnavailableMessage() { return m_backend.TakeUnavailableMessage(); }

private:
    void RunIo(std::stop_token token);
    void SendNextQueued();
    void ReadReport(std::stop_token& token);
    bool SendReport(const std::string& text);
    void CloseHandles();

    IHidBackend& m_backend;
    std::unique_ptr<CWorkerThread> m_ioThread;  // one per opening: a worker runs once
    HidHandle m_writeHandle = nullptr;
    HidHandle m_readHandle = nullptr;
    bool m_reportsNumbered = false;  // reads begin with the report ID
    std::atomic<bool> m_open{false};
    std::atomic<bool> m_readFailed{false};
    std::atomic<bool> m_awaitingReply{false};
    std::atomic<bool> m_writing{false};  // one write on the write handle at a time
    std::vector<std::string> m_devicePaths;

    mutable std::mutex m_reportLock;
    mutable std::mutex m_queueLock;
    mutable std::mutex m_cycleLock;
    int m_cycleCount = 0;
    int m_reportCount = 0;
    std::deque<std::string> m_commandQueue;
    std::string m_lastReport;
};
