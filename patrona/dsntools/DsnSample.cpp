// dsn-sample FOLDER: writes the bundled sample design as FOLDER/sample.dsn (the summary
// names it by its file name, so the bytes do not depend on the folder).
#include <unistd.h>

#include <cstdio>

#include "patrona/designfile/DesignFile.h"
#include "patrona/designfile/SampleDesign.h"
#include "patrona/shell/PatronaState.h"
#include "platform/fileio.h"

int main(int argc, char** argv)
{
    platform::IgnoreFileSizeSignal();
    if (argc != 2) {
        std::fprintf(stderr, "usage: dsn-sample FOLDER\n");
        return 1;
    }
    ResetPatronaState();
    if (chdir(argv[1]) != 0) {
        std::fprintf(stderr, "dsn-sample: no folder %s\n", argv[1]);
        return 1;
    }
    const int ok = WriteSampleDesignFile();
    CloseHeldDesignFile();
    return ok ? 0 : 1;
}
