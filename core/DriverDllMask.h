#pragma once
// The driver libraries a component needs installed beside an exported program, as the bits it
// reports (CInst::DriverDllMask, a column of its class table, 0 by default), and the warning
// dialog the export shows for each. Three bits name no driver of this system but keep their
// dialogs.
#include <cstdint>
#include <span>

constexpr std::uint32_t kDriverDllReserved1 = 0x1;
constexpr std::uint32_t kDriverDllPhidgets = 0x2;
constexpr std::uint32_t kDriverDllGameControllers = 0x4;  // XInput and DirectInput
constexpr std::uint32_t kDriverDllReserved8 = 0x8;
constexpr std::uint32_t kDriverDllLabJack = 0x10;
constexpr std::uint32_t kDriverDllXimea = 0x20;
constexpr std::uint32_t kDriverDllReserved40 = 0x40;
constexpr std::uint32_t kDriverDllOwl = 0x80;
constexpr std::uint32_t kDriverDllFtd2xx = 0x100;  // the DMX output
constexpr std::uint32_t kAllDriverDllBits = 0x1FF;

struct DriverDllWarning {
    std::uint32_t bit;
    int templateId;  // of the export's warning dialog
};

// The nine, in ascending bit order.
std::span<const DriverDllWarning> DriverDllWarnings();
