#pragma once
// The object that created an engine, told when the schematic's modified state changes.
#include <cstdint>

class SynthOwnerInterface {
public:
    virtual ~SynthOwnerInterface() = default;
    virtual void OnModifiedChanged(bool modified) = 0;
    // The owner's native window handle, 0 for owners without one (the plug-in).
    virtual std::uint64_t GetOwnerWindowHandle() { return 0; }
};
