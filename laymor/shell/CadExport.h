// File > Export to CAD/CAM files...: the placed pieces of the marker written to a CAD
// exchange file through the plot library's export job.
#pragma once

#include <string>

#include "platform/ui.h"

namespace laymor {

// The file could not be written (%s: its path).
constexpr int kExportNotWritten = 61482;

struct CadExportRequest {
    std::string path;
    int format = 1;  // ExportFormat
    double scaleX = 1.0, scaleY = 1.0;
    int noSplines = 0, arcsAsSegments = 0, arcSections = 36;
    double arcBulge = 0.015, splineStep = 0.5;
};

// Every placed piece as it lies on the marker, in the working unit: its outline on the
// boundary layer, its holes inside it (on the layer of cut internals in AAMA files), its
// name and size as labelled texts; each piece a block of its own where the format keeps pieces in blocks. 1 when the
// file was written whole (a failed write leaves an existing file as it was).
int WriteMarkerCadFile(const CadExportRequest& request);

// The export dialog and the file it names; 1 when written. A failed write is said.
int ExportMarkerCommand(platform::Window* owner);

}  // namespace laymor
