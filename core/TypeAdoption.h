#pragma once
// What a type-adaptive connector may take from the connectors it meets.
#include "core/ConnectorTypeIds.h"

// Neither empty (0) nor Template: a type a Template connector can adopt.
constexpr bool NamesAType(ConnectorTypeId type) { return type != 0 && type != connector_types::kTemplate; }
