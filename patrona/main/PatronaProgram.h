#pragma once
// The pattern program's run on the Qt backend, from the command line to the exit status.
int PatronaMain(int argc, char** argv);
