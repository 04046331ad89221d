#pragma once
// What the two module port classes share of their record and their older typed ids.
#include <cstdint>
#include <optional>

#include "catalogue/ConnectorTypes.h"
#include "platform/win32/Types.h"

class CArchive;
class CString;

constexpr std::int16_t kGenericInputPortTypeId = 138;
constexpr std::int16_t kGenericOutputPortTypeId = 139;
// PortFlags bit: the connector type was chosen, not adopted from links.
constexpr BYTE kPortFixedType = 1;
// PortFlags bits: the stream family the port belongs to (float, boolean, double).
constexpr BYTE kPortFloatStream = 2;
constexpr BYTE kPortBooleanStream = 4;
constexpr BYTE kPortDoubleStream = 8;
constexpr BYTE kPortStreamFamilies = kPortFloatStream | kPortBooleanStream | kPortDoubleStream;
// The version from which a port record has its current form.
constexpr std::int16_t kCurrentPortRecordVersion = 145;

// The connector type an older typed port id fixes; none for the generic ids and unknown ids.
std::optional<ConnectorTypeId> FixedTypeOfInputPortId(int typeId);
std::optional<ConnectorTypeId> FixedTypeOfOutputPortId(int typeId);

// Retired connector type ids as stored in port records: 10 -> 23, 19 -> 0, 26 -> 5.
ConnectorTypeId MapStoredPortType(std::int32_t stored);
// Flags of a record older than the current form: any non-zero value below version 60 meant 1.
BYTE OldPortFlags(BYTE stored, std::int16_t version);

struct PortRecordFields {
    ConnectorTypeId type;
    BYTE flags;
};
// The current form: int32 type (mapped), uint8 flags, connector name.
PortRecordFields ReadCurrentPortRecord(CArchive& ar, CString& connectorName);
void WriteCurrentPortRecord(CArchive& ar, ConnectorTypeId type, BYTE flags, const CString& connectorName);
