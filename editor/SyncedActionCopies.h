#pragma once
// The clones of an action for every module synchronised with the source module: the schematic
// walked depth first from the root in each module's component order, the source's own contents
// left out. Each clone is marked grouped; a copy the action cannot map gets none.
#include <memory>
#include <vector>

#include "editor/CUndoStack.h"
#include "editor/InstHandle.h"

class CInstCustom;

std::vector<std::unique_ptr<CAction>> CloneForSyncedCopies(const CAction& action, const InstHandle& source,
                                                           CInstCustom* root);
