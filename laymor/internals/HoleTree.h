// The holes, islands, internal contours and circles of one piece as a tree the holes dialog
// browses, reorders, deletes and converts on working copies; applied back into the piece
// when the user confirms, discarded otherwise.
#pragma once

#include <functional>
#include <vector>

#include "laymor/marker/MarkerRecords.h"

namespace laymor {

enum HoleEntryKind : int { HoleKindHole = 1, HoleKindContour = 2, HoleKindCircle = 3 };
enum HoleEntryFlag : int { HoleDeleted = 1, HoleClearInside = 2, HoleOpen = 4, HoleCutOrderEdited = 8 };

struct HoleTreeEntry {
    PieceRecord* source = nullptr;   // the piece's hole record or the contour internal's record
    PieceRecord* working = nullptr;  // the copy edited; null for circles
    int startKind = 0;
    int kind = 0;
    int startFlags = 0;
    int flags = 0;
    int modeCode = 0;
    int sequence = -1;
    int tool = 8;
    int parent = -1;
    int firstChild = -1;
    int next = -1;
    int previous = -1;
    int level = 0;
    double radius = 0.0;  // circles: signed
    double centreX = 0.0;
    double centreY = 0.0;
};

struct HoleTree {
    std::vector<HoleTreeEntry> entries;
    int remaining = 0;
    int head = -1;
    int current = -1;
    int level = 0;
    int holeCount = 0;
    int contourCount = 0;
    int levelHoleCount = 0;
    int levelContourCount = 0;
    PieceRecord* edited = nullptr;
    int changed = 0;
};
// The tree of the one holes dialog run.
HoleTree& Holes();

int CountNestedHoles(const PieceRecord* record);
// Entries the tree of a record needs: every hole at every level, every contour and circle.
int HoleTreeSize(const PieceRecord* record);
// Builds the tree of the record. 0, with nothing built, when a hole or contour cannot be
// copied: the piece would lose it on apply.
int BuildHoleTree(PieceRecord* edited);
void RenumberCurrentLevel();

// 0 apart, 1 the outlines cross or come within the tolerance band, 2 A inside B, 3 B
// inside A.
int RelateEntries(int a, int b, double tolerance);
int SegmentEntersCircle(double cx, double cy, double radius, double x1, double y1, double x2, double y2,
                        double tolerance);
int InternalMeetsEntry(const InternalObject& internal, int entry, double tolerance);
int ContourHasInsideObjects(int entry);

void DeleteCurrentEntry();
void MarkSubtreeDeleted(int first);
void LowerSubtreeLevel(int first);
void ShiftSubtreeLevel(int first, int amount);
void MoveCurrentInSequence(int sequence);
void BuildHoleList(PieceRecord* record, int first);
// Writes the tree back when changed (or discards the copies); ends the run. 0 when the
// new internal list could not be had: the piece is then left as it was.
int ApplyHoleTree(PieceRecord* edited, int changed, PieceRecord* piece);
void ClearHoleTree();

// Conversions between holes and contours.
int FitCircleToRecord(const PieceRecord* record, double* radius, double* cx, double* cy,
                      int requireNoInternals);
int ChordArcCentre(double radius, double x1, double y1, double x2, double y2, double* cx, double* cy);
int CircleEntryToPolygon(int entry);
void EntryToContour(int entry);
void SubtreeToContours(int first);
void HoleToContour();
// answer 0 nothing asked, 1 delete what lies inside, 2 keep it.
void ContourToHole(int answer);

// Global Set: every hole (toHoles 0) or every closed contour and circle (toHoles 1) whose
// area lies within the limits (a limit counts above 0.001) turned into the other kind; ask
// answers once for all the shapes with something inside (1 delete, 2 keep, 0 skip them).
// The relations run on the caller's test transform.
void GlobalSetHoleTree(int toHoles, double minArea, double maxArea, const std::function<int()>& ask);

// Area and perimeter of an entry as the dialog shows them.
double HoleEntryArea(int entry);
double HoleEntryPerimeter(int entry);
// The distance from a point to an entry's outline (a circle: to its rim).
double HoleEntryDistance(int entry, double x, double y);

}  // namespace laymor
