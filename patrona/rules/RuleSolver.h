#pragma once
// The parametric rule solver: makes the fixed and block rules of a piece true on a working
// copy at the base size, from seed points outward in phased passes (axis rules first, then
// distances and moving ends, then lengths along the contour, then a new seed at the next
// level), places the points no rule reached by interpolation and by carrying them with
// their neighbours, and writes the result into one size of the real piece. In analysis
// mode (apply mode 0) only the fix marks of the real piece change.

#include <vector>

#include "patrona/rules/MeasureTable.h"
#include "patrona/rules/ParamRules.h"

// 1 solved, 0 failed. The rules must already be bound to dst.
int SolveRules(const CPdElemContour& src, const CPdElemContour& dst, CMeasureTable& values,
               const CMeasureTable& standards, const std::vector<CPdRule*>& rules);
// Binds the rules to dst, solves against the standard measures, and binds them back to src.
int SolveRulesWithStandards(const CPdElemContour& src, const CPdElemContour& dst, CMeasureTable& values,
                            const std::vector<CPdRule*>& rules);
// 1 when the rules asked fixed an axis; stages complete a half-fixed point before starting
// a new one.
int SeedRules(const CPdElemContour& contour, const std::vector<CPdRule*>& rules, int axes, int level);
// Moves every group of points that one seed determined so that it sits centred on its
// source; groups joined by straight-distance rules count as one.
void EqualiseRuleLevels(const CPdElemContour& src, const CPdElemContour& dst, int levelCount,
                        const std::vector<CPdRule*>& rules);
// Places the points between two points fixed on the axis (1 x, 2 y) that are fixed on the
// other axis, in proportion to their distances from the two.
void InterpolateAxisRuns(const CPdElemContour& src, const CPdElemContour& dst, int axis);
// Carries every run of points fixed on neither axis with its fixed ends.
void RemapFreeRuns(const CPdElemContour& src, const CPdElemContour& dst);
// Carries the points strictly between a and b (forward, wrapping) of dst from their source
// shape to the ends' new places: scaled per axis, or turned and scaled as a whole when
// the run leaves the band of its ends.
void RemapRun(const CPdElemContour& src, const CPdElemContour& dst, int a, int b);
// 1 when the ends are level on an axis or a point between leaves the band of the ends
// widened by the margin on either side.
int RunOutsideBand(const CPdElemContour& contour, int a, int b, double margin);

// Solves the rules of the piece at an index and writes the result into the size: 1 solved
// (a piece without rules counts as solved), 0 failed and the piece unchanged.
int ApplyPieceRules(int pieceIndex, int size, CMeasureTable& values, int skipNotches);
// Every piece at one size, again while measured rules supply values others wait for.
int ApplyRulesAtSize(CMeasureTable& values, int size);
// The variables of every fixed rule of every piece; size -1 also gives a new variable the
// rule's measured value at every size but the base.
void CollectRuleVariables(CMeasureTable& values, int size);
// Shifts every size of the piece (its points, notches and internal objects) so that the
// point sits where it does at the base size.
void NestSizesAtPoint(Celement& piece, const CContourPoint& point);
// A deep copy of the piece with its linked piece, for the solver to work on.
Celement* CopyPieceForRules(const Celement& piece);
void DeletePieceCopy(Celement* copy);
