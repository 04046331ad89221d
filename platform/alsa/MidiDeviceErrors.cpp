/*
 * Copies the library's error text into the exception, cut to fit.
 */
#include "platform/alsa/MidiDeviceErrors.h"

#include <alsa/asoundlib.h>

#include <cstdio>

CMIDIDeviceException::CMIDIDeviceException(int errorCode) : m_errorCode(errorCode) {
    std::snprintf(m_text, sizeof m_text, "%s", snd_strerror(errorCode));
}
