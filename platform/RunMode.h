#pragma once
#include <atomic>
#include <cstdint>

// 0 editing environment, 1 exported stand-alone program, 2 VST 2 plug-in, 3 second plug-in mode.
// Read directly everywhere; SetRunMode is the only writer. Atomic: a host may make an instance
// while another instance's threads are still letting go of their components.
extern std::atomic<std::int32_t> RunMode;
void SetRunMode(std::int32_t mode);
