#pragma once
// The factory of one component class, as the factory table stores it.
#include <cstdint>
#include <memory>
#include <new>

#include "core/CInst.h"

// Null when the allocation yields nothing; a throwing constructor releases the storage itself and
// the exception passes on. Only the low 16 bits of the id reach the constructor.
template <typename Component>
std::unique_ptr<CInst> MakeComponent(int typeId, CSynth* owner, CInstCustom* parent, std::int16_t x,
                                     std::int16_t y) {
    return std::unique_ptr<CInst>(new (std::nothrow) Component(static_cast<std::int16_t>(typeId), owner, parent,
                                                               static_cast<WORD>(x), static_cast<WORD>(y)));
}
