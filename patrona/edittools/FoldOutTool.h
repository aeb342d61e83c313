#pragma once
// The Fold Out tool: a fold segment picked on a piece's outline and an open internal line
// inside the piece on one side of it bound a folded-back region (a hem, a facing cut in
// one); the region is mirrored across the segment and added to the outline beyond it in
// every size and both size sets, with mirrored copies of its notches and internal objects.

class Celement;
class CContourPoint;
class CspContour;

constexpr int ToolModeFoldOut = 33;
// The step that waits for the inner line once the fold segment is set.
constexpr int FoldWaitsForLine = 31;

// The Fold Out tool's state, fresh again on the program's reset.
struct CFoldOutState {
    CContourPoint* FoldSegmentStart = nullptr;
    CContourPoint* FoldSegmentEnd = nullptr;
    CspContour* FoldInnerLine = nullptr;
    // The point where a range pick began.
    CContourPoint* RangePickStart = nullptr;
};
CFoldOutState& FoldOutState();

void FoldOutToolMouse(unsigned flags, int x, int y);
void FoldOutToolStep(unsigned flags, int x, int y);
void RunFoldOut();
// 1 when the fold out was done, 0 when the user declined it. Reads FoldSegmentEnd.
int FoldOutPiece(int pieceIndex, CspContour* innerLine, CContourPoint* segmentStart);

CContourPoint* FindFoldSegment(Celement& piece, double x, double y, double pickDistance);
CspContour* FindFoldInnerLine(Celement& piece, double x, double y, double ax, double ay, double bx, double by,
                              double pickDistance);
int IsContourOnOneSide(const CspContour& contour, double ax, double ay, double bx, double by);
int SideOfLine(double ax, double ay, double bx, double by, double px, double py);
int ContourHoldsPoint(const Celement& piece, const CContourPoint* point);
// The seam-corner type that the mirror image of a point takes.
int MirrorSeamCornerType(int type, double width);

void InstallFoldOutTool();
