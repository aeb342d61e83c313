// The command line of a program that opens one file and can take a picture of its main
// window without a person: `program [FILE]`, `program --screenshot OUT.png [FILE]`,
// `program --help`.
#pragma once
#include <string>

namespace platform {

struct ProgramCommandLine {
    std::string screenshot;  // the picture to write; empty for a run with a person
    bool wantsScreenshot = false;
    std::string file;   // the rest: the file's path, blanks and all
    std::string error;  // what the line holds that the program cannot take
};

ProgramCommandLine ReadProgramCommandLine(int argc, char** argv);
// "--help" or "-h" anywhere on the line.
bool CommandLineAsksForHelp(int argc, char** argv);

}  // namespace platform
