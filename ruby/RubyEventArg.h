#pragma once
// The tagged value that carries an argument or a result between the engine and Ruby: the code is a
// connector type id (0 no value, 1999 a connector reference), the payload eight bytes read as the
// code says, and a text.
#include <cstdint>
#include <cstring>

#include "platform/mfc/CString.h"

struct RubyEventArg {
    std::int32_t code = 0;
    std::uint64_t payload = 0;
    CString text;

    std::int32_t PayloadInt() const { return static_cast<std::int32_t>(payload); }
    double PayloadDouble() const {
        double value;
        std::memcpy(&value, &payload, sizeof value);
        return value;
    }
};
