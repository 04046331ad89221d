// How module connectors take their types from their ports and follow type changes across the
// border.
#include "modules/ModuleBorderTyping.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "catalogue/ComponentCreation.h"
#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "core/CLink.h"
#include "modules/CInstAllIn.h"
#include "modules/CInstAllOut.h"
#include "modules/CInstCustom.h"
#include "platform/mfc/CArchive.h"
#include "support/ArchiveBytes.h"
#include "support/CapturingMessageSink.h"
#include "support/ModulePorts.h"

namespace {

using qm::test::LoadFromBytes;
using qm::test::StoreToBytes;

constexpr ConnectorTypeId kFloat = 2;
constexpr ConnectorTypeId kPoly = 5;
constexpr ConnectorTypeId kMono = 6;
constexpr ConnectorTypeId kTemplate = 20;
constexpr ConnectorTypeId kPolyBoolean = 25;
constexpr ConnectorTypeId kStream = 39;
constexpr ConnectorTypeId kStreamBoolean = 44;
constexpr ConnectorTypeId kStreamDouble = 45;
constexpr ConnectorTypeId kMonoDouble = 47;

// A component that records the stream types pushed back to its outputs.
class TypeRecorder : public ScriptedComponent {
public:
    using ScriptedComponent::ScriptedComponent;
    // The arrival is recorded before the base class acts on it, so a push counts here whatever the
    // base then does with the type. The two vectors grow together and share their order.
    void R2L_SetInOutType(TriggerId id, ConnectorTypeId type, WORD index) override {
        pushed.push_back(type);
        ids.push_back(id);
        ScriptedComponent::R2L_SetInOutType(id, type, index);
    }
    // Connecting already pushes types, so the tests clear this after the set-up. What remains is
    // what the step under test pushed, in order of arrival.
    std::vector<ConnectorTypeId> pushed;
    std::vector<TriggerId> ids;
};

// Components made through these helpers are owned by the contents of the module they are added to.
// The raw pointers handed out stay usable as long as the fixture does.
struct BorderTyping : PortedModuleFixture {
    // The parent is named twice: as the component's own parent and as the module whose contents
    // take ownership. The cast holds because the object added on the same line is a TypeRecorder.
    TypeRecorder* Recorder(CInstCustom& parent) {
        return static_cast<TypeRecorder*>(
            parent.GetContents().AddComponent(std::make_unique<TypeRecorder>(&synth, &parent)));
    }
    // A source outside whose output feeds module input 0.
    TypeRecorder* SourceOutside(ConnectorTypeId type) {
        TypeRecorder* source = Recorder(*root);
        source->AddOutput(type);
        // The link lies in the root, where source and module are siblings. Module input 0 must
        // exist by now, so a scenario has to call AddIn first.
        ConnectAndNotify(*root, source->Out(0), *module->GetModuleInput(0));
        return source;
    }
    // A target inside fed by input port 0.
    CLink* TargetInside(CInstAllIn& port, ConnectorTypeId type) {
        TypeRecorder* target = Recorder(*module);
        target->AddInput(type);
        // This link lies inside the module, between the port's connector and the target. It is
        // returned so that a scenario can take it away again with Unlink.
        return ConnectAndNotify(*module, *port.GetPortConnector(), target->In(0));
    }
    // Ports drop a trigger id they have already handled, so a scenario takes a new id for each
    // push that is meant to have an effect.
    TriggerId NewId() { return module->NextTriggerId(); }
};

// Disconnecting must come first, while the link still exists to be taken off its two ends. The
// caller's pointer is dead after this.
void Unlink(CLink* link) {
    link->Disconnect(true);
    delete link;
}

// What a scenario leaves: the port's own connector, the module connector it serves, the port's
// flags (1 fixed, 2 float stream, 4 boolean stream, 8 double stream), and the types pushed to the source outside (input ports) while the scenario acted.
struct Outcome {
    ConnectorTypeId portType;
    ConnectorTypeId moduleType;
    // The flags add up: 5 is a fixed port (1) of the boolean stream family (4), 9 a fixed port of
    // the double stream family (8).
    BYTE flags;
    std::vector<ConnectorTypeId> pushedOutside;
};

// The module connector is looked up through the port, not by index, so the outcome also depends on
// the pairing of the two. The port must be registered with the module, since the result of the
// lookup is dereferenced. A null source gives an empty list of pushed types.
Outcome InputOutcome(BorderTyping& f, const CInstAllIn& port, const TypeRecorder* source) {
    return {port.GetPortConnector()->GetType(), f.module->FindInputForPort(&port)->GetType(), port.GetPortFlags(),
            source ? source->pushed : std::vector<ConnectorTypeId>{}};
}

Outcome OutputOutcome(BorderTyping& f, const CInstAllOut& port) {
    return {port.GetPortConnector()->GetType(), f.module->FindOutputForPort(&port)->GetType(), port.GetPortFlags(), {}};
}

struct Scenario {
    const char* name;
    std::function<Outcome(BorderTyping&)> run;
    Outcome expected;
};

const Scenario kScenarios[] = {
    {"undecided input linked inside to Float",
     [](BorderTyping& f) {
         CInstAllIn* port = f.AddIn(0, 0);
         // The target's Float travels from the port's connector to the module connector. Float is
         // no stream type, so no family flag is set.
         f.TargetInside(*port, kFloat);
         return InputOutcome(f, *port, nullptr);
     },
     {kFloat, kFloat, 0, {}}},
    {"the same link removed with nothing outside",
     [](BorderTyping& f) {
         CInstAllIn* port = f.AddIn(0, 0);
         // With neither an inner nor an outer link left, nothing decides the type, and both
         // connectors return to Template.
         Unlink(f.TargetInside(*port, kFloat));
         return InputOutcome(f, *port, nullptr);
     },
     {kTemplate, kTemplate, 0, {}}},
    {"undecided input linked inside to Mono takes the float stream family",
     [](BorderTyping& f) {
         CInstAllIn* port = f.AddIn(0, 0);
         f.TargetInside(*port, kMono);
         return InputOutcome(f, *port, nullptr);
     },
     {kMono, kMono, 2, {}}},
    {"unlinked inside while linked outside falls back to Stream and says so outside",
     [](BorderTyping& f) {
         CInstAllIn* port = f.AddIn(0, 0);
         CLink* inside = f.TargetInside(*port, kMono);
         TypeRecorder* source = f.SourceOutside(kMono);
         source->pushed.clear();
         // The outer link still stands, so the port keeps its stream family (flag 2) and falls
         // back to the general Stream, not to Template. The list was cleared just before, so the
         // single Stream in it comes from this removal.
         Unlink(inside);
         return InputOutcome(f, *port, source);
     },
     {kStream, kStream, 2, {kStream}}},
    {"fixed StreamBoolean given Poly",
     [](BorderTyping& f) {
         CInstAllIn* port = f.AddIn(0, 0);
         port->SetOutputType(0, kStreamBoolean);
         // The fixed port keeps its family and takes only the shape of the pushed type: Poly
         // arrives, PolyBoolean is set. The flags stay 1 + 4.
         port->R2L_SetInOutType(f.NewId(), kPoly, 0);
         return InputOutcome(f, *port, nullptr);
     },
     {kPolyBoolean, kPolyBoolean, 5, {}}},
    {"fixed StreamBoolean given Float",
     [](BorderTyping& f) {
         CInstAllIn* port = f.AddIn(0, 0);
         port->SetOutputType(0, kStreamBoolean);
         // Float has no counterpart among the boolean streams, so the push changes nothing.
         port->R2L_SetInOutType(f.NewId(), kFloat, 0);
         return InputOutcome(f, *port, nullptr);
     },
     {kStreamBoolean, kStreamBoolean, 5, {}}},
    {"fixed StreamDouble given Mono, then MonoDouble",
     [](BorderTyping& f) {
         CInstAllIn* port = f.AddIn(0, 0);
         port->SetOutputType(0, kStreamDouble);
         TypeRecorder* source = f.SourceOutside(kStreamDouble);
         source->pushed.clear();
         // Mono is turned into MonoDouble to stay in the double family. The second push brings the
         // type already set but carries a new id, so it is passed outside again; that makes two
         // equal entries.
         port->R2L_SetInOutType(f.NewId(), kMono, 0);
         port->R2L_SetInOutType(f.NewId(), kMonoDouble, 0);
         return InputOutcome(f, *port, source);
     },
     {kMonoDouble, kMonoDouble, 9, {kMonoDouble, kMonoDouble}}},
    {"fixed Float ignores a pushed stream type",
     [](BorderTyping& f) {
         CInstAllIn* port = f.AddIn(0, 0);
         port->SetOutputType(0, kFloat);
         TypeRecorder* source = f.SourceOutside(kFloat);
         source->pushed.clear();
         // A port fixed to a type that is no stream neither changes nor passes the push on, hence
         // the empty list.
         port->R2L_SetInOutType(f.NewId(), kPoly, 0);
         return InputOutcome(f, *port, source);
     },
     {kFloat, kFloat, 1, {}}},
    {"fixed Poly announces Poly outside at every rebuild and every new relink",
     [](BorderTyping& f) {
         // This port is fixed to Poly from its creation, so no SetOutputType call is needed.
         CInstAllIn* port = f.AddIn(0, 0, 23);
         TypeRecorder* source = f.SourceOutside(kPoly);
         source->pushed.clear();
         RebuildModuleInputs(*f.module);
         const TriggerId relink = f.NewId();
         // The rebuild above has announced Poly once. This relink announces it a second time, the
         // repeat with the same id is dropped, and the relink with a new id makes the third.
         f.module->L2R_ReLink(relink, 0);
         f.module->L2R_ReLink(relink, 0);
         f.module->L2R_ReLink(f.NewId(), 0);
         return InputOutcome(f, *port, source);
     },
     {kPoly, kPoly, 1, {kPoly, kPoly, kPoly}}},
    {"undecided output adopts the type of the targets outside",
     [](BorderTyping& f) {
         CInstAllOut* port = f.AddOut(0, 0);
         TypeRecorder* target = f.Recorder(*f.root);
         target->AddInput(kFloat);
         // The Float of the outer target runs backwards through module output 0 into the port
         // inside, so both connectors end up with it.
         ConnectAndNotify(*f.root, *f.module->GetModuleOutput(0), target->In(0));
         return OutputOutcome(f, *port);
     },
     {kFloat, kFloat, 0, {}}},
};

TEST(ModuleBorderTyping, ScenariosSettleTheTypesOnBothSidesOfTheBorder) {
    for (const Scenario& scenario : kScenarios) {
        SCOPED_TRACE(scenario.name);
        // A new engine and module for every scenario keep types, flags and handled trigger ids
        // from leaking into the next one.
        BorderTyping f;
        const Outcome got = scenario.run(f);
        EXPECT_EQ(got.portType, scenario.expected.portType);
        EXPECT_EQ(got.moduleType, scenario.expected.moduleType);
        EXPECT_EQ(got.flags, scenario.expected.flags);
        EXPECT_EQ(got.pushedOutside, scenario.expected.pushedOutside);
    }
}

TEST(ModuleBorderTyping, WithoutAnEngineAnUndecidedPortStaysTemplate) {
    CInstCustom module(1, nullptr, nullptr, 0, 0);
    // The ports and the inner component are declared after the module they refer to, so they are
    // destroyed before it.
    std::unique_ptr<CInstAllIn> in = CreateModuleInputPort(138, nullptr, &module, 0, 0);
    std::unique_ptr<CInstAllOut> out = CreateModuleOutputPort(139, nullptr, &module, 8, 0);
    ScriptedComponent inner(nullptr, &module);
    inner.AddInput(kFloat);
    inner.AddOutput(kFloat);
    ConnectComponents(module, *in->GetPortConnector(), inner.In(0));
    ConnectComponents(module, inner.Out(0), *out->GetPortConnector());
    // Both ports are linked to Float at this point, so with an engine a rebuild would have a type
    // to adopt. With a null engine the four connectors must still read Template afterwards.
    RebuildModuleInputs(module);
    RebuildModuleOutputs(module);
    EXPECT_EQ(in->GetPortConnector()->GetType(), kTemplate);
    EXPECT_EQ(module.GetModuleInput(0)->GetType(), kTemplate);
    EXPECT_EQ(out->GetPortConnector()->GetType(), kTemplate);
    EXPECT_EQ(module.GetModuleOutput(0)->GetType(), kTemplate);
}

TEST(ModuleBorderTyping, AnOutputPortHandlesEachTriggerIdOnce) {
    BorderTyping f;
    CInstAllOut* port = f.AddOut(0, 0);
    // Fixing the port to Stream lets it follow the stream types pushed below.
    port->SetInputType(0, kStream);
    TypeRecorder* source = f.Recorder(*f.module);
    source->AddOutput(kStream);
    ConnectAndNotify(*f.module, source->Out(0), *port->GetPortConnector());
    source->pushed.clear();

    const TriggerId id = f.NewId();
    f.module->R2L_SetInOutType(id, kMono, 0);
    // The id was used up by the Mono push, so this Poly is dropped as a whole: port, module
    // connector and inner source keep Mono.
    f.module->R2L_SetInOutType(id, kPoly, 0);
    EXPECT_EQ(port->GetPortConnector()->GetType(), kMono);
    EXPECT_EQ(f.module->GetModuleOutput(0)->GetType(), kMono);
    EXPECT_EQ(source->pushed, std::vector<ConnectorTypeId>{kMono});
    // The same type under a new id goes through, which shows that the id and not the type stopped
    // the push before.
    f.module->R2L_SetInOutType(f.NewId(), kPoly, 0);
    EXPECT_EQ(f.module->GetModuleOutput(0)->GetType(), kPoly);
    EXPECT_EQ(source->pushed, (std::vector<ConnectorTypeId>{kMono, kPoly}));
}

// The links outside a module are read with the enclosing module, after the module itself; the
// types its ports adopted from them stay meanwhile.
TEST(ModuleBorderTyping, AModuleReadFromAFileKeepsTypesAdoptedFromOutside) {
    BorderTyping f;
    CInstAllOut* out = f.AddOut(8, 0);
    CInstAllIn* in = f.AddIn(0, 0);
    TypeRecorder* target = f.Recorder(*f.root);
    target->AddInput(kFloat);
    ConnectAndNotify(*f.root, *f.module->GetModuleOutput(0), target->In(0));
    f.SourceOutside(kFloat);
    // Both ports must hold Float before the save; otherwise the checks on the copy would say
    // nothing about keeping adopted types.
    ASSERT_EQ(out->GetPortConnector()->GetType(), kFloat);
    ASSERT_EQ(in->GetPortConnector()->GetType(), kFloat);

    // Only the module is written. Its links to the target and the source belong to the root, so
    // the copy comes back without any outer link.
    const auto saved = StoreToBytes([&](CArchive& ar) { f.module->Save(ar); });
    std::unique_ptr<CInst> copy;
    // The copy names the root as its parent but is not added to the root's contents; the
    // unique_ptr owns it and, declared after the fixture, releases it before the engine goes.
    ASSERT_EQ(LoadFromBytes(saved, [&](CArchive& ar) { copy = LoadComponent(ar, 160, &f.synth, f.root); }), 0u);
    auto* module = static_cast<CInstCustom*>(copy.get());
    EXPECT_EQ(module->GetModuleOutput(0)->GetType(), kFloat);
    EXPECT_EQ(module->GetOutputPorts()[0]->GetPortConnector()->GetType(), kFloat);
    EXPECT_EQ(module->GetModuleInput(0)->GetType(), kFloat);
    // The global must be down again once the load has returned, because the rebuilds below are
    // meant to run as ordinary ones.
    EXPECT_FALSE(g_moduleLoadRebuild);

    // Outside the load the same unlinked ports are undecided again.
    RebuildModuleInputs(*module);
    RebuildModuleOutputs(*module);
    EXPECT_EQ(module->GetModuleOutput(0)->GetType(), kTemplate);
    EXPECT_EQ(module->GetModuleInput(0)->GetType(), kTemplate);
}

TEST(ModuleBorderTyping, UnregisteredPortsReportTheTypingOperations) {
    // The sink is set up before the engine and the ports, so it sees their message boxes from the
    // start.
    CapturingMessageSink sink;
    CSynth synth;
    CInstAllIn in(138, &synth, nullptr, 0, 0);
    in.SetOutputType(0, kStream);
    in.R2L_SetInOutType(1, kPoly, 0);
    // The port has no module, so the push is reported and Poly is not taken; the type set directly
    // on the port stands.
    EXPECT_EQ(in.GetPortConnector()->GetType(), kStream);
    CInstAllOut out(139, &synth, nullptr, 0, 0);
    out.L2R_ReLink(1, 0);
    ASSERT_EQ(sink.MessageBoxes().size(), 2u);
    EXPECT_EQ(std::string(sink.MessageBoxes()[0].text.View()), "CInstAllIn::R2L_SetInOutType> m_inIndex==-1");
    EXPECT_EQ(std::string(sink.MessageBoxes()[1].text.View()), "CInstAllOut::L2R_ReLink> m_outIndex==-1");
}

// Two modules feeding each other through stream ports: a pushed type and a relink go round the
// loop and end at the trigger ids the ports already handled.
TEST(ModuleBorderTyping, TypingPassesEndInACycleThroughTwoModules) {
    CSynth synth;
    CInstCustom* root = synth.GetRootModule();
    // The pointers only borrow: the root's contents own the modules, and each module's contents
    // own its ports.
    struct Side {
        CInstCustom* module;
        CInstAllIn* in;
        CInstAllOut* out;
    };
    std::vector<Side> sides;
    for (int i = 0; i < 2; ++i) {
        auto* module = static_cast<CInstCustom*>(
            root->GetContents().AddComponent(std::make_unique<CInstCustom>(1, &synth, root, 20, 30 + 10 * i)));
        auto* in = static_cast<CInstAllIn*>(module->GetContents().AddComponent(CreateComponent(138, &synth, module, 0, 0)));
        auto* out =
            static_cast<CInstAllOut*>(module->GetContents().AddComponent(CreateComponent(139, &synth, module, 8, 0)));
        in->SetOutputType(0, kStream);
        out->SetInputType(0, kStream);
        // Inside each module the input port feeds the output port directly, so a type pushed to
        // the output comes straight out at the input.
        ConnectAndNotify(*module, *in->GetPortConnector(), *out->GetPortConnector());
        sides.push_back({module, in, out});
    }
    ConnectAndNotify(*root, *sides[0].module->GetModuleOutput(0), *sides[1].module->GetModuleInput(0));
    // This second link closes the loop.
    ConnectAndNotify(*root, *sides[1].module->GetModuleOutput(0), *sides[0].module->GetModuleInput(0));

    // Mono runs from input port 0 to the output of module 1, through it to its input, on to the
    // output of module 0 and back to input port 0. That port has already handled the id, so the
    // pass ends there.
    sides[0].in->R2L_SetInOutType(sides[0].in->NextTriggerId(), kMono, 0);
    for (const Side& side : sides) {
        EXPECT_EQ(side.module->GetModuleInput(0)->GetType(), kMono);
        EXPECT_EQ(side.module->GetModuleOutput(0)->GetType(), kMono);
    }
    // No expectation follows these two calls: the check is that they return at all, since a pass
    // that did not stop would go round the loop without end.
    sides[0].module->L2R_ReLink(sides[0].module->NextTriggerId(), 0);
    RebuildModuleOutputs(*sides[1].module);
}

}  // namespace
