// Installs the Qt backend for a test on the offscreen platform (unless the caller
// chose another), once per process; Qt keeps the arguments for the program's life.
#pragma once
#include <cstdlib>

#include "platform/qt/QtBackend.h"

namespace platform::testing {

inline void InstallQtOffscreen()
{
    static int argc = 1;
    static char arg0[] = "velmora_tests";
    static char* argv[] = {arg0, nullptr};
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    qt::Install(argc, argv);
}

}  // namespace platform::testing
