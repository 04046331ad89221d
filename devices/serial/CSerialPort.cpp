// termios2 from the kernel's own header: <termios.h> must not be included here.
#include "devices/serial/CSerialPort.h"

#include <asm/termbits.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstddef>

#include "devices/serial/SerialPortTable.h"

namespace {

using Clock = std::chrono::steady_clock;

// Rounded up, so a wait never ends before its deadline.
int MillisecondsLeft(Clock::time_point deadline) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

bool IsSignalled(const pollfd& wake) { return wake.fd >= 0 && (wake.revents & POLLIN); }

// Waits out the rest of a read's time on the wake descriptor alone.
void WaitForWake(int wakeDescriptor, Clock::time_point deadline) {
    for (int left = MillisecondsLeft(deadline); left > 0; left = MillisecondsLeft(deadline)) {
        pollfd wake{wakeDescriptor, POLLIN, 0};
        const int ready = ::poll(&wake, wakeDescriptor >= 0 ? 1 : 0, left);
        if (ready > 0 || (ready < 0 && errno != EINTR)) return;
    }
}

class TermiosSerialPortSystem final : public ISerialPortSystem {
public:
    std::unique_ptr<ISerialPort> Open(std::int32_t number) override {
        const std::string path = SerialPortPath(number);
        if (path.empty()) return nullptr;
        return CSerialPort::Open(path);
    }
    std::vector<std::int32_t> ListPorts() override {
        std::vector<std::int32_t> numbers;
        for (const SerialPortEntry& entry : SerialPortTable()) numbers.push_back(entry.number);
        return numbers;
    }
};

}  // namespace

ISerialPortSystem& GetSerialPortSystem() {
    static TermiosSerialPortSystem system;
    return system;
}

std::unique_ptr<CSerialPort> CSerialPort::Open(const std::string& path) {
    // Non-blocking, so the open does not wait for a carrier and reads and writes wait in poll.
    const int descriptor = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    if (descriptor < 0) return nullptr;
    if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0 || ::ioctl(descriptor, TIOCEXCL) != 0) {
        ::close(descriptor);
        return nullptr;
    }
    return std::unique_ptr<CSerialPort>(new CSerialPort(descriptor));
}

CSerialPort::~CSerialPort() { Close(); }

bool CSerialPort::CanReadState() {
    termios2 state{};
    return m_descriptor >= 0 && ::ioctl(m_descriptor, TCGETS2, &state) == 0;
}

bool CSerialPort::Configure(const SerialLineSettings& settings) {
    termios2 state{};
    if (m_descriptor < 0 || ::ioctl(m_descriptor, TCGETS2, &state) != 0) return false;
    const std::optional<SerialControlFlags> flags = SerialControlFlagsFor(settings, state.c_cflag);
    if (!flags) return false;
    // Raw: bytes pass unchanged both ways, no echo, no signals, reads return what is there.
    state.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF | IXANY);
    state.c_oflag &= ~OPOST;
    state.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    state.c_cc[VMIN] = 0;
    state.c_cc[VTIME] = 0;
    state.c_cflag = flags->controlFlags;
    state.c_ispeed = flags->inputSpeed;
    state.c_ospeed = flags->outputSpeed;
    return ::ioctl(m_descriptor, TCSETS2, &state) == 0;
}

bool CSerialPort::ReadByte(std::uint8_t& byte, int waitMs, int wakeDescriptor) {
    if (m_descriptor < 0) return false;
    // A byte already there needs no poll: a stream costs one call per byte.
    if (::read(m_descriptor, &byte, 1) == 1) return true;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(waitMs);
    for (;;) {
        pollfd waits[2] = {{m_descriptor, POLLIN, 0}, {wakeDescriptor, POLLIN, 0}};
        const int ready = ::poll(waits, wakeDescriptor >= 0 ? 2 : 1, MillisecondsLeft(deadline));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0 || IsSignalled(waits[1])) return false;
        if (waits[0].revents & POLLIN) {
            const ssize_t count = ::read(m_descriptor, &byte, 1);
            if (count == 1) return true;
            if (count < 0 && (errno == EAGAIN || errno == EINTR)) continue;
        }
        // Hung up or failed: the port stays readable at once, so the rest of the wait is served
        // here rather than by the caller's loop.
        WaitForWake(wakeDescriptor, deadline);
        return false;
    }
}

bool CSerialPort::Write(std::span<const std::uint8_t> bytes, int wakeDescriptor) {
    if (m_descriptor < 0) return false;
    const Clock::time_point deadline =
        Clock::now() + std::chrono::milliseconds(kWriteMsPerByte * static_cast<long long>(bytes.size()) + kWriteMsExtra);
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t count = ::write(m_descriptor, bytes.data() + written, bytes.size() - written);
        if (count > 0) {
            written += static_cast<std::size_t>(count);
            continue;
        }
        if (count < 0 && errno == EINTR) continue;
        if (count < 0 && errno != EAGAIN) return false;
        const int left = MillisecondsLeft(deadline);
        if (left == 0) return false;
        pollfd waits[2] = {{m_descriptor, POLLOUT, 0}, {wakeDescriptor, POLLIN, 0}};
        const int ready = ::poll(waits, wakeDescriptor >= 0 ? 2 : 1, left);
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0 || IsSignalled(waits[1])) return false;
        if (waits[0].revents & (POLLERR | POLLHUP | POLLNVAL)) return false;
    }
    return true;
}

bool CSerialPort::Close() {
    if (m_descriptor < 0) return false;
    ::ioctl(m_descriptor, TIOCNXCL);
    const bool closed = ::close(m_descriptor) == 0;
    m_descriptor = -1;
    return closed;
}
