#pragma once
// Grading the selected points of the current piece from the rows of a grade rule: each
// point that receives a row is graded through CPointPosition::ApplyRule and so stays
// linked to that rule and row. One application is one undo step.

#include <functional>
#include <string>
#include <utility>
#include <vector>

class CGradeRule;
class Celement;

constexpr int ApplyRuleUndoStringId = 60102;
// The scope question of the applications by names, and the note that nothing matched.
constexpr int ApplyByNamesScopeStringId = 61404, NothingAppliedByNamesStringId = 61403,
              SelectedPointsScopeStringId = 61491;
// Asked when fewer (more) points are selected than the rule has rows to give.
constexpr int FewerPointsThanRowsStringId = 4371;
constexpr int MorePointsThanRowsStringId = 142;

// The rule row of the k-th of `points` points when rows first..first + rows - 1 are
// spread over them: one row each when the counts agree, else the first and the last
// point take the first and the last row and the rows between are spread evenly.
int SpreadRuleRow(int k, int points, int rows, int first);

// The rule rows a block of the rule points grid names: row r shows in columns 2r + 1
// (x) and 2r + 2 (y). A selection that cannot be read, or a single cell, gives every row
// (first 0, last -1).
void RuleRowsOfGridBlock(bool readable, int firstColumn, int lastColumn, int firstRow, int lastRow,
                         int& first, int& last);

// Rows first..last (-1: the rule's last row) of the rule applied to the selected points
// of the current piece. Several rows go to the selected grade points in contour order
// from the start of the selection run (else to the selected grade positions in list
// order), asking first when the counts differ; one row goes to every selected grade
// position. 1 when applied (one undo step), 0 when nothing changed (no step is left).
int ApplyRuleToSelectedPoints(const CGradeRule* rule, int first, int last);

// The current piece has something selected that a rule row can grade: a grade point of
// its outer contour, a dart, or a grade position of an internal object. The template
// piece is refused unless allowTemplate.
bool CanApplyRuleToSelection(bool allowTemplate);

// What every application starts a piece with: the notch parameters kept and the piece
// recorded in the open undo step; and what it ends with: the in-between points, notches
// and seams follow the new grading.
void RecordPieceForRule(Celement& piece, int index);
void FinishRuleApplication(Celement& piece, int index);

// The point of a ticked list that receives the first row: when the first and the last
// entries are ticked and the ticks form one run read round the end, the start of that
// run; otherwise the first ticked entry (-1 when none is ticked).
int RuleStartPoint(const std::vector<bool>& ticked);
// The ticked points from `start` on, round the end of the list, each with the next of
// `rows` until either runs out: (point, row) pairs.
std::vector<std::pair<int, int>> AssignRuleRows(const std::vector<bool>& ticked, int start,
                                                const std::vector<int>& rows);
// The grade points of the current piece's outer contour in contour order.
std::vector<int> GradePointsOfCurrentPiece();
// Gives each (contour point, row) pair its row of the rule, without linking the points,
// and refreshes the piece; one undo step. 1 when applied, 0 when nothing was given.
int ApplyRuleRowsToPoints(const CGradeRule& rule, const std::vector<std::pair<int, int>>& pointRows);

// A point or rule name without its mirror mark ("/fX", "/fY" or "/fXY" after at least one
// other character), with the axes the mark names.
std::string StripMirrorMark(const std::string& name, bool& mirrorX, bool& mirrorY);
// The names match when equal without their marks, case aside; mirrorX/Y tell on which
// axes the two marks disagree.
bool MatchRuleName(const std::string& searched, const std::string& point, bool& mirrorX, bool& mirrorY);
// Whether a name reaches a point of the piece: a named button, drill hole or circle, a
// grade point of an internal contour, a dart or grade point of the outer contour or of the
// linked piece (with selectedOnly, only selected ones).
bool PieceMatchesPointName(Celement& piece, const std::string& name, bool selectedOnly = false);
// Every point the name reaches gets the row, mirrored on the axes where the two names'
// marks disagree; the number of points graded.
int ApplyRuleRowByName(Celement& piece, const CGradeRule& rule, const std::string& name, int row,
                       bool selectedOnly = false);
// Whether the current piece has a selected point that names can reach (the by-names
// command then offers the selected points of the current piece as its scope).
bool CanApplyByNamesToSelectedPoints();
// The rules applied by point names to every piece in scope (template piece and group
// copies never): a one-row rule by its name, every named row by the row's name; with
// selectedOnly to selected points only. One undo step; 1 when some point changed, else 0
// and no step.
int ApplyRulesByNames(const std::vector<const CGradeRule*>& rules, const std::function<bool(int)>& inScope,
                      bool selectedOnly = false);
