#pragma once
// Index paths: a component named by its position in its module's contents and the position of
// each enclosing module in turn, innermost first, up to an ancestor (the empty path names the
// ancestor itself). A module's automatic-panel parts, which are not in its contents, follow them:
// count + 0 the front panel's GUI, + 1 the properties panel's GUI, + 2 and + 3 the front panel's
// wireless input and output, + 4 the properties panel's wireless output. A property panel's
// module has no parent: a path passes from the component that owns it into it without an index
// of its own, and marks the panel kept so that the path stays valid. While the ancestor's engine
// saves for an export, positions count without the modules left out of the export.
//
// Wireless outputs store the paths of the inputs they serve, the plug-in header those of the
// preset manager and the delay compensation, and the editor maps components into synchronised
// module copies with them.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/mfc/CString.h"

class CInst;

// The path from the component up to the ancestor; false (path empty) when the walk does not meet
// it, a step is more than the nesting bound, or, in an export, a module left out lies on the way.
bool GetInstIndexPath(CInst& component, CInst& ancestor, std::vector<std::int32_t>& path);
// The component reached from root by a stored path: path[0] is the count n, path[1..n] the
// indices as above; length is the array's length. build: a property panel on the way that is not
// loaded is built (else the step fails). False, out null, for a null or short array, a negative
// count or index, a step that does not exist, or more steps than the nesting bound.
bool ResolveInstIndexPath(CInst*& out, CInst* root, const std::int32_t* path, std::size_t length, bool build);
// The component at the same path below target as component below source (plain positions,
// property panels built on the way); null when it has none. Source itself maps to target.
CInst* MapInstToCopy(CInst& component, CInst& source, CInst& target);
// True when the component lies inside a property panel's module, whose panel is then kept.
bool MarkPropertyPanelInUse(CInst& component);

// A path as the error message shows it, outermost first: "2/0/5".
CString IndexPathText(const std::vector<std::int32_t>& path);
