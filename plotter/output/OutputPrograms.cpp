#include "plotter/output/OutputPrograms.h"

#include <sys/stat.h>
#include <unistd.h>

#include "platform/process.h"

namespace {
std::unique_ptr<COutputPrograms>& Installed()
{
    static std::unique_ptr<COutputPrograms> programs = std::make_unique<COutputPrograms>();
    return programs;
}
}  // namespace

bool COutputPrograms::Start(const std::vector<std::string>& argv, const std::string& folder, bool minimised)
{
    (void)minimised;  // no window manager hint for a program we do not own
    struct stat info {};
    if (argv.empty() || ::stat(argv[0].c_str(), &info) != 0 || !S_ISREG(info.st_mode) ||
        ::access(argv[0].c_str(), X_OK) != 0)
        return false;
    return platform::SpawnDetachedIn(argv, folder) > 0;
}

COutputPrograms& OutputPrograms() { return *Installed(); }

void SetOutputPrograms(std::unique_ptr<COutputPrograms> programs)
{
    Installed() = programs ? std::move(programs) : std::make_unique<COutputPrograms>();
}
