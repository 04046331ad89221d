/*
 * Checks a component that gives out the host's vendor, product and version on outputs 0 to 2, and
 * passes its inputs through while the host is unknown. The static SetHostInfo stores the values
 * for the whole process and makes the listed components send them, which a recording sink counts.
 */
#include "plugin/hostinfo/CInstVstHostInfo.h"

#include <gtest/gtest.h>

#include "core/ProcessGlobals.h"
#include "support/PresetRig.h"

using namespace qm::test;

namespace {

// The host values are process-wide and never cleared by the engine; each test puts them back.
class HostInfoTest : public ::testing::Test {
protected:
    HostInfoTest()
        : m_product(HostProductName), m_vendor(HostVendorName), m_version(HostVendorVersion), m_known(HostInfoKnown) {
        // The initialiser list has already saved the old flag; clearing it puts each test in the
        // pass-through state.
        HostInfoKnown = false;
    }
    ~HostInfoTest() override {
        HostProductName = m_product;
        HostVendorName = m_vendor;
        HostVendorVersion = m_version;
        HostInfoKnown = m_known;
    }

    PresetRig rig;

private:
    CString m_product;
    CString m_vendor;
    std::int32_t m_version;
    bool m_known;
};

TEST_F(HostInfoTest, InputsPassThroughUntilTheHostIsKnownThenTheHostWins) {
    auto* info = rig.Add<CInstVstHostInfo>(1117);
    ScriptedComponent* product = rig.Source(*info, 1, kStringType);
    ScriptedComponent* version = rig.Source(*info, 2, kIntType);
    ScriptedComponent* sink = rig.Sink(*info);
    product->stringValue = "Stand-in";
    version->intValue = 3;
    info->L2R_TriggerId(9, 1);
    ASSERT_EQ(sink->triggers.size(), 1u);
    EXPECT_EQ(sink->triggers[0].index, 1);
    EXPECT_EQ(sink->triggers[0].id, 9u);
    EXPECT_STREQ(info->R2L_GetString(0, 1).GetString(), "Stand-in");
    EXPECT_EQ(info->R2L_GetInt(0, 2), 3);

    CInstVstHostInfo::SetHostInfo("Product", "Vendor", 1200);
    // The leading 1 is the trigger passed through earlier; SetHostInfo added 0, 1 and 2.
    EXPECT_EQ(SentOutputs(*sink), (std::vector<WORD>{1, 0, 1, 2}));
    EXPECT_STREQ(info->R2L_GetString(0, 0).GetString(), "Vendor");
    EXPECT_STREQ(info->R2L_GetString(0, 1).GetString(), "Product");
    EXPECT_TRUE(info->R2L_GetString(0, 2).IsEmpty());
    EXPECT_EQ(info->R2L_GetInt(0, 2), 1200);
    info->L2R_TriggerId(10, 1);
    // Still four: once the host is known, a trigger at an input is not passed on.
    EXPECT_EQ(sink->triggers.size(), 4u);
}

TEST_F(HostInfoTest, AComponentListedTwiceSendsTwiceAndAStoppedOneNotAtAll) {
    auto* info = rig.Add<CInstVstHostInfo>(1117);
    ScriptedComponent* sink = rig.Sink(*info);
    info->Start();
    CInstVstHostInfo::SetHostInfo("P", "V", 1);
    // The component was listed once before this Start, so two entries send three outputs each.
    EXPECT_EQ(sink->triggers.size(), 6u);
    info->Stop();
    CInstVstHostInfo::SetHostInfo("P", "V", 1);
    // One Stop has removed both entries, so the count stays at 6.
    EXPECT_EQ(sink->triggers.size(), 6u);
    info->Start();
    info->DetachLinks();
    CInstVstHostInfo::SetHostInfo("P", "V", 1);
    EXPECT_EQ(sink->triggers.size(), 6u);
    info->ReattachLinks();
    // The sink's inputs re-read their links as they come back.
    sink->triggers.clear();
    CInstVstHostInfo::SetHostInfo("P", "V", 1);
    // Three, not six: after the links return, the component sends once.
    EXPECT_EQ(sink->triggers.size(), 3u);
}

}  // namespace
