#pragma once
// The index paths a wireless output stores for the inputs it serves: the component's position in
// its own module first, then the position of each enclosing module, up to the child of the
// output's home module. A module's automatic-panel parts, which are not in its contents, count as
// the indices after them (CInstCustom::GetAutoPanelPart).
// PENDING(editor tools): the encoding of property-panel modules, which are not in a module's
// contents either; their inputs store an empty path and are matched again by key.
#include <cstdint>
#include <vector>

#include "platform/mfc/CString.h"

class CInst;
class CInstCustom;

// Empty when the component does not lie below home.
std::vector<std::int32_t> WirelessIndexPath(const CInst& component, CInstCustom& home);
// Null when an index is out of range or a step before the last is not a module.
CInst* ResolveWirelessIndexPath(CInstCustom& home, const std::vector<std::int32_t>& path);
// The path as the error message shows it, outermost first: "2/0/5".
CString WirelessIndexPathText(const std::vector<std::int32_t>& path);
