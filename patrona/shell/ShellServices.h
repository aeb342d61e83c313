#pragma once
// Services of the program that the shell asks for but other parts provide: the program
// colours of the colour table and the display settings read at start-up. Until they
// are installed the shell uses the colours of a new installation and the display flag
// words the design context starts with.

#include <functional>

#include "platform/types.h"

struct CShellServiceHooks {
    // The colour-table entry (0 board background, 3 template piece, 8 pieces-bar lines and
    // texts, 9 pieces-bar background).
    std::function<platform::Color(int entry)> ProgramColor;
    // Reads the display flag words and the colours per size from the settings.
    std::function<void()> ReadDisplaySettings;
};
CShellServiceHooks& ShellServiceHooks();

platform::Color ProgramColor(int entry);
