#pragma once
// The passes over the copied contour of a cut-line piece around the offsetting: before it,
// points that coincide at some size are separated, points of segments too short for their
// seam go, corner codes that cannot apply are corrected and curves are cut into short
// chords; after it, points left inside the seam band go, widths and corner codes are
// copied back near width changes and the first point is chosen.

class Ccont;
class Celement;
class CContourPath;
class CContourPoint;
class Cspecial_list;

void SeparateCoincidentPoints(Celement& piece);
void PrepareSeamContour(Celement& seamPiece, const Celement& piece);
// Inserts points on the curve runs of the contour (of the run from..to when both are
// given and differ) wherever the curve leaves its chord by more than the threshold.
// Returns the number of points inserted; contours of any size are handled.
int SubdivideCurveSegments(Ccont& contour, double threshold, Cspecial_list* internalContour,
                           CContourPoint* from, CContourPoint* to);
void RemovePointsInsideSeamBand(Celement& seamPiece, CContourPath& reference);
void PropagateSeamCornerCodes(Celement& seamPiece, const Celement& piece);
void SetSeamPieceFirstPoint(Celement& seamPiece, const Celement& piece);

// The angle at a point between the directions to its next and to its previous point,
// brought into [-pi, pi].
double AngleAtPoint(double px, double py, double nx, double ny, double bx, double by);
// An angle brought into [-limit, limit] by steps of 2 pi.
double WrapAngle(double angle, double limit);
