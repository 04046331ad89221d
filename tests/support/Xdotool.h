#pragma once
// xdotool for tests under Xvfb: whether it is installed, and runs of it.
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/ChildProcess.h"

namespace qm::test {

inline bool IsOnPath(const char* program) {
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "";
    for (std::size_t start = 0; start <= folders.size();) {
        const std::size_t end = std::min(folders.find(':', start), folders.size());
        const std::string candidate = folders.substr(start, end - start) + "/" + program;
        if (::access(candidate.c_str(), X_OK) == 0) return true;
        start = end + 1;
    }
    return false;
}

// xdotool with these arguments, started now; the result is its process.
inline pid_t StartXdotool(std::vector<std::string> arguments) {
    return StartChildProcess([arguments]() -> int {
        std::vector<char*> argv{const_cast<char*>("xdotool")};
        for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        execvp("xdotool", argv.data());
        return 127;
    });
}

// xdotool run to its end; its exit status.
inline int RunXdotool(std::vector<std::string> arguments) { return WaitForChildProcess(StartXdotool(std::move(arguments))); }

// xdotool key names that type the text; a character without one fails the test.
inline std::vector<std::string> KeysOf(const std::string& text) {
    std::vector<std::string> keys;
    for (char c : text) {
        if (std::isalnum(static_cast<unsigned char>(c))) keys.emplace_back(1, c);
        else if (c == '/') keys.emplace_back("slash");
        else if (c == '.') keys.emplace_back("period");
        else if (c == '-') keys.emplace_back("minus");
        else if (c == '_') keys.emplace_back("underscore");
        else if (c == ' ') keys.emplace_back("space");
        else ADD_FAILURE() << "no key for " << c;
    }
    return keys;
}

}  // namespace qm::test
