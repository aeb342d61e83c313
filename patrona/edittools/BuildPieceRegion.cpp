/*
 * Supplies the Build Piece tool with its shared state, the sampled outline used for hit tests, the
 * scratch copies of contours and circles, and cheap tests that rule out cutters. A sampled outline
 * is built once from a path and then answers point tests without going back to the curves. The
 * scratch makers return a new piece that the caller owns, or null when none could be created. The
 * box and coincidence tests may only be used to skip work, as they compare boxes or points and not
 * the curves themselves.
 */
#include "patrona/edittools/BuildPieceRegion.h"

#include <algorithm>
#include <cmath>

#include "patrona/edittools/BuildPieceNotches.h"
#include "patrona/canvas/ToolDispatch.h"
#include "patrona/internals/CircleSpecial.h"
#include "patrona/internals/SpecialList.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/CurvePiece.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PathIntersection.h"
#include "patrona/piece/PathPieces.h"
#include "patrona/piece/PlaneGeometry.h"
#include "platform/StateReset.h"

CBuildPieceState& BuildPieceState()
{
    static CBuildPieceState state;
    return state;
}

void ResetBuildPieceState()
{
    CBuildPieceState& state = BuildPieceState();
    // Both objects belong to the state, so they are freed before the assignment below clears the
    // pointers.
    delete state.ToolPathOutline;
    delete state.ToolSavedScratchPiece;
    state = {};
}
VELMORA_STATE_RESET(Tools, ResetBuildPieceState);

double RegionSpacing(double radius) { return std::min(radius, Design().Tolerance); }

CSampledOutline::CSampledOutline(CContourPath& path, double spacing)
{
    const int n = path.GetCount();
    // A spacing of zero or less falls back to the design tolerance, which keeps the division below
    // meaningful.
    const double step = spacing > 0 ? spacing : Design().Tolerance;
    for (int i = 0; i < n; ++i) {
        const int j = (i + 1) % n;
        const double ax = path.WorldX[size_t(i)], ay = path.WorldY[size_t(i)];
        xs.push_back(ax);
        ys.push_back(ay);
        // A segment is straight only when neither end is flagged as a curve. Its start point is
        // then enough, because TestPoint joins neighbouring samples with straight lines.
        if (!path.CurveFlags[size_t(i)] && !path.CurveFlags[size_t(j)])
            continue;
        const CCurveSegment* curve = path.GetCurveSegment(i);
        if (!curve)
            continue;
        const double chord = std::hypot(path.WorldX[size_t(j)] - ax, path.WorldY[size_t(j)] - ay);
        // A curve is at most about half as long again as its chord; 4096 samples bound a
        // huge outline sampled at a tiny spacing.
        const int m = int(std::min(4096.0, std::ceil(1.5 * chord / step)));
        // A chord of 10 at a step of 0.5 gives m = 30 and 29 inner samples. Both ends are left
        // out: the start is already stored, and the end is added as the start of the next segment.
        for (int k = 1; k < m; ++k) {
            double px = 0, py = 0;
            curve->PointAtFraction(double(k) / m, &px, &py);
            xs.push_back(px);
            ys.push_back(py);
        }
    }
}

int CSampledOutline::TestPoint(double x, double y, double radius) const
{
    const size_t n = xs.size();
    if (n == 0)
        return 0;
    bool inside = false;
    // Starting j at the last sample closes the outline, so the samples need no repeated first
    // point.
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        // Nearness overrides the inside test: one segment closer than the radius settles the
        // result as 2, whatever has been counted so far.
        if (NearestOnSegment(xs[j], ys[j], xs[i], ys[i], x, y) < radius)
            return 2;
        // Counts the edges to the right of the point; an odd number means inside. In a square from
        // 0 to 10, the point (3, 5) crosses only the edge at x = 10. The first condition also
        // ensures that the two y values differ, so the division is never by zero.
        if ((ys[i] > y) != (ys[j] > y) && x < (xs[j] - xs[i]) * (y - ys[i]) / (ys[j] - ys[i]) + xs[i])
            inside = !inside;
    }
    return inside ? 1 : 0;
}

int GradeMarkedPoints(Celement& piece)
{
    int count = 0;
    for (int i = 0; i < piece.GetPointCount(); ++i) {
        CContourPoint* p = piece.GetPointAt(i);
        if (p->GetPendingGradePoint()) {
            p->SetPendingGradePoint(0);
            p->SetGradePoint(1);
            ++count;
        }
    }
    return count;
}

Celement* MakeScratchFromContour(const Ccont& contour)
{
    Celement* scratch = CreateNewPiece(0);
    if (!scratch)
        return nullptr;
    for (int i = 0; i < contour.GetPointCount(); ++i)
        scratch->AppendPointCopy(*contour.GetPointAt(i), 0)->SetMarked(0);
    // Runs after all points are copied, because wrapping the notches needs the full perimeter.
    NormalizeScratchNotches(*scratch);
    return scratch;
}

int PathBoxesApart(CContourPath& a, CContourPath& b, double margin)
{
    // An empty path has no usable box, so it is not reported as apart and the caller goes on to
    // its own tests.
    if (a.GetCount() == 0 || b.GetCount() == 0)
        return 0;
    double ax0, ay0, ax1, ay1, bx0, by0, bx1, by1;
    a.GetBounds(ax0, ay0, ax1, ay1);
    b.GetBounds(bx0, by0, bx1, by1);
    // Box a is shrunk by the margin, so a slight overlap still counts as apart. With a ending at
    // 10, b starting at 9.8 and a margin of 0.5, 9.5 < 9.8 holds.
    return (ax0 + margin > bx1 || ax1 - margin < bx0 || ay0 + margin > by1 || ay1 - margin < by0) ? 1 : 0;
}

// Points are compared index by index, so the same outline begun at another point or run the other
// way does not coincide.
int PathsCoincide(const CContourPath& a, const CContourPath& b, double distance)
{
    if (a.GetCount() != b.GetCount())
        return 0;
    for (int i = 0; i < a.GetCount(); ++i)
        if (std::hypot(a.WorldX[size_t(i)] - b.WorldX[size_t(i)], a.WorldY[size_t(i)] - b.WorldY[size_t(i)]) >
            distance)
            return 0;
    return 1;
}

Celement* MakeScratchFromCircle(const CspCircle& circle)
{
    Celement* scratch = CreateNewPiece(0);
    if (!scratch)
        return nullptr;
    const Cpoint_type c = circle.PositionAt(-1);
    const double r = std::fabs(circle.GetRadius());
    // The quarter points in order: centre (5, 5) and radius 2 give (3, 5), (5, 7), (7, 5) and (5,
    // 3).
    const double xs[] = {c.x - r, c.x, c.x + r, c.x}, ys[] = {c.y, c.y + r, c.y, c.y - r};
    for (int k = 0; k < 4; ++k) {
        CContourPoint* p = scratch->AppendNewPoint(0, 0);
        // The copy comes first, since the coordinates and flags set below have to replace those of
        // the circle's centre.
        p->CopyFrom(circle.Position());
        p->SyncSizes();
        p->SetCurve(1);
        p->SetGradePoint(1);
        p->SetX(xs[k]);
        p->SetY(ys[k]);
    }
    return scratch;
}

// Same margin rule as PathBoxesApart, but the circle's box comes straight from centre and radius,
// so no outline has to be created.
int CircleBoxApart(CContourPath& a, const CspCircle& circle, double margin)
{
    if (a.GetCount() == 0)
        return 0;
    double ax0, ay0, ax1, ay1;
    a.GetBounds(ax0, ay0, ax1, ay1);
    const Cpoint_type c = circle.PositionAt(-1);
    const double r = std::fabs(circle.GetRadius());
    return (ax0 + margin > c.x + r || ax1 - margin < c.x - r || ay0 + margin > c.y + r ||
            ay1 - margin < c.y - r)
               ? 1
               : 0;
}

int ArrayHoldsObject(const std::vector<const void*>& array, const void* object)
{
    return std::find(array.begin(), array.end(), object) != array.end() ? 1 : 0;
}
