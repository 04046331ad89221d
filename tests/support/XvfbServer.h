#pragma once
// The X server of the X11 tests (tools/XvfbServer.h, shared with the benchmarks).
#include "tools/XvfbServer.h"

namespace qm::test {
using qm::vsthost::XvfbServer;
}  // namespace qm::test
