#pragma once
// What a serial component needs of the system: ports named by their COM number, opened one owner
// at a time, configured, read a byte at a time and written with a time budget. The termios
// implementation is devices/serial/CSerialPort.h; tests put a scripted one in its place.
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "devices/serial/SerialLineSettings.h"

class ISerialPort {
public:
    virtual ~ISerialPort() = default;

    // The port's line state can be read (an open that cannot is no serial port).
    virtual bool CanReadState() = 0;
    // Raw mode with the settings; false when the device refuses them or a setting does not exist.
    virtual bool Configure(const SerialLineSettings& settings) = 0;
    // Waits up to waitMs for one byte; the wake descriptor (-1: none) turning readable ends the
    // wait early. After a hang-up or an error the wait is still served in full, so a reader that
    // loops on this never spins. False when no byte came.
    virtual bool ReadByte(std::uint8_t& byte, int waitMs, int wakeDescriptor) = 0;
    // Writes all bytes within the write budget; false when they could not all be written in time,
    // the port failed or the wake descriptor turned readable.
    virtual bool Write(std::span<const std::uint8_t> bytes, int wakeDescriptor) = 0;
    // Gives the port back; false when the system reported a failure. Once only.
    virtual bool Close() = 0;
};

class ISerialPortSystem {
public:
    virtual ~ISerialPortSystem() = default;

    // The port COMn opened for this process alone, or null (no such port, held by another
    // program, no access). May block as long as the system's open does.
    virtual std::unique_ptr<ISerialPort> Open(std::int32_t number) = 0;
    // The numbers of the ports the table names, ascending.
    virtual std::vector<std::int32_t> ListPorts() = 0;
};

// The system's serial ports (termios, the COMn table of devices/serial/SerialPortTable.h).
ISerialPortSystem& GetSerialPortSystem();
