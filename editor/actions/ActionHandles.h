#pragma once
// What the component actions share: a handle carried into a synchronised copy, and the connector
// types whose change reaches the stream code.
#include "core/ConnectorTypeIds.h"
#include "editor/InstHandle.h"

namespace actions {

// The component at the same place below copy; empty when the copy has none there.
inline InstHandle MapHandle(const InstHandle& component, const InstHandle& source, const InstHandle& copy) {
    return component.IsEmpty() ? InstHandle(nullptr) : component.MapToCopy(source, copy);
}

// Stream types (trait 0) and the bus feed the stream code.
inline bool IsStreamOrBus(ConnectorTypeId type) { return type == connector_types::kBus || ConnectorTypeHasTrait(type, AnyStream); }

}  // namespace actions
