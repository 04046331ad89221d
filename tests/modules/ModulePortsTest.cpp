/*
 * Exercises the input and output ports of a module: building them by id, registering them,
 * arranging them, deleting and restoring them, and loading their records. A port lives inside the
 * module and has one connector there; the module holds a matching connector on its outside, found
 * at the port's index. Tests that need a module use PortedModuleFixture, add ports with AddIn or
 * AddOut, and check that port index, connector position and links still agree after each
 * operation. The record tests feed hand-built bytes and a version number to LoadData, since the
 * layout depends on both the version and the direction of the port.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

#include "catalogue/ComponentCreation.h"
#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "core/CLink.h"
#include "core/CSynth.h"
#include "core/SynthListenerRegistries.h"
#include "core/SynthSessionState.h"
#include "modules/CInstAllIn.h"
#include "modules/CInstAllOut.h"
#include "modules/CInstModuleGui.h"
#include "platform/mfc/CArchive.h"
#include "platform/mfc/CException.h"
#include "support/ArchiveBytes.h"
#include "support/ModulePorts.h"

namespace {

using qm::test::ArchiveBytes;
using qm::test::LoadFromBytes;
using qm::test::StoreToBytes;

// Compares addresses only and never looks into the link. It is a template so that the link lists
// of a connector and of a module's contents can both be passed, whatever their container types.
template <typename Links>
bool Lists(const Links& links, const CLink* link) {
    return std::find(links.begin(), links.end(), link) != links.end();
}

// --- Construction through the factory

struct PortIdCase {
    // The id given to the factory. The port keeps it as its port type id, while GetTypeId answers
    // the generic 138 or 139.
    int typeId;
    std::optional<ConnectorTypeId> fixedType;  // none: the generic port, Template and no flags
};

constexpr ConnectorTypeId kTemplate = 20;

// An id other than 138 settles the connector type by itself: 73 must give type 4, for example.
const PortIdCase kInputPortIds[] = {
    {138, std::nullopt}, {122, 0}, {2, 1},  {3, 2},   {91, 3},  {73, 4},   {23, 5},
    {75, 6},             {60, 7},  {82, 8}, {112, 9}, {80, 13}, {114, 16}, {135, 21},
};

// Several ids can share a type: 9, 10 and 76 all give 6. The id therefore can't be worked out from
// the connector type, and the port has to remember it.
const PortIdCase kOutputPortIds[] = {
    {139, std::nullopt}, {123, 0}, {4, 1},  {5, 2},   {92, 3},  {74, 4},   {24, 5},   {9, 6},
    {10, 6},             {76, 6},  {61, 7}, {83, 8},  {113, 9}, {81, 13},  {115, 16}, {136, 21},
};

TEST(ModulePortFactory, EveryInputIdBuildsTheGenericPortWithTheTypeItsIdFixes) {
    CSynth synth;
    for (const PortIdCase& c : kInputPortIds) {
        std::unique_ptr<CInst> made = CreateComponent(c.typeId, &synth, nullptr, 0, 0);
        auto* port = dynamic_cast<CInstAllIn*>(made.get());
        ASSERT_NE(port, nullptr) << c.typeId;
        EXPECT_EQ(port->GetTypeId(), 138) << c.typeId;
        EXPECT_EQ(port->GetPortTypeId(), c.typeId);
        // Seen from inside the module an input port is a source, so its one connector is an
        // output.
        EXPECT_EQ(port->GetInputCount(), 0u);
        ASSERT_EQ(port->GetOutputCount(), 1u);
        EXPECT_EQ(port->GetPortConnector()->GetType(), c.fixedType.value_or(kTemplate)) << c.typeId;
        // Asks whether a type is set, not whether it is non-zero: id 122 fixes type 0 and still
        // expects flags 1, while 138 expects 0.
        EXPECT_EQ(port->GetPortFlags(), c.fixedType ? 1 : 0) << c.typeId;
    }
}

TEST(ModulePortFactory, EveryOutputIdBuildsTheGenericPortWithTheTypeItsIdFixes) {
    CSynth synth;
    for (const PortIdCase& c : kOutputPortIds) {
        std::unique_ptr<CInst> made = CreateComponent(c.typeId, &synth, nullptr, 0, 0);
        auto* port = dynamic_cast<CInstAllOut*>(made.get());
        ASSERT_NE(port, nullptr) << c.typeId;
        EXPECT_EQ(port->GetTypeId(), 139) << c.typeId;
        EXPECT_EQ(port->GetPortTypeId(), c.typeId);
        // The mirror image of the input port: it collects a value inside the module, so its one
        // connector is an input.
        EXPECT_EQ(port->GetOutputCount(), 0u);
        ASSERT_EQ(port->GetInputCount(), 1u);
        EXPECT_EQ(port->GetPortConnector()->GetType(), c.fixedType.value_or(kTemplate)) << c.typeId;
        EXPECT_EQ(port->GetPortFlags(), c.fixedType ? 1 : 0) << c.typeId;
    }
}

TEST(ModulePortFactory, OutputPortsJoinTheAfterLoadListAndInputPortsDoNot) {
    PortedModuleFixture f;
    // Set before the ports are made, so that their construction happens as it would during a load.
    f.synth.Session().SetLoading(true);
    CInstAllIn* in = f.AddIn(0, 0, 73);
    CInstAllOut* out = f.AddOut(0, 0, 139);
    CInstAllOut* typedOut = f.AddOut(0, 0, 113);
    const auto& loaded = f.synth.Listeners().GetLoadedComponents();
    EXPECT_EQ(std::count(loaded.begin(), loaded.end(), in), 0);
    // Counting instead of searching also catches a port that was entered twice.
    EXPECT_EQ(std::count(loaded.begin(), loaded.end(), out), 1);
    EXPECT_EQ(std::count(loaded.begin(), loaded.end(), typedOut), 1);
    f.synth.Session().SetLoading(false);
}

TEST(ModulePortFactory, PortsAnswerTheirTypeQueriesAndLabelPlace) {
    CSynth synth;
    CInstAllIn in(138, &synth, nullptr, 10, 4);
    CInstAllOut out(139, &synth, nullptr, 10, 4);
    EXPECT_TRUE(in.CanSetOutputType(0));
    EXPECT_FALSE(in.CanSetInputType(0));
    EXPECT_TRUE(out.CanSetInputType(0));
    EXPECT_FALSE(out.CanSetOutputType(0));
    EXPECT_EQ(in.GetAllowedOutputTypes(0), GetConnectorTypeDisplayOrder());
    EXPECT_EQ(in.GetAllowedOutputTypes(0).size(), 39u);
    // A port has a single connector, so index 1 is out of range and must give an empty list, not
    // an error.
    EXPECT_TRUE(in.GetAllowedOutputTypes(1).empty());
    EXPECT_TRUE(in.GetAllowedInputTypes(0).empty());
    EXPECT_EQ(out.GetAllowedInputTypes(0), GetConnectorTypeDisplayOrder());
    EXPECT_TRUE(out.GetAllowedInputTypes(1).empty());
    EXPECT_FALSE(in.IsPropertyPort());
    EXPECT_FALSE(out.IsPropertyPort());
    // The input port's label sits one unit further left than the standard one.
    const Gdiplus::RectF standard = out.GetLabelRect(10, 4);
    const Gdiplus::RectF shifted = in.GetLabelRect(10, 4);
    EXPECT_EQ(standard.X, 10);
    // The label's top lies 1.5 units above the requested y: 4 - 1.5 = 2.5.
    EXPECT_EQ(standard.Y, 2.5f);
    EXPECT_EQ(shifted.X, 9);
    EXPECT_EQ(shifted.Width, standard.Width);
    EXPECT_FALSE(in.GetCaption().IsEmpty());
    EXPECT_FALSE(out.GetCaption().IsEmpty());
}

// --- Registration with the module

TEST(ModulePortRegistration, PortsWithAParentGetTheNextIndexAndATypedModuleConnector) {
    PortedModuleFixture f;
    CInstAllIn* in0 = f.AddIn(0, 0);
    CInstAllIn* in1 = f.AddIn(0, 0, 73);
    CInstAllOut* out0 = f.AddOut(0, 0, 76);
    ASSERT_EQ(f.module->GetInputCount(), 2u);
    ASSERT_EQ(f.module->GetOutputCount(), 1u);
    EXPECT_EQ(in0->GetInIndex(), 0);
    EXPECT_EQ(in1->GetInIndex(), 1);
    EXPECT_EQ(out0->GetOutIndex(), 0);
    const CConnectorIn* second = f.module->GetModuleInput(1);
    EXPECT_EQ(second->GetIndex(), 1);
    EXPECT_EQ(second->GetXOffset(), -1);
    // Connector i sits at y 2 * i + 2, so index 1 gives 4.
    EXPECT_EQ(second->GetYOffset(), 4);
    EXPECT_EQ(second->GetType(), 4);
    EXPECT_EQ(f.module->GetModuleInput(0)->GetType(), kTemplate);
    const CConnectorOut* output = f.module->GetModuleOutput(0);
    // An output's x is the module's width minus 1, so 5 belongs to a module 6 wide.
    EXPECT_EQ(output->GetXOffset(), 5);
    EXPECT_EQ(output->GetYOffset(), 2);
    EXPECT_EQ(output->GetType(), 6);
    EXPECT_EQ(f.module->FindInputForPort(in1), second);
    EXPECT_EQ(f.module->FindOutputForPort(out0), output);
    EXPECT_EQ(f.module->FindOutputForPort(in0), nullptr);
}

TEST(ModulePortRegistration, WithoutAParentTheIndexStaysMinusOneAndNoConnectorIsMade) {
    PortedModuleFixture f;
    std::unique_ptr<CInst> in = CreateComponent(138, &f.synth, nullptr, 0, 0);
    std::unique_ptr<CInst> out = CreateComponent(139, &f.synth, nullptr, 0, 0);
    EXPECT_EQ(static_cast<CInstAllIn*>(in.get())->GetInIndex(), -1);
    EXPECT_EQ(static_cast<CInstAllOut*>(out.get())->GetOutIndex(), -1);
    // The module shares the synth with both ports and must still stay empty: a port joins through
    // its parent argument alone.
    EXPECT_EQ(f.module->GetInputCount(), 0u);
    EXPECT_EQ(f.module->GetOutputCount(), 0u);
}

// --- Arrangement

TEST(ModulePortArrangement, PortsAreOrderedByTopThenLeft) {
    PortedModuleFixture f;
    // The arguments are x, then y. The ports are added in the reverse of the expected order: y 3
    // goes first although its x of 9 is the largest, and at y 10 the x of 2 goes before 5.
    CInstAllIn* right = f.AddIn(5, 10);
    CInstAllIn* left = f.AddIn(2, 10);
    CInstAllIn* top = f.AddIn(9, 3);
    f.module->ArrangeConnectors();
    EXPECT_EQ(top->GetInIndex(), 0);
    EXPECT_EQ(left->GetInIndex(), 1);
    EXPECT_EQ(right->GetInIndex(), 2);
    EXPECT_EQ(f.module->GetInputPorts(), (std::vector<CInstAllIn*>{top, left, right}));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(f.module->GetModuleInput(i)->GetIndex(), i);
        EXPECT_EQ(f.module->GetModuleInput(i)->GetXOffset(), -1);
        EXPECT_EQ(f.module->GetModuleInput(i)->GetYOffset(), 2 * i + 2);
    }
}

TEST(ModulePortArrangement, PortsAtTheSamePlaceKeepTheirOrder) {
    PortedModuleFixture f;
    CInstAllOut* a = f.AddOut(4, 4);
    CInstAllOut* b = f.AddOut(4, 4);
    CInstAllOut* c = f.AddOut(4, 4);
    f.module->ArrangeConnectors();
    // A second pass over equal positions must not shuffle them either, since arranging can run
    // many times over a module's life.
    f.module->ArrangeConnectors();
    EXPECT_EQ(f.module->GetOutputPorts(), (std::vector<CInstAllOut*>{a, b, c}));
}

TEST(ModulePortArrangement, ConnectorsMoveWithTheirPortsAndKeepTheirLinks) {
    PortedModuleFixture f;
    CInstAllIn* upper = f.AddIn(0, 2);
    CInstAllIn* lower = f.AddIn(0, 8);
    ScriptedComponent* a = f.Outer();
    ScriptedComponent* b = f.Outer();
    a->AddOutput(2);
    b->AddOutput(2);
    // Taken before the move, so the checks below can tell connectors that changed places from
    // connectors that stayed put and were merely given other ports. Links hold on to the connector
    // objects, so a mix-up here would send a source's value to the wrong port.
    CConnectorIn* upperConnector = f.module->GetModuleInput(0);
    CConnectorIn* lowerConnector = f.module->GetModuleInput(1);
    CLink* fromA = ConnectComponents(*f.root, a->Out(0), *upperConnector);
    CLink* fromB = ConnectComponents(*f.root, b->Out(0), *lowerConnector);

    lower->MoveBy(0, -7);  // now above the other
    // The lower port is now at y 8 - 7 = 1 against 2, so this call exchanges the two indices.
    f.module->ArrangeConnectors();
    EXPECT_EQ(lower->GetInIndex(), 0);
    EXPECT_EQ(upper->GetInIndex(), 1);
    EXPECT_EQ(f.module->GetModuleInput(0), lowerConnector);
    EXPECT_EQ(f.module->GetModuleInput(1), upperConnector);
    EXPECT_EQ(lowerConnector->GetIndex(), 0);
    EXPECT_EQ(lowerConnector->GetYOffset(), 2);
    EXPECT_EQ(fromB->GetTarget(), lowerConnector);
    EXPECT_EQ(fromA->GetTarget(), upperConnector);
    // This was 1 before the move. A link that kept the old number would lead to the other port.
    EXPECT_EQ(fromB->GetTargetIndex(), 0);
}

TEST(ModulePortArrangement, HeightGrowsToFitTheConnectorsAndNeverShrinks) {
    PortedModuleFixture f;
    ASSERT_EQ(f.module->GetHeight(), 3);
    for (int i = 0; i < 3; ++i) f.AddIn(0, 2 * i);
    f.AddOut(0, 0);
    f.module->ArrangeConnectors();
    // The third input sits at y 2 * 2 + 2 = 6 and the height ends 2 units below it. The single
    // output at y 2 asks for less, so the longer side decides.
    EXPECT_EQ(f.module->GetHeight(), 8);

    PortedModuleFixture tall;
    auto* panel = static_cast<CInstModuleGui*>(tall.module->GetContents().AddComponent(
        std::make_unique<CInstModuleGui>(CInstModuleGui::kFrontPanelTypeId, &tall.synth, tall.module, 0, 0)));
    // Three inputs need a height of 8. The displayed panel already offers 12, so arranging must
    // leave both the module and the panel as they are.
    panel->m_height = 12;
    for (int i = 0; i < 3; ++i) tall.AddIn(0, 2 * i);
    tall.module->ArrangeConnectors();
    EXPECT_EQ(tall.module->GetHeight(), 12);
    EXPECT_EQ(panel->m_height, 12.0f);
}

TEST(ModulePortArrangement, OutputsSitAtTheRightEdgeOfTheModule) {
    PortedModuleFixture f;
    f.AddOut(0, 0);
    f.AddOut(0, 4);
    f.AddIn(0, 0);
    // No ArrangeConnectors call follows, so resizing by itself has to carry the outputs along:
    // their x becomes 9 - 1 = 8.
    f.module->SetSize(11, 0);  // 9 wide
    ASSERT_EQ(f.module->GetWidth(), 9);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(f.module->GetModuleOutput(i)->GetXOffset(), 8);
        EXPECT_EQ(f.module->GetModuleOutput(i)->GetYOffset(), 2 * i + 2);
    }
    EXPECT_EQ(f.module->GetModuleInput(0)->GetXOffset(), -1);
}

TEST(ModulePortArrangement, APortDestroyedWhileListedLeavesANullEntryThatForwardsNothing) {
    PortedModuleFixture f;
    // The parent argument registers the port with the module, but this pointer owns it and the
    // module's contents do not. Resetting it therefore destroys a port that is still listed.
    std::unique_ptr<CInst> first = CreateComponent(139, &f.synth, f.module, 0, 0);
    CInstAllOut* second = f.AddOut(0, 4);
    first.reset();
    EXPECT_EQ(f.module->GetOutputPorts()[0], nullptr);
    // Asking for output 0 meets the null entry. The module has to answer with 0 or an empty string
    // instead of following the pointer.
    EXPECT_EQ(f.module->R2L_GetFloat(1, 0), 0.0f);
    EXPECT_EQ(f.module->R2L_GetString(1, 0), CString());
    // The empty slot is not closed up, so the second port keeps its index and still matches its
    // connector.
    EXPECT_EQ(second->GetOutIndex(), 1);
}

// --- Deletion and undo

class PortDeletion : public ::testing::Test {
protected:
    // Builds three inputs at y 0, 4 and 8, each fed by its own source outside the module. They are
    // added from top to bottom, so arranging keeps the order, and ports[i], sources[i] and
    // links[i] belong together at the start of every test.
    void SetUp() override {
        for (int i = 0; i < 3; ++i) {
            ports.push_back(f.AddIn(0, 4 * i));
            ScriptedComponent* source = f.Outer();
            source->AddOutput(2);
            links.push_back(ConnectComponents(*f.root, source->Out(0), *f.module->GetModuleInput(i)));
            sources.push_back(source);
        }
        f.module->ArrangeConnectors();
    }

    PortedModuleFixture f;
    // Borrowed pointers: the ports belong to the module's contents, so an entry must not be used
    // after a test has removed and destroyed its port.
    std::vector<CInstAllIn*> ports;
    std::vector<ScriptedComponent*> sources;
    std::vector<CLink*> links;
};

TEST_F(PortDeletion, DeletingTheMiddleInputRenumbersTheRestAndUndoRestoresItWithItsLinks) {
    CConnectorIn* middle = f.module->GetModuleInput(1);
    // The half of a deletion that can be undone: the module gives up its connector for this port
    // and the port keeps it, while the port object itself lives on.
    ports[1]->DetachLinks();
    ASSERT_EQ(f.module->GetInputCount(), 2u);
    EXPECT_EQ(ports[0]->GetInIndex(), 0);
    // Moves down from 2 to 1 and for now shares that number with the detached ports[1]. An index
    // identifies a port only among those still listed in the module.
    EXPECT_EQ(ports[2]->GetInIndex(), 1);
    EXPECT_EQ(f.module->GetModuleInput(1)->GetIndex(), 1);
    EXPECT_EQ(ports[1]->GetInIndex(), 1);  // kept for the undo
    EXPECT_TRUE(ports[1]->HasSavedConnector());
    // The outside link left the source and the enclosing module.
    EXPECT_FALSE(Lists(sources[1]->Out(0).GetLinks(), links[1]));
    // The link object still exists, kept for the undo; it is merely absent from both lists. The
    // same pointer has to show up in them again after ReattachLinks.
    EXPECT_FALSE(Lists(f.root->GetContents().GetLinks(), links[1]));

    ports[1]->ReattachLinks();
    ASSERT_EQ(f.module->GetInputCount(), 3u);
    // The same connector object must return, not a new one like it, because the kept link still
    // points to it.
    EXPECT_EQ(f.module->GetModuleInput(1), middle);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(ports[static_cast<std::size_t>(i)]->GetInIndex(), i);
    EXPECT_FALSE(ports[1]->HasSavedConnector());
    EXPECT_TRUE(Lists(sources[1]->Out(0).GetLinks(), links[1]));
    EXPECT_TRUE(Lists(f.root->GetContents().GetLinks(), links[1]));
    EXPECT_EQ(links[1]->GetTarget(), middle);

    // The value reaches the inside again.
    sources[1]->floatValue = 2.5f;
    ScriptedComponent* inner = f.Inner();
    inner->AddInput(2);
    ConnectComponents(*f.module, *ports[1]->GetPortConnector(), inner->In(0));
    // The inner input pulls the value through the port, the restored module input 1 and its link,
    // back to the outside source.
    EXPECT_EQ(inner->In(0).R2L_GetFloat(7), 2.5f);
}

TEST_F(PortDeletion, UndoWithAnIndexPastTheEndAppends) {
    // Detaching from the end leaves ports[2] with the remembered index 2 and ports[1] with 1,
    // while the module is down to one entry.
    ports[2]->DetachLinks();
    ports[1]->DetachLinks();
    ASSERT_EQ(f.module->GetInputCount(), 1u);
    ports[2]->ReattachLinks();  // index 2 is past the end of one entry
    ASSERT_EQ(f.module->GetInputCount(), 2u);
    EXPECT_EQ(f.module->GetInputPorts(), (std::vector<CInstAllIn*>{ports[0], ports[2]}));
    // Index 1 now lies within the two entries, so this port is inserted ahead of ports[2]. The
    // original order returns although the larger index was restored first.
    ports[1]->ReattachLinks();
    EXPECT_EQ(f.module->GetInputPorts(), (std::vector<CInstAllIn*>{ports[0], ports[1], ports[2]}));
}

TEST_F(PortDeletion, DeletingTwiceTakesNothingMoreAndAnUnregisteredPortLeavesTheModuleAlone) {
    ports[0]->DetachLinks();
    // The port still remembers index 0, where another port has moved up by now. Acting on that
    // number again would take the neighbour's connector away.
    ports[0]->DetachLinks();
    EXPECT_EQ(f.module->GetInputCount(), 2u);
    // Has no parent and so no place in any module; detaching and reattaching it must both do
    // nothing to the fixture's module.
    CInstAllIn loose(138, &f.synth, nullptr, 0, 0);
    loose.DetachLinks();
    loose.ReattachLinks();
    EXPECT_EQ(f.module->GetInputCount(), 2u);
}

TEST_F(PortDeletion, ADeletedPortDestroyedForGoodTakesItsKeptConnectorAndLinksWithIt) {
    // Removing a component from the contents deletes it the way the editor does.
    f.module->GetContents().RemoveComponent(ports[1]).reset();
    EXPECT_EQ(f.module->GetInputCount(), 2u);
    // The kept link goes away with the port, so the source must no longer list it, or it would
    // hold a pointer to a destroyed link.
    EXPECT_TRUE(sources[1]->Out(0).GetLinks().empty());
    EXPECT_EQ(ports[2]->GetInIndex(), 1);
}

// --- Record

template <typename Port>
void LoadPortData(Port& port, const ArchiveBytes& bytes, std::int16_t version) {
    EXPECT_EQ(LoadFromBytes(bytes.Get(), [&](CArchive& ar) { port.LoadData(ar, version); }), 0u);
}

TEST(ModulePortRecord, CurrentFormRoundTripsTypeFlagsAndName) {
    CSynth synth;
    CInstAllIn in(138, &synth, nullptr, 0, 0);
    ArchiveBytes stored;
    // The current record holds a 4-byte connector type, one byte of flags and the connector name.
    stored.I32(39).U8(3).ShortString("gain");
    LoadPortData(in, stored, 160);
    EXPECT_EQ(in.GetPortConnector()->GetType(), 39);
    EXPECT_EQ(in.GetPortFlags(), 3);
    EXPECT_EQ(in.GetConnectorName(), CString("gain"));
    EXPECT_EQ(StoreToBytes([&](CArchive& ar) { in.SaveData(ar); }), stored.Get());

    CInstAllOut out(139, &synth, nullptr, 0, 0);
    // Output records have this layout at version 145 already. SaveData takes no version, so the
    // very same bytes must come out again.
    LoadPortData(out, stored, 145);
    EXPECT_EQ(StoreToBytes([&](CArchive& ar) { out.SaveData(ar); }), stored.Get());
}

TEST(ModulePortRecord, RetiredStoredTypesAreMapped) {
    CSynth synth;
    // Pairs of stored and expected type. 10, 19 and 26 are replaced on loading; 2 and 21 show that
    // other values pass through unchanged.
    const std::pair<std::int32_t, ConnectorTypeId> cases[] = {{10, 23}, {19, 0}, {26, 5}, {2, 2}, {21, 21}};
    for (const auto& [stored, expected] : cases) {
        CInstAllIn current(138, &synth, nullptr, 0, 0);
        LoadPortData(current, ArchiveBytes().I32(stored).U8(1).ShortString(""), 150);
        EXPECT_EQ(current.GetPortConnector()->GetType(), expected) << stored;
        CInstAllIn oldIn(138, &synth, nullptr, 0, 0);
        // The mapping has to hold for every layout: at version 130 an input stores its type in one
        // byte, while an output uses four bytes and has no name field.
        LoadPortData(oldIn, ArchiveBytes().U8(static_cast<std::uint8_t>(stored)).U8(1).ShortString(""), 130);
        EXPECT_EQ(oldIn.GetPortConnector()->GetType(), expected) << stored;
        CInstAllOut oldOut(139, &synth, nullptr, 0, 0);
        LoadPortData(oldOut, ArchiveBytes().I32(stored).U8(1), 130);
        EXPECT_EQ(oldOut.GetPortConnector()->GetType(), expected) << stored;
    }
}

TEST(ModulePortRecord, OlderInputRecordsGrowFieldByFieldAndOldFlagsBecomeOne) {
    CSynth synth;
    CInstAllIn v5(138, &synth, nullptr, 0, 0);
    // At version 5 there is only the type byte, so the flags keep the generic port's 0.
    LoadPortData(v5, ArchiveBytes().U8(2), 5);
    EXPECT_EQ(v5.GetPortConnector()->GetType(), 2);
    EXPECT_EQ(v5.GetPortFlags(), 0);

    CInstAllIn v10(138, &synth, nullptr, 0, 0);
    // Version 10 has a flags byte as well, but still no name.
    LoadPortData(v10, ArchiveBytes().U8(2).U8(0), 10);
    EXPECT_EQ(v10.GetPortFlags(), 0);

    CInstAllIn v50(138, &synth, nullptr, 0, 0);
    // Version 50 has all three fields, yet the flags byte only counts as zero or not: the stored 7
    // becomes 1.
    LoadPortData(v50, ArchiveBytes().U8(2).U8(7).ShortString(""), 50);
    EXPECT_EQ(v50.GetPortFlags(), 1);

    CInstAllIn v60(138, &synth, nullptr, 0, 0);
    // The same bytes at version 60 keep their flags as stored, so 7 stays 7.
    LoadPortData(v60, ArchiveBytes().U8(2).U8(7).ShortString(""), 60);
    EXPECT_EQ(v60.GetPortFlags(), 7);

    CInstAllOut out50(139, &synth, nullptr, 0, 0);
    // Outputs follow the same rule for old flags, 9 becoming 1, though their type takes four bytes
    // and no name follows.
    LoadPortData(out50, ArchiveBytes().I32(3).U8(9), 50);
    EXPECT_EQ(out50.GetPortFlags(), 1);
    EXPECT_EQ(out50.GetPortConnector()->GetType(), 3);
}

TEST(ModulePortRecord, OlderTypedIdsReadNothingBeforeTheCurrentForm) {
    CSynth synth;
    CInstAllIn in(73, &synth, nullptr, 0, 0);
    // The record is empty, so type 4 and flags 1 can only come from id 73, and an attempt to read
    // a field would run off the end.
    LoadPortData(in, ArchiveBytes(), 144);
    EXPECT_EQ(in.GetPortConnector()->GetType(), 4);
    EXPECT_EQ(in.GetPortFlags(), 1);
    CInstAllOut out(113, &synth, nullptr, 0, 0);
    LoadPortData(out, ArchiveBytes(), 100);
    EXPECT_EQ(out.GetPortConnector()->GetType(), 9);
}

TEST(ModulePortRecord, InputRecordsBefore127SwapLabelAndConnectorName) {
    CSynth synth;
    CInstAllIn old(138, &synth, nullptr, 0, 0);
    // Set before loading, because a component's label precedes the port's own data in a saved
    // record, and the exchange needs both texts.
    old.SetLabel("A");
    LoadPortData(old, ArchiveBytes().U8(2).U8(1).ShortString("B"), 100);
    EXPECT_EQ(old.GetLabel(), CString("B"));
    EXPECT_EQ(old.GetConnectorName(), CString("A"));

    CInstAllIn unnamed(138, &synth, nullptr, 0, 0);
    unnamed.SetLabel("A");
    // An empty stored name must not be exchanged, or the port would lose its label.
    LoadPortData(unnamed, ArchiveBytes().U8(2).U8(1).ShortString(""), 100);
    EXPECT_EQ(unnamed.GetLabel(), CString("A"));
    EXPECT_TRUE(unnamed.GetConnectorName().IsEmpty());

    CInstAllIn newer(138, &synth, nullptr, 0, 0);
    newer.SetLabel("A");
    // 127 is the first version without the exchange: the same bytes now leave both texts where
    // they were stored.
    LoadPortData(newer, ArchiveBytes().U8(2).U8(1).ShortString("B"), 127);
    EXPECT_EQ(newer.GetLabel(), CString("A"));
    EXPECT_EQ(newer.GetConnectorName(), CString("B"));
}

TEST(ModulePortRecord, OutputRecordsBefore145SplitTheLabelAtTheMarker) {
    CSynth synth;
    CInstAllOut old(139, &synth, nullptr, 0, 0);
    old.SetLabel("Left{$ss$}Right{$ss$}More");
    // These records have no name field, so the label carries both texts. Only the first marker
    // divides them; a later one stays in the connector name as ordinary text.
    LoadPortData(old, ArchiveBytes().I32(2).U8(1), 140);
    EXPECT_EQ(old.GetLabel(), CString("Left"));
    EXPECT_EQ(old.GetConnectorName(), CString("Right{$ss$}More"));

    CInstAllOut current(139, &synth, nullptr, 0, 0);
    current.SetLabel("Left{$ss$}Right");
    // With a name field of its own in the record, the label is no longer divided and a marker
    // inside it is kept.
    LoadPortData(current, ArchiveBytes().I32(2).U8(1).ShortString("stored"), 145);
    EXPECT_EQ(current.GetLabel(), CString("Left{$ss$}Right"));
    EXPECT_EQ(current.GetConnectorName(), CString("stored"));
}

TEST(ModulePortRecord, ARecordThatEndsEarlyRaisesTheArchiveError) {
    CSynth synth;
    CInstAllIn in(138, &synth, nullptr, 0, 0);
    // Holds the 4-byte type and nothing more, so reading stops at the missing flags byte.
    const auto cut = ArchiveBytes().I32(2).Get();
    EXPECT_THROW(LoadFromBytes(cut, [&](CArchive& ar) { in.LoadData(ar, 160); }), CArchiveException);
    CInstAllOut out(139, &synth, nullptr, 0, 0);
    const auto shortOld = ArchiveBytes().I32(2).Get();
    EXPECT_THROW(LoadFromBytes(shortOld, [&](CArchive& ar) { out.LoadData(ar, 100); }), CArchiveException);
}

TEST(ModulePortRecord, APortReadThroughTheFactoryServesTheModuleWithItsStoredType) {
    PortedModuleFixture f;
    const auto bytes = StoreToBytes([](CArchive& ar) {
        // The part common to components comes first: the id that selects the class, two more
        // 16-bit values and the label. The port's own record follows. The casts matter, since the
        // archive writes as many bytes as the operand's type has.
        ar << static_cast<std::int16_t>(139) << static_cast<std::int16_t>(4) << static_cast<std::int16_t>(6);
        ar << CString("level");
        ar << static_cast<std::int32_t>(2) << static_cast<BYTE>(1) << CString("Level");
    });
    // Declared after the fixture and therefore destroyed before it, while the module that the port
    // registered with still exists.
    std::unique_ptr<CInst> loaded;
    LoadFromBytes(bytes, [&](CArchive& ar) { loaded = LoadComponent(ar, 160, &f.synth, f.module); });
    auto* port = dynamic_cast<CInstAllOut*>(loaded.get());
    ASSERT_NE(port, nullptr);
    EXPECT_EQ(port->GetOutIndex(), 0);
    EXPECT_EQ(port->GetLabel(), CString("level"));
    EXPECT_EQ(port->GetConnectorName(), CString("Level"));
    EXPECT_EQ(port->GetPortConnector()->GetType(), 2);
    EXPECT_EQ(f.module->GetOutputCount(), 1u);
}

TEST(ModulePortRecord, AModuleWithPortsAndLinksOnBothSidesSavesAndLoadsByteIdentically) {
    PortedModuleFixture f;
    // Added before the upper port on purpose: arranging then has to reverse the two, and the saved
    // module must come back in the arranged order, not in the order of creation.
    CInstAllIn* lower = f.AddIn(0, 9);
    CInstAllIn* upper = f.AddIn(0, 3);
    upper->SetConnectorName("upper");
    CInstAllOut* out = f.AddOut(8, 3, 5);
    f.module->ArrangeConnectors();
    ConnectAndNotify(*f.module, *upper->GetPortConnector(), *out->GetPortConnector());
    ScriptedComponent* outside = f.Outer();
    outside->AddOutput(2);
    // Looked up by port, because arranging has just changed this port's index from 0 to 1.
    ConnectAndNotify(*f.root, outside->Out(0), *f.module->FindInputForPort(lower));

    const auto saved = StoreToBytes([&](CArchive& ar) { f.module->Save(ar); });
    std::unique_ptr<CInst> copy;
    EXPECT_EQ(LoadFromBytes(saved, [&](CArchive& ar) { copy = LoadComponent(ar, 160, &f.synth, f.root); }), 0u);
    auto* module = dynamic_cast<CInstCustom*>(copy.get());
    ASSERT_NE(module, nullptr);
    // Saving the copy again also covers fields that the checks below do not look at: anything lost
    // or altered on loading would change the bytes.
    EXPECT_EQ(StoreToBytes([&](CArchive& ar) { module->Save(ar); }), saved);
    ASSERT_EQ(module->GetInputPorts().size(), 2u);
    EXPECT_EQ(module->GetInputPorts()[0]->GetConnectorName(), CString("upper"));
    EXPECT_EQ(module->GetInputPorts()[1]->GetInIndex(), 1);
    ASSERT_EQ(module->GetOutputPorts().size(), 1u);
    EXPECT_EQ(module->GetModuleOutput(0)->GetXOffset(), module->GetWidth() - 1);
    EXPECT_EQ(module->GetOutputPorts()[0]->GetPortConnector()->GetType(), 2);
    // The link inside still joins the two ports, so a value passes straight through.
    ScriptedComponent* source = f.Outer();
    source->AddOutput(2);
    source->floatValue = 6.5f;
    // The copy gets a source of its own, on input 0, the upper port whose inner link leads to the
    // output.
    ConnectComponents(*f.root, source->Out(0), *module->GetModuleInput(0));
    // The request enters at output 0 and runs backwards through the inner link and input 0 to the
    // new source.
    EXPECT_EQ(module->R2L_GetFloat(3, 0), 6.5f);
}

}  // namespace
