// The Qt application alone, for a test that draws on Qt's pictures without the Qt
// backend: made once per process on the offscreen platform (unless the caller chose
// another); Qt keeps the arguments for the program's life.
#pragma once
#include <cstdlib>

#include <QApplication>

namespace platform::testing {

inline void EnsureQtApplication()
{
    static int argc = 1;
    static char arg0[] = "velmora_tests";
    static char* argv[] = {arg0, nullptr};
    if (QApplication::instance())
        return;
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    new QApplication(argc, argv);
}

}  // namespace platform::testing
