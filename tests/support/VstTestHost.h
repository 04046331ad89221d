#pragma once
// The VST 2 test host the plug-in tests share with the demo (tools/VstTestHost.h).
#include "tools/VstTestHost.h"

namespace qm::test {
using qm::vsthost::VstTestHost;
}  // namespace qm::test
