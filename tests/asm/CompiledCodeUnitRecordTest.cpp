/*
 * Checks the binary record that CompiledCodeUnit writes with Save and reads back with Load. Units
 * built in memory or by the assembler go through a round trip, while records of older versions and
 * damaged ones are put together byte by byte with ArchiveBytes. A current record holds the mode
 * byte, inputs, outputs, variables with their references, four length-prefixed buffers and then
 * the relocations, and the builders must append in that order. Since the variables precede the
 * buffers, a reference can be checked against its buffer only once both have been read.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <stdexcept>

#include "asm/Assembler.h"
#include "asm/CVarFloat.h"
#include "asm/CVarInt.h"
#include "asm/CompiledCodeUnit.h"
#include "asm/WaveTable.h"
#include "platform/mfc/CArchive.h"
#include "tests/support/ArchiveBytes.h"
#include "tests/support/AsmBytes.h"

using qm::test::ArchiveBytes;
using qm::test::LoadFromBytes;
using qm::test::StageHex;
using qm::test::StoreToBytes;

namespace {

// The record starts with the mode byte and carries no version of its own there, so the caller
// passes the version to Load. What Save writes is read back here as 160.
constexpr int kVersion = 160;

std::vector<std::uint8_t> SaveUnit(const CompiledCodeUnit& unit) {
    return StoreToBytes([&](CArchive& ar) { unit.Save(ar); });
}

// Loads the bytes; returns how many were left unread.
std::size_t LoadUnit(CompiledCodeUnit& unit, const ArchiveBytes& bytes, int version) {
    return LoadFromBytes(bytes.Get(), [&](CArchive& ar) { unit.Load(ar, version); });
}

// A float variable record of version 142 or later with one reference.
ArchiveBytes& FloatVar(ArchiveBytes& b, const char* name, std::int32_t refOffset, std::uint8_t refStage) {
    // Appends to b and returns it, so calls can be chained. The variable count must already have
    // been written, and the reference has to fit a buffer appended later or the load is refused.
    return b.U8(CVarKindFloat).ShortString(name).F32(1).F32(2).F32(3).F32(4).I32(0).U16(1).I32(refOffset).U8(refStage).I32(0);
}

// No io, no variables.
ArchiveBytes NoIoNoVariables() { return ArchiveBytes{}.U8(0).U8(0).U16(0); }

// Writes each buffer as a 32-bit length and then bytes counting up from B0, so a length of 3 gives
// B0 B1 B2. The known pattern shows which bytes a load moved or overwrote.
ArchiveBytes& Buffers(ArchiveBytes& b, std::initializer_list<int> lengths) {
    for (int length : lengths) {
        b.I32(length);
        for (int i = 0; i < length; ++i) b.U8(static_cast<std::uint8_t>(0xB0 + i));
    }
    return b;
}

std::uint32_t Low32(const void* address, std::int32_t addend = 0) {
    // The addend is sign-extended before the sum is cut to 32 bits, which is what a relocation of
    // kind 0 leaves in the code.
    return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(address) + static_cast<std::uintptr_t>(addend));
}

std::uint32_t Field32(const CompiledCodeUnit& unit, int buffer, int offset) {
    std::uint32_t value;
    // Copied rather than read through a pointer, because code fields sit at unaligned offsets such
    // as 2 and 10.
    std::memcpy(&value, unit.GetStageData(buffer) + offset, 4);
    return value;
}

void ExpectSameContent(const CompiledCodeUnit& a, const CompiledCodeUnit& b) {
    EXPECT_EQ(a.GetTargetMode(), b.GetTargetMode());
    for (int n = 0; n < 4; ++n) EXPECT_EQ(StageHex(a, n), StageHex(b, n)) << n;
    // Sizes are asserted before the loops index both units. A failed ASSERT leaves this helper but
    // not the test that called it.
    ASSERT_EQ(a.GetInputs().size(), b.GetInputs().size());
    for (std::size_t i = 0; i < a.GetInputs().size(); ++i) {
        EXPECT_EQ(a.GetInputs()[i].name, b.GetInputs()[i].name);
        EXPECT_EQ(a.GetInputs()[i].type, b.GetInputs()[i].type);
    }
    ASSERT_EQ(a.GetOutputs().size(), b.GetOutputs().size());
    ASSERT_EQ(a.GetVariableCount(), b.GetVariableCount());
    for (int i = 0; i < a.GetVariableCount(); ++i) {
        EXPECT_EQ(a.GetVariable(i)->GetText(), b.GetVariable(i)->GetText());
        EXPECT_EQ(a.GetVariable(i)->GetKind(), b.GetVariable(i)->GetKind());
        EXPECT_EQ(a.GetVariable(i)->GetDataOffset(), b.GetVariable(i)->GetDataOffset());
        ASSERT_EQ(a.GetVariable(i)->GetReferenceCount(), b.GetVariable(i)->GetReferenceCount());
        for (int r = 0; r < a.GetVariable(i)->GetReferenceCount(); ++r) {
            EXPECT_EQ(a.GetVariable(i)->GetReference(r)->codeOffset, b.GetVariable(i)->GetReference(r)->codeOffset);
            EXPECT_EQ(a.GetVariable(i)->GetReference(r)->addend, b.GetVariable(i)->GetReference(r)->addend);
            EXPECT_EQ(a.GetVariable(i)->GetReference(r)->stage, b.GetVariable(i)->GetReference(r)->stage);
        }
    }
    ASSERT_EQ(a.GetRelocations().size(), b.GetRelocations().size());
    for (std::size_t i = 0; i < a.GetRelocations().size(); ++i) {
        const CodeRelocation& x = a.GetRelocations()[i];
        const CodeRelocation& y = b.GetRelocations()[i];
        EXPECT_EQ(x.name, y.name);
        EXPECT_EQ(x.kind, y.kind);
        EXPECT_EQ(x.stage, y.stage);
        EXPECT_EQ(x.codeOffset, y.codeOffset);
        EXPECT_EQ(x.addend, y.addend);
    }
}

}  // namespace

TEST(CompiledCodeUnitRecord, CurrentVersionRoundTripIsIdentical) {
    CompiledCodeUnit unit;
    unit.SetTargetMode(AsmTargetX86_32);
    unit.AddInput("in", 39);
    unit.AddOutput("out", 45);
    unit.SelectStageBuffer(0);
    // The first use of the name creates the variable, and the operand becomes a reference at
    // offset 0 of buffer 0.
    unit.EmitVariableOperand("_PI", 4);
    unit.SelectStageBuffer(3);
    unit.EmitSymbolImm64("k", -8);
    // The eight bytes emitted just above give this reference in buffer 3 room for its four bytes.
    // Without them the load would refuse it as outside its buffer.
    unit.AddVariable(std::make_unique<CVarInt>(&unit, "i", 1, -2, 3, -4))->AddReference(0, 0, 3);
    // Patches 96 + 4 = 100 into buffer 0, so both the offset and the patched code have to survive
    // the round trip.
    unit.SetVariableOffset("_PI", 96);

    std::vector<std::uint8_t> saved = SaveUnit(unit);
    ASSERT_FALSE(saved.empty());
    EXPECT_EQ(saved[0], AsmTargetX86_32);
    CompiledCodeUnit loaded;
    // Zero unread bytes means that Load consumed exactly what Save wrote.
    EXPECT_EQ(LoadFromBytes(saved, [&](CArchive& ar) { loaded.Load(ar, kVersion); }), 0u);
    ExpectSameContent(unit, loaded);
    EXPECT_EQ(SaveUnit(loaded), saved);
    EXPECT_EQ(loaded.GetCurrentBuffer(), 1);  // not stored
}

TEST(CompiledCodeUnitRecord, EndToEndWithTheAssembler) {
    std::unique_ptr<CompiledCodeUnit> unit = Assemble(
        "streamin a; streamout b; float t; __const k; stage 0; movaps xmm0, a; stage 2; addps xmm0, t; "
        "movaps b, xmm0; mov rax, k+8; mov rax, sine+4; stage 3; mov ecx, _DPI; ret;",
        AsmTargetX86_64);
    ASSERT_FALSE(unit->IsFailed());
    // Guards the comparison below: with no relocations on either side its last loop would pass
    // without checking anything.
    ASSERT_FALSE(unit->GetRelocations().empty());
    unit->SetVariableOffset("t", 0x200);
    std::vector<std::uint8_t> saved = SaveUnit(*unit);
    CompiledCodeUnit loaded;
    EXPECT_EQ(LoadFromBytes(saved, [&](CArchive& ar) { loaded.Load(ar, kVersion); }), 0u);
    ExpectSameContent(*unit, loaded);
}

TEST(CompiledCodeUnitRecord, Version153HasNoModeByteAndType26BecomesPoly) {
    ArchiveBytes b;
    // The leading 2 is the number of inputs, not a mode: p has type 26 and s has type 39, followed
    // by one output of type 26 and no variables.
    b.U8(2).U8(26).ShortString("p").U8(39).ShortString("s").U8(1).U8(26).ShortString("o").U16(0);
    Buffers(b, {0, 0, 0, 0}).I32(0);
    CompiledCodeUnit unit;
    // Set to the other mode first, so the check below proves that the load puts the mode back to
    // 64-bit and does not just leave it alone.
    unit.SetTargetMode(AsmTargetX86_32);
    EXPECT_EQ(LoadUnit(unit, b, 153), 0u);
    EXPECT_EQ(unit.GetTargetMode(), AsmTargetX86_64);
    ASSERT_EQ(unit.GetInputs().size(), 2u);
    // Type 26 is turned into 5 for inputs and outputs alike, while 39 passes through unchanged.
    EXPECT_EQ(unit.GetInputs()[0].type, 5);
    EXPECT_EQ(unit.GetInputs()[0].name, "p");
    EXPECT_EQ(unit.GetInputs()[1].type, 39);
    ASSERT_EQ(unit.GetOutputs().size(), 1u);
    EXPECT_EQ(unit.GetOutputs()[0].type, 5);
}

TEST(CompiledCodeUnitRecord, Version36HasThreeBuffersAndOnlyTheFirstOldList) {
    ArchiveBytes b = NoIoNoVariables();
    Buffers(b, {1, 2, 3}).U8(0);
    CompiledCodeUnit unit;
    EXPECT_EQ(LoadUnit(unit, b, 36), 0u);
    // The three stored buffers fill 1 to 3 in order, and buffer 0, which has no counterpart in the
    // record, stays empty.
    EXPECT_EQ(StageHex(unit, 0), "");
    EXPECT_EQ(StageHex(unit, 1), "B0");
    EXPECT_EQ(StageHex(unit, 2), "B0 B1");
    EXPECT_EQ(StageHex(unit, 3), "B0 B1 B2");

    // Version 91 still has one list, 92 has two.
    ArchiveBytes one = NoIoNoVariables();
    Buffers(one, {0, 0, 0, 0}).U8(0);
    EXPECT_EQ(LoadUnit(unit, one, 91), 0u);
    // Extends a copy, so that one still ends after its single list and runs out of data when read
    // as version 92 below.
    EXPECT_EQ(LoadUnit(unit, ArchiveBytes(one).U8(0), 92), 0u);
    EXPECT_THROW(LoadUnit(unit, one, 92), CArchiveException);
}

TEST(CompiledCodeUnitRecord, Version142RelocationsAreTableCodesBoundAfterLoading) {
    ArchiveBytes b = NoIoNoVariables();
    Buffers(b, {0, 8, 0, 0}).I32(2);
    // An entry here is a table code, a buffer, an offset and an addend, with no name or kind
    // stored. Code 1 comes back as "sine" with kind 0.
    b.U8(1).U8(1).I32(2).I32(4);  // "sine" in buffer 1 at 2
    b.U8(9).U8(1).I32(0).I32(0);  // no table
    CompiledCodeUnit unit;
    EXPECT_EQ(LoadUnit(unit, b, 142), 0u);
    ASSERT_EQ(unit.GetRelocations().size(), 2u);
    const CodeRelocation& sine = unit.GetRelocations()[0];
    EXPECT_EQ(sine.name, "sine");
    EXPECT_EQ(sine.kind, 0);
    EXPECT_EQ(sine.stage, 1);
    EXPECT_EQ(sine.codeOffset, 2);
    EXPECT_EQ(sine.addend, 4);
    // Loading has already written the table address plus 4 into bytes 2 to 5, without a BindSymbol
    // call from the test.
    EXPECT_EQ(Field32(unit, 1, 2), Low32(GetSineTable(), 4));
    // A code without a table still yields an entry, with an empty name, so the relocation count
    // matches the record.
    EXPECT_EQ(unit.GetRelocations()[1].name, "");
    // The unnamed field covers bytes 0 to 3 and the sine field bytes 2 to 5, so only the first two
    // bytes can show that the unnamed one was left alone.
    EXPECT_EQ(StageHex(unit, 1).substr(0, 5), "B0 B1");  // the unnamed one keeps its bytes
}

TEST(CompiledCodeUnitRecord, Version140OldListsGiveNamesAndStagesFromCodes) {
    ArchiveBytes b = NoIoNoVariables();
    // Buffer 2 has 14 bytes so that the four-byte field at offset 10 ends exactly at its end.
    // Buffers 0 and 1 just fit a field at offset 0.
    Buffers(b, {4, 4, 14, 0});
    // The stage is code / 50 + 1 and the remainder picks the table: 52 gives stage 2 and table
    // code 2, while 7 gives stage 1 and a code without a table.
    b.U8(2).U8(52).U16(10).U8(7).U16(0);  // first list: stage from code / 50
    // Taken whole, 52 names no table, although the same byte in the first list meant "sawtooth".
    b.U8(1).U8(52).U16(0);                 // second list: stage 0, code not reduced
    CompiledCodeUnit unit;
    EXPECT_EQ(LoadUnit(unit, b, 140), 0u);
    ASSERT_EQ(unit.GetRelocations().size(), 3u);
    const CodeRelocation& saw = unit.GetRelocations()[0];
    EXPECT_EQ(saw.name, "sawtooth");
    EXPECT_EQ(saw.stage, 2);
    EXPECT_EQ(saw.codeOffset, 10);
    EXPECT_EQ(saw.kind, 0);
    EXPECT_EQ(saw.addend, 0);
    EXPECT_EQ(Field32(unit, 2, 10), Low32(GetWaveTableAddress("sawtooth")));
    EXPECT_EQ(unit.GetRelocations()[1].name, "");
    EXPECT_EQ(unit.GetRelocations()[1].stage, 1);
    EXPECT_EQ(StageHex(unit, 1), "B0 B1 B2 B3");
    EXPECT_EQ(unit.GetRelocations()[2].name, "");
    EXPECT_EQ(unit.GetRelocations()[2].stage, 0);
    EXPECT_EQ(StageHex(unit, 0), "B0 B1 B2 B3");
}

TEST(CompiledCodeUnitRecord, UnknownVariableKindStopsTheLoad) {
    ArchiveBytes b;
    b.U8(2).U8(0).U8(0).U16(2);
    FloatVar(b, "f", 0, 1);
    // Kind 9 has no loader. The load gives up at this point, before it reaches any buffers.
    b.U8(9).ShortString("x");
    CompiledCodeUnit unit;
    try {
        LoadUnit(unit, b, kVersion);
        FAIL() << "no error";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Missing Loader for VarType");
    }
    // The variable read before the bad one stays in the unit, unlike the refusals of out-of-range
    // entries, which leave the unit empty.
    ASSERT_EQ(unit.GetVariableCount(), 1);
    EXPECT_EQ(unit.GetVariable(0)->GetName(), "f");
}

// Lookups answer what a walk of the list in order answers, whatever filled, emptied, copied or
// renamed the unit's variables.
TEST(CompiledCodeUnitRecord, LookupFindsTheFirstListedVariableOfANameOnEveryPath) {
    auto add = [](CompiledCodeUnit& unit, const char* name) {
        unit.AddVariable(std::make_unique<CVarFloat>(&unit, name, 0.f, 0.f, 0.f, 0.f));
    };
    // The variable record without its kind byte, as a listed variable reads it.
    auto rename = [](CVar& variable, const char* name) {
        // Loading into a variable that is already listed changes its name without going through
        // the unit, and FindVariable has to follow the new name all the same.
        ArchiveBytes b;
        b.ShortString(name).F32(0).F32(0).F32(0).F32(0).I32(0).U16(0);
        LoadFromBytes(b.Get(), [&](CArchive& ar) { variable.Load(ar, kVersion); });
    };
    // Two "load" variables, the name every record's variable has until its own name is read.
    auto record = [] {
        ArchiveBytes b;
        b.U8(2).U8(0).U8(0).U16(4);
        FloatVar(b, "load", 0, 1);
        FloatVar(b, "x", 0, 1);
        FloatVar(b, "load", 0, 1);
        FloatVar(b, "y", 0, 1);
        // Buffers returns a reference to the local b, but the lambda's deduced return type drops
        // it, so the caller gets a copy. The four bytes of buffer 1 are just enough for the
        // references at offset 0.
        return Buffers(b, {0, 4, 0, 0}).I32(0);
    };
    struct Case {
        const char* what;
        int count;
        std::function<std::unique_ptr<CompiledCodeUnit>()> make;
    };
    const Case cases[] = {
        {"added with a repeated name", 4,
         [&] {
             auto unit = std::make_unique<CompiledCodeUnit>();
             for (const char* name : {"a", "b", "a", "c"}) add(*unit, name);
             return unit;
         }},
        {"created on first use", 2,
         [&] {
             auto unit = std::make_unique<CompiledCodeUnit>();
             unit->EmitVariableOperand("_PI", 0);
             unit->EmitVariableOperand("a", 0);
             // The name exists by now, so this adds a reference and not a third variable.
             unit->EmitVariableOperand("a", 4);
             return unit;
         }},
        {"cloned", 3,
         [&] {
             CompiledCodeUnit source;
             for (const char* name : {"b", "a", "b"}) add(source, name);
             // The source is destroyed on return, so the clone must not depend on its variables.
             return source.Clone();
         }},
        {"read from a record", 4, [&] {
             auto unit = std::make_unique<CompiledCodeUnit>();
             // Must be gone after the load, which replaces the unit's variables: the count is 4,
             // not 5.
             add(*unit, "stale");
             LoadUnit(*unit, record(), kVersion);
             return unit;
         }},
        {"reset", 1, [&] {
             auto unit = std::make_unique<CompiledCodeUnit>();
             for (const char* name : {"a", "b"}) add(*unit, name);
             unit->Reset();
             add(*unit, "c");
             return unit;
         }},
        {"renamed while listed", 4, [&] {
             auto unit = std::make_unique<CompiledCodeUnit>();
             for (const char* name : {"a", "b", "a", "c"}) add(*unit, name);
             // The list a, b, a, c ends up as c, b, a, d. A lookup of "a" must now move on to
             // index 2, and "c" must give index 0 instead of 3.
             rename(*unit->GetVariable(0), "c");
             rename(*unit->GetVariable(3), "d");
             return unit;
         }},
        {"renamed after a record that ended early", 2, [&] {
             auto unit = std::make_unique<CompiledCodeUnit>();
             ArchiveBytes b;
             // Announces three variables but two follow, so the load throws with two already
             // listed, and the rename after it must still be noticed.
             b.U8(2).U8(0).U8(0).U16(3);
             FloatVar(b, "a", 0, 1);
             FloatVar(b, "b", 0, 1);
             EXPECT_THROW(LoadUnit(*unit, b, kVersion), CArchiveException);
             rename(*unit->GetVariable(1), "c");
             return unit;
         }},
    };
    for (const Case& c : cases) {
        std::unique_ptr<CompiledCodeUnit> unit = c.make();
        EXPECT_EQ(unit->GetVariableCount(), c.count) << c.what;
        // The names go beyond what a single case contains, so misses are compared too: the walk
        // leaves first null and FindVariable must return null as well.
        for (const char* name : {"a", "b", "c", "d", "x", "y", "load", "stale", "_PI", ""}) {
            const CVar* first = nullptr;
            for (int i = 0; i < unit->GetVariableCount() && !first; ++i)
                if (unit->GetVariable(i)->GetName() == name) first = unit->GetVariable(i);
            EXPECT_EQ(unit->FindVariable(name), first) << c.what << ": " << name;
        }
    }
}

TEST(CompiledCodeUnitRecord, EntriesOutsideTheirBuffersAreRefused) {
    struct Case {
        const char* what;
        int version;
        ArchiveBytes bytes;
    };
    auto current = [](std::uint8_t kind, std::uint8_t stage, std::int32_t offset) {
        ArchiveBytes b = ArchiveBytes{}.U8(2).U8(0).U8(0).U16(0);
        // With eight bytes per buffer, a 32-bit field fits at offsets 0 to 4 and a 64-bit field at
        // offset 0 alone. That is why 5 and 1 are the first offsets refused.
        Buffers(b, {8, 8, 8, 8}).I32(1).ShortString("k").U8(kind).U8(stage).I32(offset).I32(0);
        return b;
    };
    auto oldList = [](std::uint8_t code, std::uint16_t offset) {
        ArchiveBytes b = NoIoNoVariables();
        // One entry in the first old list, then a zero count for the second list that version 140
        // also reads.
        Buffers(b, {8, 8, 8, 8}).U8(1).U8(code).U16(offset).U8(0);
        return b;
    };
    auto reference = [](std::uint8_t stage, std::int32_t offset) {
        ArchiveBytes b = ArchiveBytes{}.U8(2).U8(0).U8(0).U16(1);
        FloatVar(b, "f", offset, stage);
        Buffers(b, {8, 8, 8, 8}).I32(0);
        return b;
    };
    // Old codes follow code / 50 + 1: 150 gives 4, one past the last buffer, and 255 gives 6. The
    // stored 16-bit offset is taken as signed, so FFFE becomes -2.
    Case cases[] = {
        {"32-bit field past the end", kVersion, current(0, 1, 5)},
        {"64-bit field past the end", kVersion, current(1, 1, 1)},
        {"negative offset", kVersion, current(0, 1, -1)},
        {"stage 4", kVersion, current(0, 4, 0)},
        {"old code 150 gives stage 4", 140, oldList(150, 0)},
        {"old code 255 gives stage 6", 140, oldList(255, 0)},
        {"old offset FE FF is -2", 140, oldList(1, 0xFFFE)},
        {"reference past the end", kVersion, reference(1, 5)},
        {"reference in stage 5", kVersion, reference(5, 0)},
        {"negative reference offset", kVersion, reference(1, -4)},
    };
    for (Case& c : cases) {
        CompiledCodeUnit unit;
        EXPECT_THROW(LoadUnit(unit, c.bytes, c.version), CArchiveException) << c.what;
        // A refused record leaves no variables, relocations or code behind, even those that were
        // valid and read before the bad entry.
        EXPECT_EQ(unit.GetVariableCount(), 0) << c.what;
        EXPECT_TRUE(unit.GetRelocations().empty()) << c.what;
        for (int n = 0; n < 4; ++n) EXPECT_EQ(unit.GetStageLength(n), 0) << c.what;
    }
    // The same fields that just fit load.
    CompiledCodeUnit unit;
    EXPECT_EQ(LoadUnit(unit, current(0, 3, 4), kVersion), 0u);
    EXPECT_EQ(LoadUnit(unit, current(1, 0, 0), kVersion), 0u);
    EXPECT_EQ(LoadUnit(unit, reference(2, 4), kVersion), 0u);
    // 149 / 50 + 1 = 3 is the last valid stage, and offset 4 plus four bytes ends at 8.
    EXPECT_EQ(LoadUnit(unit, oldList(149, 4), 140), 0u);
}

TEST(CompiledCodeUnitRecord, BufferLengthsAreCheckedBeforeAllocating) {
    // Three bytes follow the length, so 5 is too long by two. The largest value would ask for
    // about 2 GB if the length were used before being compared with what is left.
    for (std::int32_t length : {-1, 5, 0x7FFFFFFF}) {
        ArchiveBytes b = ArchiveBytes{}.U8(2).U8(0).U8(0).U16(0).I32(length).Bytes({1, 2, 3});
        CompiledCodeUnit unit;
        EXPECT_THROW(LoadUnit(unit, b, kVersion), CArchiveException) << length;
        EXPECT_EQ(unit.GetStageLength(0), 0) << length;
    }
}

TEST(CompiledCodeUnitRecord, ARecordThatEndsEarlyRaisesEndOfFile) {
    CompiledCodeUnit source;
    source.AddInput("in", 39);
    source.EmitVariableOperand("v", 0);
    std::vector<std::uint8_t> saved = SaveUnit(source);
    // Tries each proper prefix of the record, the empty one included, so that a cut inside any
    // field is covered.
    for (std::size_t cut = 0; cut < saved.size(); ++cut) {
        std::vector<std::uint8_t> part(saved.begin(), saved.begin() + static_cast<std::ptrdiff_t>(cut));
        CompiledCodeUnit unit;
        try {
            LoadFromBytes(part, [&](CArchive& ar) { unit.Load(ar, kVersion); });
            // Records the failure without leaving the test, so the remaining cuts are still tried.
            ADD_FAILURE() << "loaded from " << cut << " bytes";
        } catch (const CArchiveException& error) {
            EXPECT_EQ(error.m_cause, CArchiveException::endOfFile) << cut;
        }
    }
}

TEST(CompiledCodeUnitRecord, CountsTheRecordCannotHoldAreRefusedBeforeWriting) {
    auto expectRefused = [](const CompiledCodeUnit& unit, const char* what) {
        std::vector<std::uint8_t> bytes = StoreToBytes([&](CArchive& ar) {
            // The exception is caught inside the callback, so StoreToBytes returns normally with
            // whatever was written. An empty result shows that the counts are checked before even
            // the mode byte goes out.
            EXPECT_THROW(unit.Save(ar), CArchiveException) << what;
        });
        EXPECT_TRUE(bytes.empty()) << what;
    };
    CompiledCodeUnit inputs;
    for (int i = 0; i < 256; ++i) inputs.AddInput("i", 39);
    expectRefused(inputs, "256 inputs");
    CompiledCodeUnit outputs;
    for (int i = 0; i < 256; ++i) outputs.AddOutput("o", 39);
    expectRefused(outputs, "256 outputs");
    CompiledCodeUnit variables;
    // The variable count takes 16 bits and is refused from 32768 on, the first value that would
    // read as negative in a signed 16-bit number.
    for (int i = 0; i < 32768; ++i) variables.AddVariable(std::make_unique<CVarFloat>(&variables, "v", 0.f, 0.f, 0.f, 0.f));
    expectRefused(variables, "32768 variables");

    CompiledCodeUnit most;
    for (int i = 0; i < 255; ++i) most.AddInput("i", 39);
    // Byte 0 is the mode and byte 1 the input count, which 255 fills completely.
    EXPECT_EQ(SaveUnit(most)[1], 255);
}

TEST(CompiledCodeUnitRecord, WrongArchiveDirectionIsMisuse) {
    CompiledCodeUnit unit;
    // Load gets an archive opened for storing and Save one opened for loading; both must throw.
    StoreToBytes([&](CArchive& ar) { EXPECT_THROW(unit.Load(ar, kVersion), CArchiveException); });
    LoadFromBytes({0}, [&](CArchive& ar) { EXPECT_THROW(unit.Save(ar), CArchiveException); });
}
