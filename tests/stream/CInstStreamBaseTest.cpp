/*
 * Checks the base class of the stream components through small text primitives whose assembler
 * code is written in the tests. A key finds or creates the assembled unit, offsets in the data
 * area are then allocated from a component back to its sources, and the sink joins the code of the
 * linked components stage by stage. Walks through the graph carry a pass id, and a component does
 * the work of a pass once. A test that repeats an id therefore expects the first result to stand,
 * and one that wants a new answer takes another id.
 */
#include "stream/CInstStreamBase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "asm/CVar.h"
#include "asm/CompiledCodeUnit.h"
#include "streamcode/CMonoSoundProcess.h"
#include "streamcode/CProcessDataArea.h"
#include "streamcode/GlueSnippetCache.h"
#include "streamcode/GlueSnippets.h"
#include "streamcode/PolySectionContext.h"
#include "support/CapturingMessageSink.h"
#include "support/StreamSection.h"
#include "support/TestModule.h"

using qm::test::StreamSection;
using qm::test::TextPrimitive;

namespace {

// "mov eax,<id>;": six bytes that mark where a component's code landed in a linked buffer.
std::string Marker(int id) { return "mov eax," + std::to_string(id) + ";"; }
// This is the long form of the move, C7 C0 with a four-byte little-endian value. The low two bytes
// of the value are filled in, which is enough for ids below 65536: 301 gives 2D 01 00 00.
std::vector<std::uint8_t> MarkerBytes(int id) {
    return {0xC7, 0xC0, static_cast<std::uint8_t>(id), static_cast<std::uint8_t>(id >> 8), 0, 0};
}

// Where each marker stands in the code, -1 when absent; a second occurrence gives -2.
std::vector<long> MarkerPositions(const std::uint8_t* code, int length, const std::vector<int>& ids) {
    std::vector<long> positions;
    for (int id : ids) {
        const std::vector<std::uint8_t> bytes = MarkerBytes(id);
        const std::uint8_t* end = code + length;
        const std::uint8_t* found = std::search(code, end, bytes.begin(), bytes.end());
        if (found == end) {
            positions.push_back(-1);
            continue;
        }
        // The second search starts one byte after the first hit. Code linked in twice must not
        // pass as found, and the negative result fails the position checks just as a missing
        // marker does.
        const bool again = std::search(found + 1, end, bytes.begin(), bytes.end()) != end;
        positions.push_back(again ? -2 : found - code);
    }
    return positions;
}

// The code cache is global and outlives a test, so a repeated key would hand back code assembled
// earlier. The running number makes each key new.
std::string UniqueKey(const char* base) {
    static int serial = 0;
    return std::string("StreamBaseTest:") + base + std::to_string(++serial);
}

TEST(StreamSlotSize, DoubleStreamsTakeThirtyTwoOtherStreamsSixteenTheRestNothing) {
    // Each id from 0 to 51 is tried, so a type that wrongly gained a slot would show. The sizes
    // are four lanes of a float, 4 * 4 = 16, or of a double, 4 * 8 = 32.
    for (int type = 0; type <= 51; ++type) {
        SCOPED_TRACE(type);
        int expected = 0;
        if (type == 45 || type == 46 || type == 47 || type == 48) expected = 32;
        for (int t : {5, 6, 25, 28, 31, 34, 39, 44})
            if (type == t) expected = 16;
        EXPECT_EQ(GetStreamSlotSize(static_cast<ConnectorTypeId>(type)), expected);
    }
}

// --- Code of a class

TEST(StreamBaseCode, FirstInstanceAssemblesLaterOnesCloneWithTheirOwnConstants) {
    StreamSection section;
    const std::string key = UniqueKey("Clone");
    const std::string text = "__const p_value;\r\nx86_64;\r\nmov rax,p_value;\r\nx86;\r\n";
    const std::size_t cachedBefore = GetGlueSnippetCache().GetCount();
    TextPrimitive* first = section.Add<TextPrimitive>(key, text);
    TextPrimitive* second = section.Add<TextPrimitive>(key, "this text is never assembled");
    EXPECT_EQ(GetGlueSnippetCache().GetCount(), cachedBefore + 1);
    ASSERT_NE(first->GetCodeUnit(), nullptr);
    ASSERT_NE(second->GetCodeUnit(), nullptr);
    EXPECT_NE(first->GetCodeUnit(), second->GetCodeUnit());
    // The first component also gets a copy and not the cached unit itself; otherwise binding its
    // constant would change what later clones are made from.
    EXPECT_NE(first->GetCodeUnit(), FindCachedCode(key));
    EXPECT_FALSE(second->GetCodeUnit()->IsFailed());

    int a = 0, b = 0;
    first->BindConstant("p_value", &a);
    second->BindConstant("p_value", &b);
    const auto immediate = [](const TextPrimitive* p) {
        std::uint64_t value = 0;
        // The encoded mov rax with a 64-bit value has two bytes in front of the value, so the
        // eight bytes at offset 2 are the bound address.
        std::memcpy(&value, p->GetCodeUnit()->GetStageData(1) + 2, sizeof value);
        return value;
    };
    EXPECT_EQ(immediate(first), reinterpret_cast<std::uintptr_t>(&a));
    EXPECT_EQ(immediate(second), reinterpret_cast<std::uintptr_t>(&b));
    // Starting from 1 makes sure the 0 is really read from the cached code, which must stay
    // unbound after both clones were bound.
    std::uint64_t cached = 1;
    std::memcpy(&cached, FindCachedCode(key)->GetStageData(1) + 2, sizeof cached);
    EXPECT_EQ(cached, 0u);
}

TEST(StreamBaseCode, FailedAssemblyIsCachedAndClonedLikeAnyOther) {
    CapturingMessageSink sink;
    StreamSection section;
    const std::string key = UniqueKey("Failed");
    TextPrimitive* first = section.Add<TextPrimitive>(key, "movaps xmm0,,;");
    const std::size_t debugLines = sink.DebugOutputs().size();
    TextPrimitive* second = section.Add<TextPrimitive>(key, "movaps xmm0,,;");
    ASSERT_NE(first->GetCodeUnit(), nullptr);
    ASSERT_NE(second->GetCodeUnit(), nullptr);
    ASSERT_NE(FindCachedCode(key), nullptr);
    EXPECT_TRUE(FindCachedCode(key)->IsFailed());
    // The assembler emptied the unit: its clones add no code to a section.
    for (int stage = 0; stage < 4; ++stage) EXPECT_EQ(second->GetCodeUnit()->GetStageLength(stage), 0);
    EXPECT_EQ(sink.DebugOutputs().size(), debugLines);  // assembled and reported once
}

TEST(StreamBaseCode, WithoutAnEngineNoCodeIsTakenAndOutputsStillGetOffsets) {
    TextPrimitive primitive(nullptr, nullptr, UniqueKey("NoEngine"), "movaps out0,xmm0;");
    primitive.AddOut(39);
    primitive.AddOut(45);
    EXPECT_EQ(primitive.GetCodeUnit(), nullptr);
    EXPECT_FALSE(primitive.TakeCachedCode("CInstStreamMath:add"));
    int offset = kDataFirstSlot;
    primitive.R2L_AllocateOffsets(7, &offset, 0);
    EXPECT_EQ(primitive.GetOutputOffsets(), (std::vector<std::int32_t>{kDataFirstSlot, kDataFirstSlot + 16}));
    EXPECT_EQ(offset, kDataFirstSlot + 48);
}

// --- Offsets

TEST(StreamBaseOffsets, OutputsThenSourcesThenPrivateVariablesThenInputsBound) {
    StreamSection section;
    TextPrimitive* source = section.AddText(UniqueKey("Source"), "float keep;movaps out0,xmm0;");
    TextPrimitive* consumer = section.Add<TextPrimitive>(
        UniqueKey("Consumer"), "float a;float b[4];double c;movaps xmm0,in0;movaps xmm1,in1;addps xmm0,a;"
                               "movaps out0,xmm0;movaps out2,xmm0;movaps out3,xmm0;");
    consumer->AddIn(39);
    consumer->AddIn(39);
    consumer->AddOut(39);  // out0: 16
    consumer->AddOut(1);   // out1, a String: no space, shares the next offset
    consumer->AddOut(45);  // out2: 32
    consumer->AddOut(6);   // out3: 16
    section.Link(source, 0, consumer, 0);
    section.LinkToSink(consumer, 0);

    int offset = kDataFirstSlot;
    const TriggerId pass = 4242;
    consumer->R2L_AllocateOffsets(pass, &offset, 0);
    const int r = kDataFirstSlot;
    // The outputs take 16, 0, 32 and 16 bytes. That puts out2 at r + 16, out3 at r + 48 and the
    // next free byte at r + 64; out1 needs no space and has the same offset as out2.
    EXPECT_EQ(consumer->GetOutputOffsets(), (std::vector<std::int32_t>{r, r + 16, r + 16, r + 48}));
    EXPECT_EQ(consumer->R2L_GetOffset(pass, 3), r + 48);
    EXPECT_EQ(consumer->R2L_GetOffset(pass, 4), 0);
    EXPECT_EQ(consumer->R2L_GetOffset(pass, 100), 0);
    CompiledCodeUnit& unit = *consumer->GetCodeUnit();
    EXPECT_EQ(unit.FindVariable("out0")->GetDataOffset(), r);
    EXPECT_EQ(unit.FindVariable("out2")->GetDataOffset(), r + 16);
    EXPECT_EQ(unit.FindVariable("out3")->GetDataOffset(), r + 48);
    // The source after the consumer's outputs, its private variable after its output.
    EXPECT_EQ(source->R2L_GetOffset(pass, 0), r + 64);
    EXPECT_EQ(source->GetCodeUnit()->FindVariable("keep")->GetDataOffset(), r + 80);
    // Then the consumer's private variables, by their sizes, in declaration order.
    EXPECT_EQ(unit.FindVariable("a")->GetDataOffset(), r + 96);
    // b has four elements of 16 bytes, 64 in all, so c starts at r + 176; c is a double and takes
    // 32, which ends the pass at r + 208.
    EXPECT_EQ(unit.FindVariable("b")->GetDataOffset(), r + 112);
    EXPECT_EQ(unit.FindVariable("c")->GetDataOffset(), r + 112 + 64);
    EXPECT_EQ(offset, r + 112 + 64 + 32);
    // A linked input reads its source's output, an unlinked one the zero area.
    EXPECT_EQ(unit.FindVariable("in0")->GetDataOffset(), r + 64);
    EXPECT_EQ(unit.FindVariable("in1")->GetDataOffset(), 0);

    // The same pass again changes nothing.
    int again = 1;
    consumer->R2L_AllocateOffsets(pass, &again, 0);
    EXPECT_EQ(again, 1);
}

TEST(StreamBaseOffsets, OffsetChangeRebindsTheInputByItsNameOrIndex) {
    StreamSection section;
    TextPrimitive* consumer = section.Add<TextPrimitive>(UniqueKey("Moved"), "movaps xmm0,in0;movaps xmm1,in1;");
    consumer->AddIn(39);
    consumer->AddIn(39);
    TextPrimitive* source = section.AddText(UniqueKey("Mover"), "movaps out0,xmm0;");
    section.Link(source, 0, consumer, 1);
    // The source alone allocates here, so the consumer can learn of 20000 through the notification
    // and in no other way. Its other input has no link and stays on the zero area at 0.
    int offset = 20000;
    source->R2L_AllocateOffsets(1, &offset, 0);
    consumer->L2R_OffsetChange(1, source, 1);
    EXPECT_EQ(consumer->GetCodeUnit()->FindVariable("in1")->GetDataOffset(), 20000);
    EXPECT_EQ(consumer->GetCodeUnit()->FindVariable("in0")->GetDataOffset(), 0);
}

// --- Code order

TEST(StreamBaseCompile, SourcesComeBeforeConsumersAndEachStageOncePerPass) {
    StreamSection section;
    // a feeds b and c; b and c feed d, which feeds the sink.
    const auto make = [&](int id, int inputs) {
        // The hundreds of an id tell the stage: 100 early, none default, 200 late, 300 init. The
        // init stage stands last in the text, so finding it in the init code shows that the stage
        // decides and not the order of the text.
        std::string text = "stage1;" + Marker(id + 100) + "stage2;" + Marker(id) + "stage3;" + Marker(id + 200) +
                           "stage0;" + Marker(id + 300);
        return section.AddText(UniqueKey("Order"), text, inputs, 1);
    };
    TextPrimitive* a = make(1, 0);
    TextPrimitive* b = make(2, 1);
    TextPrimitive* c = make(3, 1);
    TextPrimitive* d = make(4, 2);
    section.Link(a, 0, b, 0);
    section.Link(a, 0, c, 0);
    section.Link(b, 0, d, 0);
    section.Link(c, 0, d, 1);
    section.LinkToSink(d, 0);
    section.Build();
    ASSERT_TRUE(section.sink->IsCodeReady());

    // a is reached through b and through c, yet its code must appear once; a second copy would
    // give -2 and fail the check below.
    const std::vector<long> sample = MarkerPositions(section.sink->GetSampleCode(), section.sink->GetSampleCodeSize(),
                                                     {101, 102, 103, 104, 1, 2, 3, 4, 201, 202, 203, 204});
    for (long position : sample) ASSERT_GE(position, 0);
    // Early code of all, then the default code of all, then the late code; sources first in each.
    EXPECT_TRUE(std::is_sorted(sample.begin(), sample.end()));
    const std::vector<long> init =
        MarkerPositions(section.sink->GetInitCode(), section.sink->GetInitCodeSize(), {301, 302, 303, 304, 1, 101});
    // Sorted order together with a first position of at least 0 proves that the four init markers
    // are each present once, as a -1 or -2 would break one of the two checks. The two sample
    // markers must be absent.
    EXPECT_TRUE(std::is_sorted(init.begin(), init.begin() + 4));
    EXPECT_GE(init[0], 0);
    EXPECT_EQ(init[4], -1);
    EXPECT_EQ(init[5], -1);
}

// --- Data

TEST(StreamBaseInitData, RecordsTheProcessBeforeTheStampAndWritesInitialValuesOnce) {
    StreamSection section;
    TextPrimitive* primitive = section.AddText(UniqueKey("Init"), "float gain=0.5;movaps out0,xmm0;");
    int offset = kDataFirstSlot;
    primitive->R2L_AllocateOffsets(9, &offset, 0);
    CMonoSoundProcess first(&section.synth, offset);
    CMonoSoundProcess second(&section.synth, offset);
    // Both calls use pass 9. The second process is still recorded as the current one, but the unit
    // gains no second registration and the initial values are not written again, so the second
    // data area keeps its zeros.
    primitive->R2L_InitData(9, &first, 0);
    primitive->R2L_InitData(9, &second, 0);
    EXPECT_EQ(primitive->GetSoundProcess(), &second);
    EXPECT_EQ(primitive->GetCodeUnit()->GetSoundProcessCount(), 1);
    const std::int32_t gain = primitive->GetCodeUnit()->FindVariable("gain")->GetDataOffset();
    float lanes[4];
    std::memcpy(lanes, first.GetDataArea() + gain, sizeof lanes);
    for (float lane : lanes) EXPECT_EQ(lane, 0.5f);
    std::memcpy(lanes, second.GetDataArea() + gain, sizeof lanes);
    for (float lane : lanes) EXPECT_EQ(lane, 0.0f);
}

TEST(StreamBaseInitSound, HandsEachPrivateAndOutputVariableToThePolySectionOnce) {
    StreamSection section;
    TextPrimitive* source = section.AddText(UniqueKey("SoundSource"), "float s;movaps out0,xmm0;");
    TextPrimitive* consumer = section.AddText(UniqueKey("SoundConsumer"), "float t;movaps xmm0,in0;movaps out0,xmm0;", 1);
    section.Link(source, 0, consumer, 0);
    PolySectionContext context;
    context.passId = 3;
    consumer->R2L_InitSound(3, &context, 0);
    consumer->R2L_InitSound(3, &context, 0);
    std::vector<std::string> names;
    for (CVar* variable : context.variables) names.emplace_back(variable->GetName().GetString());
    // The order of handing over is not part of the check, so the names are sorted. Each component
    // gives its own out0, hence two of them, while in0 is absent because it reads the source's
    // output.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"out0", "out0", "s", "t"}));
}

// --- Types

TEST(StreamBaseTypes, GenericConnectorsAdaptToTheChainTheyAreLinkedInto) {
    struct Case {
        // A 0 in expected means the connector keeps the type it had, as with a declared 6 in a
        // chain of 5 or a declared 39 in a chain of 2. Otherwise the declared type picks the
        // variant: a chain of 28 turns 39 into 28, 44 into 31 and 45 into 48.
        ConnectorTypeId declared, chain, expected;
    };
    const Case cases[] = {
        {39, 28, 28}, {39, 48, 28}, {39, 5, 5},   {39, 25, 5},  {39, 46, 5},  {39, 6, 6},   {39, 31, 6},
        {39, 34, 6},  {39, 47, 6},  {39, 39, 39}, {39, 44, 39}, {39, 45, 39}, {44, 28, 31}, {44, 48, 31},
        {44, 5, 25},  {44, 6, 31},  {44, 39, 44}, {45, 28, 48}, {45, 5, 46},  {45, 6, 47},  {45, 45, 45},
        {6, 5, 0},    {5, 6, 0},    {28, 5, 0},   {39, 2, 0},   {39, 9, 0},
    };
    StreamSection section;
    // Type 15 has a symbol of two Stream inputs and one Stream output.
    auto* primitive = section.Add<TextPrimitive>(UniqueKey("Types"), "movaps out0,xmm0;", std::int16_t{15});
    ASSERT_EQ(primitive->GetInputCount(), 2u);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "declared " << int(c.declared) << " chain " << int(c.chain));
        primitive->In(0).SetType(1);
        primitive->Out(0).SetType(1);
        primitive->SetInputStreamType(0, c.chain, 0xFFFFFFFF, c.declared);
        primitive->SetOutputStreamType(0, c.chain, c.declared);
        const ConnectorTypeId expected = c.expected ? c.expected : 1;
        EXPECT_EQ(primitive->In(0).GetType(), expected);
        EXPECT_EQ(primitive->Out(0).GetType(), expected);
    }
}

TEST(StreamBaseTypes, SetInOutTypeAdaptsEveryConnectorOncePerPassAndTellsTheSources) {
    StreamSection section;
    auto* source = section.Add<TextPrimitive>(UniqueKey("TypeSource"), "movaps out0,xmm0;", std::int16_t{15});
    auto* primitive = section.Add<TextPrimitive>(UniqueKey("TypeConsumer"), "movaps out0,xmm0;", std::int16_t{15});
    section.Link(source, 0, primitive, 1);
    primitive->R2L_SetInOutType(77, 28, 0);
    EXPECT_EQ(primitive->In(0).GetType(), 28);
    EXPECT_EQ(primitive->In(1).GetType(), 28);
    EXPECT_EQ(primitive->Out(0).GetType(), 28);
    EXPECT_EQ(source->Out(0).GetType(), 28);
    EXPECT_EQ(source->In(0).GetType(), 28);
    // A repeated pass and a type that is not a stream change nothing.
    primitive->R2L_SetInOutType(77, 5, 0);
    primitive->R2L_SetInOutType(78, 2, 0);
    EXPECT_EQ(primitive->Out(0).GetType(), 28);
}

// --- Activity and errors

TEST(StreamBaseActivity, AnswerIsCachedPerPass) {
    StreamSection section;
    TextPrimitive* source = section.AddText(UniqueKey("Active"), "movaps out0,xmm0;");
    TextPrimitive* loose = section.AddText(UniqueKey("Loose"), "movaps out0,xmm0;");
    section.LinkToSink(source, 0);
    EXPECT_TRUE(source->L2R_StreamIsActive(5, 0));
    EXPECT_FALSE(loose->L2R_StreamIsActive(5, 0));
    // The new link makes loose active, but pass 5 already has its answer stored; pass 6 asks again
    // and sees the link.
    section.LinkToSink(loose, 0);
    EXPECT_FALSE(loose->L2R_StreamIsActive(5, 0));
    EXPECT_TRUE(loose->L2R_StreamIsActive(6, 0));
}

TEST(StreamBaseCodeError, MarksAndClearsTheEnclosingModulesOnce) {
    CSynth synth;
    TestModule module(&synth);
    TextPrimitive primitive(&synth, &module, UniqueKey("Error"), "movaps out0,xmm0;");
    primitive.SetCodeError();
    // Repeating the mark must not reach the module again; marks and clears then stay paired, one
    // of each.
    primitive.SetCodeError();
    EXPECT_TRUE(primitive.HasError());
    EXPECT_TRUE(module.HasError());
    EXPECT_EQ(module.errorMarks, 1);
    primitive.ClearCodeError();
    primitive.ClearCodeError();
    EXPECT_FALSE(primitive.HasError());
    EXPECT_FALSE(module.HasError());
    EXPECT_EQ(module.errorClears, 1);
}

TEST(StreamBaseCodeError, StopUnregistersTheUnitFromItsProcesses) {
    StreamSection section;
    TextPrimitive* primitive = section.AddText(UniqueKey("Stop"), "movaps out0,xmm0;");
    section.LinkToSink(primitive, 0);
    section.Build();
    // Build has registered the unit with the section's process. Stop has to take that entry off
    // again, so that the unit does not go on listing a process it no longer plays in.
    EXPECT_EQ(primitive->GetCodeUnit()->GetSoundProcessCount(), 1);
    primitive->Stop();
    EXPECT_EQ(primitive->GetCodeUnit()->GetSoundProcessCount(), 0);
}

}  // namespace
