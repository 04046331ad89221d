/*
 * Checks what array and value components write to an archive and what they make of it on loading.
 * The expected records are built field by field, so the stored form is spelled out here and not
 * taken from the save code itself. Besides the plain round trip, the tests load records of older
 * versions, where the value is computed in OnLoaded instead, and records whose count doesn't fit
 * the data.
 */
#include <cstdint>
#include <vector>

#include "catalogue/ConnectorTypes.h"
#include "platform/mfc/CException.h"
#include "support/ArchiveBytes.h"
#include "support/MidiComponents.h"

namespace {

using namespace connector_types;
using qm::test::ArchiveBytes;
using qm::test::LoadFromBytes;
using qm::test::StoreToBytes;

class FloatArrayRecords : public MidiComponentTest {
protected:
    std::vector<std::uint8_t> Saved(CInst& component) {
        return StoreToBytes([&](CArchive& ar) { component.SaveData(ar); });
    }
    // A test of older records passes a lower version, which tells the component not to expect its
    // value in the data.
    void Load(CInst& component, const std::vector<std::uint8_t>& bytes, std::int16_t version = 160) {
        EXPECT_EQ(LoadFromBytes(bytes, [&](CArchive& ar) { component.LoadData(ar, version); }), 0u);
    }
};

TEST_F(FloatArrayRecords, EveryClassRoundTripsItsRecord) {
    const auto array = ArchiveBytes().I32(3).F32(1.5f).F32(-2).F32(1e30f).Get();
    struct Case {
        int typeId;
        std::vector<std::uint8_t> record;
    };
    // An array record is a 32-bit count followed by that many floats; type 348 stores a single
    // float without a count.
    const Case cases[] = {
        {350, array}, {614, array}, {613, array}, {449, array}, {195, array},
        {348, ArchiveBytes().F32(6.25f).Get()},
        {350, ArchiveBytes().I32(0).Get()},
        // Computed from the inputs: nothing stored.
        {232, {}}, {550, {}}, {229, {}}, {529, {}}, {168, {}}, {454, {}}, {457, {}},
        {410, {}}, {305, {}}, {306, {}}, {240, {}}, {99, {}}, {283, {}}, {303, {}}, {1023, {}}, {507, {}},
        {1022, {}}, {1021, {}}, {508, {}}, {509, {}},
    };
    for (const Case& c : cases) {
        CInst* component = Make(c.typeId);
        Load(*component, c.record);
        EXPECT_EQ(Saved(*component), c.record) << "type " << c.typeId;
    }
}

TEST_F(FloatArrayRecords, HistoryIsStoredNewestFirst) {
    CInst* history = Make(449);
    // The data says 2 is the newer value. No trigger follows the load, so the oldest-first order
    // has to be available from the load alone.
    Load(*history, ArchiveBytes().I32(2).F32(2).F32(1).Get());
    Source(*history, 3, kBoolean)->boolValue = true;
    const std::vector<float>* oldestFirst = history->R2L_GetFloatArray(1, 0);
    ASSERT_NE(oldestFirst, nullptr);
    EXPECT_EQ(*oldestFirst, (std::vector<float>{1, 2})) << "the reversed copy is built on loading";
}

TEST_F(FloatArrayRecords, OlderRecordsComputeAfterTheLoad) {
    std::vector<float> source{4, 5, 6};
    CInst* norm = Make(195);
    Source(*norm, 0, kFloatArray)->floatArray = &source;
    ScriptedComponent* sink = Sink(*norm, 0, kFloatArray);
    // The source is linked before OnLoaded, which computes from it: 6 divided by the largest
    // value, 6, makes the last element 1.
    Load(*norm, {}, 101);
    norm->OnLoaded();
    ASSERT_NE(norm->R2L_GetFloatArray(1, 0), nullptr);
    EXPECT_FLOAT_EQ(norm->R2L_GetFloatArray(1, 0)->back(), 1.0f);
    EXPECT_TRUE(sink->triggers.empty()) << "no send";

    CInst* getAt = Make(348);
    Source(*getAt, 0, kFloatArray)->floatArray = &source;
    Source(*getAt, 1, kInt)->intValue = 1;
    // Nothing is stored in this version either, so OnLoaded takes element 1 of the source, which
    // is 5, and the next save writes it.
    Load(*getAt, {}, 93);
    getAt->OnLoaded();
    EXPECT_EQ(getAt->R2L_GetFloat(1, 0), 5.0f);
    EXPECT_EQ(Saved(*getAt), ArchiveBytes().F32(5).Get());
}

TEST_F(FloatArrayRecords, ACountBeyondTheRecordRaisesTheArchiveErrorAndKeepsTheArray) {
    for (int typeId : {350, 614, 613, 449, 195}) {
        CInst* component = Make(typeId);
        // Loads a known array first, so that each failed load can be checked against it.
        Load(*component, ArchiveBytes().I32(1).F32(7).Get());
        // The count of 3 has only two floats behind it, while -1 and INT32_MAX have none.
        for (const auto& bytes : {ArchiveBytes().I32(3).F32(1).F32(2).Get(), ArchiveBytes().I32(-1).Get(),
                                  ArchiveBytes().I32(INT32_MAX).Get()}) {
            EXPECT_THROW(LoadFromBytes(bytes, [&](CArchive& ar) { component->LoadData(ar, 160); }), CArchiveException)
                << "type " << typeId;
            EXPECT_EQ(Saved(*component), ArchiveBytes().I32(1).F32(7).Get()) << "type " << typeId;
        }
    }
}

}  // namespace
