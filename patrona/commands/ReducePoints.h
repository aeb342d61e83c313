#pragma once
// Point reduction: surplus points of outlines and internal contours dropped where a
// smooth curve within a fitting tolerance does not need them, or (the second mode) the
// internal contours shorter than a minimal length deleted. The scope is a set of pieces,
// the internal contours of the current piece, or the selected point range.

class Celement;

struct CReduceSettings {
    // The values of the last accepted reduction.
    double ReduceTolerance = 0.05;
    double ReduceMinimalLine = 0.05;
};
CReduceSettings& ReduceSettings();

enum ReduceScope : int {
    ReduceAllPieces = 1182,
    ReduceOnBoard = 1183,
    ReduceCurrentPiece = 1184,
    ReduceInternalContours = 1185,
    ReduceSelectedRange = 1186,
    ReduceListSelected = 1517,
};

// True when the piece's own selected range (range start and end, distinct corner points)
// may be reduced.
bool PieceRangeUsable(const Celement& piece);
// True when the first internal contour with a selection has a range selection between two
// corner points.
bool InternalRangeUsable(Celement& piece);

// Deletes the internal contours shorter than the minimal length (fewer than two points
// count as short); nothing when the length is below the shared tolerance. True when one
// was deleted.
bool RemoveShortInternalContours(Celement& piece, double minimalLength);

// Runs the reduction (deleteShort 0) or the deletion of short internal contours
// (deleteShort 1, only with the whole-piece scopes) over the scope, saving each piece
// for undo in the open step first. True when anything changed.
bool ReducePointsInScope(int scope, int mayRemoveGradePoints, int deleteShort);
