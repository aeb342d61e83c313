#pragma once
// Turning pieces by an angle about the centre of their base-size extents: the whole piece
// with everything on it, only its selected internal elements, or its first base line,
// label and grain line alone. The linked cut-line piece turns about the same centre.

class Celement;

enum RotateKind : int {
    RotateAgainstBaseLine = 20682,
    RotateSelectedInternals = 20683,
    RotateWholePiece = 20684,
};

// Counter-clockwise by angle radians; quiet changes geometry only (no redraw, no bars,
// no walk pairing reset, no snapping). Below 0.001 rad nothing turns: 0, else 1.
int RotatePiece(Celement* piece, double angle, int kind, int quiet);
// Records the piece (index < 0: the current one) for the caller's undo step, keeps rule
// links while the per-size positions are written, turns it and marks the design changed.
// 0 (and nothing recorded) when there is no such piece or the angle is too small to turn.
int RotatePieceByDegrees(double degrees, int kind, int pieceIndex);
// The direction of the current piece's selection in radians: a point range, a selected
// axis, dart or notch, a selected base line or internal contour; 0 when none.
int GetSelectionDirection(double& angle);
