#pragma once
// A folder of stub programs first on PATH while it lives. Each writes the arguments it got, each
// ended by a zero byte, to "<name>.args" beside itself.
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "support/ScopedEnvironment.h"
#include "support/TempFolder.h"

namespace qm::test {

class StubPrograms {
public:
    StubPrograms() : m_path("PATH", (m_folder.Path() + ":" + std::getenv("PATH")).c_str()) {}
    std::string Add(const std::string& name) {
        const std::string path = m_folder.Path() + "/" + name;
        std::ofstream(path) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\0' \"$a\"; done > \"$0.args.tmp\"\n"
                               "mv \"$0.args.tmp\" \"$0.args\"\n";
        ::chmod(path.c_str(), 0755);
        return path;
    }
    // The arguments the stub got, once it wrote them (within five seconds); empty when it never ran.
    std::vector<std::string> ArgumentsOf(const std::string& name,
                                         std::chrono::milliseconds limit = std::chrono::milliseconds(5000)) const {
        const std::string file = m_folder.Path() + "/" + name + ".args";
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!std::filesystem::exists(file) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        std::ifstream in(file, std::ios::binary);
        std::vector<std::string> arguments;
        for (std::string argument; std::getline(in, argument, '\0');) arguments.push_back(argument);
        return arguments;
    }
    bool Ran(const std::string& name) const { return std::filesystem::exists(m_folder.Path() + "/" + name + ".args"); }
    const std::string& Folder() const { return m_folder.Path(); }
    // Only the stubs' folder on PATH: no other program is found.
    void Alone() { m_path.Set(m_folder.Path().c_str()); }

private:
    TempFolder m_folder;
    ScopedEnvironmentVariable m_path;
};

}  // namespace qm::test
