#pragma once
// The property panels the components load are the engine's own MODULE resources (written by
// tools/qm-modules); the tests add one that is there but holds no module
// (tests/resources/MODULE).
#include "platform/win32/Types.h"

namespace qm::test {

inline constexpr UINT kBrokenPanelModule = 3998;

}  // namespace qm::test
