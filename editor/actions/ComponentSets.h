#pragma once
// What the actions on a set of components share: the set carried into a synchronised copy, the
// view they need, the initial update of a component put back, and the wireless inputs that a
// set's wireless outputs served.
#include <vector>

#include "editor/InstHandle.h"

class CSchematicModifier;

namespace actions {

// The set mapped into another synchronised copy; empty when one component has no counterpart.
std::vector<InstHandle> MapAll(const std::vector<InstHandle>& components, const InstHandle& source, const InstHandle& copy);

// Throws when the action was built without the window's view.
CSchematicModifier& RequireContext(CSchematicModifier* context);

// The component's initial update again, with the engine marked busy.
void RefreshConnectorsOf(const InstHandle& component);

// The wireless inputs in the shown module's tree that the set's wireless outputs serve, each
// sending its first output once with a fresh id of the shown module.
void WakeServedInputs(const InstHandle& shown, const std::vector<InstHandle>& set);

}  // namespace actions
