/*
 * Walks the table of text primitives and checks that the id list, the component factory and the
 * string resources agree with each row. A row added to the table is covered by the loop without
 * further code, but the expected count has to follow. A second test checks that the C++ classes
 * stay distinct.
 */
#include "stream/CInstStreamText.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "asm/CompiledCodeUnit.h"
#include "catalogue/ComponentCreation.h"
#include "catalogue/ComponentTypeRegistry.h"
#include "core/CSynth.h"
#include "platform/StringUtils.h"

namespace {

// Every row is a class of its own under its id: the id list names it, the factory makes it, its
// text assembles and its texts are its row's.
TEST(StreamTextPrimitives, EveryRowIsAComponentClassUnderItsId) {
    CSynth synth;
    std::set<std::string> names;
    for (const StreamTextPrimitive& row : StreamTextPrimitives()) {
        SCOPED_TRACE(row.className);
        // The insert reports false for a name already in the set, so two rows sharing a class name
        // fail here.
        EXPECT_TRUE(names.insert(row.className).second);
        ASSERT_NE(ComponentClassNameForTypeId(row.typeId), nullptr);
        EXPECT_STREQ(ComponentClassNameForTypeId(row.typeId), row.className);
        // Compares addresses: the lookup has to return the row in the table itself, not a copy or
        // an earlier row with the same id.
        EXPECT_EQ(FindStreamTextPrimitive(row.typeId), &row);

        std::unique_ptr<CInst> component = CreateComponent(row.typeId, &synth, synth.GetRootModule(), 0, 0);
        auto* primitive = dynamic_cast<CInstStreamBase*>(component.get());
        ASSERT_NE(primitive, nullptr);
        EXPECT_EQ(primitive->GetTypeId(), row.typeId);
        ASSERT_NE(primitive->GetCodeUnit(), nullptr);
        EXPECT_FALSE(primitive->GetCodeUnit()->IsFailed());
        EXPECT_GT(primitive->GetInputCount() + primitive->GetOutputCount(), 0u);
        EXPECT_FALSE(ResourceString(row.captionId).IsEmpty());
        EXPECT_EQ(primitive->GetCaption(), ResourceString(row.captionId));
        EXPECT_EQ(primitive->GetDescription(), ResourceString(row.descriptionId));
    }
    EXPECT_EQ(names.size(), 11u);
    // An id without a row gives null, so callers can use the lookup to ask whether a type is a
    // text primitive.
    EXPECT_EQ(FindStreamTextPrimitive(27), nullptr);
}

// The system's class names stay distinct types.
TEST(StreamTextPrimitives, ClassNamesAreDistinctTypes) {
    CSynth synth;
    std::unique_ptr<CInst> select = CreateComponent(1139, &synth, synth.GetRootModule(), 0, 0);
    EXPECT_NE(dynamic_cast<CInstStreamSelect*>(select.get()), nullptr);
    // The cast would succeed if one name were an alias of the other or derived from it.
    EXPECT_EQ(dynamic_cast<CInstStreamSelectDouble*>(select.get()), nullptr);
}

}  // namespace
