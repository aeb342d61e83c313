#include "patrona/canvas/TraceSource.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "patrona/canvas/ToolDispatch.h"
#include "patrona/canvas/ViewTransform.h"
#include "patrona/notches/Notch.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"

CContourPoint* TraceRunStart = nullptr;
CContourPoint* TraceRunEnd = nullptr;
CPointPosition* TraceRunStartGrade = nullptr;
CPointPosition* TraceRunEndGrade = nullptr;
Celement* TraceSourcePiece = nullptr;
CContourPoint* TraceSourceFirst = nullptr;
CContourPoint* TraceSourceLast = nullptr;
int TraceSourceForward = 0;
Ccont* TraceSourceContour = nullptr;
Celement* TraceGrainPiece = nullptr;

namespace {

void ResetGlobals()
{
    TraceRunStartGrade = TraceRunEndGrade = nullptr;
    TraceSourcePiece = nullptr;
    TraceSourceFirst = TraceSourceLast = nullptr;
    TraceSourceContour = nullptr;
    TraceSourceForward = 0;
    TraceNotchList().DeleteAll();
}

}  // namespace

int NearestOutlineSegment(Celement& piece, double x, double y, double& distance)
{
    const int n = piece.GetPointCount();
    CContourPath* path = piece.GetSizePath(Design().BaseSizeIndex);
    if (n < 2 || !path)
        return -1;
    int segment = -1;
    distance = path->NearestPoint(x, y, &segment);
    // The path follows the contour point for point unless darts fold it.
    if (path->GetEndIndex() + 1 == n || (path->IsClosed() && path->GetEndIndex() == n))
        return segment >= 0 ? segment % n : -1;
    double fraction = 0.0;
    segment = NearestChord(piece, x, y, distance, fraction);
    return segment;
}

CNotchArray& TraceNotchList()
{
    static CNotchArray list;
    return list;
}

CContourPath* PickTraceSource(double x, double y, std::vector<int>& gradeFlags)
{
    ResetGlobals();
    gradeFlags.clear();
    double best = ToolPickDistance();
    Celement* winner = nullptr;
    int winnerSegment = -1;
    CPieceArray* array = Design().PieceArray.get();
    for (int p = 0; array && p < array->GetSize(); ++p) {
        Celement* piece = array->GetAt(p);
        if (!piece || !piece->IsOnBoard())
            continue;
        double d = 0.0;
        const int segment = NearestOutlineSegment(*piece, x, y, d);
        if (segment >= 0 && d < best) {
            best = d;
            winner = piece;
            winnerSegment = segment;
            TraceGrainPiece = piece;
        }
    }
    if (!winner)
        return nullptr;
    CContourPoint* start = winner->GetPointAt(winnerSegment);
    CContourPoint* last = winner->NextGradePoint(start);
    CContourPoint* first = start->IsGradePoint() ? start : winner->PrevGradePoint(start);
    if (!first || !last || first == last)
        return nullptr;
    TraceSourcePiece = winner;
    TraceSourceFirst = first;
    TraceSourceLast = last;
    const int n = winner->GetPointCount();
    std::vector<CContourPoint*> run;
    for (int i = first->GetIndex();; i = (i + 1) % n) {
        run.push_back(winner->GetPointAt(i));
        if (i == last->GetIndex())
            break;
        for (int k = 0; k < winner->GetPointAt(i)->GetNotches().GetSize(); ++k)
            TraceNotchList().Add(new Cnotch(*winner->GetPointAt(i)->GetNotches().GetAt(k)));
    }
    TraceSourceForward = std::hypot(last->GetX() - x, last->GetY() - y) >
                                 std::hypot(first->GetX() - x, first->GetY() - y)
                             ? 1
                             : 0;
    if (!TraceSourceForward)
        std::reverse(run.begin(), run.end());
    std::vector<double> xs, ys;
    std::vector<int> curves;
    for (const CContourPoint* q : run) {
        xs.push_back(q->GetX());
        ys.push_back(q->GetY());
        curves.push_back(q->IsCurve());
        gradeFlags.push_back(q->IsGradePoint() ? 1 : 0);
    }
    // A single curved segment gets its middle: a path of two points would draw a chord.
    if (run.size() == 2 && (run[0]->IsCurve() || run[1]->IsCurve())) {
        CContourPath* outline = winner->GetSizePath(Design().BaseSizeIndex);
        const double mx = (xs[0] + xs[1]) / 2, my = (ys[0] + ys[1]) / 2;
        double ox = mx, oy = my;
        if (outline)
            outline->NearestPoint(mx, my, nullptr, &ox, &oy);
        xs.insert(xs.begin() + 1, ox);
        ys.insert(ys.begin() + 1, oy);
        curves.insert(curves.begin() + 1, 1);
        gradeFlags.insert(gradeFlags.begin() + 1, 0);
    }
    TraceRunStart = run.front();
    TraceRunEnd = run.back();
    TraceRunStartGrade = first;
    TraceRunEndGrade = last;
    CPathOptions options;
    options.liveWindow = BoardWindow;
    return CContourPath::FromWorld(xs, ys, 0, curves.data(), nullptr, options).release();
}

void ResetTraceSource()
{
    ResetGlobals();
    TraceRunStart = TraceRunEnd = nullptr;
    TraceGrainPiece = nullptr;
}
