// gaugen-pick: a caller of the standard-measure lookup. Runs the Measure Server dialog on a
// measurement database and prints the nine values the choice hands back (see --help).
#include <cstdio>

#include "gaugen/tools/Pick.h"
#include "platform/qt/QtBackend.h"

int main(int argc, char** argv)
{
    std::vector<std::string> arguments(argv + 1, argv + argc);
    platform::qt::Install(argc, argv);
    // Without a screen nobody can answer the dialog: it is cancelled, said on stderr.
    platform::qt::SetUnattended(platform::qt::IsOffScreen());
    const gaugen::PickResult result = gaugen::RunPick(arguments);
    std::fputs(result.output.c_str(), stdout);
    std::fputs(result.error.c_str(), stderr);
    return result.status;
}
