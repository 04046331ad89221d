// The warning about driver libraries that an exported program needs beside it.
#include "core/CSynth.h"

void CSynth::WarnAboutDriverDlls(CInstCustom& /*module*/) {
    // PENDING(device components): collect the components' driver-DLL masks over the module tree
    // and warn once for each needed driver the user did not ask to hide (m_hideDllWarning).
}
