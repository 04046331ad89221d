/*
 * Exercises CompiledCodeUnit in memory, without its stored record. Emit calls append to the
 * selected buffer and note where a variable or symbol value belongs; SetVariableOffset and
 * BindSymbol later write value plus addend into those places. Further cases cover cloning, the
 * text dump and the two-way registration with sound processes and voice lists, for which two fakes
 * keep their own sets of units. Anything registered with a unit has to be removed from it or
 * outlive it, because the unit's destructor calls back into its users.
 */
#include "asm/CompiledCodeUnit.h"

#include <gtest/gtest.h>

#include <cstring>
#include <numbers>
#include <set>

#include "asm/CVarFloat.h"
#include "asm/CodeUnitUsers.h"
#include "tests/support/AsmBytes.h"

using qm::test::HexBytes;
using qm::test::StageHex;

namespace {

void Fill(CompiledCodeUnit& unit, int buffer, int count, std::uint8_t first = 0) {
    unit.SelectStageBuffer(buffer);
    for (int i = 0; i < count; ++i) unit.EmitByte(static_cast<std::uint8_t>(first + i));
    // Goes back to buffer 1, where a new unit starts, so that emits following a Fill do not land
    // in the filled buffer.
    unit.SelectStageBuffer(1);
}

// A sound process that keeps its side of the registration, as the stream side does.
class FakeSoundProcess : public CodeUnitSoundProcess {
public:
    ~FakeSoundProcess() override {
        // Walks a copy, because a RemoveCodeUnit call during the loop would erase from units and
        // invalidate the iterator.
        for (CompiledCodeUnit* unit : std::set<CompiledCodeUnit*>(units)) unit->RemoveSoundProcess(this);
    }
    // False means that the unit was already in the set.
    bool AddCodeUnit(CompiledCodeUnit* unit) override { return units.insert(unit).second; }
    void RemoveCodeUnit(CompiledCodeUnit* unit) override { units.erase(unit); }
    std::uint8_t* GetDataArea() override { return data; }

    std::set<CompiledCodeUnit*> units;
    alignas(16) std::uint8_t data[64] = {};
};

// Has no counterpart to AddCodeUnit, so a test puts the unit into units by itself. There is no
// unregistering destructor either, so a voice list must be declared before the unit that uses it.
class FakeVoiceList : public CodeUnitVoiceList {
public:
    void RemoveCodeUnit(CompiledCodeUnit* unit) override { units.erase(unit); }
    void RefreshVariable(TriggerId, CVar* variable) override { refreshed.push_back(variable); }

    std::set<CompiledCodeUnit*> units;
    std::vector<CVar*> refreshed;
};

}  // namespace

TEST(CompiledCodeUnit, NewUnitIsEmptyAndStageIndexesAreChecked) {
    CompiledCodeUnit unit;
    EXPECT_EQ(unit.GetTargetMode(), AsmTargetX86_64);
    EXPECT_FALSE(unit.IsFailed());
    EXPECT_EQ(unit.GetCurrentBuffer(), 1);
    EXPECT_EQ(unit.GetVariableCount(), 0);
    EXPECT_TRUE(unit.GetInputs().empty() && unit.GetOutputs().empty() && unit.GetRelocations().empty());
    // Buffers run from 0 to 3; 4 and -1 read as empty instead of failing.
    for (int n : {0, 1, 2, 3, 4, -1}) EXPECT_EQ(unit.GetStageLength(n), 0) << n;
    EXPECT_EQ(unit.GetStageData(7), nullptr);
    EXPECT_EQ(unit.GetStageData(-1), nullptr);
    Fill(unit, 3, 5);
    // The EE filler shows which bytes a copy touched: none for a bad index, exactly five for
    // buffer 3.
    std::uint8_t destination[8] = {0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE};
    EXPECT_EQ(unit.CopyStageCode(4, destination), 0);
    EXPECT_EQ(unit.CopyStageCode(-1, destination), 0);
    EXPECT_EQ(destination[0], 0xEE);
    EXPECT_EQ(unit.CopyStageCode(3, destination), 5);
    EXPECT_EQ(HexBytes(destination, 6), "00 01 02 03 04 EE");

    // Selecting clamps to the nearest buffer, 9 to 3 and -2 to 0, whereas the read calls above
    // reject such an index.
    unit.SelectStageBuffer(9);
    EXPECT_EQ(unit.GetCurrentBuffer(), 3);
    unit.SelectStageBuffer(-2);
    EXPECT_EQ(unit.GetCurrentBuffer(), 0);
}

TEST(CompiledCodeUnit, EmitsLittleEndianIntegers) {
    CompiledCodeUnit unit;
    unit.EmitInt32(0x12345678);
    unit.EmitInt64(1);
    EXPECT_EQ(StageHex(unit, 1), "78 56 34 12 01 00 00 00 00 00 00 00");
}

TEST(CompiledCodeUnit, VariableOperandsOfChannelOffsetsPredefinedAndUnknownNames) {
    CompiledCodeUnit unit;
    unit.EmitByte(0x90);
    // This name resolves to a number at once, 0x1030 with the addend 8 included, so neither a
    // variable nor a reference is created.
    unit.EmitVariableOperand("_SAMPLE_POS_OFFSET", 8);
    EXPECT_EQ(StageHex(unit, 1), "90 30 10 00 00");
    EXPECT_EQ(unit.GetVariableCount(), 0);

    unit.EmitVariableOperand("_PI", 4);
    ASSERT_EQ(unit.GetVariableCount(), 1);
    auto* pi = dynamic_cast<CVarFloat*>(unit.GetVariable(0));
    ASSERT_NE(pi, nullptr);
    EXPECT_EQ(pi->GetName(), "_PI");
    for (int lane = 0; lane < 4; ++lane) EXPECT_EQ(pi->GetLane(lane), static_cast<float>(std::numbers::pi));
    ASSERT_EQ(pi->GetReferenceCount(), 1);
    EXPECT_EQ(pi->GetReference(0)->codeOffset, 5);
    EXPECT_EQ(pi->GetReference(0)->stage, 1);
    EXPECT_EQ(pi->GetReference(0)->addend, 4);
    // The operand stays zero until the variable gets an offset; the addend 4 is kept in the
    // reference meanwhile.
    EXPECT_EQ(StageHex(unit, 1), "90 30 10 00 00 00 00 00 00");
    unit.EmitVariableOperand("_PI", 0);
    EXPECT_EQ(unit.GetVariableCount(), 1);
    EXPECT_EQ(pi->GetReferenceCount(), 2);

    // An unknown name is not an error here: it becomes a float variable with four zero lanes.
    unit.EmitVariableOperand("never_declared", 0);
    ASSERT_EQ(unit.GetVariableCount(), 2);
    auto* unknown = dynamic_cast<CVarFloat*>(unit.GetVariable(1));
    ASSERT_NE(unknown, nullptr);
    for (int lane = 0; lane < 4; ++lane) EXPECT_EQ(unknown->GetLane(lane), 0.0f);
}

TEST(CompiledCodeUnit, SetVariableOffsetPatchesEveryReferenceAgainAndAgain) {
    CompiledCodeUnit unit;
    Fill(unit, 1, 10, 0xA0);
    CVar* v = unit.AddVariable(std::make_unique<CVarFloat>(&unit, "v", 0.0f, 0.0f, 0.0f, 0.0f));
    v->AddReference(3, 8, 1);
    // 12608 + 8 = 12616 = 0x3148, stored as 48 31 00 00.
    unit.SetVariableOffset("v", 12608);
    EXPECT_EQ(v->GetDataOffset(), 12608);
    EXPECT_EQ(HexBytes(unit.GetStageData(1) + 3, 4), "48 31 00 00");
    // The field is computed afresh from offset plus addend, 0 + 8, and not added to what the
    // previous call left there.
    unit.SetVariableOffset("v", 0);
    EXPECT_EQ(HexBytes(unit.GetStageData(1) + 3, 4), "08 00 00 00");
    unit.SetVariableOffset("nobody", 5);  // ignored
    EXPECT_EQ(StageHex(unit, 1), "A0 A1 A2 08 00 00 00 A7 A8 A9");
}

TEST(CompiledCodeUnit, ReferencesAndRelocationsOutsideTheirBuffersAreNeverWritten) {
    CompiledCodeUnit unit;
    Fill(unit, 1, 8, 0xA0);
    CVar* v = unit.AddVariable(std::make_unique<CVarFloat>(&unit, "v", 0.0f, 0.0f, 0.0f, 0.0f));
    v->AddReference(5, 0, 1);   // needs bytes 5..8
    v->AddReference(0, 0, 6);   // no such buffer
    v->AddReference(-1, 0, 1);  // before the buffer
    unit.AddRelocation({"k", 1, 1, 1, 0});   // 8 bytes from 1: one too many
    unit.AddRelocation({"k", 0, 2, 0, 0});   // empty buffer
    // The bad entries were accepted when added; the bounds are applied at the moment of writing,
    // and an entry that does not fit is skipped whole.
    unit.SetVariableOffset("v", 0x11111111);
    unit.BindSymbol("k", 0x2222222222222222u);
    EXPECT_EQ(StageHex(unit, 1), "A0 A1 A2 A3 A4 A5 A6 A7");
}

TEST(CompiledCodeUnit, BindSymbolWritesValuePlusAddendByKind) {
    struct Case {
        std::uint8_t kind;
        const char* expected;
    } const cases[] = {
        {0, "10 80 67 45 EE EE EE EE EE EE"},
        {1, "10 80 67 45 23 01 00 00 EE EE"},
    };
    for (const Case& c : cases) {
        CompiledCodeUnit unit;
        Fill(unit, 2, 10, 0);
        std::memset(unit.GetStageData(2), 0xEE, 10);
        // 0x12345678000 + 16 = 0x12345678010. Kind 0 writes the low four bytes and kind 1 all
        // eight, and the EE filler shows where each one stops.
        unit.AddRelocation({"k", c.kind, 2, 0, 16});
        unit.BindSymbol("other", 99);
        EXPECT_EQ(StageHex(unit, 2), "EE EE EE EE EE EE EE EE EE EE");
        unit.BindSymbol("K", 99);  // names are case-sensitive
        unit.BindSymbol("k", 0x0000012345678000u);
        EXPECT_EQ(StageHex(unit, 2), c.expected) << int(c.kind);
    }
    // A negative addend is sign-extended into the 64-bit field.
    CompiledCodeUnit unit;
    Fill(unit, 1, 8);
    unit.AddRelocation({"k", 1, 1, 0, -1});
    // 0x100000000 - 1 = 0xFFFFFFFF. With a zero-extended addend the fifth byte would be 01.
    unit.BindSymbol("k", 0x100000000u);
    EXPECT_EQ(StageHex(unit, 1), "FF FF FF FF 00 00 00 00");
}

TEST(CompiledCodeUnit, CloneCopiesContentButNotUsersModeOrState) {
    // Declared ahead of the units so that they are destroyed later, when the source has already
    // taken itself out of both sets.
    FakeSoundProcess p1, p2;
    auto source = std::make_unique<CompiledCodeUnit>();
    source->SetTargetMode(AsmTargetX86_32);
    source->SetFailed(true);
    source->AddInput("in", 39);
    source->AddOutput("out", 45);
    Fill(*source, 0, 3, 1);
    Fill(*source, 3, 5, 7);
    source->EmitVariableOperand("a", 4);
    // Writes 64 + 4 = 68 = 0x44 into the first four bytes of buffer 1, a patched value that the
    // clone must carry over.
    source->SetVariableOffset("a", 64);
    // Until it is bound, the field at offset 4 holds just its addend, 2.
    source->EmitSymbolImm32("k", 2);
    source->SelectStageBuffer(2);
    EXPECT_TRUE(source->AddSoundProcess(&p1));
    EXPECT_FALSE(source->AddSoundProcess(&p1));
    EXPECT_TRUE(source->AddSoundProcess(&p2));
    EXPECT_EQ(p1.units.count(source.get()), 1u);

    std::unique_ptr<CompiledCodeUnit> clone = source->Clone();
    EXPECT_EQ(clone->GetTargetMode(), AsmTargetX86_64);
    EXPECT_FALSE(clone->IsFailed());
    EXPECT_EQ(clone->GetCurrentBuffer(), 1);
    EXPECT_EQ(clone->GetSoundProcessCount(), 0);
    EXPECT_EQ(p1.units.count(clone.get()), 0u);
    for (int n = 0; n < 4; ++n) EXPECT_EQ(StageHex(*clone, n), StageHex(*source, n)) << n;
    ASSERT_EQ(clone->GetInputs().size(), 1u);
    EXPECT_EQ(clone->GetInputs()[0].name, "in");
    EXPECT_EQ(clone->GetInputs()[0].type, 39);
    ASSERT_EQ(clone->GetOutputs().size(), 1u);
    EXPECT_EQ(clone->GetOutputs()[0].type, 45);
    ASSERT_EQ(clone->GetVariableCount(), 1);
    CVar* a = clone->GetVariable(0);
    EXPECT_NE(a, source->GetVariable(0));
    // The copied variable belongs to the clone, not to the source it was made from.
    EXPECT_EQ(a->GetOwner(), clone.get());
    EXPECT_EQ(a->GetName(), "a");
    EXPECT_EQ(a->GetDataOffset(), 64);
    ASSERT_EQ(a->GetReferenceCount(), 1);
    EXPECT_EQ(a->GetReference(0)->codeOffset, 0);
    ASSERT_EQ(clone->GetRelocations().size(), 1u);
    EXPECT_EQ(clone->GetRelocations()[0].name, "k");
    EXPECT_EQ(clone->GetRelocations()[0].codeOffset, 4);
    EXPECT_EQ(clone->GetRelocations()[0].addend, 2);

    // Binding gives 0x100 + 2 = 0x102 in the clone alone, which proves that the two units do not
    // share code bytes.
    clone->BindSymbol("k", 0x100);
    EXPECT_EQ(StageHex(*clone, 1), "44 00 00 00 02 01 00 00");
    EXPECT_EQ(StageHex(*source, 1), "44 00 00 00 02 00 00 00");
}

TEST(CompiledCodeUnit, UsersAreMutualAndDeletionUnregisters) {
    FakeSoundProcess process;
    FakeVoiceList voices;
    auto unit = std::make_unique<CompiledCodeUnit>();
    ASSERT_TRUE(unit->AddSoundProcess(&process));
    ASSERT_TRUE(unit->AddVoiceList(&voices));
    // AddVoiceList does not enter the unit on the list's side, so the test does it to give the
    // destructor something to remove.
    voices.units.insert(unit.get());
    EXPECT_FALSE(unit->AddVoiceList(&voices));
    unit.reset();
    EXPECT_TRUE(process.units.empty());
    EXPECT_TRUE(voices.units.empty());

    // A process that goes away first takes itself out of the unit.
    CompiledCodeUnit kept;
    {
        FakeSoundProcess shortLived;
        kept.AddSoundProcess(&shortLived);
        EXPECT_EQ(kept.GetSoundProcessCount(), 1);
    }
    EXPECT_EQ(kept.GetSoundProcessCount(), 0);
}

TEST(CompiledCodeUnit, RefreshVariableWritesEveryDataAreaAndAsksVoiceLists) {
    FakeSoundProcess p1, p2;
    FakeVoiceList voices;
    CompiledCodeUnit unit;
    CVar* v = unit.AddVariable(std::make_unique<CVarFloat>(&unit, "v", 1.0f, 2.0f, 3.0f, 4.0f));
    // The four lanes will occupy bytes 16 to 31 of each 64-byte data area.
    v->SetDataOffset(16);
    unit.AddSoundProcess(&p1);
    unit.AddSoundProcess(&p2);
    unit.AddVoiceList(&voices);
    // An unknown name must not reach the voice lists at all.
    unit.RefreshVariable("missing", 1);
    EXPECT_TRUE(voices.refreshed.empty());
    unit.RefreshVariable("v", 1);
    for (FakeSoundProcess* p : {&p1, &p2}) {
        float lanes[4];
        std::memcpy(lanes, p->data + 16, sizeof(lanes));
        EXPECT_EQ(lanes[0], 1.0f);
        EXPECT_EQ(lanes[3], 4.0f);
        // The byte just before the lanes is still zero, so the write began exactly at the offset.
        EXPECT_EQ(p->data[15], 0);
    }
    ASSERT_EQ(voices.refreshed.size(), 1u);
    EXPECT_EQ(voices.refreshed[0], v);
}

TEST(CompiledCodeUnit, DumpListsIoVariablesAndStagesInStageOrder) {
    CompiledCodeUnit unit;
    // Buffer 1 is printed under stage2. Rows hold ten bytes and start with a decimal offset, so
    // twelve bytes give the rows 000 and 010.
    Fill(unit, 1, 12, 1);
    EXPECT_EQ(unit.Dump(),
              "----- inputs -----\r\n----- outputs -----\r\n----- vars -----\r\n"
              "\r\n----- stage0 -----\r\nsize=0"
              "\r\n----- stage1 -----\r\nsize=0"
              "\r\n----- stage2 -----\r\nsize=12"
              "\r\n000--01 02 03 04 05 06 07 08 09 0A \r\n010--0B 0C "
              "\r\n----- stage3 -----\r\nsize=0");

    CompiledCodeUnit io;
    io.AddInput("x", 39);
    io.AddOutput("y", 45);
    Fill(io, 2, 1, 0xAB);  // stage 1 lives in buffer 2
    io.AddVariable(std::make_unique<CVarFloat>(&io, "f", 0.0f, 0.0f, 0.0f, 0.0f));
    CString text = io.Dump();
    // Compares what precedes the first stage heading, where the variable's line is exactly its
    // GetText result.
    EXPECT_EQ(text.Left(text.Find("\r\n----- stage0")),
              CString("----- inputs -----\r\ntype=39 name=x\r\n----- outputs -----\r\ntype=45 name=y\r\n"
                      "----- vars -----\r\n") + io.GetVariable(0)->GetText());
    EXPECT_NE(text.Find("----- stage1 -----\r\nsize=1\r\n000--AB "), -1);
}
