#pragma once
// Passes over a seam contour before and after its offsets are built: close points merged
// and corner types made consistent, points pulled apart in sizes where they coincide,
// redundant points and loops removed, the line started where its base contour starts.
// Internal to the library.

class CBaseChain;
class CBaseCont;

void prepare_seam_points(CBaseCont* cont);
void separate_collapsed_points(CBaseCont* cont);
// Curve points added to long curved segments until each chord lies within step of the curve.
void split_curved_segments(CBaseCont* cont, double step);
// Points nearer to the base chain than their seam width are removed, short reversed pieces folded.
void remove_points_in_band(CBaseCont* cont, CBaseChain* chain, int baseOnly);
// Width steps on nearly straight runs moved onto the point where the widths change in copy.
void fix_seam_width_steps(CBaseCont* cont, CBaseCont* copy);
void remove_redundant_points(CBaseCont* cont, double tolerance, int gradeRemoval, int seamKeep, int baseOnly);
void remove_seam_loops(CBaseCont* cont, int baseOnly);
// Whether segment i (points i, i + 1) crosses segment j in that size of the main set.
int segments_cross_at(CBaseCont* cont, int i, int j, double* x, double* y, double tolerance, int size);
// Twice the signed area of the loop of points i..j (indices modulo the point count).
double loop_signed_area(CBaseCont* cont, int i, int j);
void align_seam_start(CBaseCont* seam, CBaseCont* base);
