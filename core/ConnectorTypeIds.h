#pragma once
// The connector type ids and the pure functions that sort them into families and into the order
// the user sees; the records with names and glyphs are the catalogue's.
#include <cstdint>
#include <vector>

using ConnectorTypeId = int;

constexpr ConnectorTypeId kConnectorTypeCount = 52;

// The ids by the names of their records, for tables that list connectors. Ids 49 and 50 repeat the
// names Float and Boolean with a grey glyph; 10, 11, 19, 22, 26 and 40 have no record.
namespace connector_types {
constexpr ConnectorTypeId kEmpty = 0;
constexpr ConnectorTypeId kString = 1;
constexpr ConnectorTypeId kFloat = 2;
constexpr ConnectorTypeId kInt = 3;
constexpr ConnectorTypeId kMidi = 4;
constexpr ConnectorTypeId kPoly = 5;
constexpr ConnectorTypeId kMono = 6;
constexpr ConnectorTypeId kView = 7;
constexpr ConnectorTypeId kArea = 8;
constexpr ConnectorTypeId kTrigger = 9;
constexpr ConnectorTypeId kMouse = 12;
constexpr ConnectorTypeId kColour = 13;
constexpr ConnectorTypeId kPen = 14;
constexpr ConnectorTypeId kBoolean = 15;
constexpr ConnectorTypeId kBitmap = 16;
constexpr ConnectorTypeId kFont = 17;
constexpr ConnectorTypeId kStringFormat = 18;
constexpr ConnectorTypeId kTemplate = 20;
constexpr ConnectorTypeId kBus = 21;
constexpr ConnectorTypeId kFloatArray = 23;
constexpr ConnectorTypeId kIntArray = 24;
constexpr ConnectorTypeId kPolyBoolean = 25;
constexpr ConnectorTypeId kPreset = 27;
constexpr ConnectorTypeId kMono4 = 28;
constexpr ConnectorTypeId kPointArray = 29;
constexpr ConnectorTypeId kRule = 30;
constexpr ConnectorTypeId kMonoBoolean = 31;
constexpr ConnectorTypeId kBitmapArray = 32;
constexpr ConnectorTypeId kStringArray = 33;
constexpr ConnectorTypeId kMonoInt = 34;
constexpr ConnectorTypeId kMem = 35;
constexpr ConnectorTypeId kMemArray = 36;
constexpr ConnectorTypeId kMemStereo = 37;
constexpr ConnectorTypeId kMemMono = 38;
constexpr ConnectorTypeId kStream = 39;
constexpr ConnectorTypeId kInvisible = 41;
constexpr ConnectorTypeId kVoices = 42;
constexpr ConnectorTypeId kColourMatrix = 43;
constexpr ConnectorTypeId kStreamBoolean = 44;
constexpr ConnectorTypeId kStreamDouble = 45;
constexpr ConnectorTypeId kPolyDouble = 46;
constexpr ConnectorTypeId kMonoDouble = 47;
constexpr ConnectorTypeId kMono4Double = 48;
constexpr ConnectorTypeId kGreyFloat = 49;
constexpr ConnectorTypeId kGreyBoolean = 50;
constexpr ConnectorTypeId kValue = 51;
}  // namespace connector_types

enum ConnectorTypeTrait : int {
    AnyStream = 0,
    FloatStream = 1,
    DoubleStream = 2,
    BooleanStream = 3,
    AnyMono = 4,
    AnyPoly = 5,
    PlainStream = 6,
    FloatPolyMono = 7,
    DoublePolyMono = 8,
    BooleanPolyMono = 9,
    FloatOrBooleanStream = 10,
    DoubleStreamAlt = 11,
    PolyOrMono = 12,
    Memory = 13,
    PlainValue = 14,
    PlainValueAlt = 15,
};

// A trait outside 0 to 15 gives false, as does any id outside the trait's set.
bool ConnectorTypeHasTrait(ConnectorTypeId id, int trait);

// The sample form a stream type carries in compiled code.
enum StreamValueKind : std::int32_t { StreamValueFloat = 0, StreamValueDouble = 1, StreamValueBoolean = 2 };
StreamValueKind GetStreamValueKind(ConnectorTypeId type);

// The 39 types a user may choose, in the order they are offered.
std::vector<ConnectorTypeId> GetConnectorTypeDisplayOrder();

// Template (20) and the empty type 0 sort first and are equivalent to each other; the rest ascend.
bool ConnectorTypeIdLess(ConnectorTypeId a, ConnectorTypeId b);
