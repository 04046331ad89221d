#pragma once
// The element types of the three array kinds and the record counts of the components that build
// arrays from connectors and split them into connectors.
#include <array>
#include <cstdint>

#include "core/ConnectorTypeIds.h"

class CArchive;

// Float, Int, String and Template, in the order the connector editor offers them.
inline constexpr std::array<ConnectorTypeId, 4> kArrayElementTypes = {
    connector_types::kFloat, connector_types::kInt, connector_types::kString, connector_types::kTemplate};
inline constexpr std::array<ConnectorTypeId, 4> kArrayTypes = {
    connector_types::kFloatArray, connector_types::kIntArray, connector_types::kStringArray, connector_types::kTemplate};

// String, Float and Int map onto their arrays and back; every other type onto Template.
ConnectorTypeId ArrayTypeOf(ConnectorTypeId element);
ConnectorTypeId ElementTypeOf(ConnectorTypeId array);
bool IsArrayElementType(ConnectorTypeId type);
bool IsArrayType(ConnectorTypeId type);

// Reads the int32 count of connectors a record adds; a negative count, or one that would take the
// list past what a link record can address, raises the archive error.
std::int32_t ReadAddedConnectorCount(CArchive& ar, std::int32_t alreadyThere);
