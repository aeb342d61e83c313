#pragma once
// The data of the seam allowance: the seam values contour points carry, the widths of a
// segment and the corner codes read from them, and the program switches that decide
// whether an edit rebuilds the cut-line piece. The cut-line piece itself is the piece
// that follows a piece in its link chain (Celement::GetLinkedPiece).

#include <string>

class Ccont;
class Celement;
class CContourPoint;

// Corner codes of a contour point. One code reads differently at a two-sided corner (both
// segments seamed) and at a one-sided one (the seam begins or ends there).
enum SeamCornerCode {
    SeamCornerCommon = 100,  // two-sided mitre; one-sided "Perpendicular"
    SeamCornerAlong = 101,   // one-sided: the end edge runs along the unseamed segment
    SeamCornerMirror = 102,  // one-sided: along that segment mirrored
    SeamCornerPP = 103,
    SeamCornerM1 = 104,
    SeamCornerM2 = 105,
    SeamCornerL1 = 106,
    SeamCornerL2 = 107,
    SeamCornerBS = 108,
    SeamCornerLL = 109,
};
constexpr int SeamCornerFirst = SeamCornerCommon;
// The widest seam allowance a window takes, in cm: the seam line of a far wider one takes
// the program most of a minute to build.
constexpr double LargestSeamWidth = 1000.0;
constexpr int SeamCornerLast = SeamCornerLL;

// The codes of each family in the order the corner dialog lists them.
constexpr int TwoSidedCornerCodes[] = {100, 103, 106, 107, 104, 105, 108, 109};
constexpr int OneSidedCornerCodes[] = {100, 101, 102};
// The label of a code in its family; a code outside the family reads as 100 there.
std::string SeamCornerLabel(int code, bool twoSided);
int SeamCornerInFamily(int code, bool twoSided);

// Widths of the segment from p to its next point q: the start width is p's; the end
// width is p's second width (tapered with one), q's width (tapered without one) or p's.
struct CSegmentSeam {
    double start = 0.0;
    double end = 0.0;
    bool Seamed() const { return start != 0.0 || end != 0.0; }
};
CSegmentSeam SegmentSeam(const CContourPoint& p, const CContourPoint& q);
CSegmentSeam SegmentSeamAt(const Ccont& contour, int index);
// 2 at a two-sided corner, 1 where the seam begins or ends, 0 without seam.
int SeamCornerSides(const Ccont& contour, int index);

// After an edit: bit 1 rebuilds the cut-line piece, bit 2 only brings its notches up to
// date. Read from AutoReseam and AutoUpdateNotches ("YES"/"NO") of the main section.
constexpr int AutoReseamRebuild = 1;
constexpr int AutoReseamNotches = 2;
int& AutoReseamFlags();
void LoadAutoReseamFlags();
void SaveAutoReseamFlags();
