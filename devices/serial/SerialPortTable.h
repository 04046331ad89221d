#pragma once
// The one table that gives serial devices their COM numbers, so listing and opening agree. The
// registry value "Serial Ports" (key "Software\Tallowbrook\Quillmere" of the current user), one
// "COMn=/dev/..." line each, pins numbers first; the present devices that are not pinned then take
// the lowest numbers still free, from COM1, in this order: /dev/ttyUSB*, /dev/ttyACM*, /dev/rfcomm*,
// then the /dev/ttyS* that have a driver (TIOCGSERIAL type other than 0), each kind by its
// number. Read anew at every call.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct SerialPortEntry {
    std::int32_t number;  // n of COMn
    std::string path;
};

// The registry value's name and key.
inline constexpr const char* kSerialPortsValue = "Serial Ports";
inline constexpr const char* kSerialPortsKey = "Software\\Tallowbrook\\Quillmere";

// Ascending by number.
std::vector<SerialPortEntry> SerialPortTable();
// The device of COMn; empty when the table has none.
std::string SerialPortPath(std::int32_t number);

// The pins of a "Serial Ports" text: lines "COMn=path" ("com" in any case, n from 1, spaces
// around either part ignored); other lines are left out, and a number pinned twice keeps its
// first line.
std::vector<SerialPortEntry> ParseSerialPortPins(std::string_view text);

// Test hook: the folder searched for present devices in place of /dev ("" gives /dev back).
void SetSerialDeviceFolderForTests(std::string folder);
