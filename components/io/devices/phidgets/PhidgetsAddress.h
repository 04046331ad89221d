#pragma once
// The address text of a Phidgets component: fields split at commas (a CR LF counts as one), each
// trimmed. None opens the first device of the kind; a serial number alone opens locally; with a
// second field the device is reached through a network server, by its server id or, when the
// field is a dotted address or a fourth field is given, by address and port.
#include <cstdint>

#include "platform/mfc/CString.h"

struct PhidgetsAddress {
    enum class Kind { Local, Remote, RemoteIP };
    Kind kind = Kind::Local;
    std::int32_t serial = -1;  // -1: the first device of the kind
    CString server;            // server id (Remote) or address (RemoteIP)
    std::int32_t port = 0;
    CString password;
};

PhidgetsAddress ParsePhidgetsAddress(const CString& text);
// Three dots, the first at position 1 or later, the second at 3 or later, the third at 5 or later.
bool IsPhidgetsDottedAddress(const CString& field);
