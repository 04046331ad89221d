#include "platform/vst2/HostEntryRoles.h"
#include "TestPaths.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

// The rows of the roles table that docs/architecture.md mirrors.
std::vector<std::string> DocumentedRows() {
    std::ifstream in(std::string(QM_SOURCE_DIR) + "/docs/architecture.md");
    std::vector<std::string> rows;
    for (std::string line; std::getline(in, line);)
        if (line.rfind("| `", 0) == 0 && line.find("thread") != std::string::npos) rows.push_back(line);
    return rows;
}

TEST(HostEntryRoles, TheArchitectureMirrorsEveryEntryWithItsThreadAndLock) {
    const std::vector<std::string> rows = DocumentedRows();
    ASSERT_FALSE(rows.empty());
    for (const HostEntryRole& role : HostEntryRoles()) {
        SCOPED_TRACE(role.name);
        const std::string name = std::string("`") + role.name + "`";
        std::vector<std::string> found;
        for (const std::string& row : rows)
            if (row.find(name) != std::string::npos) found.push_back(row);
        ASSERT_EQ(found.size(), 1u);
        // The columns after the entries: the thread, then what is held at the door.
        const std::string& row = found[0];
        const std::size_t threadColumn = row.find(" | ", 2);
        ASSERT_NE(threadColumn, std::string::npos);
        const std::string rest = row.substr(threadColumn + 3);
        const char* thread = role.role == HostThreadRole::AudioThread ? "audio thread only |"
                             : role.role == HostThreadRole::GuiThread ? "GUI thread |"
                                                                      : "any thread |";
        EXPECT_EQ(rest.rfind(thread, 0), 0u) << rest;
        const std::string held = rest.substr(rest.find('|') + 2);
        EXPECT_EQ(held.rfind("no", 0) == 0, role.lock == HostEntryLock::None) << held;
        EXPECT_EQ(held.find("state mutex") != std::string::npos, role.lock == HostEntryLock::EngineUpdate) << held;
    }
    // An opcode the table does not list has no role: it is answered without a lock.
    EXPECT_EQ(FindHostEntryRole(999), nullptr);
}

}  // namespace
