/*
 * Holds the process-wide mode, which starts as the editing environment.
 */
#include "platform/RunMode.h"

std::atomic<std::int32_t> RunMode{0};
std::atomic<bool> FocusModeFlag{false};

void SetRunMode(std::int32_t mode) { RunMode = mode; }
