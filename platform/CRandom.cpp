#include "platform/CRandom.h"

namespace {
thread_local std::uint32_t RandomState = 1;
}

int CRandom::Next() {
    RandomState = RandomState * 214013u + 2531011u;
    return static_cast<int>((RandomState >> 16) & 0x7FFFu);
}

void CRandom::Seed(std::uint32_t seed) { RandomState = seed; }
