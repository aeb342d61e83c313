// The solution report: the marker's header figures (file, description, length, width,
// materials, plies, efficiency, areas, cut length, weight), then per style and size the
// ordered, total and placed pieces, complete bundles, net and gross fabric areas and
// weights, then the internals table of the whole solution. Printed into the open report
// page, or written to a report text file.
#pragma once

#include <string>

#include "platform/ui.h"

namespace laymor {

struct SolutionReportInputs {
    std::string markerPath;          // the current marker file (empty: untitled)
    double weightPerAreaUnit = 0.0;  // the weight of one area unit of fabric
};

// The framed header, widthPixels wide.
void PrintSolutionHeader(int widthPixels, const SolutionReportInputs& in);
// With ReportState().toFile set, asks for the text file first (owner for its messages) and
// writes there; else prints into the open report page. 1 when the report was produced.
int PrintSolutionReport(const SolutionReportInputs& in, platform::Window* owner);

}  // namespace laymor
