#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/ResourceTable.h"
#include "support/PanelModules.h"

namespace {

// The panel modules compiled into the tests are the ones the builder writes now. With
// QM_WRITE_TEST_PANELS=<tests/resources folder> the test writes them there instead.
TEST(PanelModuleResources, CompiledModulesMatchTheBuilder) {
    const char* folder = std::getenv("QM_WRITE_TEST_PANELS");
    for (const qm::test::TestPanelModule& panel : qm::test::kTestPanelModules) {
        const std::vector<unsigned char> bytes = qm::test::TestPanelModuleBytes(panel.valueType);
        if (folder) {
            std::ofstream file(std::string(folder) + "/MODULE/" + std::to_string(panel.id) + ".bin", std::ios::binary);
            file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
            continue;
        }
        const auto compiled = qm::resources::FindResourceData("MODULE", panel.id);
        ASSERT_TRUE(compiled) << panel.id;
        EXPECT_EQ(std::vector<unsigned char>(compiled->data, compiled->data + compiled->size), bytes)
            << panel.id << ": run this test with QM_WRITE_TEST_PANELS=tests/resources and rebuild";
    }
}

}  // namespace
