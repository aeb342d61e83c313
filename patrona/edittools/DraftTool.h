#pragma once
// The draft tool: a polyline drawn point by point on the board becomes a new piece
// (closed) or an internal contour of the current piece; its keys (Delete takes back the
// last point) and the finish gesture (right double click) of the polyline tools.

#include <functional>
#include <vector>

class Celement;
class CPointPosition;
class CContourPoint;

// A world point the next click takes instead of the mouse position.
struct CExactClickPoint {
    int pending = 0;
    double x = 0.0, y = 0.0;
};

// The draft tool's state, fresh again on the program's reset.
struct CDraftState {
    // 1 while the draft builds a new piece, 0 while it builds an internal contour.
    int DraftNewPiece = 0;
    double DraftStartPoint[2] = {0.0, 0.0};
    double DraftPreviousPoint[2] = {0.0, 0.0};
    CExactClickPoint ExactClickPoint;
    // 0 the piece under the first click, 1 always a new piece, 2 always the current piece.
    int DraftTargetMode = 0;
    // 0 ask, 1 always connect, 2 never connect draft points with the piece points under them.
    int DraftPointConnectionMode = 2;
    // 0 ask, 1 always, 2 never create the point a click snapped to on a contour line.
    int CreateSnappedPointMode = 0;
    // Per point of ToolScratchPiece: 1 when it joins the piece point under it at the finish.
    std::vector<int> DraftConnectMarks;
};
CDraftState& DraftState();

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

// Registers the draft tool, its keys and the finish gesture with the dispatcher, and
// reads its settings ("DraftPointConnection", "CreateSnapedPointToo").
void InstallDraftTool();
