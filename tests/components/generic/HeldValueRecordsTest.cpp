// The records of the switches, the change detector, the comparisons, Select and Sort: each reads
// back and writes again byte for byte, for every row of its signature table; records that end early
// or count beyond their bytes raise the archive error.
#include <gtest/gtest.h>

#include "components/generic/CInstAllBase.h"
#include "platform/mfc/CException.h"
#include "support/ArchiveBytes.h"
#include "support/GenericComponents.h"

using namespace connector_types;
using qm::test::ArchiveBytes;
using qm::test::LoadFromBytes;
using qm::test::StoreToBytes;
using Bytes = std::vector<std::uint8_t>;

namespace {

// A value of each kept type as its record holds it; nothing for the others.
void AppendValue(ArchiveBytes& record, ConnectorTypeId type) {
    switch (type) {
        case kString: record.ShortString("abc"); break;
        case kFloat: record.F32(-1.5f); break;
        case kInt: record.I32(-7); break;
        case kBoolean: record.U8(1); break;
        case kColour: record.U32(0x80112233); break;
        case kPen: record.F32(0.5f).U32(0xFF00FF00).I32(2); break;
        case kFont: record.ShortString("DejaVu Sans").F32(1.5f).I32(3); break;
        case kStringFormat: record.I32(0x1000).I32(1).I32(2); break;
        case kArea: record.F32(1).F32(2).F32(3.5f).F32(4); break;
        // Arrays are written as an element count followed by the elements: here 2, then 0.25 and
        // -8.
        case kFloatArray: record.I32(2).F32(0.25f).F32(-8); break;
        case kIntArray: record.I32(3).I32(1).I32(-2).I32(3); break;
        // The second element is empty, so a string of length zero has to survive the round trip as
        // well.
        case kStringArray: record.I32(2).ShortString("b").ShortString(""); break;
        // A type without a stored value adds nothing, so for such a row the record ends with its
        // type part.
        default: break;
    }
}

// What follows the type part of a class's record: nothing, a held value of the row's first type,
// or a single byte.
enum class Extra { None, Value, LastInput };

struct ClassCase {
    int typeId;
    Extra extra;
};

constexpr ClassCase kClasses[] = {
    {1054, Extra::LastInput},  // LSwitch
    {1053, Extra::Value},      // TSwitch
    {1056, Extra::None},       // TriggerBlocker
    {1060, Extra::None},       // TriggerSwitch
    {1058, Extra::Value},      // Changed
    {1049, Extra::None},       // Compare
    {625, Extra::None},        // CompareTrigger
    {1057, Extra::LastInput},  // Select: the selector state byte
    {1169, Extra::None},       // Sort
};

class HeldValueRecords : public GenericComponentTest {};

// A signature row lists the input types first and the output types after them, and the probe's
// input count says where to split it. The probe only supplies the table; each row loads into a new
// component, so nothing carries over from the row before.
TEST_F(HeldValueRecords, EveryClassRoundTripsARecordOfEachOfItsTypes) {
    for (const ClassCase& c : kClasses) {
        auto* probe = Make<CInstAllBase>(c.typeId);
        ASSERT_NE(probe, nullptr);
        const TypeSignatureTable& table = probe->GetTypeSignatures();
        const std::size_t inputs = probe->GetInputCount();
        for (std::size_t r = 0; r < table.RowCount(); ++r) {
            const auto row = table.Row(r);
            SCOPED_TRACE(testing::Message() << "type " << c.typeId << ", row " << r + 1);
            ArchiveBytes record;
            // Builds the type part in reading order: input count and types, output count and
            // types, lock count and locked input numbers, then a zero. A row of two inputs and one
            // output gives 2, a, b, 1, c.
            record.I32(static_cast<std::int32_t>(inputs));
            for (std::size_t i = 0; i < inputs; ++i) record.I32(row[i]);
            record.I32(static_cast<std::int32_t>(row.size() - inputs));
            for (std::size_t k = inputs; k < row.size(); ++k) record.I32(row[k]);
            // Input 0 is written as locked only when the row gives it a real type and the class
            // lets that type be chosen. Otherwise the lock count is 0 and no input number follows
            // it.
            const bool locks = row[0] != kTemplate && probe->CanSetInputType(0);
            record.I32(locks ? 1 : 0);
            if (locks) record.I32(0);
            record.I32(0);
            // The held value has the type of input 0, so row[0] selects its layout.
            if (c.extra == Extra::Value) AppendValue(record, row[0]);
            if (c.extra == Extra::LastInput) record.U8(1);

            auto* component = Make<CInstAllBase>(c.typeId);
            // LoadFromBytes returns the number of unread bytes; 0 shows that the load took the
            // extra value or byte too and stopped exactly at the end.
            EXPECT_EQ(LoadFromBytes(record.Get(), [&](CArchive& ar) { component->LoadData(ar, 160); }), 0u);
            EXPECT_EQ(Types(*component), std::vector<ConnectorTypeId>(row.begin(), row.end()));
            EXPECT_EQ(StoreToBytes([&](CArchive& ar) { component->SaveData(ar); }), record.Get());
        }
    }
}

// The type record of a sample and hold for one input type, then what follows it.
ArchiveBytes TSwitchRecord(ConnectorTypeId type) {
    // Two inputs, the given type and a trigger, one output of the given type, no locks and the
    // closing zero. It ends where the held value begins, so each case appends only the damaged
    // part.
    return ArchiveBytes().I32(2).I32(type).I32(kTrigger).I32(1).I32(type).I32(0).I32(0);
}

TEST_F(HeldValueRecords, ShortRecordsAndCountsBeyondTheBytesRaiseTheArchiveError) {
    struct Case {
        const char* what;
        int typeId;
        Bytes record;
    };
    // Each record is sound up to the spot its label names. The first claims 0x7FFFFFFF floats with
    // four bytes left, so storage sized from the count alone would ask for about 8 GB. The string
    // case announces 0xF000, or 61440, characters and supplies none. The last two are complete
    // type parts of 32 and 28 bytes that lack just the single byte after them.
    const Case cases[] = {
        {"array count beyond the bytes", 1053, TSwitchRecord(kFloatArray).I32(0x7FFFFFFF).F32(1).Get()},
        {"negative array count", 1058, ArchiveBytes().I32(1).I32(kIntArray).I32(1).I32(kIntArray).I32(0).I32(0)
                                           .I32(-1).Get()},
        {"text array count beyond the bytes", 1053, TSwitchRecord(kStringArray).I32(5).U8(0).Get()},
        {"string longer than the record", 1053, TSwitchRecord(kString).U8(0xFF).U16(0xF000).Get()},
        {"font ends early", 1053, TSwitchRecord(kFont).ShortString("Arial").F32(1).Get()},
        {"float ends early", 1058, ArchiveBytes().I32(1).I32(kFloat).I32(1).I32(kFloat).I32(0).I32(0).U8(0).Get()},
        {"selector byte missing", 1057, ArchiveBytes().I32(3).I32(0).I32(0).I32(0).I32(1).I32(0).I32(0).I32(0).Get()},
        {"last input missing", 1054, ArchiveBytes().I32(2).I32(0).I32(0).I32(1).I32(0).I32(0).I32(0).Get()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new component for each case, so a load that broke off halfway cannot affect the next
        // one.
        auto* component = Make<CInstAllBase>(c.typeId);
        EXPECT_THROW(LoadFromBytes(c.record, [&](CArchive& ar) { component->LoadData(ar, 160); }), CArchiveException);
    }
}

}  // namespace
