// termios2 from the kernel's own header: <termios.h> must not be included here (its struct
// termios clashes with the kernel's).
#include "devices/serial/SerialLineSettings.h"

#include <asm/termbits.h>

namespace {

struct StandardRate {
    std::int32_t rate;
    std::uint32_t code;
};

// The B constants are codes for the speed bits, not rates, so each is paired with the number it
// stands for.
constexpr StandardRate kStandardRates[] = {
    {50, B50},           {75, B75},           {110, B110},         {134, B134},         {150, B150},
    {200, B200},         {300, B300},         {600, B600},         {1200, B1200},       {1800, B1800},
    {2400, B2400},       {4800, B4800},       {9600, B9600},       {19200, B19200},     {38400, B38400},
    {57600, B57600},     {115200, B115200},   {230400, B230400},   {460800, B460800},   {500000, B500000},
    {576000, B576000},   {921600, B921600},   {1000000, B1000000}, {1152000, B1152000}, {1500000, B1500000},
    {2000000, B2000000}, {2500000, B2500000}, {3000000, B3000000}, {3500000, B3500000}, {4000000, B4000000},
};

}  // namespace

std::optional<SerialControlFlags> SerialControlFlagsFor(const SerialLineSettings& settings,
                                                        std::uint32_t readControlFlags) {
    std::uint32_t size = 0;
    switch (settings.dataBits) {
    case 5: size = CS5; break;
    case 6: size = CS6; break;
    case 7: size = CS7; break;
    case 8: size = CS8; break;
    default: return std::nullopt;
    }
    std::uint32_t stop = 0;
    switch (settings.stopBitsCode) {
    case 0: break;
    case 1:
    case 2: stop = CSTOPB; break;
    default: return std::nullopt;
    }
    std::uint32_t parity = 0;
    switch (settings.parityCode) {
    case 0: break;
    // With CMSPAR the parity bit is fixed instead of computed: PARODD then makes it 1 (mark), and
    // leaving PARODD out makes it 0 (space).
    case 1: parity = PARENB | PARODD; break;
    case 2: parity = PARENB; break;
    case 3: parity = PARENB | CMSPAR | PARODD; break;
    case 4: parity = PARENB | CMSPAR; break;
    default: return std::nullopt;
    }
    // Keeps the cast to unsigned below in range: -1 would turn into 4294967295.
    if (settings.baudRate < 1) return std::nullopt;

    SerialControlFlags flags;
    // Each field is cleared before the new bits are added, since leftovers would merge: CS7 added
    // to an uncleared CS8 still reads as CS8. The shifted CBAUD clears the input speed code.
    flags.controlFlags = readControlFlags & ~(CSIZE | CSTOPB | PARENB | PARODD | CMSPAR | CBAUD | (CBAUD << IBSHIFT));
    flags.controlFlags |= size | stop | parity | CREAD | CLOCAL;
    // BOTHER stands unless the table lists the rate: 250000 keeps it and is given by the speed
    // fields alone, while 115200 replaces it with B115200.
    std::uint32_t code = BOTHER;
    for (const StandardRate& standard : kStandardRates)
        if (standard.rate == settings.baudRate) code = standard.code;
    // The input speed follows the output speed (its code bits stay 0).
    flags.controlFlags |= code;
    flags.inputSpeed = flags.outputSpeed = static_cast<std::uint32_t>(settings.baudRate);
    return flags;
}
