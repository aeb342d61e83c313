#pragma once
// Notches carried with their contour points: per-point moves, turns, mirrors and scales
// of the notch geometry in every size, and notch lists that take the notches off a
// contour and hang them again on the nearest fitting point of a rebuilt one, with their
// per-size distances measured afresh.

#include <functional>

class CContourPoint;
class CContourPathArray;
class CNotchArray;
class Ccont;
class Celement;
class Cnotch;

// ---- per point (every notch of the point) -------------------------------------------------
// Every size of the first set.
void TranslateNotches(CContourPoint* point, double dx, double dy);
// One size of a set, or every size of it with size -1.
void TranslateNotchesAtSize(CContourPoint* point, double dx, double dy, int size, bool secondSet);
// x (yAxis false) or y negated in every size of the first set (and the second with bothSets).
void MirrorNotchAxis(CContourPoint* point, bool yAxis, bool bothSets);
void RotateNotches(CContourPoint* point, double angle, double cx, double cy);
void RotateNotchesAtSize(CContourPoint* point, double angle, double cx, double cy, int size, bool secondSet);
// Distance and both ends times factor in every size (the second set too while enabled).
void ScaleNotches(CContourPoint* point, double factor, Ccont* contour);
// Equal factors (within the tolerance) scale as above; otherwise the first set's distances
// take fx and the notches are placed again on the contour; the second set stays.
void ScaleNotchesXY(CContourPoint* point, double fx, double fy, Ccont* contour);
// Every size takes size 0 (the second set the first set's size 0 too, while enabled).
void FlattenNotchSizes(CContourPoint* point);
// The sizes beyond the point's own step tables take the base size's values.
void ExtendNotchSizesFromBase(CContourPoint* point);

// The notch turned round its own place, as a notch carried onto a contour that runs the
// other way: its angle negated and its inner end reflected through its base point in
// every size of the first set (and of the second while it is in use).
void MirrorNotch(Cnotch& notch);

// ---- lists ----------------------------------------------------------------------------------
// Every notch of the contour moved into list (emptied first unless append); the point count.
int DetachAllNotches(Ccont* contour, CNotchArray* list, bool append);
// Copies of the notches of from .. before to (from null: every point; to null: the first
// point); a copy is marked selected (wider re-attach threshold) when from and to are both
// given and either is a curve point.
void CopyNotchesOfRange(CNotchArray* list, Ccont* contour, CContourPoint* from, CContourPoint* to);
// Each notch reflected across the per-size lines (x1, y1)-(x2, y2): angle negated, modes 2
// and 3 swapped. Returns the count.
int MirrorNotchList(CNotchArray* list, const double* x1, const double* y1, const double* x2,
                    const double* y2);
// A copy of notch hung on point (or the grade point before it, see the source), its
// distances measured along the contour in every size of the first set; resetDigits drops
// the units and thousands digits of its code. paths (may be null) are the contour's
// per-size paths to measure on.
Cnotch* HangNotchCopy(Ccont* contour, CContourPoint* point, const Cnotch* notch, bool resetDigits,
                      bool forward, CContourPathArray* paths);
// Each notch of list hung on the contour where its base-size base point lies within
// maxDistance (negative: the tolerance; ten times that for a selected notch) of the
// contour; the others are dropped. The list is emptied.
void ReattachNotches(Ccont* contour, CNotchArray* list, double maxDistance, bool resetDigits, bool forward,
                     bool open);
// Each notch of list hung on whichever of the two pieces lies nearer; the list is emptied.
void DistributeNotches(Celement* a, Celement* b, CNotchArray* list);
// Each stored distance along the contour of the notch, size by size, in the first size set
// and in the second while it is in use.
void ForEachNotchDistance(Cnotch& notch,
                          const std::function<void(double& distance, int size, bool second)>& fn);
