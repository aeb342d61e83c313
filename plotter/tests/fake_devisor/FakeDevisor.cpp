// A stand-in for the device set-up wizard library: records how it was called in
// devisor.txt of the settings folder.
#include <cstdio>
#include <cstdlib>
#include <string>

extern "C" int CallWizardDevisor(const char* what, int flags)
{
    const char* home = std::getenv("VELMORA_HOME");
    if (!home)
        return 0;
    if (FILE* f = std::fopen((std::string(home) + "/devisor.txt").c_str(), "w")) {
        std::fprintf(f, "%s %d", what ? what : "(null)", flags);
        std::fclose(f);
    }
    return 1;
}
