#include "stream/AudioDeviceSuspension.h"

#include <atomic>

namespace {

// PENDING(audio I/O components): suspending the devices themselves; only the depth is kept.
std::atomic<int> s_directSoundSuspendCount{0};
std::atomic<int> s_asioSuspendCount{0};

}  // namespace

void SuspendDirectSound() { ++s_directSoundSuspendCount; }
void ResumeDirectSound() { --s_directSoundSuspendCount; }
void SuspendAsio() { ++s_asioSuspendCount; }
void ResumeAsio() { --s_asioSuspendCount; }
int GetDirectSoundSuspendCount() { return s_directSoundSuspendCount; }
int GetAsioSuspendCount() { return s_asioSuspendCount; }
