// dsp-from-nest INPUT.json PLACEMENTS.json OUT.dsp: writes the marker a nesting run left
// (laymor-nest's instance and its placements) as a marker file the marker program opens.
// Prints a line about the marker; a file it cannot read or write ends it with status 1.
#include <cstdio>
#include <exception>
#include <filesystem>

#include "laymor/dsptools/NestLayout.h"
#include "platform/StateReset.h"

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fputs("usage: dsp-from-nest INPUT.json PLACEMENTS.json OUT.dsp\n", stderr);
        return 2;
    }
    laymor::MarkerLayout layout;
    const char* reading = argv[1];
    try {
        const NestInstance instance = ReadNestInstance(argv[1]);
        reading = argv[2];
        const NestResult result = ReadNestResult(argv[2]);
        layout = laymor::NestLayout(instance, result, std::filesystem::path(argv[1]).stem().string());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "dsp-from-nest: %s: %s\n", reading, e.what());
        return 1;
    }
    platform::ResetRegisteredState();
    if (!laymor::SaveMarkerLayout(argv[3], layout)) {
        std::fprintf(stderr, "dsp-from-nest: %s: the marker could not be written: %s\n", argv[3],
                     laymor::LastMarkerWriteProblem().c_str());
        return 1;
    }
    std::printf("%s: %zu pieces placed, %zu items, marker %.2f x %.2f cm\n", argv[3],
                layout.placements.size(), layout.pieces.size(), layout.length, layout.width);
    return 0;
}
