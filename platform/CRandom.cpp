/*
 * Steps a linear congruential generator; a fresh thread's state 1 becomes 2745024 and yields 41.
 */
#include "platform/CRandom.h"

namespace {
thread_local std::uint32_t RandomState = 1;
}

int CRandom::Next() { return Next(RandomState); }

int CRandom::Next(std::uint32_t& state) {
    state = state * 214013u + 2531011u;
    return static_cast<int>((state >> 16) & 0x7FFFu);
}

void CRandom::Seed(std::uint32_t seed) { RandomState = seed; }
