/*
 * Pins down how a type-adaptive component settles the types of its connectors. Connectors bring
 * candidate types, from a user's choice, an earlier lock or a link; the candidates are weighed
 * against the rows of a signature table, and the winning row types the whole component. The first
 * group drives this mainly through choices and link changes, the second through stored type
 * records, which are fitted to a row once loaded. The last test leaves the table fixture and walks
 * the registered classes, checking that their own tables have the shape this process relies on.
 */
#include "components/generic/CInstAllBase.h"

#include <gtest/gtest.h>

#include <cstring>

#include "catalogue/ComponentTypeRegistry.h"
#include "platform/mfc/CArchive.h"
#include "platform/mfc/CException.h"
#include "support/ArchiveBytes.h"
#include "support/GenericComponents.h"

using namespace connector_types;
using qm::test::ArchiveBytes;
using qm::test::LoadFromBytes;
using qm::test::StoreToBytes;
using TypeList = std::vector<ConnectorTypeId>;

namespace {

constexpr ConnectorTypeId T = kTemplate, F = kFloat, I = kInt, FA = kFloatArray;

// Columns run inputs first, then outputs: input 0, input 1, output 0. Float on input 0 fits two
// rows, so this table shows which of several fitting rows is taken.
constexpr SignatureRows<3, 3> kFloatRows = {{{T, T, T}, {F, F, F}, {F, FA, FA}}};
// No row holds Float beside FloatArray.
constexpr SignatureRows<3, 3> kApartRows = {{{T, T, T}, {F, F, F}, {FA, FA, FA}}};
// No column holds Template, so a component on this table has concrete types even with nothing
// linked or chosen.
constexpr SignatureRows<2, 3> kNoTemplateRows = {{{F, F, F}, {I, I, I}}};

class TypeResolution : public GenericComponentTest {};

TEST_F(TypeResolution, NothingLinkedKeepsTheAllTemplateRow) {
    TableComponent* component = MakeTable(kFloatRows);
    // Nothing is linked, locked or chosen, so the all-Template row stays the best fit and the call
    // reports false.
    EXPECT_FALSE(component->ResolveTypes(true, -1));
    EXPECT_EQ(Types(*component), (TypeList{T, T, T}));
    // Without Template rows the first row wins.
    TableComponent* fixed = MakeTable(kNoTemplateRows);
    fixed->ResolveTypes(true, -1);
    EXPECT_EQ(Types(*fixed), (TypeList{F, F, F}));
}

TEST_F(TypeResolution, FloatSourceOnInputZeroGivesTheEarliestFloatRow) {
    TableComponent* component = MakeTable(kFloatRows);
    Source(*component, 0, kFloat);
    // Float on input 0 fits {F, F, F} and {F, FA, FA} equally well. The tie goes to the row that
    // stands earlier, so the order of rows in a table is part of its behaviour.
    EXPECT_EQ(Types(*component), (TypeList{F, F, F}));
    EXPECT_EQ(component->typeChanges.size(), 1u);
}

TEST_F(TypeResolution, SourceTypeNotAllowedCountsAsTemplate) {
    TableComponent* component = MakeTable(kFloatRows);
    // String is in no row, so the link brings no usable type: the component stays on its row and
    // no type change is reported.
    Source(*component, 0, kString);
    EXPECT_EQ(Types(*component), (TypeList{T, T, T}));
    EXPECT_TRUE(component->typeChanges.empty());
}

TEST_F(TypeResolution, OutputTakesTheTypeItsTargetWants) {
    TableComponent* component = MakeTable(kFloatRows);
    ScriptedComponent* sink = Sink(*component, 0, kTemplate);
    // The sink was linked as Template, so the link alone settled nothing; the new answer is only
    // asked for by the notice on the next line. FloatArray stands in the output column of {F, FA,
    // FA} alone, so what the far end of the output wants decides both inputs too.
    sink->inputTypeAnswer = kFloatArray;
    component->OnOutputLinksChanged(0);
    EXPECT_EQ(Types(*component), (TypeList{F, FA, FA}));
}

TEST_F(TypeResolution, LockedInputOutweighsLinkedInput) {
    TableComponent* component = MakeTable(kApartRows);
    component->SetInputType(0, kFloat);
    // Float and FloatArray share no row here, so one side has to lose. The lock on input 0 weighs
    // more than the link on input 1, and the new link retypes nothing.
    Source(*component, 1, kFloatArray);
    EXPECT_EQ(Types(*component), (TypeList{F, F, F}));
    EXPECT_EQ(component->GetLockedInputs(), (std::vector<int>{0}));
}

TEST_F(TypeResolution, UserChoiceThatRetypesALockedInputDropsItsLock) {
    TableComponent* component = MakeTable(kApartRows);
    ScriptedComponent* sink = Sink(*component, 0, kTemplate);
    component->SetInputType(0, kFloat);
    ASSERT_EQ(component->GetLockedInputs(), (std::vector<int>{0}));
    // The count is taken after the first choice, so that the check below covers what the second
    // choice sends and nothing earlier.
    const std::size_t sent = sink->triggers.size();
    // The new choice outweighs the lock on input 0 (50 against 10). Its row turns input 0 into
    // FloatArray, and a lock whose type was overruled is not kept, which leaves input 1 as the one
    // locked input.
    component->SetInputType(1, kFloatArray);
    EXPECT_EQ(Types(*component), (TypeList{FA, FA, FA}));
    EXPECT_EQ(component->GetLockedInputs(), (std::vector<int>{1}));
    // The choice is sent on output 0 with the id its type change had.
    ASSERT_EQ(sink->triggers.size(), sent + 1);
    EXPECT_EQ(sink->triggers.back().id, component->typeChanges.back());
}

TEST_F(TypeResolution, ChoosingTemplateFreesOnlyWhereTheColumnHoldsIt) {
    TableComponent* component = MakeTable(kFloatRows);
    component->SetInputType(0, kFloat);
    // Column 0 holds Template in this table, so choosing it means giving the type up: the lock
    // goes, and with no link to supply a candidate the component falls back to the all-Template
    // row.
    component->SetInputType(0, kTemplate);
    EXPECT_TRUE(component->GetLockedInputs().empty());
    EXPECT_EQ(Types(*component), (TypeList{T, T, T}));

    TableComponent* fixed = MakeTable(kNoTemplateRows);
    fixed->SetInputType(0, kInt);
    const std::size_t changes = fixed->typeChanges.size();
    // Column 0 holds just Float and Int here, so the request is ignored as a whole: types, lock
    // and the number of reported changes stay as the Int choice left them.
    fixed->SetInputType(0, kTemplate);
    EXPECT_EQ(Types(*fixed), (TypeList{I, I, I}));
    EXPECT_EQ(fixed->GetLockedInputs(), (std::vector<int>{0}));
    EXPECT_EQ(fixed->typeChanges.size(), changes);
}

TEST_F(TypeResolution, UserCallsOutsideTheConnectorsOrTheirListsAreIgnored) {
    TableComponent* component = MakeTable(kFloatRows);
    component->refusedInput = 1;
    component->SetInputType(1, kFloat);     // refused by the class
    component->SetInputType(2, kFloat);     // no such input
    component->SetInputType(0, kString);    // not in the column
    component->SetOutputType(0, kFloat);    // outputs not settable here
    // A link notice for an input that does not exist is ignored in the same way as the four calls
    // above.
    component->OnInputLinksChanged(7);
    EXPECT_EQ(Types(*component), (TypeList{T, T, T}));
    EXPECT_TRUE(component->GetLockedInputs().empty());
    EXPECT_TRUE(component->typeChanges.empty());
}

TEST_F(TypeResolution, RemovingTheLastLinkOfALockedInputKeepsTypeAndLock) {
    TableComponent* component = MakeTable(kFloatRows);
    component->SetInputType(0, kFloat);
    Source(*component, 0, kFloat);
    // Without the lock the input would fall back to Template here. The lock keeps Float as its
    // candidate with no link left.
    Unlink(lastLink);
    EXPECT_EQ(Types(*component), (TypeList{F, F, F}));
    EXPECT_EQ(component->GetLockedInputs(), (std::vector<int>{0}));
}

TEST_F(TypeResolution, LinkChangeOnAnUnlockedInputReportsAChangeEvenWhenTheTypesStay) {
    TableComponent* component = MakeTable(kFloatRows);
    Source(*component, 0, kFloat);
    // A second link of the same type on the same input. The types move only at the first link, yet
    // the reports go 1, 2, 3 over two links and one removal, so a listener must accept reports
    // that retype nothing.
    Source(*component, 0, kFloat);
    EXPECT_EQ(Types(*component), (TypeList{F, F, F}));
    EXPECT_EQ(component->typeChanges.size(), 2u);
    Unlink(lastLink);
    EXPECT_EQ(component->typeChanges.size(), 3u);
    // The last link gone, the input is unresolved again.
    Unlink(InputOf(*component, 0).GetLinks().front());
    EXPECT_EQ(Types(*component), (TypeList{T, T, T}));
}

TEST_F(TypeResolution, EmptyTableLeavesEveryConnectorTemplate) {
    TableComponent* component = MakeTable(TypeSignatureTable());
    // With no rows there is no column that could allow Float, so neither this choice nor the link
    // after it gets a type through.
    component->SetInputType(0, kFloat);
    Source(*component, 1, kFloat);
    EXPECT_EQ(Types(*component), (TypeList{T, T, T}));
}

TEST_F(TypeResolution, ChosenConnectorWeighsMostAndTemplateCandidatesLeast) {
    TableComponent* component = MakeTable(kApartRows);
    component->SetInputType(0, kFloat);
    // Chosen 50 against locked 10; Template candidates weigh 1 even when chosen.
    const std::vector<ConnectorTypeId> candidates{F, FA, T};
    // The vector holds one candidate per connector in column order, and the second argument is the
    // index of the chosen one. FloatArray at index 1 brings 50 to the FA row, while the locked
    // Float at index 0 brings 10 to the F row.
    component->ApplyBestSignature(candidates, 1);
    EXPECT_EQ(Types(*component), (TypeList{FA, FA, FA}));
    // Two Template candidates (one chosen) score 2 against one linked Float's 3.
    component->ApplyBestSignature(std::vector<ConnectorTypeId>{T, T, F}, 0);
    EXPECT_EQ(Types(*component), (TypeList{F, F, F}));
}

// --- The type record

class TypeRecord : public GenericComponentTest {};

TEST_F(TypeRecord, WritesTypesThenLockedInputsThenLockedOutputs) {
    TableComponent* component = MakeTable(kFloatRows);
    component->SetInputType(1, kFloatArray);
    // Float on input 0 also fits {F, F, F}, but the lock on input 1 adds weight to {F, FA, FA}, so
    // FloatArray survives this second choice.
    component->SetInputType(0, kFloat);
    const auto bytes = StoreToBytes([&](CArchive& ar) { component->SaveData(ar); });
    // Each of the four lists is a 32-bit count followed by its 32-bit entries: 2 input types F and
    // FA, 1 output type FA, 2 locked inputs 1 and 0, then 0 locked outputs. Locks are written in
    // the order they were made, not sorted.
    EXPECT_EQ(bytes, ArchiveBytes().I32(2).I32(F).I32(FA).I32(1).I32(FA).I32(2).I32(1).I32(0).I32(0).Get());
}

TEST_F(TypeRecord, ReadsBackWhatItWrote) {
    TableComponent* component = MakeTable(kFloatRows);
    component->SetInputType(1, kFloatArray);
    const auto bytes = StoreToBytes([&](CArchive& ar) { component->SaveData(ar); });
    TableComponent* copy = MakeTable(kFloatRows);
    // LoadFromBytes gives the number of bytes left unread, so 0 shows that loading takes exactly
    // what saving wrote.
    EXPECT_EQ(LoadFromBytes(bytes, [&](CArchive& ar) { copy->LoadData(ar, 160); }), 0u);
    EXPECT_EQ(Types(*copy), (TypeList{F, FA, FA}));
    EXPECT_EQ(copy->GetLockedInputs(), (std::vector<int>{1}));
}

TEST_F(TypeRecord, OldFormLocksEveryInputThatTakesTheTypeAndNoOutput) {
    TableComponent* component = MakeTable(kNoTemplateRows);
    // Outputs are made settable so that the empty list of locked outputs shows the rule of the old
    // form and not a refusal by the component.
    component->outputsSettable = true;
    // One byte and one type make up the whole old record; it stores no locks. Int is in both input
    // columns, so inputs 0 and 1 take it and become locked.
    const auto bytes = ArchiveBytes().U8(1).I32(I).Get();
    EXPECT_EQ(LoadFromBytes(bytes, [&](CArchive& ar) { component->LoadData(ar, 140); }), 0u);
    EXPECT_EQ(Types(*component), (TypeList{I, I, I}));
    EXPECT_EQ(component->GetLockedInputs(), (std::vector<int>{0, 1}));
    EXPECT_TRUE(component->GetLockedOutputs().empty());
}

TEST_F(TypeRecord, LocksBeyondTheInputsOrRefusedAreDropped) {
    TableComponent* component = MakeTable(kFloatRows);
    component->refusedInput = 1;
    // Four input locks are stored. 5 and -1 lie outside inputs 0 to 1, 1 is refused by the class,
    // and 0 is kept. Dropped entries are still read, or the list of output locks after them would
    // be misread.
    const auto bytes =
        ArchiveBytes().I32(2).I32(F).I32(F).I32(1).I32(F).I32(4).I32(5).I32(1).I32(-1).I32(0).I32(1).I32(0).Get();
    EXPECT_EQ(LoadFromBytes(bytes, [&](CArchive& ar) { component->LoadData(ar, 160); }), 0u);
    EXPECT_EQ(component->GetLockedInputs(), (std::vector<int>{0}));
    // Outputs are not settable on this component.
    EXPECT_TRUE(component->GetLockedOutputs().empty());
}

TEST_F(TypeRecord, BelowVersion128NothingIsRead) {
    TableComponent* component = MakeTable(kNoTemplateRows);
    // At version 140 these bytes load as Int. At 127 they are all left unread, so the types come
    // from the table alone.
    const auto bytes = ArchiveBytes().U8(1).I32(I).Get();
    EXPECT_EQ(LoadFromBytes(bytes, [&](CArchive& ar) { component->LoadData(ar, 127); }), bytes.size());
    // Still fitted to the best row.
    EXPECT_EQ(Types(*component), (TypeList{F, F, F}));
}

TEST_F(TypeRecord, EveryLoadEndsFittedToTheBestRow) {
    TableComponent* component = MakeTable(kFloatRows);
    // Int is in no column and 99 is no type at all: both are skipped like a type not allowed.
    const auto bytes = ArchiveBytes().I32(3).I32(F).I32(99).I32(FA).I32(1).I32(I).I32(0).I32(0).Get();
    // Three input types are stored for two inputs, and the surplus one must still be read to reach
    // the lists behind it. Float on input 0 is the one usable candidate, so the earliest Float row
    // wins, as it does for a link.
    EXPECT_EQ(LoadFromBytes(bytes, [&](CArchive& ar) { component->LoadData(ar, 160); }), 0u);
    EXPECT_EQ(Types(*component), (TypeList{F, F, F}));
}

TEST_F(TypeRecord, CutShortOrImpossibleCountsRaiseTheArchiveError) {
    // The last record is aimed at 32-bit arithmetic: 0x40000001 entries of 4 bytes make
    // 0x100000004, which wraps to 4, just the number of bytes that follow that count. A size check
    // that multiplied in 32 bits would accept it.
    const std::vector<std::vector<std::uint8_t>> records = {
        ArchiveBytes().I32(2).I32(F).Get(),                            // cut inside the input types
        ArchiveBytes().I32(0).I32(0).I32(0).Get(),                     // no locked-output count
        ArchiveBytes().I32(0x7FFFFFFF).I32(F).Get(),                   // more types than bytes
        ArchiveBytes().I32(-1).I32(F).Get(),                           // negative count
        ArchiveBytes().I32(0).I32(0).I32(0x40000001).I32(0).Get(),     // count overflowing 32 bits
    };
    for (const auto& bytes : records) {
        TableComponent* component = MakeTable(kFloatRows);
        EXPECT_THROW(LoadFromBytes(bytes, [&](CArchive& ar) { component->LoadData(ar, 160); }), CArchiveException)
            << bytes.size();
    }
    // The old form can be cut short too: its byte is there, but the type that must follow is
    // missing.
    EXPECT_THROW(LoadFromBytes(ArchiveBytes().U8(1).Get(), [&](CArchive& ar) { MakeTable(kFloatRows)->LoadData(ar, 140); }),
                 CArchiveException);
}

// --- Every registered type-adaptive class

TEST(TypeSignatureTables, EveryClassHasOneEntryPerConnectorAndOrderedAllowedLists) {
    CSynth synth;
    int classes = 0;
    for (const ComponentClassFactory& entry : ComponentClassFactories()) {
        for (const ComponentTypeClass& line : ComponentTypeClasses()) {
            if (std::strcmp(line.className, entry.className) != 0) continue;
            // Only the last id of a catalogue line is built, so a class with several ids is
            // checked on one of them.
            const int typeId = ExpandTypeIdList(line.ids).back();
            std::unique_ptr<CInst> made = entry.factory(typeId, &synth, synth.GetRootModule(), 0, 0);
            auto* component = dynamic_cast<CInstAllBase*>(made.get());
            // Registered classes of other kinds fail the cast and are passed over; the counter
            // after this line sees adaptive ones only.
            if (!component) continue;
            ++classes;
            SCOPED_TRACE(entry.className);
            const TypeSignatureTable& table = component->GetTypeSignatures();
            // A second call must give the same object, so the table may not be rebuilt for each
            // request.
            EXPECT_EQ(&table, &component->GetTypeSignatures());
            EXPECT_GT(table.RowCount(), 0u);
            // One column per connector is what lets a single row type the whole component.
            EXPECT_EQ(table.Width(), component->GetInputCount() + component->GetOutputCount());
            std::vector<std::vector<ConnectorTypeId>> lists;
            for (WORD i = 0; i < component->GetInputCount(); ++i) lists.push_back(component->GetAllowedInputTypes(i));
            for (WORD i = 0; i < component->GetOutputCount(); ++i) lists.push_back(component->GetAllowedOutputTypes(i));
            // The index just past the last input has to give an empty list, not a column belonging
            // to an output.
            EXPECT_TRUE(component->GetAllowedInputTypes(static_cast<WORD>(component->GetInputCount())).empty());
            for (const auto& list : lists) {
                ASSERT_FALSE(list.empty());
                // Template may stand only at the front. The other entries must rise strictly,
                // which also rules out duplicates: 1, 3 passes the order check and 1, 3, 3 fails
                // it.
                const bool templated = list.front() == kTemplate;
                for (std::size_t k = templated ? 1 : 0; k < list.size(); ++k) {
                    EXPECT_NE(list[k], kTemplate);
                    if (k > (templated ? 1u : 0u)) {
                        EXPECT_LT(list[k - 1], list[k]);
                    }
                    EXPECT_TRUE(list[k] > 0 && list[k] < kConnectorTypeCount);
                }
            }
        }
    }
    // Without this floor the test would pass with no class checked, for instance if the class
    // names of the two catalogues stopped matching.
    EXPECT_GE(classes, 9);
}

}  // namespace
