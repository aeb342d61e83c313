#pragma once
// The draft tool: a polyline drawn point by point on the board becomes a new piece
// (closed) or an internal contour of the current piece; its keys (Delete takes back the
// last point) and the finish gesture (right double click) of the polyline tools.

#include <functional>
#include <vector>

class Celement;
class CPointPosition;
class CContourPoint;

// 1 while the draft builds a new piece, 0 while it builds an internal contour.
extern int DraftNewPiece;
extern double DraftStartPoint[2];
extern double DraftPreviousPoint[2];
// A world point the next click takes instead of the mouse position.
struct CExactClickPoint {
    int pending = 0;
    double x = 0.0, y = 0.0;
};
extern CExactClickPoint ExactClickPoint;
// 0 the piece under the first click, 1 always a new piece, 2 always the current piece.
extern int DraftTargetMode;
// 0 ask, 1 always connect, 2 never connect draft points with the piece points under them.
extern int DraftPointConnectionMode;
// 0 ask, 1 always, 2 never create the point a click snapped to on a contour line.
extern int CreateSnappedPointMode;
// Set: a click snapped onto a line creates no point there (the main window toggles it).
extern int NoSnappedPointCreation;

void DraftToolClick(unsigned flags, int x, int y);
int PolylineToolKey(int vk);
int ToolFinishClick(unsigned flags, int x, int y, int kind);
void FinishDraftAsPiece(Celement** piece, int x, int y, int ask);
void FinishDraftAsInternalContour(int closeOnStart, int x, int y, int ask);
int AskDraftPointConnection();
void CopyPointGrading(const CPointPosition* from, CPointPosition* to);
// The first point of the piece (outline, then its internal contours) at the place that
// is neither a grade point nor marked; null when none.
CContourPoint* FindNonGradePointAt(Celement* piece, double x, double y);
// Per point of ToolScratchPiece: 1 when it joins the piece point under it at the finish.
extern std::vector<int> DraftConnectMarks;

// Registers the draft tool, its keys and the finish gesture with the dispatcher, and
// reads its settings ("DraftPointConnection", "CreateSnapedPointToo").
void InstallDraftTool();
void ResetDraftTool();
