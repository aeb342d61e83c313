// Reads arbitrary bytes as what a digitizer tablet sends: the first byte picks the model
// and the record form, the first line is the density setting as velmora.ini holds it,
// the rest is the stream. Text records go through the reader's cutting into lines, binary
// ones are cut at the model's record length. Every record taken is a finite position.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "patrona/digitizer/DigitizerInput.h"
#include "patrona/digitizer/DigitizerSettings.h"

namespace {

void Check(const DigitizerInputEvent& e)
{
    if (!std::isfinite(e.x) || !std::isfinite(e.y))
        __builtin_trap();
    (void)ButtonCodeText(e.button);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 65536)
        return 0;
    CDigitizerSettings s;
    s.model = data[0] % DigitizerModelCount;
    s.textRecords = (data[0] / DigitizerModelCount) & 1;
    const unsigned char* rest = data + 1;
    size_t left = size - 1;
    std::string density;
    while (left > 0 && *rest != '\n') {
        density.push_back(char(*rest++));
        --left;
    }
    if (left > 0) {
        ++rest;
        --left;
    }
    ParseDigitizerDensity(density, s.density);
    if (!(s.density > 0))
        __builtin_trap();  // the setting is always a density
    if (s.textRecords) {
        CDigitizerReader reader;
        int handed = 0;
        reader.TakeText(s, rest, left, [&](const DigitizerInputEvent& e) {
            Check(e);
            ++handed;
        });
        if (handed < 0)
            __builtin_trap();
        // The same bytes one line each, as a record without its line end.
        std::string line;
        for (size_t i = 0; i <= left; ++i) {
            if (i < left && rest[i] != '\n' && rest[i] != '\r') {
                line.push_back(char(rest[i]));
                continue;
            }
            DigitizerInputEvent e;
            if (ParseDigitizerText(s, line, e))
                Check(e);
            line.clear();
        }
        return 0;
    }
    const size_t length = size_t(DigitizerRecordLength(s.model));
    for (size_t at = 0; at + length <= left; at += length) {
        DigitizerInputEvent e;
        if (ParseDigitizerRecord(s, rest + at, length, e))
            Check(e);
    }
    return 0;
}
