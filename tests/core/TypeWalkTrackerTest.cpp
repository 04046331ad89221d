// Relinks that leave out the walks their targets have just made give the connector types of
// relinks that make every walk, and a long typed chain or cycle relinks in time linear in its
// length.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

#include "catalogue/ComponentCreation.h"
#include "codeedit/CMultiLineStateData.h"
#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "core/CLink.h"
#include "core/CSynth.h"
#include "core/TypeWalkTracker.h"
#include "stream/CInstStreamCode.h"
#include "support/ScriptedComponent.h"
#include "tools/PluginSchematicBuilder.h"

namespace {

// Components on the base behaviour with plain stream connectors, from their symbols.
constexpr std::int16_t kTwoStreamsAndABooleanIn = 27;  // in 39, 39, 44; out 39
constexpr std::int16_t kFiveStreamsOut = 41;           // in 39, 39; out 39 x 5
constexpr std::int16_t kBare = 14;
// Stream primitives: add, select (39, 39, 44 in), to double, to float.
constexpr std::int16_t kPrimitives[] = {15, 1139, 520, 521};
// Fixed types of sinks and sources: Mono, Mono4, Poly, MonoDouble, MonoBoolean.
constexpr ConnectorTypeId kFixedTypes[] = {6, 28, 5, 47, 31};
constexpr std::int16_t kDspCode = 154;

namespace build = qm::pluginbuild;

struct Schematic {
    CSynth synth;
    TestModule module{&synth};
    std::vector<std::unique_ptr<CInst>> owned;
    std::vector<CInst*> components;
    std::vector<CLink*> links;
    std::vector<std::size_t> plain;

    CInst& Add(std::unique_ptr<CInst> component) {
        owned.push_back(std::move(component));
        components.push_back(owned.back().get());
        return *components.back();
    }
    // A module with a generic input and output port and an Add between them: the walks cross
    // its border and its ports.
    CInst& Module() {
        auto* sub = static_cast<CInstCustom*>(build::AddComponent(module, build::kUserModule, 10, 10));
        CInst* in = build::AddPort(*sub, build::kGenericInputPort, 2, 2, "In");
        CInst* out = build::AddPort(*sub, build::kGenericOutputPort, 40, 2, "Out");
        CInst* add = build::AddComponent(*sub, 15, 20, 2);
        sub->LinkPins(in, add, 0, 0);
        sub->LinkPins(add, out, 0, 0);
        components.push_back(sub);
        return *sub;
    }
    // A code component with a stream input and output.
    CInst& Code() {
        CInst& code = Add(CreateComponent(kDspCode, &synth, &module, 10, 10));
        CMultiLineStateData source;
        source.text = "streamin a; streamout b;\r\nb = a;\r\n";
        static_cast<CInstStreamCode&>(code).SetStateData(&source);
        return code;
    }
    CInst& Plain(std::int16_t typeId) {
        plain.push_back(components.size());
        return Add(std::make_unique<RecordingComponent>(typeId, &synth, &module));
    }
    bool IsPlain(std::size_t component) const {
        return std::find(plain.begin(), plain.end(), component) != plain.end();
    }
    CInst& Primitive(std::int16_t typeId) { return Add(CreateComponent(typeId, &synth, &module, 10, 10)); }
    CInst& Sink(ConnectorTypeId type) {
        auto sink = std::make_unique<RecordingComponent>(kBare, &synth, &module);
        sink->AddInput(type);
        return Add(std::move(sink));
    }
    CInst& Source(ConnectorTypeId type) {
        auto source = std::make_unique<RecordingComponent>(kBare, &synth, &module);
        source->AddOutput(type);
        return Add(std::move(source));
    }
    CConnectorIn& In(std::size_t component, std::size_t i) {
        return *static_cast<CConnectorIn*>(components[component]->GetInputConnector(static_cast<int>(i)));
    }
    CConnectorOut& Out(std::size_t component, std::size_t k) {
        return *static_cast<CConnectorOut*>(components[component]->GetOutputForLink(static_cast<std::int16_t>(k)));
    }
    void Link(std::size_t from, std::size_t output, std::size_t to, std::size_t input) {
        links.push_back(ConnectAndNotify(module, Out(from, output), In(to, input)));
    }
    void Unlink(std::size_t link) {
        CLink* gone = links[link];
        links.erase(links.begin() + static_cast<std::ptrdiff_t>(link));
        gone->Disconnect(true);
        delete gone;
    }
    std::vector<ConnectorTypeId> Types() const {
        std::vector<ConnectorTypeId> types;
        for (const auto& component : components) {
            for (std::size_t i = 0; i < component->GetInputCount(); ++i)
                types.push_back(component->GetInputConnector(static_cast<int>(i))->GetType());
            for (std::size_t k = 0; k < component->GetOutputCount(); ++k)
                types.push_back(component->GetOutputForLink(static_cast<std::int16_t>(k))->GetType());
        }
        return types;
    }
};

// One random editing session, played on a schematic as it comes.
class Session {
public:
    explicit Session(unsigned seed) : m_seed(seed) {}

    void Build(Schematic& s) {
        std::mt19937 random(m_seed);
        for (int i = 0; i < 28; ++i) {
            switch (random() % 7) {
            case 0: s.Plain(random() % 2 ? kTwoStreamsAndABooleanIn : kFiveStreamsOut); break;
            case 1:
            case 2: s.Primitive(kPrimitives[random() % 4]); break;
            case 3: s.Sink(kFixedTypes[random() % 5]); break;
            case 4: s.Source(kFixedTypes[random() % 5]); break;
            case 5: s.Module(); break;
            default: s.Code(); break;
            }
        }
    }
    // A link drawn or removed, or a component refreshed.
    void Step(Schematic& s, int step) {
        std::mt19937 random(m_seed * 7919u + static_cast<unsigned>(step));
        const std::size_t count = s.components.size();
        const unsigned choice = random() % 10;
        if (choice < 5 || s.links.empty()) {
            const std::size_t from = random() % count, to = random() % count;
            if (s.components[from]->GetOutputCount() == 0 || s.components[to]->GetInputCount() == 0) return;
            // Components on the base behaviour share one stamp between relinks and walks, so a
            // cycle through them relinks without end; no catalogue type has plain stream
            // connectors on that base, so here they only feed others.
            if (s.IsPlain(to)) return;
            s.Link(from, random() % s.components[from]->GetOutputCount(), to,
                   random() % s.components[to]->GetInputCount());
        } else if (choice < 7) {
            s.Unlink(random() % s.links.size());
        } else {
            s.components[random() % count]->RefreshConnectors();
        }
    }

private:
    unsigned m_seed;
};

TEST(TypeWalks, LeftOutWalksGiveTheTypesOfRelinksThatMakeEveryWalk) {
    for (unsigned seed = 1; seed <= 60; ++seed) {
        Session session(seed);
        Schematic tracked, reference;
        session.Build(tracked);
        {
            const type_walk::RepeatAllWalks all;
            session.Build(reference);
        }
        ASSERT_EQ(tracked.Types(), reference.Types());
        for (int step = 0; step < 150; ++step) {
            session.Step(tracked, step);
            {
                const type_walk::RepeatAllWalks all;
                session.Step(reference, step);
            }
            ASSERT_EQ(tracked.Types(), reference.Types()) << "seed " << seed << ", step " << step;
        }
    }
}

// A chain of n Adds from a fixed source to a Mono sink, typed by the sink, with the last Add's
// output also fed back into the first one's second input when closed.
struct Chain {
    Schematic s;
    std::size_t first = 0, last = 0;

    Chain(int n, bool closed) {
        s.Source(6);
        for (int i = 0; i < n; ++i) s.Primitive(15);
        s.Sink(6);
        first = 1;
        last = static_cast<std::size_t>(n);
        for (std::size_t i = first; i < last; ++i) s.Link(i, 0, i + 1, 0);
        s.Link(last, 0, last + 1, 0);
        if (closed) s.Link(last, 0, first, 1);
    }
};

TEST(TypeWalks, RelinkingALongChainOrCycleFromItsHeadSettlesEveryConnector) {
    for (const bool closed : {false, true}) {
        Chain chain(10000, closed);
        // Linking the source relinks the whole chain from its head; the sink had typed it.
        chain.s.Link(0, 0, chain.first, 0);
        for (std::size_t i = chain.first; i <= chain.last; ++i) {
            ASSERT_EQ(chain.s.In(i, 0).GetType(), 6) << i;
            ASSERT_EQ(chain.s.In(i, 1).GetType(), 6) << i;
            ASSERT_EQ(chain.s.Out(i, 0).GetType(), 6) << i;
        }
        chain.s.components[chain.first]->RefreshConnectors();
        EXPECT_EQ(chain.s.In(chain.last, 0).GetType(), 6);
    }
}

}  // namespace
