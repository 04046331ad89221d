/*
 * Runs the same tests over the key-down and key-up components, which differ in their type id, the
 * registry they join and the engine call that feeds them. Input 0 is pulled from a scripted enable
 * source, and while it is true the component stays registered for key events. A press then goes
 * out as triggers on three outputs, and the sink's side reads the values back by output index. A
 * separate test checks that a component created during a load is listed for its OnLoaded call.
 */
#include "core/CInstKeyEvent.h"

#include <gtest/gtest.h>

#include <memory>

#include "catalogue/ComponentCreation.h"
#include "core/CInstKeyDown.h"
#include "core/CInstKeyUp.h"
#include "core/CSynth.h"
#include "core/SynthListenerRegistries.h"
#include "core/SynthMidiSlots.h"
#include "core/SynthSessionState.h"
#include "modules/CInstCustom.h"
#include "support/ScriptedComponent.h"

namespace {

constexpr ConnectorTypeId kBooleanType = 15;
constexpr ConnectorTypeId kIntType = 3;

struct KeyKind {
    const char* name;
    int typeId;
    // Plain function pointers are enough here because the lambdas in the table capture nothing.
    std::size_t (*registered)(CSynth&);
    void (*press)(CSynth&, UINT, UINT, UINT);
};

const KeyKind kKinds[] = {
    {"KeyDown", 210, [](CSynth& s) { return s.Midi().GetKeyDownComponents().size(); },
     [](CSynth& s, UINT code, UINT repeat, UINT flags) { s.Midi().OnKeyDown(code, repeat, flags); }},
    {"KeyUp", 211, [](CSynth& s) { return s.Midi().GetKeyUpComponents().size(); },
     [](CSynth& s, UINT code, UINT repeat, UINT flags) { s.Midi().OnKeyUp(code, repeat, flags); }},
};

class KeyComponent : public ::testing::TestWithParam<KeyKind> {
protected:
    KeyComponent() {
        std::unique_ptr<CInst> made = CreateComponent(GetParam().typeId, &synth, root(), 5, 5);
        // The pointer is taken before ownership moves to the module. The cast gives null when the
        // factory made another type, which is why the tests assert on key before using it.
        key = dynamic_cast<CInstKeyEvent*>(made.get());
        root()->GetContents().AddComponent(std::move(made));
        enable = AddScripted();
        enable->AddOutput(kBooleanType);
        sink = AddScripted();
        for (int i = 0; i < 3; ++i) sink->AddInput(kIntType);
    }
    CInstCustom* root() { return synth.GetRootModule(); }
    ScriptedComponent* AddScripted() {
        return static_cast<ScriptedComponent*>(
            root()->GetContents().AddComponent(std::make_unique<ScriptedComponent>(&synth, root())));
    }
    // Input 0 pulled from the enable source, or also the three outputs to the sink.
    void Wire(bool outputs) {
        ConnectComponents(*root(), enable->Out(0), *dynamic_cast<CConnectorIn*>(key->GetInputConnector(0)));
        if (!outputs) return;
        for (int i = 0; i < 3; ++i)
            ConnectComponents(*root(), *dynamic_cast<CConnectorOut*>(key->GetOutputForLink(static_cast<std::int16_t>(i))),
                              sink->In(i));
    }

    CSynth synth;
    CInstKeyEvent* key = nullptr;
    ScriptedComponent* enable = nullptr;
    ScriptedComponent* sink = nullptr;
};

TEST_P(KeyComponent, IsMadeByItsTypeWithOneEnableInputAndThreeOutputs) {
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->GetInputCount(), 1u);
    EXPECT_EQ(key->GetOutputCount(), 3u);
    EXPECT_FALSE(key->GetCaption().IsEmpty());
    EXPECT_FALSE(key->GetDescription().IsEmpty());
}

TEST_P(KeyComponent, RegistersOnceOnlyWhileItsInputIsTrue) {
    ASSERT_NE(key, nullptr);
    Wire(false);
    // OnLoaded reads the input, finds it false and leaves the component unregistered.
    key->OnLoaded();
    EXPECT_EQ(GetParam().registered(synth), 0u);
    EXPECT_FALSE(key->IsEnabled());
    enable->boolValue = true;
    // Three triggers in a row with the input true must still leave a single registration, or one
    // key press would be delivered several times.
    for (int i = 0; i < 3; ++i) key->L2R_TriggerId(key->NextTriggerId(), 0);
    EXPECT_TRUE(key->IsEnabled());
    EXPECT_EQ(GetParam().registered(synth), 1u);
    enable->boolValue = false;
    key->L2R_TriggerId(key->NextTriggerId(), 0);
    EXPECT_EQ(GetParam().registered(synth), 0u);
}

TEST_P(KeyComponent, AKeyEventSendsOneIdOnAllThreeOutputsAndIsReadBack) {
    ASSERT_NE(key, nullptr);
    Wire(true);
    // The outputs are already linked, but the component has not been enabled yet, so this press
    // must not reach the sink.
    GetParam().press(synth, 'A', 1, 0x1e);
    EXPECT_TRUE(sink->triggers.empty());

    enable->boolValue = true;
    key->OnLoaded();
    GetParam().press(synth, 'Q', 3, 0x4010);
    ASSERT_EQ(sink->triggers.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(sink->triggers[i].index, i);
        // The shared id marks the three triggers as one event, so a receiver linked to several
        // outputs can tell they belong together.
        EXPECT_EQ(sink->triggers[i].id, sink->triggers[0].id);
    }
    EXPECT_EQ(key->R2L_GetInt(0, 0), 'Q');
    EXPECT_EQ(key->R2L_GetInt(0, 1), 3);
    EXPECT_EQ(key->R2L_GetInt(0, 2), 0x4010);
    // Indexes past the third output read as 0, including the largest 16-bit value.
    EXPECT_EQ(key->R2L_GetInt(0, 3), 0);
    EXPECT_EQ(key->R2L_GetInt(0, 0xFFFF), 0);
}

TEST_P(KeyComponent, LeavingTheSchematicUnregisters) {
    ASSERT_NE(key, nullptr);
    Wire(false);
    enable->boolValue = true;
    key->OnLoaded();
    ASSERT_EQ(GetParam().registered(synth), 1u);
    // RemoveComponent hands ownership back and reset destroys the component, so key dangles from
    // here on and may not be used.
    root()->GetContents().RemoveComponent(key).reset();
    EXPECT_EQ(GetParam().registered(synth), 0u);
    // With the component gone, this press must find no stale pointer in the registry.
    GetParam().press(synth, 'A', 1, 0);
}

INSTANTIATE_TEST_SUITE_P(Kinds, KeyComponent, ::testing::ValuesIn(kKinds),
                         [](const ::testing::TestParamInfo<KeyKind>& info) { return std::string(info.param.name); });

TEST(KeyComponentLoad, IsRunOnLoadedAfterASchematicLoad) {
    CSynth synth;
    // The loading flag has to be set before the component is created, since the listing happens
    // during creation.
    synth.Session().SetLoading(true);
    std::unique_ptr<CInst> key = CreateComponent(210, &synth, synth.GetRootModule(), 0, 0);
    synth.Session().SetLoading(false);
    ASSERT_EQ(synth.Listeners().GetLoadedComponents().size(), 1u);
    EXPECT_EQ(synth.Listeners().GetLoadedComponents()[0], key.get());
}

}  // namespace
