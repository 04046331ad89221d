#pragma once
// Sets the process's run mode for one test and puts the old one back afterwards.
#include <cstdint>

#include "core/ProcessGlobals.h"

namespace qm::test {

class ScopedRunMode {
public:
    explicit ScopedRunMode(std::int32_t mode) : m_old(RunMode) { SetRunMode(mode); }
    ~ScopedRunMode() { SetRunMode(m_old); }
    ScopedRunMode(const ScopedRunMode&) = delete;
    ScopedRunMode& operator=(const ScopedRunMode&) = delete;

private:
    std::int32_t m_old;
};

}  // namespace qm::test
