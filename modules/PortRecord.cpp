/*
 * Converts stored port data to the connector types and flags used in memory. Tables resolve the
 * older typed port ids, and the current record is read and written field by field.
 */
#include "modules/PortRecord.h"

#include "platform/mfc/CArchive.h"
#include "platform/mfc/CString.h"

namespace {

struct OlderPortId {
    std::int16_t typeId;
    ConnectorTypeId type;
};

constexpr OlderPortId kOlderInputPortIds[] = {
    {122, 0}, {2, 1}, {3, 2}, {91, 3}, {73, 4}, {23, 5}, {75, 6},
    {60, 7},  {82, 8}, {112, 9}, {80, 13}, {114, 16}, {135, 21},
};

// Ids 9, 10 and 76 all give type 6, so a type does not lead back to one id.
constexpr OlderPortId kOlderOutputPortIds[] = {
    {123, 0}, {4, 1},  {5, 2},  {92, 3},  {74, 4},   {24, 5},   {9, 6},   {10, 6},
    {76, 6},  {61, 7}, {83, 8}, {113, 9}, {81, 13}, {115, 16}, {136, 21},
};

// An empty result means an unknown id, which keeps it apart from connector type 0, a valid entry.
template <std::size_t N>
std::optional<ConnectorTypeId> FindFixedType(const OlderPortId (&table)[N], int typeId) {
    for (const OlderPortId& entry : table)
        if (entry.typeId == typeId) return entry.type;
    return std::nullopt;
}

}  // namespace

std::optional<ConnectorTypeId> FixedTypeOfInputPortId(int typeId) { return FindFixedType(kOlderInputPortIds, typeId); }

std::optional<ConnectorTypeId> FixedTypeOfOutputPortId(int typeId) {
    return FindFixedType(kOlderOutputPortIds, typeId);
}

ConnectorTypeId MapStoredPortType(std::int32_t stored) {
    switch (stored) {
    case 10: return 23;
    case 19: return 0;
    case 26: return 5;
    default: return static_cast<ConnectorTypeId>(stored);
    }
}

// A stored 4 becomes 1 in version 59 but stays 4 in version 60.
BYTE OldPortFlags(BYTE stored, std::int16_t version) {
    if (version < 60 && stored != 0) return kPortFixedType;
    return stored;
}

// Fields must be read in the order and widths WriteCurrentPortRecord uses.
PortRecordFields ReadCurrentPortRecord(CArchive& ar, CString& connectorName) {
    std::int32_t type = 0;
    BYTE flags = 0;
    ar >> type >> flags >> connectorName;
    return {MapStoredPortType(type), flags};
}

void WriteCurrentPortRecord(CArchive& ar, ConnectorTypeId type, BYTE flags, const CString& connectorName) {
    ar << static_cast<std::int32_t>(type) << flags << connectorName;
}
