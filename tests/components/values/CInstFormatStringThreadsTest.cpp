/*
 * Drives one component from two threads at once: the main thread keeps triggering it while the
 * other pulls its text output, and each pull has to give one complete formatted number.
 */
#include <string>
#include <thread>

#include "catalogue/ConnectorTypes.h"
#include "support/MidiComponents.h"

namespace {

using namespace connector_types;

using FormatStringThreads = MidiComponentTest;

// Pulls from another thread meet the trigger's refill of the kept result under the component's lock.
TEST_F(FormatStringThreads, PullsFromAnotherThreadSeeAWholeResult) {
    CInst* component = Make(407);
    ScriptedComponent* source = Source(*component, 0, kFloat);
    Source(*component, 1, kString)->stringValue = "%.1f";
    source->floatValue = 2;
    // The first trigger formats 2 before the thread starts, so the puller finds a result at once;
    // from then on 2.0 and 3.0 are the only texts it may see.
    component->L2R_TriggerId(synth.NextTriggerId(), 0);
    source->floatValue = 3;
    std::thread puller([&] {
        for (int i = 0; i < 200; ++i) {
            const CString text = component->R2L_GetString(7, 0);
            EXPECT_TRUE(text == "2.0" || text == "3.0") << text.GetString();
        }
    });
    for (int i = 0; i < 200; ++i) component->L2R_TriggerId(synth.NextTriggerId(), 0);
    puller.join();
}

}  // namespace
