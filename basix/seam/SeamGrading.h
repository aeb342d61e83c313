#pragma once
// Grading of a seam line: its grade points keep their per-size places and the points
// between them follow, each keeping its base-size place relative to the chord of the two
// grade points around it. Internal to the library.

class CBaseCont;
class CBasePoint;

void regrade_seam_points(CBaseCont* cont);
// The points strictly between g1 and g2 (walking on from g1); every other point when g1 is g2.
void grade_between_points(CBaseCont* cont, CBasePoint* g1, CBasePoint* g2);
void rotate_cont_to_point(CBaseCont* cont, CBasePoint* p);
void copy_point_grading(CBasePoint* dst, CBasePoint* src);
// The seam's grade points take the grading of the reference's nearest grade points.
void take_grading_from(CBaseCont* seam, CBaseCont* reference);
