// Which copy of the engine serves which: the first one published, for copies of its own build only.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "plugin/EngineRendezvous.h"

namespace {

// Fills the first idSize bytes with one repeated value, so tables from equal arguments match and a
// different id differs from the first byte on. The memset has no bound of its own: idSize must fit
// the buildId array.
EngineRendezvousTable Build(std::uint8_t id, std::uint32_t idSize = 20) {
    EngineRendezvousTable table;
    table.buildIdSize = idSize;
    std::memset(table.buildId, id, idSize);
    return table;
}

TEST(EngineRendezvous, TheFirstCopyServesLaterCopiesOfItsBuildOnly) {
    EngineRendezvousTable otherLayout = Build(1);
    // The id stays equal to the first copy's, so a refusal in this case can come from the size
    // field alone.
    otherLayout.size = sizeof(EngineRendezvousTable) + 8;
    EngineRendezvousTable shorterId = Build(1, 8);
    const struct {
        const char* what;
        EngineRendezvousTable later;
        bool served;
    } cases[] = {
        {"same build", Build(1), true},
        {"another build", Build(2), false},
        {"a build id of another length", shorterId, false},
        {"another layout", otherLayout, false},
        {"no build id", Build(1, 0), false},
    };
    for (const auto& c : cases) {
        // A fresh slot per case, because the first table passed in stays its server.
        EngineRendezvousSlot slot;
        const EngineRendezvousTable first = Build(1);
        EXPECT_EQ(&ServingEngine(slot, first), &first) << c.what;
        // Addresses are compared, not contents: a refused copy gets itself back.
        EXPECT_EQ(&ServingEngine(slot, c.later), c.served ? &first : &c.later) << c.what;
        // The first stays the server, for itself too.
        EXPECT_EQ(slot.server.load(), &first) << c.what;
        EXPECT_EQ(&ServingEngine(slot, first), &first) << c.what;
    }
    // Without a build id, a first copy shares with nobody.
    EngineRendezvousSlot slot;
    const EngineRendezvousTable unknown = Build(1, 0);
    const EngineRendezvousTable later = Build(1, 0);
    ServingEngine(slot, unknown);
    // Two empty ids are equal byte for byte, so a plain comparison would let them share; a length
    // of zero has to be refused on its own.
    EXPECT_EQ(&ServingEngine(slot, later), &later);
}

TEST(EngineRendezvous, LibRubyGoesToTheFirstClaim) {
    EngineRendezvousSlot slot;
    const EngineRendezvousTable first = Build(1);
    const EngineRendezvousTable second = Build(1);
    EXPECT_TRUE(ClaimLibRuby(slot, first));
    EXPECT_FALSE(ClaimLibRuby(slot, second));
    // The holder may claim again. Both tables have equal contents, so the claim goes by address.
    EXPECT_TRUE(ClaimLibRuby(slot, first));
}

TEST(EngineRendezvous, TheBuildIdIsTheLinkersNoteOfTheLibraryHoldingTheAddress) {
    EngineRendezvousTable table = Build(7);
    ASSERT_TRUE(ReadBuildId(reinterpret_cast<const void*>(&ReadBuildId), table));
    EXPECT_GE(table.buildIdSize, 8u);
    EngineRendezvousTable again;
    ASSERT_TRUE(ReadBuildId(reinterpret_cast<const void*>(&ServingEngine), again));
    EXPECT_TRUE(IsSameBuild(table, again));
    // An address in no loaded file.
    const auto heap = std::make_unique<int>(0);
    // Starts with a 20-byte id, so the zero below shows that a failed read clears the size.
    EngineRendezvousTable none = Build(7);
    EXPECT_FALSE(ReadBuildId(heap.get(), none));
    EXPECT_EQ(none.buildIdSize, 0u);
}

}  // namespace
