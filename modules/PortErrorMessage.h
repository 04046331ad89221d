#pragma once
// The report of a module port that serves no module connector: "<class>::<operation>> <condition>".
// A broken schematic reaches such a port on every pull or push, possibly once per sample, so each
// port shows its box once, and never on the audio thread, where the text is logged (once) instead.
#include <atomic>

class PortErrorMessage {
public:
    void Report(const char* className, const char* operation, const char* condition);

private:
    std::atomic<bool> m_shown{false};
    std::atomic<bool> m_logged{false};
};
