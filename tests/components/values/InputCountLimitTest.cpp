// Every count an Int input sets is bounded before anything is allocated: asked for 2^31 - 1, a
// component allocates nothing large, keeps what it had and says so once.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "asm/MemData.h"
#include "catalogue/ConnectorTypes.h"
#include "support/AllocationCounter.h"
#include "support/CapturingMessageSink.h"
#include "support/MidiComponents.h"

namespace {

using namespace connector_types;

// Components here take a count from an Int input. The tests first let them make something small,
// then ask for far too much.
class InputCounts : public MidiComponentTest {
protected:
    // What the component holds, as the sizes of the values on output 0.
    static std::size_t Held(CInst& component) {
        // A null result adds nothing, so one sum serves outputs of different kinds. Arrays count
        // their elements, a Mem its bytes.
        std::size_t held = 0;
        if (const auto* floats = component.R2L_GetFloatArray(1, 0)) held += floats->size();
        if (const auto* ints = component.R2L_GetIntArray(1, 0)) held += ints->size();
        if (const auto* strings = component.R2L_GetStringArray(1, 0)) held += strings->size();
        if (const auto* mems = component.R2L_GetMemArray(1, 0)) held += mems->size();
        if (const MemData* mem = component.R2L_GetMem(1, 0)) held += static_cast<std::size_t>(mem->byteLength);
        return held;
    }
};

TEST_F(InputCounts, AboveTheBoundNothingLargeIsAllocatedTheStateIsKeptAndReportedOnce) {
    struct Case {
        const char* name;
        int typeId;
        int countInput;
        int trigger;  // the input whose trigger applies the count
        std::size_t heldAtThree;
    };
    // Input 2 as the trigger marks the editable arrays, and the loop relies on that: a new row
    // with trigger 2 would be given index 2 instead of count 3.
    const Case cases[] = {
        {"float history", 449, 0, 0, 3},
        {"int history", 611, 0, 0, 3},
        {"string history", 612, 0, 0, 3},
        {"float draw", 613, 0, 0, 3},
        {"float resample", 529, 1, 1, 0},  // no source: the size alone makes nothing
        {"float fixed size", 614, 1, 3, 3},
        {"int fixed size", 615, 1, 3, 3},
        {"string fixed size", 616, 1, 3, 3},
        {"float editable, set past the end", 350, 1, 2, 3},
        {"int editable, set past the end", 336, 1, 2, 3},
        {"string editable, set past the end", 338, 1, 2, 3},
        {"biquad magnitude points", 356, 8, 0, 3},
        {"biquad phase points", 357, 8, 0, 3},
        {"mem create bytes", 344, 0, 1, 3},
        {"mem array slots", 537, 0, 1, 3},
        {"wave file array slots", 364, 0, 1, 3},
    };
    for (const Case& c : cases) {
        CapturingMessageSink messages;
        CInst* component = Make(c.typeId);
        ASSERT_NE(component, nullptr) << c.name;
        ScriptedComponent* count = Source(*component, c.countInput, kInt);
        // An editable array is set at the index: index 2 makes three elements.
        count->intValue = c.trigger == 2 ? 2 : 3;
        component->L2R_TriggerId(synth.NextTriggerId(), static_cast<WORD>(c.trigger));
        // Shows that the inputs of the row are the right ones. Without it, a component that never
        // reacted would pass the checks that follow.
        ASSERT_EQ(Held(*component), c.heldAtThree) << c.name;
        // Messages from the set-up must not be mistaken for the report about the limit.
        messages.Clear();

        count->intValue = INT32_MAX;
        std::size_t largest = 0;
        {
            // Counting ends with this block, so the texts built for the checks below stay out of
            // the result.
            qm::test::CountedAllocations counted;
            const std::size_t before = qm::test::CountedLargestAllocation();
            component->L2R_TriggerId(synth.NextTriggerId(), static_cast<WORD>(c.trigger));
            // The second trigger asks for the same count again. It is there for the check that the
            // report comes once.
            component->L2R_TriggerId(synth.NextTriggerId(), static_cast<WORD>(c.trigger));
            largest = std::max(before, qm::test::CountedLargestAllocation());
        }
        // The limit is 1 MiB. An array of 2^31 - 1 elements would need about 2 GiB even at one
        // byte each.
        EXPECT_LT(largest, std::size_t{1} << 20) << c.name;
        EXPECT_EQ(Held(*component), c.heldAtThree) << c.name;
        const std::string text = messages.DebugText();
        EXPECT_NE(text.find("2147483647 is above the limit of"), std::string::npos) << c.name << ": [" << text << "]";
        // The second search starts one place after the first hit. If there was no hit, npos + 1
        // wraps to 0 and the search again finds nothing, so this check passes and the one above
        // reports the failure.
        EXPECT_EQ(text.find("above the limit", text.find("above the limit") + 1), std::string::npos)
            << c.name << ": reported more than once: " << text;
        // The report goes to the debug text; a message box would be wrong here.
        EXPECT_TRUE(messages.MessageBoxes().empty()) << c.name;
    }
}

// The mipmap's copies are counted by a Float input, the levels per octave: above the byte bound it
// makes none, allocates nothing large and says so once.
TEST_F(InputCounts, TheMipmapMakesNoLevelsPastTheByteBound) {
    CapturingMessageSink messages;
    std::vector<float> samples(4096, 0.5f);
    // The record points into the vector, 4096 floats or 16384 bytes, so samples must stay alive
    // and must not be resized while the mipmap reads from it.
    MemData source(samples.data(), static_cast<std::int32_t>(samples.size() * sizeof(float)), 1);
    CInst* mipmap = Make(448);
    ASSERT_NE(mipmap, nullptr);
    Source(*mipmap, 0, kMem)->memValue = &source;
    Source(*mipmap, 1, kInt)->intValue = 64;
    Source(*mipmap, 2, kFloat)->floatValue = 10000.0f;
    ScriptedComponent* perOctave = Source(*mipmap, 3, kFloat);
    perOctave->floatValue = 1.0f;
    mipmap->L2R_TriggerId(synth.NextTriggerId(), 0);
    // One level per octave must give some output, so that the 0 expected further down is the work
    // of the bound and not of a wrong set-up.
    ASSERT_GT(Held(*mipmap), 0u);
    messages.Clear();

    // A million levels per octave for 16384 bytes of samples is far past what may be allocated.
    perOctave->floatValue = 1.0e6f;
    std::size_t largest = 0;
    {
        qm::test::CountedAllocations counted;
        mipmap->L2R_TriggerId(synth.NextTriggerId(), 0);
        mipmap->L2R_TriggerId(synth.NextTriggerId(), 0);
        largest = qm::test::CountedLargestAllocation();
    }
    EXPECT_LT(largest, std::size_t{1} << 20);
    // Unlike the counts of the test above, which leave the old contents in place, this refusal
    // leaves the output empty.
    EXPECT_EQ(Held(*mipmap), 0u);
    const std::string text = messages.DebugText();
    EXPECT_NE(text.find("Mem to mipmap: size in bytes"), std::string::npos) << text;
    EXPECT_EQ(text.find("above the limit", text.find("above the limit") + 1), std::string::npos) << text;
}

}  // namespace
