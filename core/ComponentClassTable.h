#pragma once
// A row of a component family's class table: the class, its factory, the string resources of its
// caption and description (0: none), which every type id of the class shows unless the id list
// gives the id texts of its own, and the driver libraries it needs (core/DriverDllMask.h).
#include <cstdint>
#include <memory>
#include <span>

#include "platform/win32/Types.h"

class CInst;
class CInstCustom;
class CSynth;

// Only the low 16 bits of the type id reach the constructor. Null when the allocation yields
// nothing; an exception from the constructor passes on after the storage has been released.
using ComponentFactory = std::unique_ptr<CInst> (*)(int typeId, CSynth* owner, CInstCustom* parent, std::int16_t x,
                                                    std::int16_t y);

struct ComponentClassFactory {
    const char* className;
    ComponentFactory factory;
    UINT captionId = 0;
    UINT descriptionId = 0;
    std::uint32_t driverDllMask = 0;
};

// The component classes of the core (core/CoreClasses.cpp).
std::span<const ComponentClassFactory> CoreClasses();
