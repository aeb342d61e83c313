#pragma once
// The pattern program's run on the Qt backend, from the command line to the exit status.
#include <string>

class CPatternApp;

int PatronaMain(int argc, char** argv);
// The program's start-up once the backend is installed: the application's own and what
// the run adds (closing the main window ends the event loop). False when it failed.
bool StartPatrona(CPatternApp& app, const std::string& commandLine, const std::string& programPath);
