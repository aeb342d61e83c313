#pragma once
// The Move Point tool: the first press picks a point of a piece outline or of an internal
// contour (or inserts one on the outline under the press) and starts a rubber band; the
// second press drops it there after snapping. While only grade points are shown, the
// hidden points up to the neighbouring grade points follow a moved outline point. Every
// completed move is one undo step; Escape or a confirmation leaves the piece as it was.

#include <functional>

#include "misc/Point.h"

class Ccont;
class CspContour;
class CContourPath;
class Celement;
class CContourPoint;

constexpr int ToolModeMoveProportional = 10;

// The Move Point tool's state, shared with the other moving tools; reached through
// MovePointState(), and fresh again on the program's reset.
struct CMovePointState {
    // The piece being edited (null when idle).
    Celement* PickedPiece = nullptr;
    // 1 while the pending move is of an internal contour point.
    int InternalPointMove = 0;
    // The first press inserted a point: a cancelled move undoes its step.
    int PointInserted = 0;
    // Index of the moved point in the rubber band (1 when it has a predecessor there); at
    // the drop of an internal point, the 0-based index of the moved contour point.
    int MoveAnchorIndex = 0;
    // Offsets in the rubber band of a range move: the picked point from the start anchor,
    // and the end anchor.
    int RangeStartOffset = 0;
    int RangeEndOffset = 0;
    int PickedPointOffset = 0;
    // The points just before and just after the run of a parallel move, as offsets in its
    // rubber band.
    int InnerStartOffset = 0;
    int InnerEndOffset = 0;
    // The first mouse move of a range drag shows its hint.
    int FirstMoveHint = 0;
    // Command 111: the moving tools change the grading of the picked size instead of the
    // base position (only with two sizes or more).
    int GradeEditMode = 0;
    // The anchors (0-based) of a range move of an internal contour's point.
    int InternalRangeStart = 0;
    int InternalRangeEnd = 0;
};
CMovePointState& MovePointState();

// Whether Alt is held right now (it forces the coordinate dialog).
bool AltHeld();

struct CMovePointHooks {
    // The dialog on a displacement, captioned by a string id: 1 OK (the values edited), 0
    // cancelled. Not installed: the displacement stands as snapped. With reach (the
    // farthest what moves lies from the origin along each axis), a displacement that would
    // carry it beyond the lengths a design keeps is refused where it is typed.
    std::function<int(double& dx, double& dy, int captionId, const Cpoint_type* reach)> CoordinateDialog;
    // The placement sheet on a dropped piece point: the displacement from the master
    // point (mx, my), in and out; 1 OK. Not installed: CoordinateDialog stands in.
    std::function<int(double& dx, double& dy, int captionId, double mx, double my)> PlacementSheet;
};
CMovePointHooks& MovePointHooks();

// Grade edit mode as it applies now: off while fewer than two sizes exist.
int GradeEditActive();

void MovePointTool(unsigned flags, int x, int y, int kind);
// The drops of a single point at board pixel (x, y); 1 when the piece was changed.
// pieceIndex < 0: the current piece.
int FinishPointMove(unsigned flags, int x, int y, int snapMode, int pieceIndex);
int FinishInternalPointMove(unsigned flags, int x, int y, int snapMode, int pieceIndex);
int FinishInternalPointMoveAt(unsigned flags, double wx, double wy, int snapMode, int pieceIndex);
// The drop of a range move of the current piece's outline: the points between its
// selected point and range end follow the picked point (Shift: always by mapping onto
// the new base, else by their offset from the chord while that keeps their shape).
int FinishRangeMove(int x, int y, unsigned flags);
// Moves the points strictly between the anchors s and e of a contour (a piece outline or
// an internal contour) when p goes from its place to p1 (p itself included); mapping
// forces the mapping rule.
void MoveOutlineRange(Ccont& piece, CContourPoint* s, CContourPoint* e, CContourPoint* p, double p1x,
                      double p1y, int mapping);

// The range move of an internal contour (0-based indices; start -1: open at the start,
// end -1 or the count: open at the end): the picked point moves by (dx, dy), the points
// between the ends by the range rules; with one end open those on its side turn and
// stretch about the other end, with both open the contour moves whole.
void MoveContourRange(CspContour& contour, int start, int end, double dx, double dy, int picked, int mapping);
// The parallel move of an internal contour (0-based indices, -1 or the count open as
// above): the run between innerStart and innerEnd shifts by (dx, dy); the followers from
// each anchor up to the inner point on its side move by their offset from the anchor
// chord (about their own anchor alone when the far end is open).
void MoveContourParallel(CspContour& contour, int start, int end, double dx, double dy, int innerStart,
                         int innerEnd);
// PickedContour while it is still an internal contour of the piece, else null (an edit
// meanwhile may have removed it).
CspContour* PickedContourOf(const Celement* piece);
// A rubber band along the contour from one point to another at a size, drawn live.
CContourPath* RubberBand(const Ccont& contour, const CContourPoint* from, const CContourPoint* to, int size);

void InstallMovePointTool();
