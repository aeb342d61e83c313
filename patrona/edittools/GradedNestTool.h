#pragma once
// The graded nest tool (tool mode 37): turns one ungraded piece per size into one graded
// piece. The user picks the base-size piece, then the piece of each other size in size
// order; a right double click fills the remaining sizes with the last picked piece. The new
// piece is a copy of the base piece whose grade points, internal objects and notches take
// in each size the places they have in that size's piece, all nested on the base piece's
// first point.

#include <vector>

class Celement;

// The object kinds carried over, in the order of the skip flags and counts.
enum GradedNestKind {
    NestTexts,
    NestButtons,
    NestCircles,
    NestLines,
    NestContours,
    NestNotches10,
    NestNotches11,
    NestNotches13,
    NestNotches12,
    NestNotches15,
    NestNotches16,
    NestKindCount
};

struct GradedNestState {
    std::vector<int> pieceBySize;
    std::vector<int> startBySize;
    int current = 0;
    int gradePointCount = 0;
    int skip[NestKindCount] = {};
    int counts[NestKindCount] = {};
    double baseAngle = 0.0;
};

constexpr int ToolModeGradedNest = 37;
constexpr int GradedNestCollecting = 37;

// The run in progress, null while idle.
GradedNestState* GetGradedNestState();

// The tool's press: pick under (x, y); finish (the right double click) builds early.
void OnGradedNestClick(unsigned flags, int x, int y, int finish);
int StartGradedNest(int pieceIndex);
int AddGradedNestSize(int pieceIndex);
void PromptGradedNestSize();
void FillRemainingSizes();
// Builds the new piece once every size has its piece; null otherwise.
Celement* BuildGradedNest();

// The base piece's number of objects of each kind.
void CountGradedNestObjects(const Celement& piece, int counts[NestKindCount]);
// Notches of one kind in contour order from the first point: their parameters set to the
// running contour length (and per size with a table), sorted by place. False when fewer
// than n or the contour has no length.
bool CollectNotchesByDistance(Celement& piece, int kind, int n, std::vector<class Cnotch*>& out,
                              std::vector<double>* perimeters);

// Registers the tool with the board's dispatcher.
void InstallGradedNestTool();
// Ends a run without building.
void ResetGradedNestTool();
