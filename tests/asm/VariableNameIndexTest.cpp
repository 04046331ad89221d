#include "asm/VariableNameIndex.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "asm/CVarFloat.h"

namespace {

// Enough names to grow the table many times and wrap probes around its end, each added twice:
// the first variable of a name stays the one found.
TEST(VariableNameIndex, FindsTheFirstVariableOfEveryNameThroughGrowthAndNothingElse) {
    std::vector<std::unique_ptr<CVar>> variables;
    std::map<std::string, const CVar*> first;
    VariableNameIndex index;
    EXPECT_EQ(index.Find("v0"), nullptr);
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < 5000; ++i) {
            std::string name = "v";
            name += std::to_string(i);
            variables.push_back(std::make_unique<CVarFloat>(nullptr, CString(name.c_str()), 0.f, 0.f, 0.f, 0.f));
            index.Insert(variables.back()->GetName().View(), variables.back().get());
            first.try_emplace(name, variables.back().get());
        }
    }
    for (const auto& [name, variable] : first) ASSERT_EQ(index.Find(name), variable) << name;
    for (const char* absent : {"", "v", "v5000", "V1", "v01"}) EXPECT_EQ(index.Find(absent), nullptr) << absent;

    index.Clear();
    EXPECT_EQ(index.Find("v1"), nullptr);
    index.Insert(variables[7]->GetName().View(), variables[7].get());
    EXPECT_EQ(index.Find("v7"), variables[7].get());
}

}  // namespace
