/*
 * Checks the wireless input: how it combines the values of several matching outputs, allots and
 * compiles a stream slot, adapts its type, stores its record and finds the panels it reaches. The
 * Sources fixture sets up outputs with scripted feeds above one input, and a test sets the feeds
 * and pulls through the input. Stream and typing calls carry a trigger id, and a repeated id must
 * not do the work twice in the stream test.
 */
#include "modules/CInstWirelessIn.h"
#include "core/SynthSessionState.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "platform/mfc/CArchive.h"
#include "support/ArchiveBytes.h"
#include "support/PanelSchematic.h"
#include "support/WirelessSchematic.h"

namespace {

using qm::test::ArchiveBytes;
using qm::test::LoadFromBytes;
using qm::test::StoreToBytes;

constexpr ConnectorTypeId kFloat = 2;

// One wireless input below a module whose outputs all share its key, each fed by a scripted
// component.
struct Sources : WirelessSchematic {
    // The outputs sit in one module and the input in a module inside it, which is the arrangement
    // in which they find each other.
    explicit Sources(int count, ConnectorTypeId type = kFloat) {
        CInstCustom* home = Module(*root);
        for (int i = 0; i < count; ++i) {
            CInstWirelessOut* output = Out(*home, type);
            feeds.push_back(Feed(*output, type));
            outputs.push_back(output);
        }
        input = In(*Module(*home), type);
        // The outputs were created before the input existed, so they have to be matched again once
        // it does.
        for (CInstWirelessOut* output : outputs) output->RematchWireless();
    }
    std::vector<CInstWirelessOut*> outputs;
    std::vector<ScriptedComponent*> feeds;
    CInstWirelessIn* input = nullptr;
};

TEST(WirelessInPulls, ValuesCombineAsAnInputCombinesItsLinks) {
    // Without a source each pull gives the neutral value of its kind: false, zero, an empty string
    // or a null pointer.
    Sources none(0);
    EXPECT_FALSE(none.input->R2L_GetBoolean(1, 0));
    EXPECT_EQ(none.input->R2L_GetInt(1, 0), 0);
    EXPECT_EQ(none.input->R2L_GetFloat(1, 0), 0.0f);
    EXPECT_EQ(none.input->R2L_GetString(1, 0), CString(""));
    EXPECT_EQ(none.input->R2L_GetFloatArray(1, 0), nullptr);
    EXPECT_EQ(none.input->R2L_GetArea(1, 0), nullptr);

    // Each kind through outputs of its own type, so no conversion comes between.
    Sources ints(2, 3);
    ASSERT_EQ(ints.input->GetSources().size(), 2u);
    ints.feeds[0]->intValue = INT_MAX;
    ints.feeds[1]->intValue = 1;
    // The sum wraps around, so INT_MAX + 1 gives INT_MIN.
    EXPECT_EQ(ints.input->R2L_GetInt(2, 0), INT_MIN);
    Sources floats(2, kFloat);
    floats.feeds[0]->floatValue = 1.5f;
    floats.feeds[1]->floatValue = 2.25f;
    EXPECT_EQ(floats.input->R2L_GetFloat(3, 0), 3.75f);
    Sources strings(2, 1);
    strings.feeds[0]->stringValue = "ab";
    strings.feeds[1]->stringValue = "cd";
    EXPECT_EQ(strings.input->R2L_GetString(4, 0), CString("abcd"));
    Sources booleans(2, 15);
    booleans.feeds[0]->boolValue = true;
    // The count is taken just before the pull, so reads made while linking do not matter. The
    // first source already answers true, and the second must then not be asked.
    const int secondPulls = booleans.feeds[1]->pulls;
    EXPECT_TRUE(booleans.input->R2L_GetBoolean(5, 0));
    EXPECT_EQ(booleans.feeds[1]->pulls, secondPulls);
    booleans.feeds[0]->boolValue = false;
    booleans.feeds[1]->boolValue = true;
    EXPECT_TRUE(booleans.input->R2L_GetBoolean(6, 0));
}

TEST(WirelessInPulls, ArraysCombineElementByElementAndOneSourceHandsItsOwnThrough) {
    std::vector<float> three{1, 2, 3};
    std::vector<float> five{10, 20, 30, 40, 50};
    Sources two(2);
    two.feeds[0]->floatArray = &three;
    two.feeds[1]->floatArray = &five;
    const std::vector<float>* combined = two.input->R2L_GetFloatArray(1, 0);
    ASSERT_NE(combined, nullptr);
    // The shorter array counts as zero beyond its end, so the last two elements are 40 and 50
    // alone.
    EXPECT_EQ(*combined, (std::vector<float>{11, 22, 33, 40, 50}));
    // The sum must not be written into a source's array, which still belongs to that source.
    EXPECT_EQ(three, (std::vector<float>{1, 2, 3}));

    Sources one(1);
    one.feeds[0]->floatArray = &three;
    // With a single source nothing has to be added, and the very same pointer is passed on without
    // a copy.
    EXPECT_EQ(one.input->R2L_GetFloatArray(1, 0), &three);
}

TEST(WirelessInStream, SeveralSourcesMixIntoA16ByteSlotOncePerPass) {
    Sources two(2, 39);
    int offset = 64;
    // Two sources need a slot for their mix, so the running offset moves from 64 to 80 and the
    // input keeps 64 as its own. The second call with trigger id 7 reserves nothing more.
    two.input->R2L_AllocateOffsets(7, &offset, 0);
    EXPECT_EQ(offset, 80);
    two.input->R2L_AllocateOffsets(7, &offset, 0);
    EXPECT_EQ(offset, 80);
    EXPECT_EQ(two.input->R2L_GetOffset(7, 0), 64);
    std::vector<char> code(4096);
    int position = 0;
    two.input->R2L_Compile(8, 1, code.data(), &position, 0);
    EXPECT_GT(position, 0);
    const int once = position;
    // The same trigger id again must emit no further code, so the write position stays where it
    // was.
    two.input->R2L_Compile(8, 1, code.data(), &position, 0);
    EXPECT_EQ(position, once);

    Sources one(1, 39);
    int single = 64;
    one.input->R2L_AllocateOffsets(7, &single, 0);
    // A lone source needs no mixing slot, so the running offset is left alone.
    EXPECT_EQ(single, 64);
    EXPECT_EQ(one.input->R2L_GetOffset(7, 0), 0);
}

TEST(WirelessInTyping, ABooleanStreamInputMapsAnAskedTypeToItsFamilyAndTellsItsSources) {
    Sources one(1, 44);
    CInstWirelessIn* input = one.input;
    ASSERT_EQ(input->GetTypeFlags(), 5);
    // Type 25 is taken as asked, whereas the later request for 6 ends as 31. Each request uses a
    // new trigger id, and the matched output has to follow the input's final type.
    input->R2L_SetInOutType(input->NextTriggerId(), 25, 0);
    EXPECT_EQ(input->WirelessType(), 25);
    input->R2L_SetInOutType(input->NextTriggerId(), 6, 0);
    EXPECT_EQ(input->WirelessType(), 31);
    EXPECT_EQ(one.outputs[0]->WirelessType(), 31);
}

TEST(WirelessInRecord, TypeFlagsAndOrderWithTheOrderShiftedOutsideALoad) {
    Sources none(0);
    CInstWirelessIn* input = none.input;
    EXPECT_EQ(input->GetOrder(), CInstWirelessIn::kInitialOrder);
    input->RefreshConnectors();
    EXPECT_EQ(input->GetOrder(), -15536);

    input->SetOrder(2);
    const auto bytes = StoreToBytes([&](CArchive& ar) { input->SaveData(ar); });
    // The record is one byte of type, one byte of flags and the order in 16 bits.
    EXPECT_EQ(bytes, ArchiveBytes().U8(2).U8(1).U16(2).Get());

    struct Case {
        int typeId;
        std::int16_t version;
        bool loading;
        std::vector<std::uint8_t> bytes;
        ConnectorTypeId type;
        BYTE flags;
        std::int16_t order;
    };
    // The same bytes give order 2 during a load and 2 + 10000 = 10002 outside one. Version 57
    // records end after two bytes, so their order starts from 20000 and is shifted in the same
    // way. Types 188 and 203 read no bytes at all and get their connector type from the type id.
    const Case cases[] = {
        {402, 160, true, bytes, 2, 1, 2},
        {402, 160, false, bytes, 2, 1, 10002},
        {402, 57, false, ArchiveBytes().U8(26).U8(9).Get(), 5, 1, 30000},
        {402, 57, true, ArchiveBytes().U8(10).U8(0).Get(), 23, 0, 20000},
        {188, 160, true, {}, 7, 0, 20000},
        {203, 160, true, {}, 27, 0, 20000},
    };
    for (const Case& c : cases) {
        none.synth.Session().SetLoading(c.loading);
        CInstWirelessIn copy(static_cast<std::int16_t>(c.typeId), &none.synth, none.root, 0, 0);
        EXPECT_EQ(LoadFromBytes(c.bytes, [&](CArchive& ar) { copy.LoadData(ar, c.version); }), 0u) << c.typeId;
        EXPECT_EQ(copy.WirelessType(), c.type) << c.typeId << " v" << c.version;
        EXPECT_EQ(copy.GetTypeFlags(), c.flags) << c.typeId << " v" << c.version;
        EXPECT_EQ(copy.GetOrder(), c.order) << c.typeId << " v" << c.version << " loading " << c.loading;
        // Whichever type id the component was created with, it reports the current one after
        // loading.
        EXPECT_EQ(copy.GetTypeId(), CInstWirelessIn::kTypeId);
    }
    none.synth.Session().SetLoading(false);
}

// --- Panel queries: the module GUI fixture of support/PanelSchematic.h

TEST(WirelessInPanels, ViewRectanglesOfTheModuleGuisTheOutputReaches) {
    PanelSchematic s;
    struct Case {
        const char* name;
        CInstWirelessIn* input;
        std::vector<Gdiplus::RectF> rects;
        Gdiplus::RectF all;
    };
    // The union of the two panels runs from (2, 1) to the larger right and bottom edges, 7 + 3 =
    // 10 and 5 + 2 = 7, which makes it 8 by 6. With no panel it is all zeros.
    const Case cases[] = {
        {"automatic panel's input", s.childIn, {{3, 2, 5, 2}}, {3, 2, 5, 2}},
        {"two panels", s.pair, {{2, 1, 4, 3}, {7, 5, 3, 2}}, {2, 1, 8, 6}},
        {"no panel", s.lone, {}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Gdiplus::RectF> rects;
        c.input->GetGuiViewRects(rects);
        ASSERT_EQ(rects.size(), c.rects.size());
        for (std::size_t i = 0; i < rects.size(); ++i) EXPECT_TRUE(rects[i].Equals(c.rects[i])) << i;
        EXPECT_TRUE(c.input->GetGuiViewUnion().Equals(c.all));
    }
    EXPECT_TRUE(s.pair->ReachesModuleGui(s.first));
    EXPECT_TRUE(s.pair->ReachesModuleGui(s.second));
    EXPECT_FALSE(s.pair->ReachesModuleGui(s.childGui));
    EXPECT_TRUE(s.childIn->ReachesModuleGui(s.childGui));
    EXPECT_FALSE(s.lone->ReachesModuleGui(s.front));
    EXPECT_FALSE(s.pair->ReachesModuleGui(nullptr));
    // A nested panel hidden in its parent is not one of the panels reached.
    s.second->m_shownInParent = 0;
    EXPECT_FALSE(s.pair->ReachesModuleGui(s.second));
    // With the second panel hidden, the union shrinks to the first panel's rectangle.
    EXPECT_TRUE(s.pair->GetGuiViewUnion().Equals(Gdiplus::RectF(2, 1, 4, 3)));
}

}  // namespace
