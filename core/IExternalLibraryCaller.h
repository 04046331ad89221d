#pragma once
// What the run-time object's library cache asks of the external-DLL component: unloading a library
// first resets the held outputs of every component that calls it, as they may wrap its memory.
#include <cstdint>

#include "platform/mfc/CString.h"

class IExternalLibraryCaller {
public:
    static constexpr std::int16_t kTypeId = 1070;

    virtual ~IExternalLibraryCaller() = default;
    virtual CString GetDllName() const = 0;
    virtual void ResetOutputs() = 0;
};
