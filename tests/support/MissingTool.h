#pragma once
// A test that needs a tool (Xvfb, xdotool, python3, a locale) skips with the reason where it is missing, except under
// CI (CI=true in the environment), where the machine must have it and the test fails instead.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace qm::test {

inline bool IsUnderCi() {
    const char* ci = std::getenv("CI");
    return ci && std::string(ci) == "true";
}

}  // namespace qm::test

// A check inside a test that is left out where its tool is missing: under CI, a failure instead.
#define QM_FAIL_UNDER_CI_WITHOUT_TOOL(reason)                                  \
    do {                                                                       \
        if (qm::test::IsUnderCi()) ADD_FAILURE() << "CI needs it: " << (reason); \
    } while (0)

#define QM_SKIP_OR_FAIL_WITHOUT_TOOL(reason)                                   \
    do {                                                                       \
        if (qm::test::IsUnderCi()) FAIL() << "CI needs it: " << (reason);      \
        GTEST_SKIP() << (reason);                                              \
    } while (0)
