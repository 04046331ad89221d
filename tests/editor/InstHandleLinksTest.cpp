/*
 * Exercises links between components through InstHandle and the free link functions: connecting,
 * detaching, reordering, moving, collecting and copying them, and following wireless partners. The
 * fixture's components have two Float inputs and one Float output and sit in the root module of a
 * wireless schematic. Results are read from the connectors' link lists and from the module's own
 * list, which have to agree, and a shared log shows which connectors were notified and in what
 * order. Source connectors are numbered inputs first, then outputs. The stream and wireless tests
 * do without the fixture and build their own schematics.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "catalogue/ComponentCreation.h"
#include "core/CLink.h"
#include "core/CModuleContents.h"
#include "editor/InstHandle.h"
#include "editor/LinkHandle.h"
#include "streamcode/IPolyStreamEndPoint.h"
#include "support/ScriptedComponent.h"
#include "support/WirelessSchematic.h"

using namespace connector_types;

namespace {

// Writes each link notice its connectors give into a shared log.
class NoticedComponent : public ScriptedComponent {
public:
    // The log is borrowed and shared by all components of a test, so its entries form one sequence
    // across them. It must outlive every notice.
    NoticedComponent(CSynth* synth, CInstCustom* parent, std::string name, std::vector<std::string>* log)
        : ScriptedComponent(synth, parent), m_name(std::move(name)), m_log(log) {}
    // An entry is the component's name, the direction and the index within that direction, such as
    // "b.in1". Outputs are counted from 0 here, unlike the connector numbers ConnectLink takes.
    void OnInputLinksChanged(WORD index) override { m_log->push_back(m_name + ".in" + std::to_string(index)); }
    void OnOutputLinksChanged(WORD index) override { m_log->push_back(m_name + ".out" + std::to_string(index)); }

private:
    std::string m_name;
    std::vector<std::string>* m_log;
};

class InstHandleLinksTest : public ::testing::Test {
protected:
    // Two inputs and one output make 0 and 1 the valid input indices and 2 the connector number of
    // the output. The refusal tests build on these bounds.
    NoticedComponent* Add(const std::string& name) {
        auto* c = static_cast<NoticedComponent*>(
            contents().AddComponent(std::make_unique<NoticedComponent>(&s.synth, s.root, name, &log)));
        c->AddInput(kFloat);
        c->AddInput(kFloat);
        c->AddOutput(kFloat);
        return c;
    }
    CModuleContents& contents() { return s.root->GetContents(); }
    // Gives the connector number of the first output, which follows the last input. It has to be
    // asked after the inputs are added, since each one shifts it.
    static int Out0(CInst* c) { return static_cast<int>(c->GetInputCount()); }

    WirelessSchematic s;
    std::vector<std::string> log;
};

TEST_F(InstHandleLinksTest, ConnectLinkRefusesAnythingButAnOutputToAnExistingInput) {
    NoticedComponent* a = Add("a");
    NoticedComponent* b = Add("b");
    const InstHandle source(a);
    EXPECT_EQ(source.ConnectLink(0, InstHandle(b), 0, true), nullptr) << "n names an input";
    // Inputs 0 and 1 exist, so 2 is the first index past the end, and -1 on the next line is the
    // first one below.
    EXPECT_EQ(source.ConnectLink(Out0(a), InstHandle(b), 2, true), nullptr) << "t beyond the inputs";
    EXPECT_EQ(source.ConnectLink(Out0(a), InstHandle(b), -1, true), nullptr);
    EXPECT_EQ(source.ConnectLink(Out0(a), InstHandle(nullptr), 0, true), nullptr);
    EXPECT_EQ(InstHandle(nullptr).ConnectLink(0, InstHandle(b), 0, true), nullptr);
    // A refused link must leave nothing behind: no entry in the module, none at the output, and no
    // notice, although notify was true in each call.
    EXPECT_TRUE(contents().GetLinks().empty());
    EXPECT_TRUE(a->Out(0).GetLinks().empty());
    EXPECT_TRUE(log.empty());
}

TEST_F(InstHandleLinksTest, ConnectLinkTellsTheTargetInputBeforeAndAfterTheSource) {
    NoticedComponent* a = Add("a");
    NoticedComponent* b = Add("b");
    CLink* link = InstHandle(a).ConnectLink(Out0(a), InstHandle(b), 1, true);
    ASSERT_NE(link, nullptr);
    // The exact sequence matters: the target input is told, then the source output, then the same
    // input once more.
    EXPECT_EQ(log, (std::vector<std::string>{"b.in1", "a.out0", "b.in1"}));
    EXPECT_EQ(contents().GetLinks(), std::vector<CLink*>{link});
    log.clear();
    // A second link from the same output is accepted, since an output can feed several inputs. The
    // log was cleared just before, so an empty one shows that this call gave no notice.
    InstHandle(a).ConnectLink(Out0(a), InstHandle(b), 0, false);
    EXPECT_TRUE(log.empty()) << "without notify";
}

TEST_F(InstHandleLinksTest, PositionBytesPlaceANewLinkInsideItsConnectorsLists) {
    NoticedComponent* a = Add("a");
    NoticedComponent* b = Add("b");
    NoticedComponent* c = Add("c");
    CLink* first = InstHandle(a).ConnectLink(Out0(a), InstHandle(c), 0, false);
    // The closing 0 puts the link ahead of the one already at c's input. Without positions a new
    // link goes to the end of the list, as the following tests rely on.
    CLink* front = InstHandle(b).ConnectLink(Out0(b), InstHandle(c), 0, false, -1, 0);
    EXPECT_EQ(c->In(0).GetLinks(), (std::vector<CLink*>{front, first}));
    // The index is the link's current place at the input and not its order of creation: a's link
    // was made first but now stands at 1, behind front.
    EXPECT_EQ(InstHandle(c).FindInputLinkIndex(0, InstHandle(a), Out0(a)), 1);
    EXPECT_EQ(InstHandle(c).FindInputLink(0, InstHandle(b), Out0(b)), front);
    // Component c exists and has an output, but no link runs from it to this input, so the search
    // gives null.
    EXPECT_EQ(InstHandle(c).FindInputLink(0, InstHandle(c), Out0(c)), nullptr);
}

TEST_F(InstHandleLinksTest, ADisconnectedLinkIsHandedOverAndReattachesWhereItWas) {
    NoticedComponent* a = Add("a");
    NoticedComponent* b = Add("b");
    NoticedComponent* c = Add("c");
    CLink* fromA = InstHandle(a).ConnectLink(Out0(a), InstHandle(c), 0, false);
    CLink* fromB = InstHandle(b).ConnectLink(Out0(b), InstHandle(c), 0, false);
    const InstHandle target(c);
    // The link leaves both connectors and the module's list but is not destroyed. The caller holds
    // it from now on and must either reattach or destroy it.
    EXPECT_EQ(target.DisconnectInputLinkFrom(0, InstHandle(a), Out0(a)), fromA);
    EXPECT_EQ(c->In(0).GetLinks(), std::vector<CLink*>{fromB});
    EXPECT_TRUE(a->Out(0).GetLinks().empty());
    EXPECT_EQ(contents().GetLinks(), std::vector<CLink*>{fromB});
    EXPECT_TRUE(ReattachLink(fromA));
    // While fromA was away, fromB had moved up to index 0. The link nevertheless returns in front
    // of it and is not appended, so its old place survives the detachment.
    EXPECT_EQ(c->In(0).GetLinks(), (std::vector<CLink*>{fromA, fromB}));
    EXPECT_EQ(contents().GetLinks().size(), 2u);

    // The input holds fromA and then fromB, so the last link is fromB.
    EXPECT_EQ(target.DisconnectLastInputLink(0), fromB);
    EXPECT_EQ(target.DisconnectLastInputLink(1), nullptr) << "no links";
    // There is no input 5. An index out of range yields null, just as an input without links does.
    EXPECT_EQ(target.DisconnectInputLinkFrom(5, InstHandle(a), Out0(a)), nullptr);
    EXPECT_FALSE(ReattachLink(nullptr));
    // This link is detached and in no list, so the test has to destroy it itself. fromA is
    // attached again and is left to the schematic.
    fromB->Destroy();
}

TEST_F(InstHandleLinksTest, MovingLinksWithinAnInputAndOntoAnotherInput) {
    NoticedComponent* a = Add("a");
    NoticedComponent* b = Add("b");
    NoticedComponent* c = Add("c");
    CLink* fromA = InstHandle(a).ConnectLink(Out0(a), InstHandle(c), 0, false);
    CLink* fromB = InstHandle(b).ConnectLink(Out0(b), InstHandle(c), 0, false);
    // As the position to move from, -1 means the last link. It takes fromA, fromB to fromB, fromA.
    EXPECT_TRUE(InstHandle(c).MoveInputLink(0, -1, 0));
    EXPECT_EQ(c->In(0).GetLinks(), (std::vector<CLink*>{fromB, fromA}));
    // With two links only positions 0 and 1 can be moved from, so 2 is refused. The next call is
    // refused because there is no input 3.
    EXPECT_FALSE(InstHandle(c).MoveInputLink(0, 2, 0));
    EXPECT_FALSE(InstHandle(c).MoveInputLink(3, 0, 0));

    log.clear();
    // The top link is the last one in the input's list, here fromA after the reordering above. It
    // moves to b's second input and keeps its source.
    EXPECT_TRUE(MoveTopLink(InstHandle(c), 0, InstHandle(b), 1));
    EXPECT_EQ(c->In(0).GetLinks(), std::vector<CLink*>{fromB});
    EXPECT_EQ(b->In(1).GetLinks(), std::vector<CLink*>{fromA});
    EXPECT_EQ(fromA->GetTargetOwner(), b);
    // The input that lost the link is told first, then the one that gained it, then the source
    // output, each once.
    EXPECT_EQ(log, (std::vector<std::string>{"c.in0", "b.in1", "a.out0"}));
    // Still two: the link was moved as the same object, with no copy made and nothing removed from
    // the module.
    EXPECT_EQ(contents().GetLinks().size(), 2u);
    EXPECT_FALSE(MoveTopLink(InstHandle(b), 1, InstHandle(b), 1)) << "the same input";
    EXPECT_FALSE(MoveTopLink(InstHandle(a), 0, InstHandle(b), 1)) << "no link to move";
    EXPECT_FALSE(MoveTopLink(InstHandle(b), 1, InstHandle(c), 9));
}

TEST_F(InstHandleLinksTest, ALinkBackIntoItsOwnComponentIsCollectedOnce) {
    NoticedComponent* a = Add("a");
    NoticedComponent* b = Add("b");
    // This link stands both in a's input list and in its output list, so simply joining the two
    // lists would return it twice.
    CLink* self = InstHandle(a).ConnectLink(Out0(a), InstHandle(a), 0, false);
    CLink* in = InstHandle(b).ConnectLink(Out0(b), InstHandle(a), 1, false);
    CLink* out = InstHandle(a).ConnectLink(Out0(a), InstHandle(b), 0, false);
    const InstHandle handle(a);
    // Inputs are gathered before outputs: self and in come from the two inputs, then the output
    // offers self again, which is skipped, and out.
    EXPECT_EQ(handle.CollectLinks(true, true), (std::vector<CLink*>{self, in, out}));
    EXPECT_EQ(handle.CollectLinks(true, false), (std::vector<CLink*>{self, in}));
    EXPECT_EQ(handle.CollectLinks(false, true), (std::vector<CLink*>{self, out}));
    EXPECT_TRUE(InstHandle(nullptr).CollectLinks(true, true).empty());
}

// a and b are the set; x and y lie outside it.
TEST_F(InstHandleLinksTest, TheLinkSetsOfASetOfComponents) {
    NoticedComponent* a = Add("a");
    NoticedComponent* b = Add("b");
    NoticedComponent* x = Add("x");
    NoticedComponent* y = Add("y");
    // Connects the first output of one component to the given input of another, without notices.
    // The output's number is the source's input count.
    const auto link = [](CInst* from, CInst* to, int input) {
        return InstHandle(from).ConnectLink(static_cast<int>(from->GetInputCount()), InstHandle(to), input, false);
    };
    CLink* inner = link(a, b, 0);
    CLink* entering = link(x, a, 0);
    CLink* leaving = link(b, y, 0);
    // z serves only to give y's input 0 a second link, which the widened border has to pick up.
    NoticedComponent* z = Add("z");
    CLink* sharesSource = link(x, y, 1);  // beside entering at x's output
    CLink* sharesTarget = link(z, y, 0);  // beside leaving at y's input 0
    const std::vector<InstHandle> set{InstHandle(a), InstHandle(b)};

    // The order follows the set, and each component's inputs come before its outputs: a gives
    // entering and inner, then b meets inner again and adds leaving.
    EXPECT_EQ(CollectLinksOfInsts(set), (std::vector<CLink*>{entering, inner, leaving}));
    // A link is inner only when both its ends belong to the set. Entering and leaving links have
    // just their target or just their source in it, so the three groups do not overlap.
    EXPECT_EQ(CollectInnerLinks(set), std::vector<CLink*>{inner});
    EXPECT_EQ(CollectEnteringLinks(set), std::vector<CLink*>{entering});
    EXPECT_EQ(CollectLeavingLinks(set), std::vector<CLink*>{leaving});
    EXPECT_EQ(CollectBorderLinks(set, false), (std::vector<CLink*>{entering, leaving}));
    // Widened: every link of the entering links' source outputs and of the leaving links' target
    // inputs, in that connector's order.
    EXPECT_EQ(CollectBorderLinks(set, true), (std::vector<CLink*>{entering, sharesSource, leaving, sharesTarget}));
    EXPECT_TRUE(CollectBorderLinks({}, true).empty());

    const auto [source, target] = GetLinkEndInsts(inner);
    EXPECT_EQ(source.Get(), a);
    EXPECT_EQ(target.Get(), b);
    // A null link gives a pair of empty handles, so callers can test the handles without checking
    // the link first.
    EXPECT_TRUE(GetLinkEndInsts(nullptr).first.IsEmpty());
}

TEST_F(InstHandleLinksTest, CopiesOfASetKeepTheLinksAmongThemInTheirOrder) {
    constexpr std::int16_t kConverterType = 410;  // one Float input, one Float output
    // These components come from the factory by type id. With one input each, their output has
    // connector number 1, which is the first argument of the links below.
    const auto make = [&](std::int16_t x) {
        return contents().AddComponent(CreateComponent(kConverterType, &s.synth, s.root, x, 4));
    };
    CInst* a = make(4);
    CInst* b = make(14);
    CInst* c = make(24);
    CInst* outside = make(34);
    InstHandle(a).ConnectLink(1, InstHandle(c), 0, false);
    InstHandle(b).ConnectLink(1, InstHandle(c), 0, false, -1, 0);  // first at c's input
    // The source of this link is not among the copied components, so its link must not appear in
    // the copies although its target is copied.
    InstHandle(outside).ConnectLink(1, InstHandle(c), 0, false);
    CInstCustom* target = s.Module(*s.root);

    // The copies come back in the order of the originals, so copies[2] is the copy of c and
    // copies[0] and copies[1] those of a and b.
    const std::vector<InstHandle> copies = CloneInstsInto({InstHandle(a), InstHandle(b), InstHandle(c)}, target);
    ASSERT_EQ(copies.size(), 3u);
    for (const InstHandle& copy : copies) EXPECT_EQ(copy.Get()->GetParent(), target);
    const auto& links = copies[2].Get()->GetInputConnector(0)->GetLinks();
    // Has to be an assertion that stops the test, since the two lines after it index into the
    // list.
    ASSERT_EQ(links.size(), 2u) << "the link from outside is not copied";
    EXPECT_EQ(links[0]->GetSource()->GetOwner(), copies[1].Get()) << "b's copy stays first at the input";
    EXPECT_EQ(links[1]->GetSource()->GetOwner(), copies[0].Get());
    EXPECT_EQ(target->GetContents().GetLinks().size(), 2u);
    // Without a target module nothing is copied and the result is empty.
    EXPECT_TRUE(CloneInstsInto({InstHandle(a)}, nullptr).empty());
}

// An end point answering a given section kind, found through a poly connector.
class KindEndPoint : public IPolyStreamEndPoint {
public:
    explicit KindEndPoint(int kind) : m_kind(kind) {}
    // The cast lets the case table give section kinds as plain numbers.
    PolySectionKind GetSectionKind() override { return static_cast<PolySectionKind>(m_kind); }

private:
    int m_kind;
};

// Answers searches from both directions with its one end point and counts them, so a test can see
// whether the search ran at all. The set receives a pointer to a member, which stays valid only as
// long as the component.
class EndPointComponent : public ScriptedComponent {
public:
    EndPointComponent(CSynth* synth, CInstCustom* parent, int kind) : ScriptedComponent(synth, parent), endPoint(kind) {}
    void L2R_GetPolyStreamEndPoints(TriggerId, std::set<IPolyStreamEndPoint*>& endPoints, WORD) override {
        ++floods;
        endPoints.insert(&endPoint);
    }
    void R2L_GetPolyStreamEndPoints(TriggerId, std::set<IPolyStreamEndPoint*>& endPoints, WORD) override {
        ++floods;
        endPoints.insert(&endPoint);
    }
    KindEndPoint endPoint;
    int floods = 0;
};

TEST(InstHandleMixStreams, ALinkIsRefusedOnlyWhenItJoinsAVoicesSectionAndAnOwnOne) {
    struct Case {
        ConnectorTypeId from, to;
        int sourceKind, targetKind;
        bool mixes;
        bool floods;
    };
    // Kinds 0 and 1 clash in either order, while 0 with 0 and 1 with 2 may be joined. The last
    // rows show that some connector types are settled without any search, even with kinds that
    // would clash.
    const Case cases[] = {
        {kPoly, kPoly, 0, 1, true, true},   {kPoly, kPoly, 1, 0, true, true},
        {kPoly, kPoly, 0, 0, false, true},  {kPoly, kPoly, 1, 2, false, true},
        {kPoly, kStream, 0, 1, true, true},
        // A Template output takes no part in the flood: only the target side is found.
        {kTemplate, kPoly, 1, 0, false, true},
        {kMono, kPoly, 0, 1, false, false}, {kString, kString, 0, 1, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to) + " kinds " + std::to_string(c.sourceKind) +
                     ", " + std::to_string(c.targetKind));
        WirelessSchematic s;
        auto* source = static_cast<EndPointComponent*>(s.root->GetContents().AddComponent(
            std::make_unique<EndPointComponent>(&s.synth, s.root, c.sourceKind)));
        auto* target = static_cast<EndPointComponent*>(s.root->GetContents().AddComponent(
            std::make_unique<EndPointComponent>(&s.synth, s.root, c.targetKind)));
        source->AddOutput(c.from);
        target->AddInput(c.to);
        // Asking for an id also uses one up, so this call moves the counter on and marks where it
        // stands before the check.
        const TriggerId before = source->NextTriggerId();
        // The source has no inputs, so its output is connector 0.
        EXPECT_EQ(InstHandle(source).LinkWouldMixStreams(0, InstHandle(target), 0), c.mixes);
        // Adding both counters makes a search that reached only one side count too, as in the
        // Template row.
        EXPECT_EQ(source->floods + target->floods > 0, c.floods);
        if (!c.floods) {
            // The next id follows directly on the first, so the check in between took none. A
            // search would have left a gap.
            EXPECT_EQ(source->NextTriggerId(), before + 1) << "no pass id taken";
        }
    }
}

TEST(InstHandleWireless, APartnerCycleRunsFromTheOutputThroughItsInputsAndBack) {
    WirelessSchematic s;
    CInstCustom* below = s.Module(*s.root);
    CInstWirelessOut* output = s.Out(*s.root, kFloat, "Gain");
    CInstWirelessIn* a = s.In(*below, kFloat, "Gain");
    CInstWirelessIn* b = s.In(*below, kFloat, "Gain");
    ScriptedComponent* stranger = s.Scripted(*below);
    // Run once all the ends exist, so that the cycle below covers both inputs.
    output->RematchWireless();
    const InstHandle out(output);
    // The second handle is the current position in the cycle, which goes from output to a to b and
    // back to output. Going backwards from the output therefore gives b.
    EXPECT_EQ(out.NextWirelessPartner(out).Get(), a);
    EXPECT_EQ(out.NextWirelessPartner(InstHandle(a)).Get(), b);
    EXPECT_EQ(out.NextWirelessPartner(InstHandle(b)).Get(), output);
    EXPECT_EQ(out.PrevWirelessPartner(out).Get(), b);
    // A component that is not part of the cycle has no next partner in it, so the handle returned
    // is empty.
    EXPECT_TRUE(out.NextWirelessPartner(InstHandle(stranger)).IsEmpty());
    EXPECT_TRUE(InstHandle(stranger).NextWirelessPartner(InstHandle(stranger)).IsEmpty()) << "not wireless";
    const InstHandle lone(s.In(*below, kInt, "Other"));
    // An end without partners is a cycle of one and leads back to itself, unlike a component that
    // is not wireless, which gives an empty handle.
    EXPECT_EQ(lone.NextWirelessPartner(lone), lone);
}

TEST(InstHandleWireless, ResendsPushAFreshTriggerOnlyThroughLinkedWirelessEnds) {
    WirelessSchematic s;
    CInstCustom* below = s.Module(*s.root);
    CInstWirelessOut* output = s.Out(*s.root, kFloat, "Gain");
    CInstWirelessIn* input = s.In(*below, kFloat, "Gain");
    output->RematchWireless();
    // Neither end has a link yet, so these two calls have nothing to send through. They also run
    // before the listener exists, and the count below starts from the first linked resend.
    InstHandle(input).ResendWirelessInput();
    InstHandle(output).ResendWirelessOutput();
    ScriptedComponent* heard = s.Listen(*input, kFloat);
    InstHandle(input).ResendWirelessInput();
    ASSERT_EQ(heard->triggers.size(), 1u) << "the input resends once it has a link";
    // The output needs a link of its own before it resends. After this its trigger travels to the
    // matched input and on to the listener.
    s.Feed(*output, kFloat);
    InstHandle(output).ResendWirelessOutput();
    ASSERT_EQ(heard->triggers.size(), 2u) << "through the output to its inputs";
    // The ids must differ, which shows that the second resend started a pass of its own.
    EXPECT_NE(heard->triggers[0].id, heard->triggers[1].id);
}

TEST(InstHandleWireless, TheInputsASetsWirelessOutputsServe) {
    WirelessSchematic s;
    // The modules are nested as root, home, below, so an input can sit beneath the outputs'
    // module, in it or above it.
    CInstCustom* home = s.Module(*s.root);
    CInstCustom* below = s.Module(*home);
    CInstWirelessOut* output = s.Out(*home, kFloat, "Gain");
    CInstWirelessIn* served = s.In(*below, kFloat, "Gain");
    s.In(*below, kFloat, "Other");
    CInstWirelessIn* twice = s.In(*home, kFloat, "Gain");
    // This type serves upwards: its input is found in the root, one level above home, whereas the
    // ordinary output finds inputs in home and below.
    CInstWirelessOut* outward = s.Out(*home, kFloat, "Up", CInstWirelessOut::kOutwardTypeId);
    CInstWirelessIn* above = s.In(*s.root, kFloat, "Up");
    std::vector<InstHandle> found;
    CollectServedWirelessInputs(InstHandle(home), {InstHandle(output), InstHandle(outward)}, found);
    std::vector<CInst*> components;
    for (const InstHandle& handle : found) components.push_back(handle.Get());
    // The inputs come grouped by output in the order the outputs were passed: both of "Gain", the
    // one in below first, then the one of "Up". The input named "Other" matches neither and is
    // left out.
    EXPECT_EQ(components, (std::vector<CInst*>{served, twice, above}));
    // Emptied first, so that the final check speaks for the second call alone.
    found.clear();
    CollectServedWirelessInputs(InstHandle(output), {InstHandle(output)}, found);
    EXPECT_TRUE(found.empty()) << "not a module";
}

}  // namespace
