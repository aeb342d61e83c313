#pragma once
// An outside tool that checks what leaves the suite (ezdxf, hp2xx, pdftoppm, glpsol, CGAL,
// ...). The test command installs every one; on a developer's machine without it the test
// is skipped, but under CI (CI=true) a missing oracle fails the test, so that a green run
// never hides a check that did not run.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace platform::testing {

inline bool UnderCi()
{
    const char* ci = std::getenv("CI");
    return ci != nullptr && std::string(ci) == "true";
}

}  // namespace platform::testing

// In a test body (or a function returning void): the oracle named by the message is missing.
#define ORACLE_MISSING(message)                            \
    do {                                                   \
        if (::platform::testing::UnderCi())                \
            FAIL() << (message) << " (required under CI)"; \
        GTEST_SKIP() << (message);                         \
    } while (0)
