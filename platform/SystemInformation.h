#pragma once
// What the system information components read from the computer: a fresh GUID, the serial number
// of the root file system, the network adapters' physical addresses. Each is read when asked.
#include <ifaddrs.h>

#include <string>

#include "platform/mfc/CString.h"

// The user's folder of a shell folder number (documents 5, application data 26, music, pictures,
// videos, desktop, templates, fonts, the profile, the cache, programs), from the XDG variables and
// defaults, created when missing; "" for other numbers. No trailing separator.
CString UserSpecialFolder(int csidl);

// A random (version 4) GUID in braces, upper case, 38 characters; "" when no random bytes came.
CString NewGuidText();

// The low 32 bits of the root file system's UUID, "%X"; "" when it has none (or it cannot be told).
CString RootDiskSerial();
// The same over a folder of links named by UUID (as /dev/disk/by-uuid) and the device they lead
// to; the first link that resolves to the device gives the serial.
CString DiskSerialFromUuidLinks(const std::string& linkFolder, const std::string& device);
// The device the root file system is mounted from, from a mount table in the form of
// /proc/self/mountinfo; "" when it names none.
std::string RootMountSource(const std::string& mountInfoPath);

// The six-byte physical addresses of the adapters as "XX-XX-XX-XX-XX-XX", comma-separated, in the
// system's order, each once, all-zero ones left out; "" when there is none, "Not Supported" when
// the adapters cannot be listed. The list comes from the two functions, getifaddrs's pair by default.
using InterfaceListGetter = int (*)(ifaddrs**);
using InterfaceListFreer = void (*)(ifaddrs*);
CString AdapterAddresses(InterfaceListGetter get = &::getifaddrs, InterfaceListFreer free = &::freeifaddrs);
