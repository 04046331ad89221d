#include "stream/AudioDeviceSuspension.h"

#include <atomic>

namespace {

// The devices themselves come with the audio I/O components; until then only the depth is kept.
std::atomic<int> s_directSoundSuspendCount{0};
std::atomic<int> s_asioSuspendCount{0};

}  // namespace

void SuspendDirectSound() { ++s_directSoundSuspendCount; }
void ResumeDirectSound() { --s_directSoundSuspendCount; }
void SuspendAsio() { ++s_asioSuspendCount; }
void ResumeAsio() { --s_asioSuspendCount; }
int GetDirectSoundSuspendCount() { return s_directSoundSuspendCount; }
int GetAsioSuspendCount() { return s_asioSuspendCount; }
