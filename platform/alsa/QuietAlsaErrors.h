#pragma once
// Keeps the ALSA library from printing its errors on this thread for the scope's life: failing to
// open a sequencer that is not there is an answer, not an error.
#include <cstdarg>

class QuietAlsaErrors {
public:
    QuietAlsaErrors();
    ~QuietAlsaErrors();
    QuietAlsaErrors(const QuietAlsaErrors&) = delete;
    QuietAlsaErrors& operator=(const QuietAlsaErrors&) = delete;

private:
    void (*m_previous)(const char* file, int line, const char* function, int error, const char* format, va_list);
};
