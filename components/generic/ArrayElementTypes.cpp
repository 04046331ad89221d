/*
 * Maps element types to array types and back by fixed switches, tests membership in the two type
 * tables, and checks a connector count read from a record before a caller grows its list by it.
 */
#include "components/generic/ArrayElementTypes.h"

#include <algorithm>

#include "components/base/GrowingConnectorList.h"
#include "core/CConnectorIn.h"
#include "platform/StringUtils.h"
#include "platform/mfc/CArchive.h"
#include "platform/mfc/CException.h"

using namespace connector_types;

// For the four types in kArrayElementTypes, ElementTypeOf undoes this mapping; any other type ends
// as kTemplate and cannot be recovered.
ConnectorTypeId ArrayTypeOf(ConnectorTypeId element) {
    switch (element) {
        case kString: return kStringArray;
        case kFloat: return kFloatArray;
        case kInt: return kIntArray;
        default: return kTemplate;
    }
}

ConnectorTypeId ElementTypeOf(ConnectorTypeId array) {
    switch (array) {
        case kStringArray: return kString;
        case kFloatArray: return kFloat;
        case kIntArray: return kInt;
        default: return kTemplate;
    }
}

bool IsArrayElementType(ConnectorTypeId type) {
    return std::find(kArrayElementTypes.begin(), kArrayElementTypes.end(), type) != kArrayElementTypes.end();
}

bool IsArrayType(ConnectorTypeId type) {
    return std::find(kArrayTypes.begin(), kArrayTypes.end(), type) != kArrayTypes.end();
}

std::int32_t ReadAddedConnectorCount(CArchive& ar, std::int32_t alreadyThere) {
    std::int32_t count = 0;
    ar >> count;
    constexpr auto kMax = static_cast<std::int64_t>(GrowingConnectorList<CConnectorIn>::kMaxConnectors);
    // The sum is taken in 64 bits because a count near 2147483647 plus the connectors already
    // there would overflow 32. Throwing here means nothing has been appended yet.
    if (count < 0 || std::int64_t{count} + alreadyThere > kMax)
        throw CArchiveException(CArchiveException::badSchema, CString(),
                                FormatString("Schematic Load: a connector count of %d is out of range", count));
    return count;
}
