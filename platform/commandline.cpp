/*
 * Sorts the arguments into a screenshot name, a file path and an error, stopping at the first
 * error; the help check scans the line separately.
 */
#include "platform/commandline.h"

namespace platform {

ProgramCommandLine ReadProgramCommandLine(int argc, char** argv)
{
    ProgramCommandLine line;
    for (int i = 1; i < argc && line.error.empty(); ++i) {
        const std::string a = argv[i];
        if (a == "--screenshot") {
            line.wantsScreenshot = true;
            // An empty argument or one starting with "--" is not taken as the name, so
            // "--screenshot --help" gives an error.
            if (i + 1 < argc && argv[i + 1][0] != '\0' && std::string(argv[i + 1]).rfind("--", 0) != 0)
                line.screenshot = argv[++i];
            else
                line.error = "--screenshot needs the name of the picture to write";
        } else if (a.rfind("--", 0) == 0) {
            line.error = "unknown option " + a;
        } else {
            // A path the shell split at a blank is joined again: "my" and "plan.txt" give "my
            // plan.txt".
            line.file += (line.file.empty() ? "" : " ") + a;
        }
    }
    return line;
}

bool CommandLineAsksForHelp(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (const std::string a = argv[i]; a == "--help" || a == "-h")
            return true;
    return false;
}

}  // namespace platform
