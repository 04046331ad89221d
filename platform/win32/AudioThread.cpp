/*
 * Keeps a per-thread flag that each scope sets and, on destruction, restores to its earlier value.
 */
#include "platform/win32/AudioThread.h"

namespace {

thread_local bool t_onAudioThread = false;

}  // namespace

bool IsAudioThread() { return t_onAudioThread; }

AudioThreadScope::AudioThreadScope() : m_previous(t_onAudioThread) { t_onAudioThread = true; }

AudioThreadScope::~AudioThreadScope() { t_onAudioThread = m_previous; }
