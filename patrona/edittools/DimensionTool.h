#pragma once
// The dimension tool (mode 7): measures between two clicked points in every size, the x and
// y differences and, when both points lie on one contour (the piece's or an internal
// contour), the length along it from the first point to the second. Each end follows the
// grading of the notch or contour point it snapped to. The results go to the dimension
// result dialog; nothing in the design changes.

#include <vector>

#include "patrona/edittools/TargetSnap.h"

class Ccont;
class CContourPoint;
class Cnotch;

// The dimension tool's state, fresh again on the program's reset.
struct CDimensionToolState {
    // Bit 1: the first end snapped to something; bit 2: the second end did.
    int MeasureFlags = 0;
    // Per size of the first set, while the result dialog is open: the length along the
    // shared contour (-1 where there is none) and the second end minus the first.
    std::vector<double> MeasureLengths, MeasureDx, MeasureDy;
    // The first end of the measure.
    CTargetPick firstEnd;
    // A section chosen in the result dialog, waiting for the section-length command.
    bool sectionPending = false;
};
CDimensionToolState& DimensionToolState();

// A press of the tool (board pixels); flags 8 is Control.
void DimensionTool(unsigned flags, int x, int y, int second);
// The second click: the other end, the measurement and the result dialog.
void MeasureBetween(int x, int y, bool control);

// The signed distance along the contour from a notch's contour point to the notch, at a size.
double NotchOffsetAlongContour(const Cnotch& notch, int size);
// The length along the contour at a size from the first end to the second (each a contour
// point, optionally with its notch): forward on a closed contour and brought into
// (0, perimeter]; on an open contour between the two in index order, never negative.
double LengthAlongContour(Ccont& contour, int size, const CContourPoint* first, const Cnotch* firstNotch,
                          const CContourPoint* second, const Cnotch* secondNotch);

void InstallDimensionTool();
