#pragma once
// Picking and snapping: what every tool does with a click on the board. A world point is
// snapped onto a point of a piece, an intersection of two lines or the nearest line; a
// board point finds the piece under it. Pieces far from the point are rejected by their
// widened world bounds before any curve arithmetic.

class Celement;
class Cpoint_type;
class Cspecial_list;

struct CPieceSnapSettings {
    // Settings read at start-up: tools try the line and intersection snaps only while on.
    int SnapToContoursLines = 1;
    int SnapToContoursIntersections = 1;
};
CPieceSnapSettings& PieceSnapSettings();
// Both settings on again.
void ResetPieceSnap();

// Intersection snapping costs a search over every outline and internal contour at each
// mouse move: a large design (a piece with 100 internal contours or more, or more than
// 299 outlines and internal contours in all, at most 100 counted a piece) switches it
// off. onlyOff 0 also switches it on for a small design. The open and merge commands call
// it with 1 after reading a design.
void LimitIntersectionSnapping(int onlyOff);

// The snap radius in pixels (the SnapPixels setting, 1..100, default 5).
int SnapPixels();
// The snap radius in world units: the diagonal of a square of SnapPixels pixels.
double SnapTolerance();
// The world length of `pixels` pixels along x.
double PixelsAlongX(int pixels);

// 1 when Celement::PickAt hit a point (or what the flags ask for) of the current piece or
// of another piece on the board; the snapped point is in `position`.
int SnapToPiecePoint(double x, double y, Cpoint_type* position, int flags, int* size, int mode);
// Moves (x, y) onto the nearest contour strictly within the tolerance; with `element`
// given, also onto internal lines, circles and contours and onto axes (the element found
// comes out, null for a contour or an axis). pieceIndex: in -1 = all pieces, out the
// winner's piece; ties keep the first found.
int SnapToContourLines(double& x, double& y, double tolerance, int* pieceIndex, int* segment,
                       Cspecial_list** element, int onlyThisElement, int skip, int includeCurrent);
// Moves (x, y) onto the nearest crossing of two curves (axes, internal lines, circles and
// contours, piece contours) of the pieces on the board near it. With onePartner, every
// crossing with the partner element of partnerPiece (its contour when null).
int SnapToContourIntersections(double& x, double& y, double tolerance, int onePartner, int partnerPiece,
                               Cspecial_list* partner, int skip, int includeCurrent);
// The fixed order of the tools: a point of a piece (not while Ctrl, 8, is in the flags),
// then an intersection, then a line (each while its setting is on). 1 when snapped. With
// `onlyPiece` the first pick looks at that piece's points, lines and elements alone.
int SnapClickPoint(unsigned flags, double& x, double& y, Celement* onlyPiece = nullptr);

// Snaps a board point onto what Celement::PickAt finds in the piece, only when that lies
// less than SnapPixels away on both axes; the world outputs get PickAt's point.
int SnapDevicePointToPiece(int& x, int& y, Celement& piece, int flags, double* worldX, double* worldY,
                           int mode);

int IsNearPieceBounds(double x, double y, Celement& piece, double margin);
double DistanceToPieceContour(double x, double y, Celement& piece);
// 0 outside every shown size, 1 inside one, 2 on one of its contours.
int HitTestPieceSizes(double x, double y, Celement& piece, double radius, double chordStep);
// 0 outside, 1 inside, 2 on the base-size contour.
int HitTestContour(double x, double y, Celement& piece);
// The piece a click at the world point means: the current piece keeps it unless another
// contour is nearer; -1 without a current piece or when nothing is near.
int FindPieceAtWorldPoint(double x, double y, int withoutTemplate);

// Makes the piece current (-1: none). The old current piece is left with fresh notches
// and nothing selected: no points, axes, darts or internal elements. With `redraw` the
// board shows the change. Nothing happens when the piece is current already.
int ActivatePiece(int index, int redraw, int unused1, int unused2);

// The distance from (x, y) to an internal line (its two ends at the size; -1 the base
// size) or to a circle, and the nearest point of it.
double NearestPointOnLineSpecial(const Cspecial_list& line, int size, double x, double y, double* outX,
                                 double* outY);
double NearestPointOnCircleSpecial(const Cspecial_list& circle, int size, double x, double y, double* outX,
                                   double* outY);
