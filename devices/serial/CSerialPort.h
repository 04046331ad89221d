#pragma once
// A serial device through termios: opened read-write without becoming the controlling terminal,
// exclusive (TIOCEXCL, and an flock that also holds against programs running as root), in raw
// mode with the line settings (termios2, so any rate can be set). Reads wait in poll; a write may
// take 60 ms per byte and 10 ms more.
#include <string>

#include "devices/serial/ISerialPort.h"

class CSerialPort final : public ISerialPort {
public:
    static constexpr int kWriteMsPerByte = 60;
    static constexpr int kWriteMsExtra = 10;

    // Null when the device cannot be opened or another owner holds it.
    static std::unique_ptr<CSerialPort> Open(const std::string& path);
    ~CSerialPort() override;

    bool CanReadState() override;
    bool Configure(const SerialLineSettings& settings) override;
    bool ReadByte(std::uint8_t& byte, int waitMs, int wakeDescriptor) override;
    bool Write(std::span<const std::uint8_t> bytes, int wakeDescriptor) override;
    bool Close() override;

private:
    explicit CSerialPort(int descriptor) : m_descriptor(descriptor) {}

    int m_descriptor;
};
