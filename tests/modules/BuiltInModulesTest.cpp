/*
 * Checks the table of built-in modules against the tool that generates them and against the
 * resources linked into the program. Two of the tests run the qm-modules executable in a child
 * process on a temporary folder and read back what it wrote, so the tool has to be built first.
 * The build member of an entry decides what is expected: when set, a .bin file named after the id;
 * when null, a row in the README.
 */
#include "modules/BuiltInModules.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include "platform/ResourceTable.h"
#include "support/ChildProcess.h"
#include "support/TempFolder.h"
#include "TestPaths.h"

namespace {

TEST(BuiltInModules, NinetyThreeIdsInOrderWithTheirLabels) {
    const auto modules = BuiltInModules();
    ASSERT_EQ(modules.size(), 93u);
    std::vector<UINT> expected;
    for (UINT id = 4000; id <= 4009; ++id) expected.push_back(id);
    // 10 ids from the first range and 83 from the second make the 93 asserted above, so index 10 +
    // n holds id 4500 + n.
    for (UINT id = 4500; id <= 4582; ++id) expected.push_back(id);
    for (std::size_t i = 0; i < modules.size(); ++i) {
        EXPECT_EQ(modules[i].id, expected[i]);
        EXPECT_NE(modules[i].missingReason, nullptr);
    }
    EXPECT_STREQ(modules[3].label, "checkbox");
    EXPECT_STREQ(modules[5].label, "");
    EXPECT_STREQ(modules[10].label, "Dummy");
    EXPECT_STREQ(modules[10 + 49].label, "");
    EXPECT_STREQ(modules[10 + 40].label, "MemAddress (32Bit ONLY)");
    EXPECT_STREQ(modules.back().label, "Fonts");
}

TEST(BuiltInModules, GeneratorWritesTheModulesItCanAndListsTheRest) {
    qm::test::TempFolder resources;
    const std::string tool = QM_BINARY_DIR "/tools/qm-modules";
    const int code = qm::test::RunInChildProcess([&] {
        execl(tool.c_str(), tool.c_str(), resources.Path().c_str(), static_cast<char*>(nullptr));
        // Reached when execl fails, as a successful call does not return; the exit code check then
        // reports it.
        return 127;
    });
    ASSERT_EQ(code, 0);
    std::ifstream readme(resources.Path() + "/modules/README.md");
    ASSERT_TRUE(readme.good());
    std::stringstream text;
    text << readme.rdbuf();
    const std::string all = text.str();
    const auto missingAt = all.find("## Still missing");
    ASSERT_NE(missingAt, std::string::npos);
    // If no further heading follows, find gives npos, and the huge count is cut by substr to the
    // end of the text.
    const std::string missing = all.substr(missingAt, all.find("\n## ", missingAt + 1) - missingAt);
    for (const BuiltInModule& module : BuiltInModules()) {
        const bool listed = missing.find("| " + std::to_string(module.id) + " |") != std::string::npos;
        std::ifstream written(resources.Path() + "/MODULE/" + std::to_string(module.id) + ".bin");
        EXPECT_EQ(listed, module.build == nullptr) << module.id;
        EXPECT_EQ(written.good(), module.build != nullptr) << module.id;
    }
}

// The modules compiled into the engine are the ones the generator writes now, byte for byte.
TEST(BuiltInModules, CompiledModulesMatchTheGenerator) {
    qm::test::TempFolder resources;
    const std::string tool = QM_BINARY_DIR "/tools/qm-modules";
    ASSERT_EQ(qm::test::RunInChildProcess([&] {
        execl(tool.c_str(), tool.c_str(), resources.Path().c_str(), static_cast<char*>(nullptr));
        return 127;
    }), 0);
    for (const BuiltInModule& module : BuiltInModules()) {
        if (!module.build) continue;
        // Opened as binary so that no byte is translated before the comparison.
        std::ifstream file(resources.Path() + "/MODULE/" + std::to_string(module.id) + ".bin", std::ios::binary);
        const std::string written((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        const auto compiled = qm::resources::FindResourceData("MODULE", module.id);
        ASSERT_TRUE(compiled) << module.id << ": run qm-modules on resources/ and rebuild";
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(compiled->data), compiled->size), written)
            << module.id << ": run qm-modules on resources/ and rebuild";
    }
}

}  // namespace
