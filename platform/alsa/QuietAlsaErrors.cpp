#include "platform/alsa/QuietAlsaErrors.h"

#include <cstdarg>

// The library's header declares the thread's own error handler outside its C linkage block, so
// this file declares it itself and does not include that header.
extern "C" {
typedef void (*snd_local_error_handler_t)(const char* file, int line, const char* function, int error,
                                          const char* format, va_list arguments);
snd_local_error_handler_t snd_lib_error_set_local(snd_local_error_handler_t handler);
}

namespace {

void IgnoreAlsaError(const char*, int, const char*, int, const char*, va_list) {}

}  // namespace

QuietAlsaErrors::QuietAlsaErrors() : m_previous(snd_lib_error_set_local(&IgnoreAlsaError)) {}

QuietAlsaErrors::~QuietAlsaErrors() {
    snd_lib_error_set_local(m_previous);
}
