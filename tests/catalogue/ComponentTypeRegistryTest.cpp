/*
 * Checks that three tables agree: the list giving each class name its type ids, the table of
 * written classes with their text ids, and the array of factories indexed by type id. Id strings
 * pass through ExpandTypeIdList before ids are counted or looked up, and components are then built
 * by calling a table entry or through CreateComponent. Their captions and descriptions are
 * compared with the string resources that the tables name. A component class declared here counts
 * its own allocations, to show what a factory does when a constructor throws.
 */
#include "catalogue/ComponentTypeRegistry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <set>
#include <string>

#include "modules/CInstDeprecated.h"
#include "catalogue/ComponentCreation.h"
#include "catalogue/PlaceholderComponents.h"
#include "core/CSynth.h"
#include "core/MakeComponent.h"
#include "platform/StringUtils.h"

namespace {

TEST(ComponentTypeRegistryTest, IdListCoversEveryIdOnceWithItsCounts) {
    std::set<std::string> classes;
    // A multiset keeps duplicates, so an id listed under two classes ends up with a count of 2 in
    // the last loop instead of merging unseen as it would in a set.
    std::multiset<int> filled;
    int retired = 0;
    for (const ComponentTypeClass& line : ComponentTypeClasses()) {
        EXPECT_TRUE(classes.insert(line.className).second) << line.className;
        const std::vector<int> ids = ExpandTypeIdList(line.ids);
        if (std::strcmp(line.className, "CInstDeprecated") == 0) retired = static_cast<int>(ids.size());
        filled.insert(ids.begin(), ids.end());
    }
    EXPECT_EQ(classes.size(), 496u);
    EXPECT_EQ(filled.size(), 777u);
    EXPECT_EQ(retired, 91);

    const std::vector<int> empty = ExpandTypeIdList(EmptyComponentTypeIds());
    EXPECT_EQ(empty.size(), 422u);
    // 777 filled and 422 empty ids add up to 1199, as many as there are ids from 1 to 1199. Since
    // each must count exactly once, no id can be missing, doubled, or both filled and empty.
    std::multiset<int> all(filled);
    all.insert(empty.begin(), empty.end());
    for (int id = 1; id < kComponentTypeCount; ++id) EXPECT_EQ(all.count(id), 1u) << id;
    EXPECT_EQ(all.count(0), 0u);
}

TEST(ComponentTypeRegistryTest, ClassNamesOfIds) {
    const std::pair<int, const char*> cases[] = {
        {1199, "CInstAllHypot"}, {542, "CInstCustom"}, {543, "CInstCustom"}, {1190, "CInstDeprecated"},
        {7, "CInstDeprecated"}, {6, "CInstMidiVstInput"}, {138, "CInstAllIn"}, {1192, "CInstModuleGui"},
    };
    for (const auto& [id, name] : cases) {
        ASSERT_NE(ComponentClassNameForTypeId(id), nullptr) << id;
        EXPECT_STREQ(ComponentClassNameForTypeId(id), name) << id;
    }
    // Null is the answer for 0, for ids inside the range that no class serves, such as 14 and 664,
    // for 1200 just past the last id, and for a negative id.
    for (int id : {0, 14, 429, 664, 999, 1200, -1}) EXPECT_EQ(ComponentClassNameForTypeId(id), nullptr) << id;
}

TEST(ComponentTypeRegistryTest, TableHoldsTheFactoriesOfClassesThatExist) {
    const ComponentFactoryTable& table = GetFactoryTable();
    // Both calls give the same object, so callers share one table rather than each holding a copy.
    EXPECT_EQ(&GetFactoryTable(), &table);
    EXPECT_EQ(table[0], nullptr);
    EXPECT_EQ(table[429], nullptr);
    for (int id = 664; id <= 999; ++id) EXPECT_EQ(table[static_cast<std::size_t>(id)], nullptr) << id;
    // An id from the empty list has a null entry, so a caller has to test an entry before calling
    // it.
    for (int id : ExpandTypeIdList(EmptyComponentTypeIds())) EXPECT_EQ(table[static_cast<std::size_t>(id)], nullptr);

    // Every retired id makes the stand-in for a type that no longer exists.
    for (int id : {7, 1190, 45, 52}) {
        ASSERT_NE(table[static_cast<std::size_t>(id)], nullptr) << id;
        std::unique_ptr<CInst> component = table[static_cast<std::size_t>(id)](id, nullptr, nullptr, 3, 4);
        auto* retired = dynamic_cast<CInstDeprecated*>(component.get());
        ASSERT_NE(retired, nullptr) << id;
        // A module of type 1 that remembers the id it replaces.
        EXPECT_EQ(retired->GetRetiredTypeId(), id);
        EXPECT_EQ(component->GetTypeId(), 1);
        EXPECT_EQ(component->GetX(), 3);
        EXPECT_EQ(component->GetY(), 4);
    }
    ASSERT_NE(table[597], nullptr);
    // Only the low 16 bits of the id reach the constructor.
    std::unique_ptr<CInst> camShift = table[597](597 + 0x10000, nullptr, nullptr, 0, 0);
    // 597 + 0x10000 is 66133; cut to 16 bits it is 597 again, which is why the stored id matches
    // the index.
    EXPECT_NE(dynamic_cast<CInstCamShift*>(camShift.get()), nullptr);
    EXPECT_EQ(camShift->GetTypeId(), 597);
}

TEST(ComponentTypeRegistryTest, EveryWrittenClassHasItsIdsInTheList) {
    // The check runs one way: a written class must appear in the id list, but a listed name
    // without a written class is no failure here. Names are compared by content because the two
    // tables may hold different pointers to equal text.
    for (const ComponentClassFactory& entry : ComponentClassFactories()) {
        bool listed = false;
        for (const ComponentTypeClass& line : ComponentTypeClasses())
            listed = listed || std::strcmp(line.className, entry.className) == 0;
        EXPECT_TRUE(listed) << entry.className;
    }
}

TEST(ComponentTypeRegistryTest, BuildEmptiesEveryEntryFirst) {
    ComponentFactoryTable table;
    // Id 7 has a factory, so an entry left untouched by BuildFactoryTable, such as 429, would keep
    // that factory and differ from the shared table, where 429 is null.
    table.fill(GetFactoryTable()[7]);
    BuildFactoryTable(table);
    EXPECT_EQ(table, GetFactoryTable());
}

TEST(ComponentTypeRegistryTest, PlaceholderTextsComeFromTheirResources) {
    CInstCamShift camShift(597, nullptr, nullptr, 0, 0);
    EXPECT_FALSE(camShift.GetCaption().IsEmpty());
    EXPECT_NE(camShift.GetCaption(), camShift.GetDescription());
    CString expected;
    expected.LoadString(20629);
    EXPECT_EQ(camShift.GetDescription(), expected);
    // An id that no class serves gives the empty texts.
    CInstCamShift unserved(14, nullptr, nullptr, 0, 0);
    // The class is the same as above, so the texts depend on the id given to the constructor and
    // not on the class alone.
    EXPECT_TRUE(unserved.GetCaption().IsEmpty());
    EXPECT_TRUE(unserved.GetDescription().IsEmpty());
}

// Every class that exists shows texts under every id it serves, from the class table alone.
TEST(ComponentTypeRegistryTest, EveryClassWithTextIdsShowsThemUnderEachOfItsIds) {
    for (const ComponentClassFactory& entry : ComponentClassFactories()) {
        // A caption id of 0 means that the class table has no texts to compare for this class.
        if (entry.captionId == 0) continue;
        for (const ComponentTypeClass& line : ComponentTypeClasses()) {
            if (std::strcmp(line.className, entry.className) != 0) continue;
            for (int id : ExpandTypeIdList(line.ids)) {
                // Declared before the component and so destroyed after it, because the component
                // is built with pointers to the synth and its root module.
                CSynth synth;
                std::unique_ptr<CInst> component = CreateComponent(id, &synth, synth.GetRootModule(), 0, 0);
                ASSERT_NE(component, nullptr) << id;
                CString caption, description;
                caption.LoadString(entry.captionId);
                description.LoadString(entry.descriptionId);
                // Without this check a resource that failed to load would give an empty string,
                // and an equally empty component caption would pass as a match.
                EXPECT_FALSE(caption.IsEmpty()) << entry.className;
                EXPECT_EQ(component->GetCaption(), caption) << id;
                EXPECT_EQ(component->GetDescription(), description) << id;
            }
        }
    }
}

// A string shown as one class's caption is never another's description.
TEST(ComponentTypeRegistryTest, NoStringIsACaptionAndADescription) {
    std::set<UINT> captions;
    for (const ComponentClassFactory& entry : ComponentClassFactories()) captions.insert(entry.captionId);
    for (const ComponentClassFactory& entry : ComponentClassFactories()) {
        // captions also takes in the 0 of classes without texts, so a description id of 0 would
        // look like a clash if it were not skipped.
        if (entry.descriptionId != 0) {
            EXPECT_EQ(captions.count(entry.descriptionId), 0u) << entry.className;
        }
    }
}

// A class whose texts differ by id takes them from the id list: every id of the class has its own,
// aliases included, and the component shows them.
TEST(ComponentTypeRegistryTest, IdListTextsShowUnderEachIdOfTheirClass) {
    CSynth synth;
    int lines = 0;
    for (const ComponentTypeClass& line : ComponentTypeClasses()) {
        if (line.texts.empty()) continue;
        ++lines;
        const std::vector<int> ids = ExpandTypeIdList(line.ids);
        std::set<int> texted;
        for (const ComponentTypeText& text : line.texts) {
            SCOPED_TRACE(text.typeId);
            EXPECT_TRUE(texted.insert(text.typeId).second);
            EXPECT_NE(std::find(ids.begin(), ids.end(), text.typeId), ids.end());
            std::unique_ptr<CInst> component = CreateComponent(text.typeId, &synth, synth.GetRootModule(), 0, 0);
            ASSERT_NE(component, nullptr);
            EXPECT_FALSE(component->GetCaption().IsEmpty());
            EXPECT_EQ(component->GetCaption(), ResourceString(text.captionId));
            EXPECT_EQ(component->GetDescription(), ResourceString(text.descriptionId));
        }
        // The texted ids are distinct and each is among ids, so equal sizes mean that no id of the
        // class lacks its texts.
        EXPECT_EQ(texted.size(), ids.size()) << line.className;
    }
    EXPECT_EQ(lines, 7);
}

// Counts its own storage, so that a throwing constructor can be seen to release it.
class ThrowingComponent : public CInst {
public:
    ThrowingComponent(std::int16_t typeId, CSynth* owner, CInstCustom* parent, WORD x, WORD y)
        : CInst(typeId, owner, parent, x, y) {
        if (typeId == 2) throw CString("refused");
    }
    static void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
        ++live;
        return ::operator new(size, std::nothrow);
    }
    // The language calls this overload when a constructor throws inside new (std::nothrow),
    // because its extra parameter matches that of operator new. Without it the storage of the
    // failed object would not be released.
    static void operator delete(void* p, const std::nothrow_t&) noexcept {
        --live;
        ::operator delete(p);
    }
    // Serves the normal end of a finished object. In the test below, reset deletes through a CInst
    // pointer, and the count falling to 0 shows that this overload is reached.
    static void operator delete(void* p) noexcept {
        --live;
        ::operator delete(p);
    }
    static inline int live = 0;
};

TEST(ComponentTypeRegistryTest, FactoryReleasesTheStorageOfAThrowingConstructor) {
    ComponentFactory factory = &MakeComponent<ThrowingComponent>;
    // The exception must leave the factory as it is, not be turned into a null result.
    EXPECT_THROW(factory(2, nullptr, nullptr, 0, 0), CString);
    EXPECT_EQ(ThrowingComponent::live, 0);
    std::unique_ptr<CInst> made = factory(3, nullptr, nullptr, 0, 0);
    EXPECT_EQ(ThrowingComponent::live, 1);
    made.reset();
    EXPECT_EQ(ThrowingComponent::live, 0);
}

TEST(ComponentTypeRegistryTest, ShortcutKeys) {
    // 0x14D and 0x4D ('M') both give 1, so the bit above the low byte does not count. Lower-case
    // 0x6D ('m') gives -1, the answer for a key without a type.
    const std::pair<int, int> keys[] = {{0x4D, 1}, {0x14D, 1}, {0x48, -1}, {0x6D, -1}, {'A', 236},
                                        {'I', 138}, {'Z', 17},  {'G', 1191}, {0, -1}};
    for (const auto& [key, typeId] : keys) EXPECT_EQ(GetTypeIdForShortcutKey(key), typeId) << key;
    const std::pair<int, char> letters[] = {{236, 'A'}, {2, 0}, {138, 'I'}, {1192, 'P'}, {0, 0}, {1200, 0}};
    for (const auto& [typeId, letter] : letters) EXPECT_EQ(GetShortcutKeyForTypeId(typeId), letter) << typeId;
}

}  // namespace
