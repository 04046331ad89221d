#include "stream/CInstStreamCounter.h"

#include <gtest/gtest.h>

#include "catalogue/ComponentCreation.h"
#include "support/StreamSection.h"

using qm::test::StreamSection;

namespace {

// Lane 0 of the counter's output per sample.
std::vector<double> Counts(StreamSection& section, CInstStreamBase* counter, int frames) {
    std::vector<double> counts;
    for (int n = 0; n < frames; ++n) {
        section.RenderInto(1, true);
        counts.push_back(counter->GetTypeId() == 343 ? section.OutputLanes<float>(counter)[0]
                                                     : section.OutputLanes<double>(counter)[0]);
    }
    return counts;
}

TEST(StreamCounter, CountsFromTheLastResetAndSurvivesARebuild) {
    for (int typeId : {343, 1144}) {
        SCOPED_TRACE(typeId);
        StreamSection section;
        auto* counter = static_cast<CInstStreamBase*>(
            section.Root()->GetContents().AddComponent(CreateComponent(typeId, &section.synth, section.Root(), 50, 10)));
        section.LinkToSink(counter, 0);
        section.Build();
        EXPECT_EQ(Counts(section, counter, 4), (std::vector<double>{0, 1, 2, 3}));
        section.Build();
        EXPECT_EQ(Counts(section, counter, 2), (std::vector<double>{4, 5}));
        // The reset lands between two samples of the running section.
        counter->L2R_TriggerId(counter->NextTriggerId(), 0);
        EXPECT_EQ(Counts(section, counter, 3), (std::vector<double>{0, 1, 2}));
        counter->L2R_TriggerId(counter->NextTriggerId(), 1);
        EXPECT_EQ(Counts(section, counter, 1), (std::vector<double>{3}));
        if (typeId == 1144) {
            EXPECT_EQ(section.OutputLanes<double>(counter), (std::array<double, 4>{3, 3, 3, 3}));
        }
        // A reset while no section runs still starts the next one at 0.
        counter->L2R_TriggerId(counter->NextTriggerId(), 0);
        section.Build();
        EXPECT_EQ(Counts(section, counter, 2), (std::vector<double>{0, 1}));
    }
}

}  // namespace
