#pragma once
// The component types that no longer exist: which built-in module replaces each (ids 4500 to
// 4582), how the old record after the common part is read, and how much of each replacement is
// known. A replacement that only stands in keeps the old record, so that a build with the real
// replacement can still read it.
#include <cstdint>
#include <span>

#include "platform/win32/Types.h"

enum class OldRecord : std::uint8_t {
    Nothing,
    // `bytes` bytes, kept unread.
    Bytes,
    // One byte, stored from archive version 115 on.
    ByteFrom115,
    // Two blocks of an int32 count and that many int32 values.
    TwoIntBlocks,
    // An int32 count and that many blocks of 8 bytes.
    EightByteBlocks,
    // Read by the first component of type `innerType` inside the replacement.
    Inner,
};

enum class ReplacementKind : std::uint8_t {
    // The component the retired type became, behind ports in its own connector order.
    Full,
    // Connectors and behaviour unknown: the module grows ports from the links stored at it.
    StandIn,
    // A stand-in holding the one component that reads the old record or is triggered after a load.
    StandInWithInner,
};

struct RetiredType {
    std::int16_t typeId;
    UINT resource;
    OldRecord record;
    std::uint8_t bytes;
    std::int16_t innerType;
};

// The retired ids in ascending order.
std::span<const RetiredType> RetiredTypes();
// The row of the id; an id that is not listed gets the dummy's row (resource 4500, nothing to read).
RetiredType FindRetiredType(std::int16_t typeId);

constexpr UINT kFirstRetiredResource = 4500;
constexpr UINT kLastRetiredResource = 4582;
ReplacementKind ReplacementKindOf(UINT resource);
// The component a replacement holds (a full one behind its ports); 0 for none.
std::int16_t ReplacementComponent(UINT resource);
// The words the README of the built-in modules shows for the kind.
const char* ReplacementKindText(ReplacementKind kind);
