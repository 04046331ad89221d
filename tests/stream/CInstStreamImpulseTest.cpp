#include "stream/CInstStreamImpulse.h"

#include <gtest/gtest.h>

#include "catalogue/ComponentCreation.h"
#include "support/StreamSection.h"

using qm::test::StreamSection;

namespace {

TEST(StreamImpulse, OneSampleOfOnePerInitialisation) {
    StreamSection section;
    auto* impulse = static_cast<CInstStreamBase*>(
        section.Root()->GetContents().AddComponent(CreateComponent(36, &section.synth, section.Root(), 50, 10)));
    section.LinkToSink(impulse, 0);
    section.Build();
    for (int round = 0; round < 2; ++round) {
        const std::vector<qm::test::Lanes> lanes = section.Run(4);
        ASSERT_EQ(lanes.size(), 4u);
        EXPECT_EQ(lanes[0], (qm::test::Lanes{1, 1, 1, 1}));
        for (std::size_t n = 1; n < lanes.size(); ++n) EXPECT_EQ(lanes[n], (qm::test::Lanes{0, 0, 0, 0})) << n;
        section.Build();
    }
}

}  // namespace
