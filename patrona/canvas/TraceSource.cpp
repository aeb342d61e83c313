#include "patrona/canvas/TraceSource.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

#include "patrona/canvas/ToolDispatch.h"
#include "patrona/canvas/ViewTransform.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/internals/InternalLine.h"
#include "patrona/notches/Notch.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/piece/PlaneGeometry.h"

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

// The outline segment of the piece nearest to the point (index of its first point) at
// the base size, with its distance; -1 when the piece has no segment.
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

}  // namespace

CNotchArray& TraceNotchList()
{
    static CNotchArray list;
    return list;
}

namespace {

struct Candidate {
    int kind = 0;
    Celement* piece = nullptr;
    int segment = -1;                    // outline and internal contour: first point
    Cspecial_list* special = nullptr;    // line or internal contour
    CAttachedObject* object = nullptr;   // axis or dart
    CContourPoint* anchor = nullptr;
};

// The points that receive the run's ends for lines, internal contours and attached
// segments: the service's own, so that a caller's forgotten reset never writes into a
// piece's point.
std::unique_ptr<CContourPoint> g_startWork, g_endWork;

void PointRunEndsAt(const std::function<void(int size, Cpoint_type& a, Cpoint_type& b)>& ends)
{
    g_startWork = std::make_unique<CContourPoint>();
    g_endWork = std::make_unique<CContourPoint>();
    const int base = Design().BaseSizeIndex;
    Cpoint_type a, b;
    ends(base, a, b);
    g_startWork->SetX(a.x);
    g_startWork->SetY(a.y);
    g_endWork->SetX(b.x);
    g_endWork->SetY(b.y);
    for (int size = 0; size < Design().SizeCount; ++size) {
        ends(size, a, b);
        g_startWork->SetXAtSize(size, a.x);
        g_startWork->SetYAtSize(size, a.y);
        g_endWork->SetXAtSize(size, b.x);
        g_endWork->SetYAtSize(size, b.y);
    }
    TraceRunStart = g_startWork.get();
    TraceRunEnd = g_endWork.get();
}

CContourPath* NewLivePath(const std::vector<double>& xs, const std::vector<double>& ys, const int* curves)
{
    CPathOptions options;
    options.liveWindow = BoardWindow;
    return CContourPath::FromWorld(xs, ys, 0, curves, nullptr, options).release();
}

// A two-point path from whichever end lies nearer the click (the first on a tie).
CContourPath* SegmentPath(double x, double y, const std::function<void(int size, Cpoint_type& a, Cpoint_type& b)>& ends,
                          std::vector<int>& gradeFlags)
{
    Cpoint_type a, b;
    ends(Design().BaseSizeIndex, a, b);
    const bool fromSecond = !(std::hypot(b.x - x, b.y - y) > std::hypot(a.x - x, a.y - y));
    auto ordered = [&](int size, Cpoint_type& p, Cpoint_type& q) {
        ends(size, p, q);
        if (fromSecond)
            std::swap(p, q);
    };
    PointRunEndsAt(ordered);
    gradeFlags = {1, 1};
    const Cpoint_type& p = fromSecond ? b : a;
    const Cpoint_type& q = fromSecond ? a : b;
    const int curves[2] = {0, 0};
    return NewLivePath({p.x, q.x}, {p.y, q.y}, curves);
}

// Points of a run as a path, a single curved segment getting its middle on the curve.
CContourPath* RunPath(const std::vector<CContourPoint*>& run, CContourPath* curve, std::vector<int>& gradeFlags)
{
    std::vector<double> xs, ys;
    std::vector<int> curves;
    for (const CContourPoint* q : run) {
        xs.push_back(q->GetX());
        ys.push_back(q->GetY());
        curves.push_back(q->IsCurve());
        gradeFlags.push_back(q->IsGradePoint() ? 1 : 0);
    }
    // A path of two points would draw the chord of the curve.
    if (run.size() == 2 && (run[0]->IsCurve() || run[1]->IsCurve())) {
        const double mx = (xs[0] + xs[1]) / 2, my = (ys[0] + ys[1]) / 2;
        double ox = mx, oy = my;
        if (curve)
            curve->NearestPoint(mx, my, nullptr, &ox, &oy);
        xs.insert(xs.begin() + 1, ox);
        ys.insert(ys.begin() + 1, oy);
        curves.insert(curves.begin() + 1, 1);
        gradeFlags.insert(gradeFlags.begin() + 1, 0);
    }
    return NewLivePath(xs, ys, curves.data());
}

void CopyRunNotches(const Ccont& contour, int from, int to)
{
    const int n = contour.GetPointCount();
    for (int i = from; i != to; i = (i + 1) % n)
        for (int k = 0; k < contour.GetPointAt(i)->GetNotches().GetSize(); ++k)
            TraceNotchList().Add(new Cnotch(*contour.GetPointAt(i)->GetNotches().GetAt(k)));
}

CContourPath* InternalContourRun(CspContour& special, int s, double x, double y, std::vector<int>& gradeFlags)
{
    Ccont& contour = special.Contour();
    const int n = contour.GetPointCount();
    if (n < 2 || s < 0 || s >= n)
        return nullptr;
    auto grade = [&](int i) { return contour.GetPointAt(i)->IsGradePoint() != 0; };
    int last = -1;
    for (int i = (s + 1) % n; i != s; i = (i + 1) % n)
        if (grade(i)) {
            last = i;
            break;
        }
    int first = grade(s) ? s : -1;
    for (int i = (s - 1 + n) % n; first < 0 && i != s; i = (i - 1 + n) % n)
        if (grade(i))
            first = i;
    if (first < 0 || last < 0 || first == last)
        return nullptr;
    CContourPoint* k = contour.GetPointAt(first);
    CContourPoint* l = contour.GetPointAt(last);
    TraceRunStartGrade = k;
    TraceRunEndGrade = l;
    CopyRunNotches(contour, first, last);
    std::vector<CContourPoint*> run;
    for (int i = first;; i = (i + 1) % n) {
        run.push_back(contour.GetPointAt(i));
        if (i == last)
            break;
    }
    if (!(std::hypot(l->GetX() - x, l->GetY() - y) > std::hypot(k->GetX() - x, k->GetY() - y)))
        std::reverse(run.begin(), run.end());
    CContourPoint* a = run.front();
    CContourPoint* b = run.back();
    PointRunEndsAt([&](int size, Cpoint_type& p, Cpoint_type& q) {
        p = {a->GetXAtSize(size), a->GetYAtSize(size)};
        q = {b->GetXAtSize(size), b->GetYAtSize(size)};
    });
    g_startWork->SetCurve(a->IsCurve());
    g_endWork->SetCurve(b->IsCurve());
    TraceSourceContour = &contour;
    return RunPath(run, contour.GetSizePath(Design().BaseSizeIndex), gradeFlags);
}

CContourPath* OutlineRun(Celement& piece, int segment, double x, double y, std::vector<int>& gradeFlags)
{
    CContourPoint* start = piece.GetPointAt(segment);
    CContourPoint* last = piece.NextGradePoint(start);
    CContourPoint* first = start->IsGradePoint() ? start : piece.PrevGradePoint(start);
    if (!first || !last || first == last)
        return nullptr;
    TraceSourcePiece = &piece;
    TraceSourceFirst = first;
    TraceSourceLast = last;
    const int n = piece.GetPointCount();
    std::vector<CContourPoint*> run;
    for (int i = first->GetIndex();; i = (i + 1) % n) {
        run.push_back(piece.GetPointAt(i));
        if (i == last->GetIndex())
            break;
    }
    CopyRunNotches(piece, first->GetIndex(), last->GetIndex());
    TraceSourceForward =
        std::hypot(last->GetX() - x, last->GetY() - y) > std::hypot(first->GetX() - x, first->GetY() - y) ? 1 : 0;
    if (!TraceSourceForward)
        std::reverse(run.begin(), run.end());
    TraceRunStart = run.front();
    TraceRunEnd = run.back();
    TraceRunStartGrade = first;
    TraceRunEndGrade = last;
    return RunPath(run, piece.GetSizePath(Design().BaseSizeIndex), gradeFlags);
}

}  // namespace

CContourPath* PickTraceSource(double x, double y, std::vector<int>& gradeFlags)
{
    ResetGlobals();
    gradeFlags.clear();
    double best = ToolPickDistance();
    const int base = Design().BaseSizeIndex;
    Candidate win;
    // Only a strictly nearer candidate wins: earlier ones keep ties.
    auto offer = [&](double d, Candidate c) {
        if (d < best) {
            best = d;
            win = c;
        }
    };
    CPieceArray* array = Design().PieceArray.get();
    for (int p = 0; array && p < array->GetSize(); ++p) {
        Celement* piece = array->GetAt(p);
        if (!piece || !piece->IsOnBoard())
            continue;
        for (int i = 0; i < piece->GetPointCount(); ++i) {
            CContourPoint* point = piece->GetPointAt(i);
            for (CAttachedObject* o = point->GetFirstAttached(); o; o = o->GetNextAttached()) {
                double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
                if (o->GetEndPositions(base, x1, y1, x2, y2, *piece, *point))
                    offer(DistancePointSegment(x1, y1, x2, y2, x, y),
                          {TraceKindAttached, piece, -1, nullptr, o, point});
            }
        }
        for (Cspecial_list* s = piece->GetFirstSpecial(); s; s = s->GetNextSpecial()) {
            if (auto* c = dynamic_cast<CspContour*>(s)) {
                CContourPath* path = c->Contour().GetSizePath(base);
                int segment = -1;
                if (path && c->GetPointCount() >= 2) {
                    const double d = path->NearestPoint(x, y, &segment);
                    if (segment >= 0)
                        offer(d, {TraceKindContour, piece, segment % c->GetPointCount(), c, nullptr, nullptr});
                }
            } else if (dynamic_cast<CspLine*>(s)) {
                offer(s->DistanceTo(x, y, base), {TraceKindLine, piece, -1, s, nullptr, nullptr});
            }
        }
        double d = 0.0;
        const int segment = NearestOutlineSegment(*piece, x, y, d);
        if (segment >= 0 && d < best) {
            offer(d, {TraceKindOutline, piece, segment, nullptr, nullptr, nullptr});
            TraceGrainPiece = piece;
        }
    }
    CContourPath* result = nullptr;
    switch (win.kind) {
    case TraceKindLine:
        result = SegmentPath(x, y, [&](int size, Cpoint_type& a, Cpoint_type& b) {
            win.special->GetPointPosition(a, size, 1);
            win.special->GetPointPosition(b, size, 2);
        }, gradeFlags);
        break;
    case TraceKindAttached:
        result = SegmentPath(x, y, [&](int size, Cpoint_type& a, Cpoint_type& b) {
            win.object->GetEndPositions(size, a.x, a.y, b.x, b.y, *win.piece, *win.anchor);
        }, gradeFlags);
        break;
    case TraceKindContour:
        result = InternalContourRun(*static_cast<CspContour*>(win.special), win.segment, x, y, gradeFlags);
        break;
    case TraceKindOutline: result = OutlineRun(*win.piece, win.segment, x, y, gradeFlags); break;
    default: break;
    }
    if (!result) {
        ResetGlobals();
        gradeFlags.clear();
    }
    return result;
}

void ResetTraceSource()
{
    ResetGlobals();
    g_startWork.reset();
    g_endWork.reset();
    TraceRunStart = TraceRunEnd = nullptr;
    TraceGrainPiece = nullptr;
}
