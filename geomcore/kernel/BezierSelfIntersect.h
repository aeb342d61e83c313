#pragma once
// Whether a cubic Bezier crosses itself, and the two parameters of the crossing.

#include "geomcore/kernel/InterfaceRecords.h"

// 1 with t1 < t2 the parameters of the crossing (0 and 1 when the curve folds back on
// one line through its start), else 0 with t1 and t2 untouched.
int BezierSelfIntersection(const InterfacePoint control[4], double* t1, double* t2);
// 1 when the control polygon turns left by pi or more (only such a curve can loop)...
// or right by pi or more: a mirrored loop is a loop too.
int TurnsHalfCircle(const InterfacePoint control[4]);
int SolveSelfIntersection(const InterfacePoint control[4], double* t1, double* t2);
