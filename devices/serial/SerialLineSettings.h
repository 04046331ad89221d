#pragma once
// The line parameters a serial component asks for, in the codes it keeps (the stop-bit and parity
// codes of the device control block it stores), and how they become termios control flags.
#include <cstdint>
#include <optional>

struct SerialLineSettings {
    std::int32_t baudRate = 9600;
    std::int32_t stopBitsCode = 0;  // 0 one, 1 one and a half, 2 two
    std::int32_t parityCode = 0;    // 0 none, 1 odd, 2 even, 3 mark, 4 space
    std::int32_t dataBits = 8;      // 5 to 8
};

// The control flags and speeds of a termios2 record.
struct SerialControlFlags {
    std::uint32_t controlFlags = 0;
    std::uint32_t inputSpeed = 0;
    std::uint32_t outputSpeed = 0;
};

// The settings applied to the control flags read from the port: size, stop bits, parity and speed
// replaced, the receiver on and the modem lines ignored; the other bits kept. A standard rate is
// given by its speed code, any other by its number (BOTHER). Linux has no one and a half stop bits:
// that code gives two. Nothing when a setting has no such line (data bits outside 5 to 8, an
// unknown stop-bit or parity code, a rate below 1).
std::optional<SerialControlFlags> SerialControlFlagsFor(const SerialLineSettings& settings,
                                                        std::uint32_t readControlFlags);
