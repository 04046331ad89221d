// Frames between Ruby code components and an external library's Value pin, through the bridge the
// interpreter host installs: a Ruby Frame reaches the library as its samples, and the library's
// frame reaches Ruby as a Frame over the same memory.
#include "ruby/RubyFrameValueBridge.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "catalogue/ComponentCreation.h"
#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "core/CPreferences.h"
#include "core/CSynth.h"
#include "core/CTimedEventQueue.h"
#include "core/FamilyServices.h"
#include "editor/InstHandle.h"
#include "modules/CInstExternalDll.h"
#include "ruby/RubyEditRemoval.h"
#include "support/RubyEditRecord.h"
#include "support/RubyEval.h"
#include "support/ScopedPreference.h"
#include "support/ScopedRunMode.h"
#include "support/ScriptedComponent.h"
#include "support/TestModule.h"
#include "support/TimerHeldOff.h"
#include "TestPaths.h"

namespace {

namespace ct = connector_types;

class RubyFramePinsTest : public ::testing::Test {
protected:
    RubyFramePinsTest() {
        sender = MakeRuby("def event(c, v)\n f = Frame.new(64)\n 64.times { |i| f[i] = i }\n output 0, f\nend",
                          {{ct::kFloat, "go"}}, {{ct::kValue, "frame"}});
        receiver = MakeRuby("def event(c, v)\n @got = v\n @samples = v.to_array\nend", {{ct::kValue, "in"}}, {});
        ownedDll = CreateComponent(CInstExternalDll::kTypeId, &synth, &module, 10, 20);
        dll = static_cast<CInstExternalDll*>(ownedDll.get());
        for (ConnectorTypeId type : {ct::kString, ct::kString}) control.AddOutput(type);
        control.onGetString = [](TriggerId, WORD index) {
            return index == 0 ? CString(QM_TEST_EXTERNAL_DLL) : CString("qm_double_frames");
        };
        for (int i = 0; i < 2; ++i) ConnectComponents(module, control.Out(i), In(dll, i));
        for (WORD input : {0, 1}) dll->L2R_TriggerId(dll->NextTriggerId(), input);
        // One Value pin pair after the fixed pins, as the editor adds it.
        InstHandle handle(dll);
        handle.InsertInputConnector(static_cast<int>(dll->GetInputCount()) - 1);
        handle.InsertOutputConnector(handle.GetConnectorCount() - 1);
        // The new pin takes its neighbour's type; a type change sets both of its connectors.
        dll->SetInputType(kPin, ct::kFloat);
        dll->SetInputType(kPin, ct::kValue);
        dll->ResizeSlots();
        ConnectComponents(module, *static_cast<CConnectorOut*>(sender->GetOutputForLink(0)), In(dll, kPin));
        ConnectComponents(module, *static_cast<CConnectorOut*>(dll->GetOutputForLink(kPin)),
                          *static_cast<CConnectorIn*>(receiver->GetInputForLink(0)));
    }
    ~RubyFramePinsTest() override {
        synth.GetTimedEventQueue().Clear();
        ownedDll.reset();
        for (auto* owned : {&ownedSender, &ownedReceiver}) GetRubyEditRemoval().TakeForDelete(std::move(*owned));
        qm::test::OnRubyThread([] {});
        qm::test::OnRubyThread([] {});
    }

    CInstRubyEdit* MakeRuby(const std::string& code, const qm::test::RubyPins& inputs,
                            const qm::test::RubyPins& outputs) {
        auto made = std::make_unique<CInstRubyEdit>(CInstRubyEdit::kTypeId, &synth, &module, 0, 0);
        CInstRubyEdit* component = made.get();
        (outputs.empty() ? ownedReceiver : ownedSender) = std::move(made);
        EXPECT_EQ(qm::test::LoadFromBytes(qm::test::RubyEditRecord(code, inputs, outputs).Get(),
                                          [&](CArchive& ar) { component->LoadData(ar, 160); }),
                  0u);
        component->PostRunRuby(true);
        return component;
    }
    static CConnectorIn& In(CInst* component, int i) {
        return *static_cast<CConnectorIn*>(component->GetInputForLink(static_cast<std::int16_t>(i)));
    }
    // Runs every event due on the engine heap, as the engine's queue does.
    void RunEngineEvents() {
        while (auto event = synth.GetTimedEventQueue().PopDue(1e9)) {
            event->Execute();
            ReleaseTimedEventToRuby(std::move(event), false);
        }
    }
    const QmDllFrame* PinFrame() const { return reinterpret_cast<const QmDllFrame*>(dll->InputSlot(0)); }

    static constexpr int kPin = CInstExternalDll::kFixedPins;
    qm::test::ScopedRunMode editing{0};
    qm::test::TimerHeldOff timerOff;
    qm::test::ScopedPreference<bool> rubyOn{&CPreferences::m_rubyInterpreterOn, true};
    CSynth synth;
    TestModule module{&synth};
    ScriptedComponent control{&synth, &module};
    std::unique_ptr<CInst> ownedSender;
    std::unique_ptr<CInst> ownedReceiver;
    std::unique_ptr<CInst> ownedDll;
    CInstRubyEdit* sender = nullptr;
    CInstRubyEdit* receiver = nullptr;
    CInstExternalDll* dll = nullptr;
};

TEST_F(RubyFramePinsTest, ARubyFrameReachesTheLibraryAndTheLibrarysFrameReachesRuby) {
    ASSERT_EQ(GetFrameValueBridge(), &RubyFrameValueBridge());
    ASSERT_TRUE(dll->IsFunctionFound());
    sender->L2R_TriggerId(sender->NextTriggerId(), 0);
    RunEngineEvents();
    const QmDllFrame* frame = PinFrame();
    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(frame->count, 64);
    EXPECT_EQ(frame->samples[0], 0.0f);
    EXPECT_EQ(frame->samples[63], 63.0f);

    // A frame call runs the library on the pin's samples and sends its Frame on.
    CTimedEventBase frameCall;
    dll->T_Event(&frameCall, 5);
    EXPECT_EQ(frame->samples[63], 126.0f);
    RunEngineEvents();
    EXPECT_EQ(qm::test::RubyEval("[@got.class, @got.size, @samples == (0...64).map { |i| 2.0 * i }]", receiver),
              "[Frame, 64, true]");
    // The Frame Ruby holds is the library's memory, not a copy.
    EXPECT_EQ(qm::test::RubyEval("@got.data", receiver),
              std::to_string(static_cast<std::int32_t>(reinterpret_cast<std::uintptr_t>(frame->samples))));
    EXPECT_EQ(qm::test::RubyEval("@got[1] = 0.5; nil", receiver), "nil");
    EXPECT_EQ(frame->samples[1], 0.5f);
    // Once the pin is gone, so are its samples, and Ruby's Frame holds none.
    ownedDll.reset();
    EXPECT_EQ(qm::test::RubyEval("[@got.size, @got[1]]", receiver), "[0, nil]");
}

}  // namespace
