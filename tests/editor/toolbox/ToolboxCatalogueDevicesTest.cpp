// Building the toolbox's catalogue, in a process of its own (so nothing an earlier test started
// counts), writes nothing to stderr, starts no sound library and leaves no device node open.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "editor/toolbox/ToolboxModel.h"
#include "platform/portaudio/PortAudioSession.h"
#include "support/ScopedRunMode.h"

namespace {

// The files under /dev the process holds open, but for the terminal and the plain data sources.
std::set<std::string> OpenDeviceNodes() {
    std::set<std::string> nodes;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error)) {
        const std::string target = std::filesystem::read_symlink(entry.path(), error).string();
        if (error || target.rfind("/dev/", 0) != 0) continue;
        if (target == "/dev/null" || target == "/dev/zero" || target == "/dev/urandom" || target == "/dev/random" ||
            target == "/dev/tty" || target.rfind("/dev/pts/", 0) == 0)
            continue;
        nodes.insert(target);
    }
    return nodes;
}

// The child's exit status: 0 when quiet, else a bit per fault.
int BuildCatalogueAndCheck() {
    const qm::test::ScopedRunMode editor{0};
    const std::set<std::string> before = OpenDeviceNodes();
    ToolboxModel model;
    model.LoadCatalogue({});
    int faults = 0;
    if (model.GetItems().empty()) faults |= 1;
    if (IsPortAudioStarted()) faults |= 2;
    if (OpenDeviceNodes() != before) faults |= 4;
    return faults;
}

TEST(ToolboxCatalogueDevices, BuildingItIsQuietAndTouchesNoDevice) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::_Exit(BuildCatalogueAndCheck()), ::testing::ExitedWithCode(0), "^$");
}

}  // namespace
