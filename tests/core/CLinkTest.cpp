/*
 * Exercises links between connectors through small graphs of scripted components: pushes run from
 * an output to an input, pulls from an input back to the source. The loop tests wire an output
 * back to its own component, let each handler recurse, and read off how many levels the link lets
 * through and what it leaves in its depth counters, its flags and the module's mark and clear
 * counters. The later tests follow a link through mouse capture, detaching, reattaching and
 * destruction, comparing the lists of both connectors and of the module.
 */
#include "core/CLink.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "catalogue/ConnectorTypes.h"
#include "core/MouseMessage.h"
#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "support/CapturingMessageSink.h"
#include "support/ScriptedComponent.h"
#include "core/CSynth.h"

namespace {

struct LinkFixture : ::testing::Test {
    // The module takes the synth's address, so the synth is declared first and destroyed last.
    CSynth synth;
    TestModule module{&synth};

    // Inputs and outputs share one type, so two components made with the same id can be joined.
    // The default, 2, is read with R2L_GetFloat. The caller owns the component; as a local of the
    // test it is destroyed before the fixture's module.
    std::unique_ptr<ScriptedComponent> Make(int inputs, int outputs, ConnectorTypeId type = 2) {
        auto component = std::make_unique<ScriptedComponent>(&synth, &module);
        for (int i = 0; i < inputs; ++i) component->AddInput(type);
        for (int i = 0; i < outputs; ++i) component->AddOutput(type);
        return component;
    }
    // Asks the module only: a link can be missing here while a connector still lists it, as after
    // DetachFromTarget.
    bool ModuleLists(CLink* link) {
        return module.ListsLink(link);
    }
};

// --- Push depth

struct PushLoopCase {
    // Selects a limit and is not itself the limit: 1000 gives 20, and 1 gives 1000.
    int mode;
    // False feeds one component's output back into its own input; true closes the loop through a
    // second component.
    bool twoComponents;
    // Limit plus margin less one: 20 + 1 - 1 = 20, or 1000 + 10 - 1 = 1009.
    int deliveriesPerLink;
};

// Inherits WithParamInterface rather than TestWithParam, which would bring in a second
// ::testing::Test base beside the one from LinkFixture.
class LinkPushLimit : public LinkFixture, public ::testing::WithParamInterface<PushLoopCase> {};

// Every component pushes on its output whenever its input is pushed.
TEST_P(LinkPushLimit, FeedbackLoopDeliversUpToTheLimitPlusMarginPerLink) {
    const PushLoopCase& c = GetParam();
    ScopedTriggerLimitMode mode(c.mode);
    auto a = Make(1, 1);
    auto b = c.twoComponents ? Make(1, 1) : nullptr;
    // In the self loop this is a itself, so both trigger counts below read the same vector.
    ScriptedComponent& second = b ? *b : *a;
    CLink* forward = ConnectComponents(module, a->Out(0), second.In(0));
    CLink* back = b ? ConnectComponents(module, b->Out(0), a->In(0)) : forward;
    bool looping = true;
    for (ScriptedComponent* component : {a.get(), b.get()}) {
        if (!component) continue;
        // The component pointer is copied because the loop variable ends with each iteration.
        // looping is held by reference, so the test can break the loop later without replacing the
        // handlers.
        component->onTrigger = [component, &looping](TriggerId id, WORD) {
            if (looping) component->Out(0).Send(id);
        };
    }

    // The handlers recurse inside this call, so it returns only after a link has refused a
    // delivery and the nested pushes have unwound. With two components each round crosses both
    // links, and each link counts its own depth.
    a->Out(0).Send(1);
    EXPECT_EQ(static_cast<int>(second.triggers.size()), c.deliveriesPerLink);
    EXPECT_EQ(static_cast<int>(a->triggers.size()), c.deliveriesPerLink);
    for (CLink* link : {forward, back}) {
        EXPECT_TRUE(link->GetFlags() & CLink::PushLimitHit);
        // A depth left above zero would make later pushes meet the limit too early.
        EXPECT_EQ(link->GetPushDepth(), 0);
    }
    EXPECT_GE(module.errorMarks, 1);
    // Read after the loop, so that the one clear expected below belongs to the next push alone.
    const int clears = module.errorClears;

    // The next ordinary push runs below the limit and clears the mark.
    looping = false;
    // With looping false the receiver does not push on, so this crosses forward alone. In the
    // two-component case back is not pushed and adds no second clear.
    a->Out(0).Send(2);
    EXPECT_FALSE(forward->GetFlags() & CLink::PushLimitHit);
    EXPECT_EQ(module.errorClears, clears + 1);
}

// The cases in mode 1 nest over a thousand deliveries per link on the call stack, and twice that
// with two components.
INSTANTIATE_TEST_SUITE_P(Modes, LinkPushLimit,
                         ::testing::Values(PushLoopCase{0, false, 20}, PushLoopCase{0, true, 20},
                                           PushLoopCase{1000, false, 20}, PushLoopCase{1, false, 1009},
                                           PushLoopCase{1, true, 1009}),
                         [](const ::testing::TestParamInfo<PushLoopCase>& info) {
                             // Gives names such as Mode1TwoComponents. GoogleTest needs them
                             // unique and made of letters, digits and underscores, so a further
                             // case must differ in mode or in the number of components.
                             return "Mode" + std::to_string(info.param.mode) +
                                    (info.param.twoComponents ? "TwoComponents" : "SelfLoop");
                         });

TEST(CLinkLimits, TriggerLimitModeSetsLimitAndMargin) {
    // Each row holds the mode, the expected limit and the expected margin. Of these modes only 1
    // selects the large pair.
    const int modes[][3] = {{1, 1000, 10}, {0, 20, 1}, {2, 20, 1}, {1000, 20, 1}};
    for (const auto& m : modes) {
        ScopedTriggerLimitMode mode(m[0]);
        EXPECT_EQ(CLink::GetDepthLimit(), m[1]) << m[0];
        EXPECT_EQ(CLink::GetDepthMargin(), m[2]) << m[0];
    }
}

// The three pushes do not nest, so the flag is clear before and after each of them and the module
// hears nothing, although all three are delivered.
TEST_F(LinkFixture, PushFlagChangesMarkTheModuleOnlyWhenTheFlagChanges) {
    auto a = Make(0, 1);
    auto b = Make(1, 0);
    ConnectComponents(module, a->Out(0), b->In(0));
    for (int i = 0; i < 3; ++i) a->Out(0).Send(static_cast<TriggerId>(i + 1));
    EXPECT_EQ(module.errorMarks, 0);
    EXPECT_EQ(module.errorClears, 0);
    EXPECT_EQ(b->triggers.size(), 3u);
}

// --- Pull depth

// Each component answers its output by pulling its own input, which its output feeds.
TEST_F(LinkFixture, ScalarPullLoopAnswersNeutralAtLimitPlusMargin) {
    // Limit 20 and margin 1: the source answers 20 levels, and the pull below them gets the
    // neutral value.
    ScopedTriggerLimitMode mode(0);

    auto floats = Make(1, 1, 2);
    CLink* link = ConnectComponents(module, floats->Out(0), floats->In(0));
    int levels = 0;
    // Adding one per level turns the result into a count: the innermost pull gives 0 and 20
    // handlers add 1 each, so the outermost caller sees 20.
    floats->onGetFloat = [&](TriggerId id, WORD) {
        ++levels;
        return floats->In(0).R2L_GetFloat(id) + 1.0f;
    };
    EXPECT_EQ(floats->In(0).R2L_GetFloat(1), 20.0f);
    EXPECT_EQ(levels, 20);
    EXPECT_TRUE(link->GetFlags() & CLink::PullLimitHit);
    EXPECT_EQ(link->GetPullDepth(), 0);
    // The whole nest unwinds through the link, yet the module is marked once, because the mark
    // follows the change of the flag.
    EXPECT_EQ(module.errorMarks, 1);

    // A pull that does not loop clears the flag again.
    floats->onGetFloat = nullptr;
    // Without a handler the component does not pull its own input again, so this goes one level
    // deep.
    floats->In(0).R2L_GetFloat(2);
    EXPECT_FALSE(link->GetFlags() & CLink::PullLimitHit);
    EXPECT_EQ(module.errorClears, 1);

    // A new component and link for each type keep the flags and depths of the loops apart. Type 3
    // is read as an integer, 1 as a string and 15 as a boolean.
    auto ints = Make(1, 1, 3);
    ConnectComponents(module, ints->Out(0), ints->In(0));
    ints->onGetInt = [&](TriggerId id, WORD) { return ints->In(0).R2L_GetInt(id) + 1; };
    EXPECT_EQ(ints->In(0).R2L_GetInt(3), 20);

    auto texts = Make(1, 1, 1);
    ConnectComponents(module, texts->Out(0), texts->In(0));
    texts->onGetString = [&](TriggerId id, WORD) { return texts->In(0).R2L_GetString(id) + "x"; };
    // Each of the 20 levels appends one x on the way back.
    EXPECT_EQ(texts->In(0).R2L_GetString(4), CString(std::string(20, 'x')));

    auto booleans = Make(1, 1, 15);
    CLink* booleanLink = ConnectComponents(module, booleans->Out(0), booleans->In(0));
    // innermost starts out true, so only a false answer from the link can change it.
    bool innermostSeen = false, innermost = true;
    // A boolean cannot count levels, so the handler looks at the neutral answer itself. Each
    // handler waits for its nested pull, so the first to get past it is the deepest one. It
    // records false and then returns true, which hides the neutral value from the levels above.
    booleans->onGetBoolean = [&](TriggerId id, WORD) {
        const bool inner = booleans->In(0).R2L_GetBoolean(id);
        if (!innermostSeen) innermost = inner;
        innermostSeen = true;
        return true;
    };
    EXPECT_TRUE(booleans->In(0).R2L_GetBoolean(5));
    EXPECT_FALSE(innermost);
    EXPECT_TRUE(booleanLink->GetFlags() & CLink::PullLimitHit);
}

// The same count with the larger pair: 1000 + 10 - 1 = 1009 handlers add one each to a neutral 0.
TEST_F(LinkFixture, DeepScalarPullLoopInModeOne) {
    ScopedTriggerLimitMode mode(1);
    auto component = Make(1, 1, 3);
    ConnectComponents(module, component->Out(0), component->In(0));
    ScriptedComponent& c = *component;
    c.onGetInt = [&](TriggerId id, WORD) { return c.In(0).R2L_GetInt(id) + 1; };
    EXPECT_EQ(c.In(0).R2L_GetInt(1), 1009);
}

// The array comes back as a pointer, which cannot count levels, so levels and stopAt do that
// instead. An array pull compares the depth of the calls around it, without itself, so the source
// is asked once more than in the scalar loop: 21 times rather than 20.
TEST_F(LinkFixture, ArrayPullLoopResetsDepthAndFlagsOnlyWhenTheLimitWasReached) {
    ScopedTriggerLimitMode mode(0);
    auto component = Make(1, 1, 23);
    CLink* link = ConnectComponents(module, component->Out(0), component->In(0));
    ScriptedComponent& c = *component;
    std::vector<float> own{1};
    int levels = 0;
    int stopAt = 5;
    c.onGetFloatArray = [&](TriggerId id, WORD) {
        // The nested answer is dropped and each level returns own, so the caller gets own even
        // when the link has cut the loop further down.
        if (++levels < stopAt) c.In(0).R2L_GetFloatArray(id);
        return &own;
    };

    // A chain that ends by itself well before the limit.
    EXPECT_EQ(c.In(0).R2L_GetFloatArray(1), &own);
    EXPECT_EQ(link->GetPullDepth(), 0);
    EXPECT_FALSE(link->GetFlags() & CLink::PullLimitHit);

    // Just below the limit: 20 nested link calls, none entered at depth 20.
    levels = 0;
    stopAt = 20;
    c.In(0).R2L_GetFloatArray(2);
    EXPECT_FALSE(link->GetFlags() & CLink::PullLimitHit);
    EXPECT_EQ(module.errorMarks, 0);

    // One level more reaches the limit.
    levels = 0;
    // The 21st call enters at depth 20 and sets the flag, but the margin of 1 still lets it
    // through to the source.
    stopAt = 21;
    EXPECT_EQ(c.In(0).R2L_GetFloatArray(3), &own);
    EXPECT_EQ(link->GetPullDepth(), 0);
    EXPECT_TRUE(link->GetFlags() & CLink::PullLimitHit);
    EXPECT_EQ(module.errorMarks, 1);

    // Without end: the source is asked no deeper than limit + margin.
    levels = 0;
    // Far beyond what the link allows, so the link and not the handler ends this loop. A 22nd call
    // would enter at depth 21, which is limit plus margin, and is not passed on.
    stopAt = 1 << 30;
    EXPECT_EQ(c.In(0).R2L_GetFloatArray(4), &own);
    EXPECT_EQ(levels, 21);
    EXPECT_EQ(link->GetPullDepth(), 0);
    EXPECT_TRUE(link->GetFlags() & CLink::PullLimitHit);

    levels = 0;
    // The source answers without pulling again, and this single call clears the flag. One clear in
    // total also shows that the endless loop above never dropped the flag it found set.
    stopAt = 1;
    c.In(0).R2L_GetFloatArray(5);
    EXPECT_FALSE(link->GetFlags() & CLink::PullLimitHit);
    EXPECT_EQ(module.errorClears, 1);
}

// A pull loop that throws part way leaves the link's pull depth where it found it: the next loop
// still gets the whole limit.
TEST_F(LinkFixture, APullThatThrowsLeavesThePullDepthAsItFoundIt) {
    ScopedTriggerLimitMode mode(0);
    // Type 2 stands for the scalar pulls and 23 for the array pulls, as the two count depth
    // differently.
    for (ConnectorTypeId type : {2, 23}) {
        SCOPED_TRACE(type);
        auto component = Make(1, 1, type);
        CLink* link = ConnectComponents(module, component->Out(0), component->In(0));
        ScriptedComponent& c = *component;
        std::vector<float> own{1};
        int levels = 0;
        // Throws on the fifth level, while five calls of the link are still open, so the exception
        // has to pass through each of them on its way out.
        const auto nested = [&](TriggerId id) {
            if (++levels == 5) throw std::runtime_error("source");
            if (type == 2) c.In(0).R2L_GetFloat(id);
            else c.In(0).R2L_GetFloatArray(id);
        };
        // Both handlers are installed for either type; the kind of pull decides which one runs.
        c.onGetFloat = [&](TriggerId id, WORD) {
            nested(id);
            return 1.0f;
        };
        c.onGetFloatArray = [&](TriggerId id, WORD) {
            nested(id);
            return &own;
        };
        const auto pull = [&](TriggerId id) {
            if (type == 2) c.In(0).R2L_GetFloat(id);
            else c.In(0).R2L_GetFloatArray(id);
        };
        EXPECT_THROW(pull(1), std::runtime_error);
        EXPECT_EQ(link->GetPullDepth(), 0);

        // The deepest loop below the limit: a scalar pull counts the call it is in, an array pull
        // the calls around it.
        const int belowLimit = type == 2 ? 19 : 20;
        levels = 0;
        c.onGetFloat = [&](TriggerId id, WORD) {
            if (++levels < belowLimit) c.In(0).R2L_GetFloat(id);
            return 1.0f;
        };
        c.onGetFloatArray = [&](TriggerId id, WORD) {
            if (++levels < belowLimit) c.In(0).R2L_GetFloatArray(id);
            return &own;
        };
        pull(2);
        EXPECT_FALSE(link->GetFlags() & CLink::PullLimitHit);
        EXPECT_EQ(link->GetPullDepth(), 0);
        link->Destroy();
    }
}

// The first argument says whether the limit was hit and is also the answer; the second picks the
// flag, true for pull and false for push. The module is told only when the picked flag changes.
TEST_F(LinkFixture, SetLimitFlagSetsAndClearsOneFlagAndAnswersHit) {
    auto a = Make(0, 1);
    auto b = Make(1, 0);
    CLink* link = ConnectComponents(module, a->Out(0), b->In(0));
    EXPECT_TRUE(link->SetLimitFlag(true, true));
    EXPECT_TRUE(link->SetLimitFlag(true, true));
    EXPECT_EQ(link->GetFlags(), CLink::PullLimitHit);
    EXPECT_EQ(module.errorMarks, 1);
    // The push flag is not set, so there is nothing to clear and no counter moves.
    EXPECT_FALSE(link->SetLimitFlag(false, false));
    EXPECT_EQ(module.errorClears, 0);
    // Both flags are set after this call, which brings the second mark. The next call clears the
    // pull flag alone, and the module gets that clear although the push flag remains.
    link->SetLimitFlag(true, false);
    link->SetLimitFlag(false, true);
    EXPECT_EQ(link->GetFlags(), CLink::PushLimitHit);
    EXPECT_EQ(module.errorMarks, 2);
    EXPECT_EQ(module.errorClears, 1);
}

// --- Capture route and pass filter

struct CaptureCase {
    std::int32_t code;
    // The state of the link before the message is sent.
    bool onRoute;
    bool passes;
    // The state expected once the message has been sent, whether or not it passed.
    bool onRouteAfter;
};

TEST_F(LinkFixture, MouseMessagesFollowTheCaptureRoute) {
    // MoveCaptured and LeftUpCaptured pass only on the route and leave it as it was. LeftDown
    // passes either way and takes the link off the route, while LeftUp does not. WheelCaptured
    // passes even off the route, unlike the other two captured codes.
    const CaptureCase cases[] = {
        {MouseMessage::LeftUpCaptured, true, true, true},  {MouseMessage::LeftUpCaptured, false, false, false},
        {MouseMessage::MoveCaptured, true, true, true},    {MouseMessage::MoveCaptured, false, false, false},
        {MouseMessage::LeftDown, true, true, false},       {MouseMessage::LeftDown, false, true, false},
        {MouseMessage::Move, false, true, false},          {MouseMessage::LeftUp, true, true, true},
        {MouseMessage::WheelCaptured, false, true, false},
    };
    auto source = Make(0, 1, 7);
    auto target = Make(1, 0, 7);
    CLink* link = ConnectComponents(module, source->Out(0), target->In(0));
    for (const CaptureCase& c : cases) {
        // The cases share one link and a message can change its route, so the state is set afresh
        // each time from the target's side.
        if (c.onRoute) {
            target->In(0).R2L_SetMouseCapture(1);
        } else {
            target->In(0).R2L_ReleaseMouseCapture(1);
        }
        target->mouseEvents.clear();
        MouseMessage message(c.code, {0, 0}, 8);
        source->Out(0).L2R_MouseEvent(2, &message);
        EXPECT_EQ(target->mouseEvents.size(), c.passes ? 1u : 0u) << c.code << " " << c.onRoute;
        EXPECT_EQ((link->GetFlags() & CLink::OnCaptureRoute) != 0, c.onRouteAfter) << c.code << " " << c.onRoute;
    }
    // The capture request reaches the source with the link it crossed.
    EXPECT_EQ(source->captureRequests.front(), link);
    EXPECT_GT(source->captureReleases, 0);
}

// Passes its View input's mouse messages and capture requests on through its View output.
struct ViewRelay : ScriptedComponent {
    using ScriptedComponent::ScriptedComponent;
    // The base call records the message before it travels on. Without the second call the link
    // behind the relay would see nothing.
    void L2R_MouseEvent(TriggerId id, MouseMessage* message, WORD index) override {
        ScriptedComponent::L2R_MouseEvent(id, message, index);
        Out(0).L2R_MouseEvent(id, message);
    }
    // A request travels against the messages: from the target over the second link to this output,
    // then out through the input and over the first link to the source.
    void R2L_SetMouseCapture(TriggerId id, CLink* link, WORD index) override {
        ScriptedComponent::R2L_SetMouseCapture(id, link, index);
        In(0).R2L_SetMouseCapture(id);
    }
};

TEST_F(LinkFixture, LeftButtonDownClearsTheRouteOnEveryLinkItCrosses) {
    auto source = Make(0, 1, 7);
    ViewRelay relay(&synth, &module);
    relay.AddInput(7);
    relay.AddOutput(7);
    auto target = Make(1, 0, 7);
    CLink* first = ConnectComponents(module, source->Out(0), relay.In(0));
    CLink* second = ConnectComponents(module, relay.Out(0), target->In(0));
    // One request marks both links, because the relay hands it on.
    target->In(0).R2L_SetMouseCapture(1);
    ASSERT_TRUE(first->GetFlags() & CLink::OnCaptureRoute);
    ASSERT_TRUE(second->GetFlags() & CLink::OnCaptureRoute);

    MouseMessage move(MouseMessage::MoveCaptured, {0, 0}, 8);
    source->Out(0).L2R_MouseEvent(2, &move);
    EXPECT_EQ(target->mouseEvents.size(), 1u);

    MouseMessage down(MouseMessage::LeftDown, {0, 0}, 8);
    // The press takes both links off the route and is still delivered, so the target's count rises
    // to 2.
    source->Out(0).L2R_MouseEvent(3, &down);
    EXPECT_EQ(target->mouseEvents.size(), 2u);
    EXPECT_FALSE(first->GetFlags() & CLink::OnCaptureRoute);
    EXPECT_FALSE(second->GetFlags() & CLink::OnCaptureRoute);

    source->Out(0).L2R_MouseEvent(4, &move);
    // Still the earlier move and the press: the first link now stops the captured move before it
    // gets to the relay.
    EXPECT_EQ(relay.mouseEvents.size(), 2u);
}

// The number handed in identifies a pass, and a link crossed in a pass is not crossed again in the
// same one. That keeps a search from running back and forth between the two ends.
TEST_F(LinkFixture, PolyEndPointSearchCrossesALinkOncePerPassInEitherDirection) {
    auto a = Make(0, 1, 39);
    auto b = Make(1, 0, 39);
    ConnectComponents(module, a->Out(0), b->In(0));
    std::set<IPolyStreamEndPoint*> endPoints;

    a->Out(0).L2R_GetPolyStreamEndPoints(5, endPoints);
    EXPECT_EQ(b->polyEndPointVisits, 1);  // the search turned back at the link
    EXPECT_EQ(a->polyEndPointVisits, 0);
    // From the other end with the same pass: the input's owner is asked, the link is not crossed.
    b->In(0).L2R_GetPolyStreamEndPoints(5, endPoints);
    EXPECT_EQ(b->polyEndPointVisits, 2);
    EXPECT_EQ(a->polyEndPointVisits, 0);

    // A new pass number opens the link again, so the input's owner is asked and, across the link,
    // the output's owner too.
    b->In(0).L2R_GetPolyStreamEndPoints(6, endPoints);
    EXPECT_EQ(b->polyEndPointVisits, 3);
    EXPECT_EQ(a->polyEndPointVisits, 1);
}

// Neither owner is asked when the connectors are of type 2. The second search takes a new pass
// number, so that the first one cannot be what stops it at the link.
TEST_F(LinkFixture, PolyEndPointSearchSkipsValueConnectors) {
    auto a = Make(0, 1, 2);
    auto b = Make(1, 0, 2);
    ConnectComponents(module, a->Out(0), b->In(0));
    std::set<IPolyStreamEndPoint*> endPoints;
    a->Out(0).L2R_GetPolyStreamEndPoints(5, endPoints);
    b->In(0).L2R_GetPolyStreamEndPoints(6, endPoints);
    EXPECT_EQ(a->polyEndPointVisits + b->polyEndPointVisits, 0);
}

// --- Disconnect, detach and reattach

TEST_F(LinkFixture, DisconnectOfALoopedLinkRetriggersAndClearsTheModule) {
    auto a = Make(0, 1, 1);
    auto b = Make(1, 0, 1);
    CLink* link = ConnectComponents(module, a->Out(0), b->In(0));
    // Sets the push flag directly, which spares the test a real loop. The flag is what makes the
    // disconnect trigger the target and clear the module.
    link->SetLimitFlag(true, false);
    // Pulls made while connecting are left out of the count.
    const int pullsBefore = a->pulls;

    link->Disconnect(true);
    // Neither the connectors nor the module list the link after Disconnect, so the test takes over
    // deleting it.
    std::unique_ptr<CLink> owned(link);
    EXPECT_TRUE(a->Out(0).GetLinks().empty());
    EXPECT_TRUE(b->In(0).GetLinks().empty());
    EXPECT_FALSE(ModuleLists(link));
    EXPECT_EQ(link->GetFlags() & (CLink::DetachedAtTarget | CLink::DetachedAtSource),
              CLink::DetachedAtTarget | CLink::DetachedAtSource);
    EXPECT_EQ(a->outputLinkChanges, (std::vector<WORD>{0}));
    EXPECT_EQ(b->inputLinkChanges, (std::vector<WORD>{0}));
    ASSERT_EQ(b->triggers.size(), 1u);
    EXPECT_EQ(a->pulls, pullsBefore + 1);
    EXPECT_EQ(module.errorClears, 1);
}

// No limit flag is set here, so the target gets no trigger and the module no clear, only the
// notice of the change.
TEST_F(LinkFixture, DisconnectOfAQuietLinkOnlyNotifies) {
    auto a = Make(0, 1);
    auto b = Make(1, 0);
    CLink* link = ConnectComponents(module, a->Out(0), b->In(0));
    link->Disconnect(true);
    std::unique_ptr<CLink> owned(link);
    EXPECT_TRUE(b->triggers.empty());
    EXPECT_EQ(module.errorClears, 0);
    EXPECT_EQ(b->reLinks.size(), 1u);

    auto c = Make(0, 1);
    auto d = Make(1, 0);
    CLink* silent = ConnectComponents(module, c->Out(0), d->In(0));
    // The argument decides about the notices: with false neither end hears of the change.
    silent->Disconnect(false);
    std::unique_ptr<CLink> ownedSilent(silent);
    EXPECT_TRUE(d->reLinks.empty());
    EXPECT_TRUE(c->outputLinkChanges.empty());
}

TEST_F(LinkFixture, DetachAtOneEndAndReattachAtTheStoredPosition) {
    auto source = Make(0, 1);
    auto target = Make(1, 0);
    std::vector<std::unique_ptr<ScriptedComponent>> others;
    std::vector<CLink*> atTarget;
    // Three links fill positions 0 to 2, so the link under test arrives at 3 and has neighbours on
    // both sides once it is moved to 1.
    for (int i = 0; i < 3; ++i) {
        others.push_back(Make(0, 1));
        atTarget.push_back(ConnectComponents(module, others.back()->Out(0), target->In(0)));
    }
    CLink* link = ConnectComponents(module, source->Out(0), target->In(0));
    ASSERT_TRUE(target->In(0).MoveLink(3, 1));

    // The target's list and the module's let go of the link, while the source goes on listing it.
    link->DetachFromTarget();
    EXPECT_EQ(target->In(0).GetLinks(), atTarget);
    EXPECT_EQ(source->Out(0).GetLinks(), std::vector<CLink*>{link});
    EXPECT_FALSE(ModuleLists(link));
    EXPECT_EQ(link->GetFlags(), CLink::DetachedAtTarget);

    // The link kept position 1 while detached, so it returns between the first and second of the
    // others rather than at the end.
    link->ReattachTarget();
    EXPECT_EQ(target->In(0).GetLinks(), (std::vector<CLink*>{atTarget[0], link, atTarget[1], atTarget[2]}));
    EXPECT_EQ(module.Links().back(), link);
    EXPECT_EQ(link->GetFlags(), 0);

    link->DetachFromSource();
    EXPECT_TRUE(source->Out(0).GetLinks().empty());
    EXPECT_EQ(target->In(0).GetLinks().size(), 4u);
    EXPECT_EQ(link->GetFlags(), CLink::DetachedAtSource);
    link->ReattachSource();
    EXPECT_EQ(source->Out(0).GetLinks(), std::vector<CLink*>{link});
    // Two rounds of detaching and reattaching must leave a single entry, not one for each
    // reattached end.
    EXPECT_EQ(std::count(module.Links().begin(), module.Links().end(), link), 1);
}

TEST_F(LinkFixture, ReattachRestoresBothEndsAndTheLimitMark) {
    auto a = Make(0, 1);
    auto b = Make(1, 0);
    CLink* link = ConnectComponents(module, a->Out(0), b->In(0));
    link->SetLimitFlag(true, true);
    // The limit flag stays on the link through the disconnect. Reattach drops both detached flags
    // and marks the module again, hence two marks in all.
    link->Disconnect(false);
    link->Reattach();
    EXPECT_EQ(a->Out(0).GetLinks(), std::vector<CLink*>{link});
    EXPECT_EQ(b->In(0).GetLinks(), std::vector<CLink*>{link});
    EXPECT_TRUE(ModuleLists(link));
    EXPECT_EQ(link->GetFlags(), CLink::PullLimitHit);
    EXPECT_EQ(module.errorMarks, 2);
}

// Deleting two linked components and restoring them in either order, as the editor's undo does.
TEST_F(LinkFixture, ComponentsDetachedAndRestoredInAnyOrderKeepOneListingPerLink) {
    // The first value detaches b before a, the second restores b before a.
    const bool orders[][2] = {{false, false}, {false, true}, {true, false}, {true, true}};
    for (const auto& order : orders) {
        auto a = Make(0, 1);
        auto b = Make(1, 0);
        auto other = Make(0, 1);
        // Takes position 0 at b's input, so the restored link has to come back behind it at
        // position 1. It is detached and restored together with b.
        ConnectComponents(module, other->Out(0), b->In(0));
        CLink* link = ConnectComponents(module, a->Out(0), b->In(0));
        const std::size_t moduleLinks = module.Links().size();
        ScriptedComponent* detachOrder[] = {order[0] ? b.get() : a.get(), order[0] ? a.get() : b.get()};
        ScriptedComponent* restoreOrder[] = {order[1] ? b.get() : a.get(), order[1] ? a.get() : b.get()};
        for (ScriptedComponent* component : detachOrder) component->DetachLinks();
        for (ScriptedComponent* component : restoreOrder) component->ReattachLinks();
        EXPECT_EQ(a->Out(0).GetLinks(), std::vector<CLink*>{link});
        EXPECT_EQ(b->In(0).GetLinks().size(), 2u);
        EXPECT_EQ(b->In(0).GetLinks().back(), link);
        EXPECT_EQ(link->GetTargetPosition(), 1);
        // Both components reattach their end of the same link, and the module must still gain it
        // just once.
        EXPECT_EQ(module.Links().size(), moduleLinks);
        EXPECT_EQ(link->GetFlags(), 0);
    }
}

TEST_F(LinkFixture, DestroyedConnectorsTakeTheirLinksAlong) {
    auto a = Make(0, 1);
    auto b = Make(1, 0);
    auto c = Make(1, 0);
    ConnectComponents(module, a->Out(0), b->In(0));
    CLink* kept = ConnectComponents(module, a->Out(0), c->In(0));
    // b takes the first link along, and kept moves up from position 1 to 0 at the output.
    // Destroying the output later removes kept from the input of c, which is still alive.
    b.reset();
    EXPECT_EQ(a->Out(0).GetLinks(), std::vector<CLink*>{kept});
    EXPECT_EQ(kept->GetSourcePosition(), 0);
    EXPECT_EQ(module.Links(), std::vector<CLink*>{kept});
    a.reset();
    EXPECT_TRUE(c->In(0).GetLinks().empty());
    EXPECT_TRUE(module.Links().empty());
}

// The position 5 serves as a marker: kept is the only link left at b's input, so a renumbering of
// that list would set it back to 0.
TEST_F(LinkFixture, DestroyLeavesTheListsItWasDetachedFrom) {
    auto a = Make(0, 1);
    auto b = Make(1, 0);
    auto other = Make(0, 1);
    CLink* link = ConnectComponents(module, a->Out(0), b->In(0));
    CLink* kept = ConnectComponents(module, other->Out(0), b->In(0));
    link->DetachFromTarget();
    kept->SetTargetPosition(5);  // a stale list would renumber it
    a.reset();                   // the output still lists the detached link and destroys it
    EXPECT_EQ(b->In(0).GetLinks(), std::vector<CLink*>{kept});
    EXPECT_EQ(kept->GetTargetPosition(), 5);
    EXPECT_EQ(module.Links(), std::vector<CLink*>{kept});
}

TEST_F(LinkFixture, SetSourceMovesTheLinkBetweenOutputs) {
    auto a = Make(0, 2);
    auto b = Make(1, 0);
    CLink* first = ConnectComponents(module, a->Out(0), b->In(0));
    CLink* moved = ConnectComponents(module, a->Out(0), b->In(0));
    ConnectComponents(module, a->Out(1), b->In(0));
    // The second output already has a link at position 0, so the moved one is appended at position
    // 1.
    moved->SetSource(&a->Out(1));
    EXPECT_EQ(a->Out(0).GetLinks(), std::vector<CLink*>{first});
    EXPECT_EQ(a->Out(1).GetLinks().back(), moved);
    EXPECT_EQ(moved->GetSourcePosition(), 1);
}

// --- Construction and queries

TEST(CLink, NullParentIsReportedAndTheLinkStillWorks) {
    // The sink comes first, so that it catches the message box raised in the link's constructor.
    CapturingMessageSink sink;
    CLink link(nullptr);
    ASSERT_EQ(sink.MessageBoxes().size(), 1u);
    EXPECT_EQ(CString(sink.MessageBoxes()[0].text), CString("CLink::CLink>pParentInstCustom==NULL"));
    EXPECT_EQ(link.GetFlags(), 0);
    EXPECT_EQ(link.GetPushDepth(), 0);
    EXPECT_EQ(link.GetPullDepth(), 0);
    EXPECT_EQ(link.GetPoints(), nullptr);

    // Without ends every operation answers neutral; the limit flags need no module.
    link.L2R_TriggerId(1);
    EXPECT_EQ(link.R2L_GetInt(1), 0);
    EXPECT_EQ(link.R2L_GetFloatArray(1), nullptr);
    EXPECT_EQ(link.GetTargetIndex(), 0);
    EXPECT_EQ(link.GetSourceConnectorNumber(), 0);
    EXPECT_EQ(link.GetSourceType(), 0);
    EXPECT_EQ(link.GetColor(0), 0x80000000u);
    EXPECT_FALSE(link.TouchesExcludedModule());
    // The answer is the hit value passed in, even with no module to mark.
    EXPECT_TRUE(link.SetLimitFlag(true, false));
}

TEST_F(LinkFixture, QueriesOfTheWindowAndTheEditor) {
    auto a = Make(2, 2, 15);
    auto b = Make(3, 0, 15);
    CLink* link = ConnectComponents(module, a->Out(1), b->In(2));
    EXPECT_EQ(link->GetTargetIndex(), 2);
    // Connectors are numbered with the inputs first: two inputs and then output 1 give 2 + 1 = 3.
    EXPECT_EQ(link->GetSourceConnectorNumber(), 3);
    EXPECT_EQ(link->GetSourceType(), 15);
    EXPECT_EQ(link->GetColor(0.5f), a->Out(1).GetTypeRecord()->GetDrawColor(0.5f));
    EXPECT_FALSE(link->TouchesExcludedModule());

    struct ModuleWithInput : CInstCustom {
        // Gives the module an input of its own, so that a link can end at the module itself.
        ModuleWithInput(CSynth* synth, CInstCustom* parent) : CInstCustom(1, synth, parent, 10, 10) {
            m_inputs.push_back(std::make_unique<CConnectorIn>(this, 0, 0, 0));
        }
        CConnectorIn& In() { return *m_inputs[0]; }
    };
    ModuleWithInput excluded(&synth, &module);
    excluded.SetExcludedFromExport(true);
    // Only the module at the target end is excluded, not the parent, and that one end is enough.
    CLink* intoModule = ConnectComponents(module, a->Out(0), excluded.In());
    EXPECT_TRUE(intoModule->TouchesExcludedModule());
    intoModule->Destroy();
}

}  // namespace
