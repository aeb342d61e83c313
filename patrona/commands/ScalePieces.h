#pragma once
// Scaling pattern geometry by a percentage per axis: whole pieces about the world origin
// (with the view scaled along so the picture stays), the current piece about its first
// point, the selected internal element, or a selected stretch of a contour whose end
// points and chord stay.

class Celement;
class Ccont;

// The percentages the scale dialog asked for last (every opening starts from 0).
struct CScalePercents {
    double ScalePercentX = 0.0, ScalePercentY = 0.0;
};
CScalePercents& ScalePercents();

void ScaleAllPieces(double xPercent, double yPercent, int keepGrading, int seam);
void ScaleSelectedPieces(double xPercent, double yPercent, int keepGrading, int seam);
void ScaleOnBoardPieces(double xPercent, double yPercent, int keepGrading, int seam);
// The board's world window, the current saved view and the document extents follow
// pieces scaled about the origin.
void ScaleViewForPieces(double xPercent, double yPercent);
// The current piece; its first point at the first size keeps its place.
void ScaleCurrentPiece(double xPercent, double yPercent, int keepGrading, int seam);
// Every selected internal element of the current piece but dimensions; 0 when none.
int ScaleSelectedInternals(double xPercent, double yPercent, int keepGrading);
// The points strictly between the ends of the selected stretch (of the selected internal
// contour, else of the piece outline); 0 when nothing suitable is selected.
int ScaleSelectedStretch(double xPercent, double yPercent, int withGrading);
// A point of a scaled stretch a..b: its offset from the chord scaled per axis.
void ScaleSegmentPoint(double px, double py, double ax, double ay, double bx, double by, double fx, double fy,
                       double& outX, double& outY);
