#pragma once
// The snapping of a tool's first end onto what the snap targets allow: the drawing grid,
// a contour point or notch of a piece (or of an internal contour), an internal element,
// an axis or dart, then crossings and lines of the contours and the board guides. The
// add-buttons tool and the dimension tool both start from it; the end remembers what it
// snapped to, so that its position can follow the grading in every size.

#include <vector>

#include "misc/Point.h"

class CContourPoint;
class Cnotch;
class CspContour;

struct CTargetPick {
    Cpoint_type point;                      // the end after snapping (world cm)
    CContourPoint* contourPoint = nullptr;  // the contour point it lies on (a notch's owner)
    Cnotch* notch = nullptr;                // the notch it lies on
    CspContour* internalContour = nullptr;  // the internal contour that carries it
    int pieceIndex = -1;                    // the piece of the contour point, when known
    int size = -1;                          // the size in which the snap was found
    bool snapped = false;
};

// The two-click tools' shared state, fresh again on the program's reset.
struct CTargetSnapState {
    // The first end of the two-click tools after snapping (and a typed offset), world cm.
    Cpoint_type FirstToolPoint;
};
CTargetSnapState& TargetSnapState();

// The world point of a click (board pixels) snapped by the targets; flags 8 (Control)
// leaves the pieces alone and tries only the grid, crossings, lines and guides.
CTargetPick SnapToTargets(unsigned flags, int x, int y);

// The notch or contour point of a piece (or, with the internals target, of an internal
// contour) under the end, kept only when its target is on; true when kept.
bool SnapToNotchOrPoint(CTargetPick& end);
// The end onto a crossing of the contours, else onto a contour line, each while its
// setting is on; true when it moved.
bool SnapToCrossingsOrLines(Cpoint_type& point);

// What the end snapped to that is no longer in the design (undone or deleted between the
// clicks) is forgotten: the end then stands where it was clicked.
void ForgetVanishedPicks(CTargetPick& end);

// The end's position in every size of the first size set: the notch's where it lies on a
// notch, else its contour point's, else the end itself in every size. With endAtBase the
// base size takes the end itself (which may carry an offset typed for it).
void EndPositionsPerSize(const CTargetPick& end, bool endAtBase, std::vector<double>& xs,
                         std::vector<double>& ys);
