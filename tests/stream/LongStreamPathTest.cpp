// A mono path of stream primitives as long as a user can make it: linked, built and played on a
// host-sized stack, it either plays or is refused with a message, and the thread survives either
// way.
#include <gtest/gtest.h>

#include <string>

#include "catalogue/ComponentCreation.h"
#include "support/CapturingMessageSink.h"
#include "support/SmallStack.h"
#include "support/StreamSection.h"

using namespace qm::test;

namespace {

constexpr std::int16_t kStreamAdd = 15;

TEST(LongStreamPath, ChainsPlayOrAreRefusedOnAHostSizedStack) {
    for (const int primitives : {1000, 10000, 100000}) {
        CapturingMessageSink messages;
        StreamSection section;
        bool finished = false;
        std::vector<Lanes> played;
        RunOnSmallStack([&] {
            section.synth.SetRecompileSuspended(true);
            CInst* previous = section.AddConstant(Lanes{0.25f, 0.25f, 0.25f, 0.25f});
            CInst* head = nullptr;
            for (int i = 0; i < primitives; ++i) {
                CInst* add = section.Root()->GetContents().AddComponent(
                    CreateComponent(kStreamAdd, &section.synth, section.Root(), 10 + i % 180, 4 + i / 180));
                section.Link(previous, 0, add, 0);
                if (!head) head = add;
                previous = add;
            }
            section.LinkToSink(previous, 0);
            // The relink runs down the whole path and the types walk back up all of it.
            head->RefreshConnectors();
            section.synth.SetRecompileSuspended(false);
            section.Build();
            played = section.Run(1);
            section.Root()->GetContents().DeleteAll();
            finished = true;
        });
        ASSERT_TRUE(finished) << primitives;
        std::string texts;
        for (const auto& box : messages.MessageBoxes()) texts += std::string(box.text.View()) + "\n";
        texts += messages.DebugText();
        const bool plays = played.size() == 1 && played[0][0] == 0.25f;
        if (plays) {
            EXPECT_EQ(texts, "") << primitives;
        } else {
            EXPECT_NE(texts, "") << primitives << ": the chain neither played nor was refused";
        }
        if (primitives < 100000) {
            EXPECT_TRUE(plays);
        }
    }
}

}  // namespace
