// A body scanner's measures file (.ord): lines of text of which two kinds are read, a unit
// line holding "OPTION UNITS" (inches when it also holds "inches", else centimetres) before
// the first measure, and measure lines holding "MEASURE", a separator and "name=value".
// The file is taken whole or not at all: every line that cannot be read as a measure is
// named with its number, so that a wrong body is never half applied.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace tailora {

struct ScannedMeasures {
    // The measures in centimetres, in the file's order, each name once (its first line).
    std::vector<std::pair<std::string, double>> measures;
    // "line 3: ..." for every line that does not read; empty when the file reads.
    std::vector<std::string> badLines;
    // Why the file as a whole cannot be read (missing, too large, not text); empty when it
    // reads.
    std::string error;
    bool inches = false;
    // The file holds no measure line.
    bool NoMeasures() const { return error.empty() && badLines.empty() && measures.empty(); }
    bool Readable() const { return error.empty() && badLines.empty(); }
};

// A scanner's file is a few kilobytes; past this it is not one.
inline constexpr unsigned long long kMaxScannedMeasuresBytes = 4ull << 20;

ScannedMeasures ReadScannedMeasures(const std::string& path);
// The same, from the file's bytes.
ScannedMeasures ReadScannedMeasuresText(const std::string& text);

}  // namespace tailora
