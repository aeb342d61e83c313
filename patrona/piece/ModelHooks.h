#pragma once
// The services that the pattern-piece model calls in subsystems built later (contour
// paths, drawing and the board, recalculation, the shell and its bars, undo, equal
// points and segments, internal elements, notch placement). Each is one std::function
// kept here; the subsystem that implements the service installs it at start-up. A hook
// that is not installed does nothing (or answers "nothing found"), so the model works
// on its own in memory.

#include <functional>
#include <string>
#include <vector>

class CAttachedObject;
class Ccont;
class Celement;
class CContourPath;
class Cspecial_list;
class CContourPoint;
class CDeviceMapping;
class CEqualSegment;
class CEqualSegmentSet;
class CPointPosition;
class Cnotch;
class CNotchArray;
namespace platform {
class Window;
}

struct CModelHooks {
    // Contour paths.
    // Notch distances of `prev` re-expressed before `point` leaves the contour (paths still
    // valid), and the notches of `prev` placed again afterwards (new paths).
    std::function<void(Ccont& contour, CContourPoint& prev, CContourPoint& point)> NotchesBeforePointRemoval;
    std::function<void(Ccont& contour, CContourPoint& prev)> NotchesAfterPointRemoval;
    // Widens a box by the point labels of a contour (label mode 1 piece, -1 internal).
    std::function<void(Ccont& contour, int labelMode, double box[4])> WidenByPointLabels;

    // The pick margin in pixels (the SnapPixels setting).
    std::function<int()> PickMarginPixels;

    // Attached objects: the dart covering a point (with its anchor), and the axes of a
    // contour shortened (deleted at span 0) around a removed point.
    std::function<CAttachedObject*(const Ccont& contour, const CContourPoint& point, int innerOnly,
                                   CContourPoint*& anchor)>
        FindDartContaining;
    std::function<void(CContourPoint& removed, Ccont& contour, int innerOnly)> ShrinkAxesAtRemovedPoint;
    std::function<void(Celement& piece)> UnselectAttachedObjects;

    // Internal elements of a piece.
    // Replaces the plain cloning of a piece's internal elements (equal-segment marks and
    // references to the new piece come with it).
    std::function<void(Celement& target, const Celement& source, int flag)> CopySpecials;
    // The contours embedded in the piece's internal contour elements.
    std::function<std::vector<Ccont*>(Celement& piece)> InternalContours;
    std::function<void(Celement& piece, double x, double y)> AddCentreMark;

    // Piece recalculation, drawing and editing of later parts.
    std::function<void(Celement& piece, double dx, double dy)> MovePiece;
    std::function<void(Celement& piece, double angle, double cx, double cy)> RotatePiece;
    std::function<void(Celement& piece, double fx, double fy, int flag1, int flag2)> ScalePiece;
    std::function<void(Celement& piece, int axis)> FlipPieceInPlace;
    std::function<void(Celement& piece)> ReplacePieceNotches;
    // Stands in for the model's own grading between points where installed.
    std::function<void(Celement& piece, int flag)> GradeIntermediatePoints;
    std::function<void(Celement& piece)> SnapToSkewGrid;
    std::function<void(Celement& piece)> WidenLargestPiece;
    // Erases a piece from the board before it dies.
    std::function<void(Celement& piece)> ErasePiece;
    // Widens a piece's bounds by its shown internal elements (labels: world extents,
    // else the device rectangle they cover).
    std::function<void(Celement& piece, int labels, double box[4])> WidenBoundsByInternals;
    // Slot digits of the piece's button elements cleared.
    std::function<void(Celement& piece)> ClearButtonSlotDigits;

    // Undo of the open step: piece snapshots (kind 0 changed, 1 removed, 2 added).
    std::function<void(int index, int kind, Celement* piece)> SavePieceForUndo;
    std::function<void()> SaveEqualPointsForUndo;
    std::function<void()> SaveEqualSegmentsForUndo;

    // Equal points and equal segments.
    std::function<bool(const Celement& piece)> PieceHasEqualPoints;
    std::function<void(Celement& piece)> LeaveEqualPoints;
    std::function<void(Celement& copy, const Celement& source, int index)> JoinEqualPoints;
    std::function<void()> ValidateEqualPoints;
    std::function<bool(const Celement& piece)> PieceHasEqualSegments;
    std::function<void(Celement& copy, const Celement& source, int mirrored)> JoinEqualSegments;
    std::function<void(int reEqualise)> UpdateEqualSegments;
    std::function<void(int pieceIndex, int flag)> UpdateEqualSegmentLengths;
    std::function<void(Celement& piece)> ConstrainToEqualSegments;

    // The board shows point labels; the grade dialog is visible with its grade angles
    // (recalculation then repaints 60 pixels round a piece instead of 10).
    std::function<bool()> PointLabelsShown;
    std::function<bool()> GradeAnglesShown;

    // Shell, bars and board.
    // The board's view (its world-to-device mapping) and window; null while there is none.
    std::function<const CDeviceMapping*()> BoardView;
    std::function<platform::Window*()> BoardWindow;
    std::function<std::string(int id)> LoadResString;
    std::function<int(const std::string& text, int flags)> AppMessageBox;
    std::function<void(int index)> ActivatePiece;
    std::function<void(int index)> PlacePieceOnBoard;
    std::function<void(int index)> TakePieceOffBoard;
    std::function<void()> RefreshPieceList;
    std::function<void()> UpdateBoardExtent;
    std::function<void(int index)> InvalidatePiecesBarCell;
    std::function<void()> UpdatePiecesBar;
    std::function<int()> FirstShownPiecesBarCell;

    // Overrides of the model's own internal-contour services: joins `contour` into a
    // touching internal contour of the piece in place (true when joined); builds a new
    // internal contour from a copy of a contour's points; turns a piece clockwise.
    std::function<bool(Celement& piece, const Cspecial_list& contour)> JoinInternalContour;
    std::function<Cspecial_list*(const Ccont& points, int closed)> NewInternalContour;
    std::function<void(Celement& piece, int flag)> EnsureClockwise;
    // The contour an internal contour element embeds (null for other kinds), and its
    // selected range of 1-based point numbers (false while none is selected).
    std::function<Ccont*(Cspecial_list& element)> ContourOfSpecial;
    std::function<bool(Cspecial_list& element, int& first, int& last)> SelectedContourRange;
    // The radius of a button element.
    std::function<double(Cspecial_list& button)> ButtonRadius;
    // Override the model's own comparison of an equal-segment member with its set and
    // its making it equal.
    std::function<bool(const CEqualSegmentSet& set, const CEqualSegment& member)> EqualSegmentMemberIsEqual;
    std::function<void(CEqualSegmentSet& set, CEqualSegment& member)> ApplyEqualSegmentsToMember;
    // Internal elements that refer to contour points by index follow a new point order:
    // map[old index] is the new index, -1 for a point that is gone (such references are
    // deleted).
    std::function<void(Celement& piece, const std::vector<int>& map)> RemapSpecialPointRefs;
    // After the point order of a piece of n points was reversed: its equal-segment
    // members (saved for undo first) follow, and its darts are rebuilt.
    std::function<void(Celement& piece, int pointCount)> ReverseEqualSegments;
    std::function<void(Celement& piece)> RebuildDarts;

    // Cutting a piece in two. Equal segments of the piece that hold a cut end are left;
    // the internal elements and the tool's notches are shared out along the cut line; the
    // seam corner dialog answers 1 when it cancelled re-seaming; the two cut edges become
    // an equal-segment set of a kind (1 or 2).
    std::function<void(Celement& piece, CContourPoint& a, CContourPoint& b)> LeaveEqualSegmentsAt;
    std::function<void(Celement& piece, Celement& newPiece, const CContourPath& line, CNotchArray* notches)>
        ShareOutAlongCut;
    std::function<int(Celement& piece, CContourPoint& a, CContourPoint& b, Celement& newPiece, CContourPoint& a2,
                      CContourPoint& b2, const int corners[3], double width)>
        SeamCornerDialog;
    std::function<void(Celement& piece, Celement& newPiece, int kind, int reversed, int newReversed,
                       const std::string& name)>
        MakeCutEqualSegments;


    // Taking pieces off the board: the seam-partner question (answers 6, 7, 3; anything
    // else cancels) with a caption suffix, and the equal-segment and equal-point
    // references of a piece handed to its seam partner when the partner takes its place.
    std::function<int(const std::string& captionSuffix)> AskSeamPartnerQuestion;
    std::function<void(Celement& piece, Celement& partner)> SeamPartnerTakesOver;

    // The index of the piece under a board position (the hint first), -1 for none.
    std::function<int(int x, int y, int hint)> PickPieceAt;
    // The axis kind dialog opened on a kind: the chosen kind (1 or 9), -1 when cancelled.
    std::function<int(int kind)> AxisKindDialog;
    // The update of one fixed dimension (an internal element) with two values.
    std::function<void(class Cspecial_list& dimension, double a, double b)> UpdateFixedDimension;
};

// The hooks of the running program.
CModelHooks& ModelHooks();
// Uninstalls every hook (tests start from here).
void ResetModelHooks();
// A string resource through LoadResString; the fallback while it answers nothing.
std::string LoadResText(int id, const char* fallback);

// Calls a hook when it is installed; the default result otherwise.
template <class R, class... A, class... Args>
R CallHook(const std::function<R(A...)>& hook, R fallback, Args&&... args)
{
    return hook ? hook(std::forward<Args>(args)...) : fallback;
}
template <class... A, class... Args>
void CallHook(const std::function<void(A...)>& hook, Args&&... args)
{
    if (hook)
        hook(std::forward<Args>(args)...);
}
