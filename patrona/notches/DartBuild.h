#pragma once
// Building darts on a piece's contour and the small services around dart selection: a new
// dart from its two mouth points and tip, the defaults of a new dart's drill hole, the
// selected dart, and the test whether a dart's depth is the same in every size.

#include <string>

#include "patrona/piece/PlaneGeometry.h"

class Celement;
class CContourPoint;
class Cmatper;

// A dart from first to second (put in contour order over the shorter way) with its tip at
// (x, y) at the base size, following the start point's grading in the other sizes. A
// mouth without a middle point gets one, and a single middle point is placed: on the
// mouth for overlap 1, at the tip of the folded cap for 2 (folded over the end leg) and
// -2 (over the start leg). The dart hangs
// first on the start point's chain and is selected. Null for missing points.
Cmatper* CreateDart(CContourPoint* first, CContourPoint* second, int overlapMode, double x, double y,
                    Celement* piece, int drillMode, double drillDistance, double drillRadius, int sizeIndex,
                    const std::string& name);
// 1 when the tip's distance from the middle of the mouth is the base size's in every
// size of both sets; 0 otherwise and when there is only one size.
int DartDepthIsUniform(const Cmatper& dart, const CContourPoint& start, const Celement& piece);
// The signed depth at the base size: negative with the tip left of the way start to end.
double DartDepth(const Cmatper& dart, const CContourPoint& start, const Celement& piece);

// DartDrillDistance and DartDrillMode of the main section (first letters decide: "cu" Cut,
// "a" AuxDrill, "dra" Draw, other "dr" Drill, else None); the radius is half the default
// button size.
void ReadDartDrillSettings(int& mode, double& distance, double* radius);
int DartDrillModeFromText(const std::string& text);
std::string DartDrillModeText(int mode);

// The first selected dart of the current piece and its start point; null when none.
Cmatper* FindSelectedDart(CContourPoint** start);
// Every selected dart and axis of the piece (null: the current piece) deselected; 1 when
// anything was selected.
int UnselectAttachedObjects(Celement* piece, int noRedraw);

// The tip of a cap folded over the leg from d to `leg`: where the line from d through the
// mouth's middle m meets the line from `leg` to `beyond` mirrored across d-leg; m itself
// when the lines do not meet.
Cpoint_type DartCapTip(const Cpoint_type& d, const Cpoint_type& m, const Cpoint_type& leg,
                       const Cpoint_type& beyond);
