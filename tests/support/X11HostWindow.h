#pragma once
// The host's window of the X11 tests (tools/X11HostWindow.h, shared with the test host).
#include "tools/X11HostWindow.h"

namespace qm::test {
using qm::vsthost::X11HostWindow;
}  // namespace qm::test
