/*
 * Pulls the length of a Text or the element count of an array from output 0, with scripted sources
 * feeding input 0 and a sink counting the triggers that pass. The load test covers a retired id,
 * which brings its own types, and a stored type record, which replaces them.
 */
#include "components/generic/CInstAllLength.h"

#include <gtest/gtest.h>

#include "support/ArchiveBytes.h"
#include "support/GenericComponents.h"

using namespace connector_types;
using qm::test::ArchiveBytes;
using qm::test::LoadFromBytes;

namespace {

using LengthTest = GenericComponentTest;

TEST_F(LengthTest, CharactersOfATextElementsOfAnArray) {
    auto* text = Make<CInstAllLength>(1172);
    Source(*text, 0, kString)->stringValue = "abc";
    EXPECT_EQ(text->R2L_GetInt(1, 0), 3);

    auto* texts = Make<CInstAllLength>(1172);
    std::vector<CString> two = {"x", "yz"};
    ScriptedComponent* array = Source(*texts, 0, kStringArray);
    array->stringArray = &two;
    EXPECT_EQ(texts->R2L_GetInt(2, 0), 2);
    // A source that answers no array counts as length 0. Each pull has its own id, so an answer
    // kept for an earlier id could not hide the change.
    array->stringArray = nullptr;
    EXPECT_EQ(texts->R2L_GetInt(3, 0), 0);

    auto* unresolved = Make<CInstAllLength>(1172);
    EXPECT_EQ(Types(*unresolved), (std::vector<ConnectorTypeId>{kTemplate, kInt}));
    EXPECT_EQ(unresolved->R2L_GetInt(4, 0), 0);
}

TEST_F(LengthTest, EveryTriggerPassesOn) {
    auto* length = Make<CInstAllLength>(1172);
    ScriptedComponent* sink = Sink(*length, 0, kInt);
    sink->triggers.clear();
    // The same id is sent twice and both triggers must arrive; this component does not drop
    // repeated ids.
    length->L2R_TriggerId(9, 0);
    length->L2R_TriggerId(9, 0);
    EXPECT_EQ(sink->triggers.size(), 2u);
}

TEST_F(LengthTest, TheTypeRecordFrom152AndTheRetiredTextId) {
    auto* old = Make<CInstAllLength>(434);
    EXPECT_EQ(old->GetTypeId(), 1172);
    EXPECT_EQ(LoadFromBytes({}, [&](CArchive& ar) { old->LoadData(ar, 151); }), 0u);
    EXPECT_EQ(Types(*old), (std::vector<ConnectorTypeId>{kString, kInt}));
    auto* stored = Make<CInstAllLength>(1172);
    // One input type, one output type, one locked input with index 0, then an empty last list.
    const auto record = ArchiveBytes().I32(1).I32(kIntArray).I32(1).I32(kInt).I32(1).I32(0).I32(0).Get();
    EXPECT_EQ(LoadFromBytes(record, [&](CArchive& ar) { stored->LoadData(ar, 152); }), 0u);
    EXPECT_EQ(Types(*stored), (std::vector<ConnectorTypeId>{kIntArray, kInt}));
    EXPECT_EQ(stored->GetLockedInputs(), (std::vector<int>{0}));
}

}  // namespace
