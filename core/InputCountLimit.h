#pragma once
// Counts an Int input sets (array sizes, point counts, slot counts, byte lengths): a link can set
// any int32, so each is checked against a bound before anything is allocated. Above it the
// component keeps the state it has and says so once on the debug output (an audio-thread push
// may be the one that set it, so never a box).
#include <cstdint>

// Elements of an array or points of a curve: 64 MiB of floats.
constexpr std::int64_t kMaxInputCount = std::int64_t{1} << 24;
// Slots of a list of wave or Mem values, each a few pointers and counts.
constexpr std::int64_t kMaxInputSlots = std::int64_t{1} << 20;
// Bytes of a Mem value: 256 MiB.
constexpr std::int64_t kMaxInputBytes = std::int64_t{1} << 28;

class InputCountLimit {
public:
    // Whether the count is at most the bound; the first refusal is reported as
    // "<where>: <what> <count> is above the limit of <bound>; nothing changed".
    bool Allows(std::int64_t count, const char* where, const char* what, std::int64_t bound = kMaxInputCount);

private:
    bool m_reported = false;
};
