/*
 * Installs message callbacks in ALSA and, when it is loaded, JACK, and writes what they report to
 * one file. Both callbacks end in WriteLine, which shares the file and the counter with the
 * functions that set the log and read the count. logLock guards that state, so messages from
 * several threads do not mix within a line.
 */
#include "platform/portaudio/SoundLibraryLog.h"

#include <dlfcn.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>

#include <alsa/asoundlib.h>

namespace {

std::mutex logLock;
std::FILE* logFile = nullptr;
int messageCount = 0;

void WriteLine(const char* source, const char* text) {
    std::lock_guard guard(logLock);
    // Counted before the file test, so dropped messages are included.
    ++messageCount;
    if (!logFile) return;
    // Trailing line ends are cut because the format adds its own: "abc\r\n" is written with length
    // 3.
    std::size_t length = std::strlen(text);
    while (length > 0 && (text[length - 1] == '\n' || text[length - 1] == '\r')) --length;
    std::fprintf(logFile, "%s: %.*s\n", source, int(length), text);
    std::fflush(logFile);
}

void AlsaMessage(const char* file, int line, const char* function, int error, const char* format, ...) {
    char text[1024];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    char located[1400];
    // The error text is added only for a nonzero code; otherwise the line ends at the closing
    // bracket.
    std::snprintf(located, sizeof located, "%s (%s:%d %s)%s%s", text, file ? file : "?", line, function ? function : "?",
                  error ? ": " : "", error ? snd_strerror(error) : "");
    WriteLine("ALSA", located);
}

void JackMessage(const char* text) { WriteLine("JACK", text ? text : ""); }

// JACK comes in with PortAudio; it is looked up, not linked, so the program runs on a machine
// whose PortAudio was built without it.
using JackMessageFunction = void (*)(const char*);
using JackSetFunction = void (*)(JackMessageFunction);

void SetJackFunction(const char* name) {
    // Searches the libraries already loaded into the process; without the symbol nothing is set.
    if (auto set = reinterpret_cast<JackSetFunction>(::dlsym(RTLD_DEFAULT, name))) set(&JackMessage);
}

}  // namespace

void RouteSoundLibraryMessages() {
    static std::once_flag once;
    std::call_once(once, [] {
        snd_lib_error_set_handler(&AlsaMessage);
        SetJackFunction("jack_set_error_function");
        SetJackFunction("jack_set_info_function");
    });
}

bool SetSoundLibraryLogFile(const std::string& nativePath) {
    std::lock_guard guard(logLock);
    if (logFile) std::fclose(logFile);
    // After a failed open logFile is null, so later messages are counted but not written.
    logFile = nativePath.empty() ? nullptr : std::fopen(nativePath.c_str(), "w");
    messageCount = 0;
    return nativePath.empty() || logFile;
}

int GetSoundLibraryMessageCount() {
    std::lock_guard guard(logLock);
    return messageCount;
}
