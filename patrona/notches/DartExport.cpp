// A dart in a CAD export file.

#include <string>

#include "patrona/notches/Dart.h"
#include "patrona/piece/Contour.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/ExportJob.h"
#include "platform/profile.h"

namespace {

// The layer of a drill hole: by kind from the job's layer table when it uses one.
const char* DrillLayer(const CExportBlock& block, int mode, const char* layer)
{
    // The result points either to the caller's own layer or to text owned by the block, so it must
    // be used before those names change. Both drilled kinds take the default branch.
    if (!block.UseLayersTab)
        return layer;
    switch (mode) {
    case DartDrillCut: return block.LayerInternalCuts.c_str();
    case DartDrillDraw: return block.LayerInternalLines.c_str();
    default: return block.LayerDrillHoles.c_str();
    }
}

}  // namespace

// Writes the two legs, then the hole if there is one, then the grading of the dart point. Hidden
// darts, a negative size and a dart without a separate end point write nothing.
void Cmatper::ExportToBlock(CExportBlock& block, double dx, double dy, const char* layer, int size,
                            CContourPoint& anchor, const Ccont& contour)
{
    if (!(Design().ShowModeInternal & ShowDarts) || size < 0)
        return;
    const int s = ClampSize(size);
    const CContourPoint* end = FindEndPoint(contour, anchor);
    if (!end || end == &anchor)
        return;
    double xa[2], ya[2], xb[2], yb[2];
    if (!GetLineSegments(s, xa, ya, xb, yb, contour, anchor))
        return;
    block.exp_line(xa[0] + dx, ya[0] + dy, xa[1] + dx, ya[1] + dy, layer, 0, std::string());
    block.exp_line(xb[0] + dx, yb[0] + dy, xb[1] + dx, yb[1] + dy, layer, 0, std::string());
    double hx = 0, hy = 0;
    const int mode = GetDrillMode();
    if (mode != DartDrillNone && GetDrillPosition(anchor, contour, hx, hy, s)) {
        const char* holeLayer = DrillLayer(block, mode, layer);
        // Only the drilled kinds can go out as a point, when ExportDrillRadius is not 0; cut and
        // drawn holes stay circles. A circle whose radius is at most 0.001 takes half the default
        // size, so radius 0 with a default of 3 gives 1.5.
        const bool drill = mode == DartDrillDrill || mode == DartDrillAux;
        const int asPoint =
            drill ? platform::GetProfileInt(platform::kVelmoraIni, "Export", "ExportDrillRadius", 0) : 0;
        if (asPoint != 0)
            block.exp_point(hx + dx, hy + dy, holeLayer, GetDrillRadius());
        else
            block.exp_circle(hx + dx, hy + dy,
                             GetDrillRadius() > 0.001 ? GetDrillRadius() : block.DefaultDrillSize / 2.0,
                             holeLayer, mode);
    }
    block.ExportPointGrading(DartPoint(), layer, dx, dy);
}
