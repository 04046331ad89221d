#pragma once
// The C run time's pseudo-random sequence (state x 214013 + 2531011, bits 16-30), one state per
// thread starting at 1, so that values drawn by generated-code initialisers match the system's.
#include <cstdint>

class CRandom {
public:
    static constexpr int kMax = 32767;

    // The next number 0 .. 32767 of the calling thread's sequence.
    static int Next();
    static void Seed(std::uint32_t seed);
    // The same step on a state the caller keeps (seeding is setting it).
    static int Next(std::uint32_t& state);
};
