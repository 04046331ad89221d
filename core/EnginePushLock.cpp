/*
 * Takes both locks in the member initialisers, which run in the order the class declares them, so
 * moving a member would change the locking order.
 */
#include "core/EnginePushLock.h"

#include "core/CSynth.h"
#include "core/ProcessGlobals.h"

EnginePushLock::EnginePushLock(CSynth* synth)
    : m_state(synth ? &synth->StateMutex() : nullptr, synth != nullptr),
      m_stateWhileWaiting(synth ? &synth->StateMutex() : nullptr),
      m_audio(&AudioMutex, synth != nullptr),
      m_audioWhileWaiting(synth ? &AudioMutex : nullptr) {}
