/*
 * Tests a component that samples the value at input 0 when input 1 is triggered and answers pulls
 * from the held copy. Triggers at input 0 do nothing, and a pull does not reach the source. After
 * a sample the component triggers its output under a new id. The held value is saved after the
 * types, so the record tests cover older layouts and a held value that no longer fits the type.
 */
#include "components/generic/CInstAllTSwitch.h"

#include <gtest/gtest.h>

#include "platform/gdiplus/Gdiplus.h"
#include "support/ArchiveBytes.h"
#include "support/GenericComponents.h"

using namespace connector_types;
using qm::test::ArchiveBytes;
using qm::test::LoadFromBytes;
using qm::test::StoreToBytes;

namespace {

class TSwitch : public GenericComponentTest {
protected:
    TriggerId NextId() { return tswitch->NextTriggerId(); }

    CInstAllTSwitch* tswitch = Make<CInstAllTSwitch>(1053);
};

TEST_F(TSwitch, HoldsNothingUntilInput1IsTriggeredAndInput0TriggersChangeNothing) {
    ScriptedComponent* value = Source(*tswitch, 0, kString);
    ScriptedComponent* sink = Sink(*tswitch, 0, kString);
    sink->triggers.clear();
    value->stringValue = "first";
    EXPECT_EQ(tswitch->R2L_GetString(NextId(), 0), "");
    // A trigger at the value input neither samples nor passes on; the held text stays empty.
    tswitch->L2R_TriggerId(NextId(), 0);
    EXPECT_EQ(tswitch->R2L_GetString(NextId(), 0), "");
    EXPECT_TRUE(sink->triggers.empty());

    const TriggerId id = NextId();
    tswitch->L2R_TriggerId(id, 1);
    ASSERT_EQ(sink->triggers.size(), 1u);
    // The sample is sent on under an id of its own, not the one that arrived.
    EXPECT_NE(sink->triggers[0].id, id);
    // The source moves on to "second" without a trigger at input 1, so pulls must keep answering
    // the sampled "first".
    value->stringValue = "second";
    tswitch->L2R_TriggerId(NextId(), 0);
    const int pulls = value->pulls;
    EXPECT_EQ(tswitch->R2L_GetString(NextId(), 0), "first");
    EXPECT_EQ(value->pulls, pulls) << "a pull never reaches the input";
    EXPECT_EQ(sink->triggers.size(), 1u);
}

TEST_F(TSwitch, StringFormatsAreSampledByTheirSettings) {
    ScriptedComponent* value = Source(*tswitch, 0, kStringFormat);
    Sink(*tswitch, 0, kStringFormat);
    Gdiplus::StringFormat pulled(0x1000);
    pulled.SetAlignment(Gdiplus::StringAlignmentFar);
    value->formatValue = &pulled;
    tswitch->L2R_TriggerId(NextId(), 1);
    Gdiplus::StringFormat* held = tswitch->R2L_GetStringFormat(NextId(), 0);
    ASSERT_NE(held, nullptr);
    // The component holds its own object and copies the flags and the alignment into it, so a
    // later change to the source's format does not reach it.
    EXPECT_NE(held, &pulled);
    EXPECT_EQ(held->GetFormatFlags(), 0x1000);
    EXPECT_EQ(held->GetAlignment(), Gdiplus::StringAlignmentFar);
    // A sample that finds no format resets the held settings to a flag value of 0. The object
    // itself stays, so a pointer handed out earlier remains usable and shows the new settings.
    value->formatValue = nullptr;
    tswitch->L2R_TriggerId(NextId(), 1);
    EXPECT_EQ(tswitch->R2L_GetStringFormat(NextId(), 0), held) << "the settings change, not the object";
    EXPECT_EQ(held->GetFormatFlags(), 0);
}

TEST_F(TSwitch, Version149RecordsCarryTheTypeLayoutOf147) {
    // The old layout is a byte, one type and then the held text. Saving writes the newer one: two
    // input types, one output type, the lock on input 0 and the text last.
    const auto record = ArchiveBytes().U8(1).I32(kString).ShortString("xy").Get();
    EXPECT_EQ(LoadFromBytes(record, [&](CArchive& ar) { tswitch->LoadData(ar, 149); }), 0u);
    EXPECT_EQ(Types(*tswitch), (std::vector<ConnectorTypeId>{kString, kTrigger, kString}));
    EXPECT_EQ(tswitch->GetLockedInputs(), (std::vector<int>{0}));
    EXPECT_EQ(tswitch->R2L_GetString(NextId(), 0), "xy");
    EXPECT_EQ(StoreToBytes([&](CArchive& ar) { tswitch->SaveData(ar); }),
              ArchiveBytes().I32(2).I32(kString).I32(kTrigger).I32(1).I32(kString).I32(1).I32(0).I32(0)
                  .ShortString("xy").Get());
}

TEST_F(TSwitch, AnAreaFromARecordOlderThan128IsAllZero) {
    auto* retired = Make<CInstAllTSwitch>(129);
    // Nothing can be read from an empty archive, so the Area type comes from the retired id and
    // the four zeros from the component itself.
    EXPECT_EQ(LoadFromBytes({}, [&](CArchive& ar) { retired->LoadData(ar, 127); }), 0u);
    ASSERT_EQ(InputOf(*retired, 0).GetType(), kArea);
    const Gdiplus::RectF* area = retired->R2L_GetArea(NextId(), 0);
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->X, 0.0f);
    EXPECT_EQ(area->Y, 0.0f);
    EXPECT_EQ(area->Width, 0.0f);
    EXPECT_EQ(area->Height, 0.0f);
    // From 128 on the area is read.
    auto* stored = Make<CInstAllTSwitch>(129);
    const auto record = ArchiveBytes().U8(0).I32(kArea).F32(1).F32(2).F32(3).F32(4).Get();
    EXPECT_EQ(LoadFromBytes(record, [&](CArchive& ar) { stored->LoadData(ar, 128); }), 0u);
    // The last of the four stored floats is the height.
    EXPECT_EQ(stored->R2L_GetArea(NextId(), 0)->Height, 4.0f);
}

TEST_F(TSwitch, AHeldValueOfAnotherKindIsSavedAsTheFreshValueOfTheNewType) {
    ScriptedComponent* value = Source(*tswitch, 0, kFloat);
    value->floatValue = 2.5f;
    tswitch->L2R_TriggerId(NextId(), 1);
    // Unlinking frees the input's type, so that the next source can turn it into Colour. The
    // sampled 2.5 is not discarded with the link.
    Unlink(lastLink);
    Source(*tswitch, 0, kColour);
    // The types changed, the held Float stays, and Colour pulls answer nothing until a sample.
    EXPECT_EQ(tswitch->GetStoredValue().GetKind(), StoredValueKind::Float);
    EXPECT_EQ(tswitch->R2L_GetColor(NextId(), 0), nullptr);
    // The value has to match the type written before it, or a reader would take the bytes of 2.5
    // as a colour. Opaque black, the starting value of a Colour, is therefore saved in place of
    // the Float.
    const auto saved = StoreToBytes([&](CArchive& ar) { tswitch->SaveData(ar); });
    EXPECT_EQ(saved, ArchiveBytes().I32(2).I32(kColour).I32(kTrigger).I32(1).I32(kColour).I32(0).I32(0)
                         .U32(0xFF000000).Get());
}

}  // namespace
