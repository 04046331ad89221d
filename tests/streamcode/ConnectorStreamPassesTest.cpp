// Connectors in the stream compiler's passes: mixing inputs, bus inputs, value output slots.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "asm/CompiledCodeUnit.h"
#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "core/CLink.h"
#include "core/CSynth.h"
#include "core/CSynthRuntime.h"
#include "core/ProcessGlobals.h"
#include "core/SynthListenerRegistries.h"
#include "core/SynthListeners.h"
#include "streamcode/CMonoSoundProcess.h"
#include "streamcode/GlueSnippets.h"
#include "streamcode/PolySectionContext.h"
#include "support/ScriptedComponent.h"

namespace {

// A stream source: a fixed data offset, one marker byte of code per compile, and a record of the
// passes that reach it.
struct StreamSource : ScriptedComponent {
    StreamSource(CSynth* synth, CInstCustom* parent, ConnectorTypeId type, int offset, char marker)
        : ScriptedComponent(synth, parent), offset(offset), marker(marker) {
        AddOutput(type);
    }
    // Only counts the visit and leaves the running offset alone, so any growth a test sees was
    // reserved by the connector under test.
    void R2L_AllocateOffsets(TriggerId, int*, WORD) override { ++allocations; }
    // Advances the position by one byte per call, which makes the order and the number of compile
    // visits readable from the output.
    void R2L_Compile(TriggerId, int, char* code, int* position, WORD) override { code[(*position)++] = marker; }
    int R2L_GetOffset(TriggerId, WORD) override { return offset; }
    void R2L_InitData(TriggerId, CMonoSoundProcess* process, WORD) override { initialised.push_back(process); }
    void R2L_BusAllocateOffsets(const CString&, TriggerId, int*, WORD) override { ++allocations; }
    void R2L_BusGetNames(TriggerId, std::set<CString>& names, WORD) override { names.insert(busNames.begin(), busNames.end()); }
    int R2L_BusGetOffset(const CString&, TriggerId, WORD) override { return offset; }
    void R2L_BusCompile(const CString&, TriggerId, int, char* code, int* position, WORD) override {
        code[(*position)++] = marker;
    }

    int offset;
    char marker;
    int allocations = 0;
    std::vector<CMonoSoundProcess*> initialised;
    std::vector<CString> busNames;
};

// Copies the code of one stage out of a unit, so that expected output can be put together from the
// same snippets the connector is meant to emit.
std::vector<char> StageBytes(const CompiledCodeUnit& unit, int stage) {
    const auto* data = reinterpret_cast<const char*>(unit.GetStageData(stage));
    return std::vector<char>(data, data + unit.GetStageLength(stage));
}

void Append(std::vector<char>& to, const std::vector<char>& bytes) { to.insert(to.end(), bytes.begin(), bytes.end()); }

// Holds one target whose first input is under test, with the sources feeding it. The sources are
// declared last and therefore go first, while target, module and synth still exist. The pass id
// marks one walk over the graph, and a second call with the same id must have no further effect.
struct StreamPasses : ::testing::Test {
    CSynth synth;
    TestModule module{&synth};
    ScriptedComponent target{&synth, &module};
    std::vector<std::unique_ptr<StreamSource>> sources;
    TriggerId pass = 5000;

    CConnectorIn& input() { return target.In(0); }
    // The target needs its input before this is called. Links arrive in the order of the calls,
    // which the expected code relies on. The returned reference stays valid when the vector grows,
    // since each source is allocated separately.
    StreamSource& AddSource(ConnectorTypeId type, int offset, char marker = 0) {
        sources.push_back(std::make_unique<StreamSource>(&synth, &module, type, offset, marker));
        ConnectComponents(module, sources.back()->Out(0), input());
        return *sources.back();
    }
};

TEST_F(StreamPasses, OneLinkOfTheSameKindReservesNothingAndReportsTheSourceOffset) {
    target.AddInput(39);
    AddSource(6, 13000);
    int running = 12608;
    input().R2L_AllocateOffsets(pass, &running);
    EXPECT_EQ(running, 12608);
    EXPECT_FALSE(input().IsMixing());
    EXPECT_EQ(input().R2L_GetOffset(pass), 13000);
    EXPECT_EQ(sources[0]->allocations, 1);
}

TEST_F(StreamPasses, StreamInputFedByStreamDoubleMixesInSixtyFourBytes) {
    target.AddInput(39);
    AddSource(45, 13000);
    int running = 12608;
    input().R2L_AllocateOffsets(pass, &running);
    // The repeated call must not reserve again: the running offset stops at 12672 and the source
    // is visited once. A single link is enough for mixing here because its type, 45, differs from
    // the input's 39.
    input().R2L_AllocateOffsets(pass, &running);
    EXPECT_TRUE(input().IsMixing());
    EXPECT_EQ(running, 12608 + 64);
    EXPECT_EQ(input().R2L_GetOffset(pass), 12608);
    EXPECT_EQ(sources[0]->allocations, 1);
}

TEST_F(StreamPasses, ValueInputsTakeNoPart) {
    target.AddInput(2);
    AddSource(45, 13000);
    int running = 12608;
    input().R2L_AllocateOffsets(pass, &running);
    EXPECT_EQ(running, 12608);
    // No slot and no source offset: the input answers 0 although the source would report 13000,
    // and the source is not even visited.
    EXPECT_EQ(input().R2L_GetOffset(pass), 0);
    EXPECT_EQ(sources[0]->allocations, 0);
}

TEST_F(StreamPasses, MixingCompileEmitsSourcesThenLoadMergeStoreOncePerPassAndStage) {
    target.AddInput(39);
    AddSource(39, 13000, 'a');
    AddSource(45, 13100, 'b');
    AddSource(44, 13200, 'c');
    int running = 12608;
    input().R2L_AllocateOffsets(pass, &running);
    // The mix slot begins where the running offset stood before the allocation.
    const int mix = 12608;
    constexpr int kStage = 1;

    // All sources emit before any conversion. Then the first link is loaded, the other two are
    // merged in link order, and one store ends the sequence. Load and merge are given mix + 32,
    // that is 12640, while the store is given 12608.
    std::vector<char> expected{'a', 'b', 'c'};
    Append(expected, StageBytes(*GetConversionLoadCode(39, 39, 13000, mix + 32), kStage));
    Append(expected, StageBytes(*GetConversionMergeCode(45, 39, 13100, mix + 32), kStage));
    Append(expected, StageBytes(*GetConversionMergeCode(44, 39, 13200, mix + 32), kStage));
    Append(expected, StageBytes(*GetConversionStoreCode(39, mix), kStage));
    // Makes sure the snippets contribute bytes for this stage, as the comparison would otherwise
    // show little more than the three markers.
    ASSERT_GT(expected.size(), 3u + 4u);

    std::vector<char> code(4096);
    int position = 0;
    input().R2L_Compile(pass, kStage, code.data(), &position);
    // Adds nothing, since this pass and stage were already compiled; a second copy would make the
    // code longer than expected.
    input().R2L_Compile(pass, kStage, code.data(), &position);
    code.resize(static_cast<std::size_t>(position));
    EXPECT_EQ(code, expected);

    // Another stage of the same pass is a visit of its own.
    std::vector<char> other(4096);
    int otherPosition = 0;
    input().R2L_Compile(pass, 2, other.data(), &otherPosition);
    // At least the three marker bytes must appear again, so the visit check depends on the stage
    // as well as on the pass.
    EXPECT_GE(otherPosition, 3);
}

TEST_F(StreamPasses, InitDataReachesEverySourceOncePerPass) {
    target.AddInput(39);
    AddSource(39, 13000);
    AddSource(39, 13100);
    CMonoSoundProcess process(&synth, 12608);
    input().R2L_InitData(pass, &process);
    input().R2L_InitData(pass, &process);
    for (const auto& source : sources) EXPECT_EQ(source->initialised, std::vector<CMonoSoundProcess*>{&process});
}

TEST_F(StreamPasses, BusInputWhereLinksMeetGivesEachMemberASlot) {
    target.AddInput(21);
    // Both sources name pan, which must get one slot and not two.
    AddSource(21, 13000, 'a').busNames = {CString("gain"), CString("pan")};
    AddSource(21, 13100, 'b').busNames = {CString("pan"), CString("width")};
    int running = 12608;
    // Asking for one member reserves slots for all names at once. Four slots of 32 bytes move the
    // offset from 12608 to 12736, with gain at 12640, pan at 12672 and width at 12704.
    input().R2L_BusAllocateOffsets(CString("pan"), pass, &running);
    // Base slot, then gain, pan, width in name order.
    EXPECT_EQ(running, 12608 + 4 * 32);
    EXPECT_EQ(input().R2L_BusGetOffset(CString("gain"), pass), 12608 + 32);
    EXPECT_EQ(input().R2L_BusGetOffset(CString("width"), pass), 12608 + 96);
    // A member no link named comes from the first link.
    EXPECT_EQ(input().R2L_BusGetOffset(CString("other"), pass), 13000);

    // The target's answer for the input type decides the conversion: all three snippets below are
    // the ones for type 5. Load and merge are given the base slot 12608, and the store is given
    // pan's own slot, 12608 + 64.
    target.inputTypeAnswer = 5;
    std::vector<char> expected{'a', 'b'};
    Append(expected, StageBytes(*GetConversionLoadCode(5, 5, 13000, 12608), 1));
    Append(expected, StageBytes(*GetConversionMergeCode(5, 5, 13100, 12608), 1));
    Append(expected, StageBytes(*GetConversionStoreCode(5, 12608 + 64), 1));
    std::vector<char> code(4096);
    int position = 0;
    input().R2L_BusCompile(CString("pan"), pass, 1, code.data(), &position);
    code.resize(static_cast<std::size_t>(position));
    EXPECT_EQ(code, expected);
}

// --- Value outputs

struct RecordingPolyOwner : IPolySectionOwner {
    void WritePolyValue(std::int32_t offset, float value) override { writes.push_back({offset, value}); }
    std::vector<std::pair<std::int32_t, float>> writes;
};

// Links a value output of type 2 to a stream input of type 39, the case in which the output needs
// a slot in the data area. The process has 64 bytes from 12608 on, room for four such slots.
struct ValueOutput : ::testing::Test {
    CSynth synth;
    TestModule module{&synth};
    ScriptedComponent source{&synth, &module};
    ScriptedComponent reader{&synth, &module};
    CMonoSoundProcess process{&synth, 12608 + 64};
    TriggerId pass = 7000;

    void SetUp() override {
        source.AddOutput(2);
        reader.AddInput(39);
        source.floatValue = 0.25f;
        ConnectComponents(module, source.Out(0), reader.In(0));
    }
    CConnectorOut& output() { return source.Out(0); }
    // As the linker runs the pass: under the audio mutex.
    static void InitData(CConnectorOut& out, TriggerId passId, CMonoSoundProcess* target) {
        CSingleLock audio(&AudioMutex, true);
        out.R2L_InitData(passId, target);
    }
    std::vector<float> Lanes(std::int32_t offset) {
        std::vector<float> lanes(4);
        std::memcpy(lanes.data(), process.GetDataArea() + offset, 16);
        return lanes;
    }
};

TEST_F(ValueOutput, ReservesASixteenByteSlotAndWritesItsValueAfterEverySend) {
    int running = 12608;
    output().R2L_AllocateOffsets(pass, &running);
    EXPECT_EQ(running, 12608 + 16);
    EXPECT_EQ(output().R2L_GetOffset(pass), 12608);
    // A reader of the slot sees it like a stream source.
    EXPECT_EQ(reader.In(0).R2L_GetOffset(pass), 12608);

    // Binding does two things at once: the output becomes a remove listener of the process, and
    // its current value goes into all four lanes without waiting for a Send.
    InitData(output(), pass, &process);
    EXPECT_EQ(process.GetRemoveListeners().count(&output()), 1u);
    EXPECT_EQ(Lanes(12608), std::vector<float>(4, 0.25f));

    source.floatValue = 2.5f;
    output().Send(source.NextTriggerId());
    EXPECT_EQ(Lanes(12608), std::vector<float>(4, 2.5f));
    // The neighbouring slot at 12624 stays zero, so a write covers its own 16 bytes and no more.
    EXPECT_EQ(Lanes(12608 + 16), std::vector<float>(4, 0.0f));
}

TEST_F(ValueOutput, ReportsThePolyOffsetWhileThePolyPassFlagIsSet) {
    int running = 12608;
    output().R2L_AllocateOffsets(pass, &running);
    synth.GetRuntime().SetPolyPass(true);
    int polyRunning = 12800;
    // Uses a new pass id, because an id already seen would reserve nothing.
    output().R2L_AllocateOffsets(pass + 1, &polyRunning);
    EXPECT_EQ(output().R2L_GetOffset(pass + 1), 12800);
    synth.GetRuntime().SetPolyPass(false);
    // The flag is off again and this pass has reserved nothing, yet the answer expected is still
    // 12800 and not the 12608 of the first pass.
    EXPECT_EQ(output().R2L_GetOffset(pass + 2), 12800);
    ASSERT_NE(output().GetStreamBinding(), nullptr);
    EXPECT_EQ(output().GetStreamBinding()->polyOffset, 12800);
}

TEST_F(ValueOutput, PolyWriteOnlyWhileTheOwnerIsRegistered) {
    RecordingPolyOwner owner;
    synth.GetRuntime().SetPolyPass(true);
    int running = 12608;
    output().R2L_AllocateOffsets(pass, &running);
    synth.GetRuntime().SetPolyPass(false);
    PolySectionContext context;
    context.owner = &owner;
    // The context carries the id of the pass that reserved the slot, while the sound is
    // initialised under the next id.
    context.passId = pass;
    output().R2L_InitSound(pass + 1, &context);
    // The same id again must not enter the output a second time in the context's list.
    output().R2L_InitSound(pass + 1, &context);
    EXPECT_EQ(context.valueOutputs, std::vector<CConnectorOut*>{&output()});

    // The owner is in the context but not yet registered with the synth, so this value must not
    // reach it.
    output().Send(source.NextTriggerId());
    EXPECT_TRUE(owner.writes.empty());
    synth.Listeners().AddVoicesToPoly(&owner);
    source.floatValue = 3.0f;
    output().Send(source.NextTriggerId());
    // The owner is a local and the synth outlives it, so it has to be taken off the list before
    // the test ends.
    synth.Listeners().RemoveVoicesToPoly(&owner);
    ASSERT_EQ(owner.writes.size(), 1u);
    EXPECT_EQ(owner.writes[0], std::make_pair(12608, 3.0f));
}

TEST_F(ValueOutput, ForgetsAResetProcessAndBindsTheNextOne) {
    int running = 12608;
    output().R2L_AllocateOffsets(pass, &running);
    InitData(output(), pass, &process);
    // Reset reaches the output through its remove listener entry, which clears the process in the
    // binding.
    process.Reset();
    EXPECT_EQ(output().GetStreamBinding()->process, nullptr);
    source.floatValue = 9.0f;
    output().Send(source.NextTriggerId());
    // The data area survives Reset and still holds the 0.25 from binding, which shows that the 9.0
    // was not written.
    EXPECT_EQ(Lanes(12608), std::vector<float>(4, 0.25f));

    // The output keeps its offset of 12608 from the first pass, and this area is just large enough
    // for that one slot.
    CMonoSoundProcess next(&synth, 12608 + 16);
    InitData(output(), pass + 1, &next);
    float lane;
    std::memcpy(&lane, next.GetDataArea() + 12608, sizeof lane);
    // The value sent while no process was bound arrives now, since binding writes the current
    // value.
    EXPECT_EQ(lane, 9.0f);
}

TEST_F(ValueOutput, ProcessWithoutDataAreaSkipsTheWrite) {
    CMonoSoundProcess empty(&synth, 0);
    int running = 12608;
    output().R2L_AllocateOffsets(pass, &running);
    InitData(output(), pass, &empty);
    output().Send(source.NextTriggerId());
    // The process is bound even without a block, so the missing area has to be noticed at each
    // write.
    EXPECT_EQ(output().GetStreamBinding()->process, &empty);
}

TEST_F(ValueOutput, RemovedLinkOrDestroyedOutputLeavesTheProcess) {
    int running = 12608;
    output().R2L_AllocateOffsets(pass, &running);
    InitData(output(), pass, &process);
    CLink* link = output().GetLinks().front();
    link->Disconnect(false);
    delete link;
    // With its only link gone, the output drops the whole binding and its listener entry.
    EXPECT_EQ(output().GetStreamBinding(), nullptr);
    EXPECT_TRUE(process.GetRemoveListeners().empty());

    auto shortLived = std::make_unique<ScriptedComponent>(&synth, &module);
    shortLived->AddOutput(15);
    // The offset runs on from the first slot, so this one starts at 12624, still inside the area.
    // Reusing the pass id works because this output has not seen it yet.
    shortLived->Out(0).R2L_AllocateOffsets(pass, &running);
    InitData(shortLived->Out(0), pass, &process);
    ASSERT_EQ(process.GetRemoveListeners().size(), 1u);
    shortLived.reset();
    EXPECT_TRUE(process.GetRemoveListeners().empty());
    // Would call into the destroyed output if its entry were still in the listener set.
    process.Reset();
}

TEST_F(ValueOutput, StreamOutputAsksItsOwner) {
    StreamSource stream(&synth, &module, 39, 14000, 'x');
    int running = 12608;
    stream.Out(0).R2L_AllocateOffsets(pass, &running);
    EXPECT_EQ(stream.allocations, 1);
    EXPECT_EQ(stream.Out(0).R2L_GetOffset(pass), 14000);
    // A stream output passes the requests on to its component and keeps no slot of its own, so no
    // binding is created.
    EXPECT_EQ(stream.Out(0).GetStreamBinding(), nullptr);
}

}  // namespace
