// The OWL component over a scripted bridge: starting, the status texts, the count-and-pairs
// query and the selected value, a query while not started, failed calls that drop the bridge,
// and the production source that loads nothing on Linux.
#include "components/io/devices/CInstOWL.h"

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "core/CSynth.h"
#include "modules/CInstCustom.h"
#include "platform/ResourceTable.h"
#include "support/CapturingMessageSink.h"
#include "support/ScopedDriverFolder.h"
#include "support/ScriptedComponent.h"

using namespace qm::test;

namespace {

// Answers what the test scripts; logs each call ("init", "available", "query") into the source.
struct ScriptedOwl {
    bool loads = true;
    int obtainable = 1000;  // how many bridges can still be made
    int obtained = 0;
    // The Ok flags are the return values of the calls, kept apart from the numbers the calls hand
    // back. A call can therefore succeed and still answer 0, or fail while handing over a 1.
    bool initOk = true, availableOk = true, queryOk = true;
    int init = 1, available = 1;
    std::string text = "0";
    // The log lives in the script rather than in a bridge, so it runs on when one bridge is
    // dropped and another is made.
    std::vector<std::string> calls;
};

class ScriptedBridge final : public IOwlBridge {
public:
    explicit ScriptedBridge(ScriptedOwl& owl) : m_owl(owl) {}
    // The result is filled in even when the call is scripted to fail. With initOk false and init
    // still 1, the component ends up not started only if it goes by the return value.
    bool Init(int& result) override {
        m_owl.calls.push_back("init");
        result = m_owl.init;
        return m_owl.initOk;
    }
    bool Available(int& result) override {
        m_owl.calls.push_back("available");
        result = m_owl.available;
        return m_owl.availableOk;
    }
    // As with Init, the text is handed over on failure too, so a component that read it regardless
    // would show ids after a failed query.
    bool Query(std::string& text) override {
        m_owl.calls.push_back("query");
        text = m_owl.text;
        return m_owl.queryOk;
    }

private:
    // Held by reference: the script has to outlive the bridges and the source that write to it.
    ScriptedOwl& m_owl;
};

class ScriptedSource final : public IOwlBridgeSource {
public:
    explicit ScriptedSource(ScriptedOwl& owl) : m_owl(owl) {}
    bool LoadLibraries() override { return m_owl.loads; }
    // Returns null once obtainable has run down to 0. The obtained count rises only when a bridge
    // is really made, so it tells how often the component had to ask for a new one.
    std::unique_ptr<IOwlBridge> Obtain() override {
        if (m_owl.obtainable <= 0) return nullptr;
        --m_owl.obtainable;
        ++m_owl.obtained;
        return std::make_unique<ScriptedBridge>(m_owl);
    }

private:
    ScriptedOwl& m_owl;
};

class OwlRig {
public:
    // Builds the wiring around the component. The source gets one output for each input of the
    // component, with the same index and type, and the sink one input for each output, so an index
    // seen at the sink is the component's output number.
    OwlRig() {
        CInstCustom* root = synth.GetRootModule();
        owl = static_cast<CInstOWL*>(root->GetContents().AddComponent(
            std::make_unique<CInstOWL>(CInstOWL::kTypeId, &synth, root, 0, 0, bridgeSource)));
        source = static_cast<ScriptedComponent*>(
            root->GetContents().AddComponent(std::make_unique<ScriptedComponent>(&synth, root)));
        sink = static_cast<ScriptedComponent*>(
            root->GetContents().AddComponent(std::make_unique<ScriptedComponent>(&synth, root)));
        for (std::size_t i = 0; i < owl->GetInputCount(); ++i) {
            auto* input = static_cast<CConnectorIn*>(owl->GetInputForLink(static_cast<std::int16_t>(i)));
            source->AddOutput(input->GetType());
        }
        // Only the selection input is linked. The tests set off inputs directly through Trigger,
        // so the others need no link.
        ConnectComponents(*root, source->Out(2), *static_cast<CConnectorIn*>(owl->GetInputForLink(2)));
        for (std::size_t i = 0; i < owl->GetOutputCount(); ++i) {
            auto* output = static_cast<CConnectorOut*>(owl->GetOutputForLink(static_cast<std::int16_t>(i)));
            sink->AddInput(output->GetType());
            ConnectComponents(*root, *output, sink->In(static_cast<int>(i)));
        }
        // Captures this and reads selected when asked, so a test can change the selection after
        // wiring; a copied or moved rig would leave the lambda pointing at the old one.
        source->onGetInt = [this](TriggerId, WORD) { return selected; };
    }
    // An id of 0 means take a new one; tests that compare ids pass their own.
    void Trigger(WORD input, TriggerId id = 0) { owl->L2R_TriggerId(id ? id : owl->NextTriggerId(), input); }
    // Output numbers in the order they arrived at the sink, since the rig was built or the list
    // last cleared.
    std::vector<WORD> Sent() const {
        std::vector<WORD> sent;
        for (const auto& push : sink->triggers) sent.push_back(push.index);
        return sent;
    }
    std::string Status() { return std::string(owl->R2L_GetString(0, 1).View()); }
    std::vector<std::int32_t> Ids() { return *owl->R2L_GetIntArray(0, 2); }
    std::vector<float> Values() { return *owl->R2L_GetFloatArray(0, 3); }
    float Selected() { return owl->R2L_GetFloat(0, 4); }

    // The order of these members matters. The script comes before the source that refers to it,
    // and both come before the synth, whose modules hold the component, so they are destroyed
    // after it.
    CapturingMessageSink messages;
    ScriptedOwl script;
    ScriptedSource bridgeSource{script};
    CSynth synth;
    CInstOWL* owl = nullptr;
    ScriptedComponent* source = nullptr;
    ScriptedComponent* sink = nullptr;
    std::int32_t selected = 0;
};

}  // namespace

TEST(OwlBridge, StartingCallsInitAndTriggersEveryOutputWithTheArrivingId) {
    OwlRig rig;
    EXPECT_EQ(rig.Status(), "Not Started");
    const TriggerId id = rig.owl->NextTriggerId();
    rig.Trigger(0, id);
    // A start asks for Init alone; neither Available nor Query runs until a query is triggered.
    EXPECT_EQ(rig.script.calls, (std::vector<std::string>{"init"}));
    EXPECT_TRUE(rig.owl->IsStarted());
    EXPECT_EQ(rig.Status(), "Started");
    EXPECT_EQ(rig.Sent(), (std::vector<WORD>{0, 1, 2, 3, 4}));
    for (const auto& push : rig.sink->triggers) EXPECT_EQ(push.id, id);
    EXPECT_TRUE(rig.owl->R2L_GetBoolean(0, 3)) << "started, whatever the output";
    // Here the call itself works but answers 0, which takes the started state back just as a
    // failure would.
    rig.script.init = 0;
    rig.Trigger(0);
    EXPECT_FALSE(rig.owl->IsStarted());
    EXPECT_EQ(rig.Status(), "Not Started");
}

TEST(OwlBridge, TheQueryTextGivesTheArraysAndTheSelectedValue) {
    // The text is a count followed by id and value pairs. In "2,5,1.5,7,2.5" the pairs are 5 with
    // 1.5 and 7 with 2.5, so selecting 7 gives 2.5 and selecting 9 gives 0. A count above the
    // pairs present, even one too large for 32 bits, is cut to those pairs, and one below them
    // leaves the rest unread. Counts of "x" or "-2" give no pairs but still report a successful
    // read; only "0" and the empty text report waiting.
    const struct {
        const char* text;
        std::int32_t selected;
        std::vector<std::int32_t> ids;
        std::vector<float> values;
        float value;
        const char* status;
    } cases[] = {
        {"0", 0, {}, {}, 0, "Connected - Waiting for OWL data"},
        {"", 7, {}, {}, 0, "Connected - Waiting for OWL data"},
        {"2,5,1.5,7,2.5", 7, {5, 7}, {1.5f, 2.5f}, 2.5f, "Connected - Data read successfully"},
        {"2,5,1.5,7,2.5", 0, {5, 7}, {1.5f, 2.5f}, 1.5f, "Connected - Data read successfully"},
        {"2,5,1.5,7,2.5", 9, {5, 7}, {1.5f, 2.5f}, 0, "Connected - Data read successfully"},
        {"3,5,1.5,7,2.5,9", 9, {5, 7}, {1.5f, 2.5f}, 0, "Connected - Data read successfully"},  // complete pairs only
        {"999999999999,1,2", 1, {1}, {2}, 2, "Connected - Data read successfully"},
        {"1,1,2,3,4", 3, {1}, {2}, 0, "Connected - Data read successfully"},  // the count rules
        {"2,4,1,4,2", 4, {4, 4}, {1, 2}, 2, "Connected - Data read successfully"},  // the later pair wins
        {"x,1,2", 0, {}, {}, 0, "Connected - Data read successfully"},
        {"2,a,b,3,c", 0, {0, 3}, {0, 0}, 0, "Connected - Data read successfully"},
        {"-2,1,2", 0, {}, {}, 0, "Connected - Data read successfully"},
    };
    for (const auto& c : cases) {
        // A new rig for each case starts out not connected, so the query changes that state and
        // output 0 belongs in the expected list.
        OwlRig rig;
        rig.Trigger(0);
        // Drops the pushes of the start, leaving those of the query to be compared.
        rig.sink->triggers.clear();
        rig.script.text = c.text;
        rig.selected = c.selected;
        const TriggerId id = rig.owl->NextTriggerId();
        rig.Trigger(1, id);
        EXPECT_EQ(rig.Ids(), c.ids) << c.text;
        EXPECT_EQ(rig.Values(), c.values) << c.text;
        EXPECT_FLOAT_EQ(rig.Selected(), c.value) << c.text << " selecting " << c.selected;
        EXPECT_EQ(rig.Status(), c.status) << c.text;
        EXPECT_EQ(rig.Sent(), (std::vector<WORD>{0, 1, 2, 3, 4})) << "connected changed: output 0 first";
        for (const auto& push : rig.sink->triggers) EXPECT_EQ(push.id, id);
    }
}

TEST(OwlBridge, AQueryWhileNotStartedCallsNothingAndEmptiesTheOutputs) {
    OwlRig rig;
    // Input 2 also runs an update. Without a start it makes no bridge call, yet outputs 1 to 4
    // still fire.
    rig.Trigger(2);
    EXPECT_TRUE(rig.script.calls.empty());
    EXPECT_FALSE(rig.owl->IsConnected());
    EXPECT_TRUE(rig.Ids().empty());
    EXPECT_EQ(rig.Sent(), (std::vector<WORD>{1, 2, 3, 4})) << "connected did not change";
    rig.Trigger(0);
    rig.script.text = "1,3,4.5";
    rig.Trigger(1);
    EXPECT_FLOAT_EQ(rig.Selected(), 4.5f);
    // Available succeeds but answers 0, so the pair read just before must vanish from the arrays
    // and from the selected value.
    rig.script.available = 0;
    rig.sink->triggers.clear();
    rig.Trigger(1);
    EXPECT_EQ(rig.Status(), "Not Connected");
    EXPECT_TRUE(rig.Values().empty());
    EXPECT_FLOAT_EQ(rig.Selected(), 0);
    EXPECT_EQ(rig.Sent(), (std::vector<WORD>{0, 1, 2, 3, 4}));
    EXPECT_TRUE(rig.owl->R2L_GetBoolean(0, 0)) << "output 0 still answers started";
}

TEST(OwlBridge, AFailedCallDropsTheBridgeAndTheNextCallMakesANewOne) {
    OwlRig rig;
    rig.script.initOk = false;
    rig.Trigger(0);
    EXPECT_EQ(rig.Status(), "Not Started");
    EXPECT_EQ(rig.Sent(), (std::vector<WORD>{0, 1, 2, 3, 4})) << "every output, also after a failure";
    EXPECT_FALSE(rig.owl->HasBridge());
    rig.script.initOk = true;
    rig.Trigger(0);
    // The failed Init used up the first bridge, so this start had to obtain a second.
    EXPECT_EQ(rig.script.obtained, 2);
    EXPECT_TRUE(rig.owl->IsStarted());

    rig.script.availableOk = false;
    rig.Trigger(1);
    EXPECT_EQ(rig.Status(), "Not Connected");
    EXPECT_FALSE(rig.owl->HasBridge());
    rig.script.availableOk = true;
    rig.script.queryOk = false;
    rig.script.text = "1,3,4.5";
    // No start was triggered since the failed Available, so the started state outlives the dropped
    // bridge and the query itself obtains the third one.
    rig.Trigger(1);
    EXPECT_EQ(rig.Status(), "Not Connected") << "as the failed call left it";
    EXPECT_TRUE(rig.Ids().empty()) << "a failed query reads no text";
    EXPECT_EQ(rig.script.obtained, 3);
    // Failed calls stay silent; a message box is kept for the case where no bridge can be
    // obtained.
    EXPECT_TRUE(rig.messages.MessageBoxes().empty());
}

TEST(OwlBridge, NoBridgeShowsItsMessageAndLeavesTheDeviceNotStarted) {
    OwlRig rig;
    rig.script.obtainable = 0;
    rig.Trigger(0);
    EXPECT_TRUE(rig.script.calls.empty()) << "init is never called";
    EXPECT_EQ(rig.Status(), "Not Started");
    EXPECT_EQ(rig.Sent(), (std::vector<WORD>{0, 1, 2, 3, 4}));
    ASSERT_EQ(rig.messages.MessageBoxes().size(), 1u);
    CString expected;
    qm::resources::LoadResourceString(19235, expected);
    // Guards the comparison below: if the resource were missing, an empty box text would match an
    // empty expectation.
    EXPECT_FALSE(expected.IsEmpty());
    EXPECT_EQ(rig.messages.MessageBoxes()[0].text, expected);
}

TEST(OwlBridge, WithoutTheMakersLibrariesTheStartDoesNothingButWarnOnce) {
    CapturingMessageSink messages;
    ScopedDriverFolder folder("all");  // resets the loaders' warned flags
    CSynth synth;
    CInstCustom* root = synth.GetRootModule();
    // No source is passed, so the component uses its own default instead of the scripted one.
    auto* owl = static_cast<CInstOWL*>(
        root->GetContents().AddComponent(std::make_unique<CInstOWL>(CInstOWL::kTypeId, &synth, root, 0, 0)));
    owl->L2R_TriggerId(owl->NextTriggerId(), 0);
    owl->L2R_TriggerId(owl->NextTriggerId(), 0);
    // Two starts but one box: the second attempt fails without warning again.
    ASSERT_EQ(messages.MessageBoxes().size(), 1u);
    CString expected;
    qm::resources::LoadResourceString(19214, expected);
    EXPECT_EQ(messages.MessageBoxes()[0].text, expected);
    EXPECT_EQ(std::string(owl->GetStatus().View()), "Not Started");
}
