/*
 * Runs the report exchange with one HID device over two handles, one for reads and one for writes.
 * Opening starts a worker whose loop sends a queued command, then reads a report. m_awaitingReply
 * ties the two halves together: a send sets it, and an arriving report or a failed write clears
 * it, so a device that does not answer holds back later commands. A failed read only sets
 * m_readFailed; the closing is left to the owner's thread, because the worker cannot join itself.
 */
#include "devices/hid/CHidDevice.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <utility>

#include "devices/hid/HidapiBackend.h"

CHidDevice::CHidDevice() : CHidDevice(GetHidapiBackend()) {}

CHidDevice::CHidDevice(IHidBackend& backend) : m_backend(backend) {}

CHidDevice::~CHidDevice() { Close(); }

void CHidDevice::Enumerate(std::vector<std::string>& products, std::vector<std::string>& manufacturers,
                           std::vector<std::string>& deviceIds) {
    products.clear();
    manufacturers.clear();
    deviceIds.clear();
    // A new listing replaces the paths too, so an index from an earlier one must not be used any
    // more.
    m_devicePaths.clear();
    for (const HidDeviceInfo& device : m_backend.Enumerate()) {
        const std::string id = HidListedId(device.hardwareId);
        if (id.empty()) continue;
        const HidHandle write = m_backend.Open(device.path);
        if (!write) continue;
        // Opened while the first handle is still held, as Open will do: a device that grants just
        // one handle at a time is left out.
        const HidHandle read = m_backend.Open(device.path);
        m_backend.Close(write);
        if (!read) continue;
        m_backend.Close(read);
        products.push_back(HidNameText(device.product));
        manufacturers.push_back(HidNameText(device.manufacturer));
        deviceIds.push_back(id);
        // Pushed in step with the three lists, so a position in them is also the index that Open
        // takes.
        m_devicePaths.push_back(device.path);
    }
}

bool CHidDevice::Open(int listIndex) {
    Close();
    if (listIndex < 0 || static_cast<std::size_t>(listIndex) >= m_devicePaths.size()) return false;
    const std::string& path = m_devicePaths[static_cast<std::size_t>(listIndex)];
    m_writeHandle = m_backend.Open(path);
    // Stays null when the first open failed, so the one test below covers both failures and
    // CloseHandles releases whatever was opened.
    m_readHandle = m_writeHandle ? m_backend.Open(path) : nullptr;
    if (!m_readHandle) {
        CloseHandles();
        return false;
    }
    const std::vector<std::uint8_t> descriptor = m_backend.ReadReportDescriptor(path);
    // An empty descriptor, as after a failed read of it, counts as one without report IDs.
    m_reportsNumbered = HidDescriptorDeclaresReportId(descriptor.data(), descriptor.size());
    // Set before the worker starts, since SendReport and ReadReport both turn back while it is
    // false.
    m_open = true;
    m_ioThread = std::make_unique<CWorkerThread>("CHidDevice");
    if (!m_ioThread->Start([this](std::stop_token token) { RunIo(std::move(token)); })) {
        m_ioThread.reset();
        m_open = false;
        CloseHandles();
        return false;
    }
    return true;
}

void CHidDevice::Close() {
    // Cleared first, so that a send begun while the worker winds down is refused.
    m_open = false;
    if (m_ioThread) {
        // An abandoned thread may still be inside a read: its handle is left open rather than
        // closed under it.
        if (m_ioThread->Stop() == CWorkerThread::StopResult::Abandoned) m_readHandle = nullptr;
        m_ioThread.reset();
    }
    CloseHandles();
    // Cleared after Stop, since a pass still running before it could set them again.
    m_readFailed = false;
    m_awaitingReply = false;
    {
        const std::lock_guard lock(m_reportLock);
        m_lastReport.clear();
    }
    {
        const std::lock_guard lock(m_queueLock);
        m_commandQueue.clear();
    }
}

void CHidDevice::CloseHandles() {
    // The member is already null when the back end gets the handle, so a repeated close does not
    // pass the same one twice.
    if (m_readHandle) m_backend.Close(std::exchange(m_readHandle, nullptr));
    if (m_writeHandle) m_backend.Close(std::exchange(m_writeHandle, nullptr));
}

void CHidDevice::CloseIfFailed() {
    if (m_readFailed) Close();
}

std::string CHidDevice::GetLastReport() const {
    const std::lock_guard lock(m_reportLock);
    return m_lastReport;
}

int CHidDevice::GetCycleCount() const {
    const std::lock_guard lock(m_cycleLock);
    return m_cycleCount;
}

int CHidDevice::GetReportCount() const {
    const std::lock_guard lock(m_cycleLock);
    return m_reportCount;
}

void CHidDevice::QueueCommand(const std::string& text) {
    const std::lock_guard lock(m_queueLock);
    m_commandQueue.push_back(text);
}

void CHidDevice::RemoveQueuedCommands(const std::string& text) {
    const std::lock_guard lock(m_queueLock);
    // Matches anywhere in the text, also across byte borders: "0A" removes "000A01" and "10A0"
    // alike. An empty text matches every command and so empties the queue.
    std::erase_if(m_commandQueue, [&text](const std::string& command) { return command.find(text) != std::string::npos; });
}

std::size_t CHidDevice::GetQueuedCommandCount() const {
    const std::lock_guard lock(m_queueLock);
    return m_commandQueue.size();
}

bool CHidDevice::WriteReport(const std::string& text) {
    if (m_readFailed) Close();
    return SendReport(text);
}

bool CHidDevice::SendReport(const std::string& text) {
    if (!m_open || m_readFailed) return false;
    bool idle = false;
    // Claims the reply in one atomic step: the owner's WriteReport and the worker may arrive here
    // together, and just one goes on.
    if (!m_awaitingReply.compare_exchange_strong(idle, true)) return false;
    // A read may clear the awaited reply while this write is still under way; the write handle
    // still takes one write at a time.
    bool free = false;
    if (!m_writing.compare_exchange_strong(free, true)) return false;
    unsigned char report[kHidReportSize];
    HidReportFromHexText(text, report);
    const bool written = m_backend.Write(m_writeHandle, report, kHidReportSize) >= 0;
    m_writing = false;
    // No reply comes to a report that did not go out: later writes are not held back for it.
    if (!written) m_awaitingReply = false;
    return written;
}

void CHidDevice::RunIo(std::stop_token token) {
    while (!token.stop_requested()) {
        SendNextQueued();
        ReadReport(token);
        // A pass cut short by a stop is not counted.
        if (token.stop_requested()) return;
        const std::lock_guard lock(m_cycleLock);
        // Wraps instead of overflowing: a device answering every millisecond passes 2^31 in 25 days.
        m_cycleCount = static_cast<int>(static_cast<unsigned>(m_cycleCount) + 1u);
    }
}

void CHidDevice::SendNextQueued() {
    // The oldest command waits while a reply is awaited: taken now, it would be refused and lost.
    if (m_awaitingReply) return;
    std::string command;
    {
        // The command is taken out under the lock but sent after its release, so QueueCommand does
        // not wait for a device write.
        const std::lock_guard lock(m_queueLock);
        if (m_commandQueue.empty()) return;
        command = std::move(m_commandQueue.front());
        m_commandQueue.pop_front();
    }
    // An empty text would go out as an all-zero report and then hold back the next commands for a
    // reply.
    if (!command.empty()) SendReport(command);
}

void CHidDevice::ReadReport(std::stop_token& token) {
    if (!m_open) return;
    if (m_readFailed) {
        // A failed device fails at once on every read: wait for the owner's close instead of
        // spinning.
        std::mutex idle;
        std::unique_lock lock(idle);
        // The predicate never holds, so the wait ends at the stop request or after the 50 ms.
        std::condition_variable_any().wait_for(lock, token, std::chrono::milliseconds(kReadTimeoutMs),
                                               [] { return false; });
        return;
    }
    unsigned char report[kHidReportSize] = {};
    int length = 0;
    if (m_reportsNumbered) {
        length = m_backend.Read(m_readHandle, report, kHidReportSize, kReadTimeoutMs);
    } else {
        // The bytes land from index 1 and index 0 keeps its 0. A full read of 64 then counts as
        // 65, while a time-out stays 0.
        length = m_backend.Read(m_readHandle, report + 1, kHidReportSize - 1, kReadTimeoutMs);
        if (length > 0) ++length;
    }
    // A read that ends after the stop request leaves the last report and the flags as they were.
    if (token.stop_requested()) return;
    if (length < 0) {
        m_readFailed = true;
        return;
    }
    if (length == 0) return;
    // Capped before it is used as a length. The ID is not part of the text: a length of 9 gives 8
    // bytes, so 16 characters.
    const std::size_t size = std::min<std::size_t>(static_cast<std::size_t>(length), kHidReportSize);
    std::string text = HidBytesToHexText(report + 1, size - 1);
    {
        const std::lock_guard lock(m_reportLock);
        m_lastReport = std::move(text);
    }
    // Whatever report arrives counts as the reply; it is not matched to the command. Cleared after
    // the text is stored, so an owner who sees the flag drop finds the new report in place.
    m_awaitingReply = false;
    const std::lock_guard lock(m_cycleLock);
    m_reportCount = static_cast<int>(static_cast<unsigned>(m_reportCount) + 1u);
}
