#pragma once
// Marks the threads that run audio blocks while they run them. Code reached from a block asks
// before it does anything that could wait for a user, such as showing a message box.

bool IsAudioThread();

// Marks the current thread for its lifetime; scopes nest.
class AudioThreadScope {
public:
    AudioThreadScope();
    ~AudioThreadScope();
    AudioThreadScope(const AudioThreadScope&) = delete;
    AudioThreadScope& operator=(const AudioThreadScope&) = delete;

private:
    bool m_previous;
};
