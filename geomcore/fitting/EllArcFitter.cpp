/*
 * Approximates the image of a circular arc under an affine matrix by a chain of circular arcs. Run
 * asks NextPiece for one piece after another until the source end is reached or the allowed count
 * is used up. NextPiece bisects the remaining source arc for a long span whose image TestSpan
 * accepts against the circle from CircleThroughPoints. These methods pass spans, image points and
 * the fitted circle through members, so their order of calls matters. The search leaves out the
 * translation, which Run adds to the finished pieces.
 */
#include "geomcore/fitting/EllArcFitter.h"

#include <algorithm>
#include <cmath>
#include <new>
#include "geomcore/fitting/FittingRecords.h"

namespace {

// The point at half the sweep of the arc from s to e with bulge b.
InterfacePoint ArcMiddle(const InterfacePoint& s, const InterfacePoint& e, double b)
{
    // The middle lies off the chord's midpoint by the bulge times half the chord: from (0, 0) to
    // (2, 0) with bulge 1, a half circle, it is (1, 1).
    return {(s.x + e.x) / 2.0 - b * (e.y - s.y) / 2.0, (s.y + e.y) / 2.0 + b * (e.x - s.x) / 2.0};
}

template <class T, class... Args>
std::unique_ptr<T> MakeOrNoMemory(Args&&... args)
{
    try {
        return std::make_unique<T>(std::forward<Args>(args)...);
    } catch (const std::bad_alloc&) {
        throw AlgoNoMemory;
    }
}

}  // namespace

EllArcFitter::EllArcFitter(const InterfaceSegment* arc, const TransMatrix* matrix,
                           std::deque<InterfaceSegment*>* out, int maxArcs, double tolerance, double maxAngle)
    : m_out(out), m_maxArcs(maxArcs), m_tolerance(tolerance)
{
    if (arc == nullptr || matrix == nullptr || out == nullptr || maxArcs < 1 ||
        std::fabs(arc->bulge) < 0.0001)
        ThrowAlgoException(AlgoInvalidInput);
    m_matrix = *matrix;
    const double a = m_matrix.a, b = m_matrix.b, c = m_matrix.c, d = m_matrix.d;
    m_reversing = a * d - b * c < 0.0 ? 1 : 0;
    m_cosMaxAngle = std::cos(maxAngle * 3.141592653589793 / 180.0);
    const double columns = std::max(std::fabs(a) + std::fabs(c), std::fabs(b) + std::fabs(d));
    const double rows = std::max(std::fabs(a) + std::fabs(b), std::fabs(c) + std::fabs(d));
    // This bounds how much the matrix can lengthen a vector, so source points closer than
    // m_scaledTolerance have images within tolerance. Uniform scaling by 2 gives 2.83, and a
    // tolerance of 0.1 becomes about 0.035.
    const double stretch = 1.414213562373 * std::min(columns, rows);
    if (stretch < 0.0001)
        ThrowAlgoException(AlgoInvalidInput);
    m_scaledTolerance = tolerance / stretch;
    m_whole = MakeOrNoMemory<TempArc>(arc->start, arc->end, arc->bulge);
    m_remaining = MakeOrNoMemory<TempArc>(arc->start, arc->end, arc->bulge);
}

EllArcFitter::~EllArcFitter() = default;

InterfacePoint EllArcFitter::MapLinear(const InterfacePoint& p) const { return ::MapLinear(m_matrix, p); }

// The image of the source circle's radius turned clockwise at p, pointing along the
// image's travel.
InterfacePoint EllArcFitter::StartTangentAt(const InterfacePoint& p) const
{
    InterfacePoint t = MapLinear({p.y - m_C.y, -(p.x - m_C.x)});
    const double len = VectorLength(t);
    if (len > 0.0)
        t = (1.0 / len) * t;
    // A mirroring matrix swaps the turning sense. The sign change makes the result comparable with
    // m_fitTangent1 and m_fitTangent3, which are radii of the fitted circle turned clockwise.
    return m_reversing != 0 ? -t : t;
}

short EllArcFitter::Run()
{
    const InterfacePoint wholeEnd = *m_whole->end;
    bool reached = false;
    while (static_cast<int>(m_pieces.size()) < m_maxArcs) {
        m_pieces.push_back(NextPiece());
        if (PointsEqual(m_E, wholeEnd, m_tolerance)) {
            reached = true;
            break;
        }
    }
    // Nothing has been appended yet, so running out of pieces leaves the caller's list as it was.
    if (!reached)
        return 0;
    // The last piece may stop within tolerance of the end; its end is moved onto the exact image.
    m_pieces.back()->SetEndPoint(MapLinear(wholeEnd));
    const InterfacePoint shift{m_matrix.tx, m_matrix.ty};
    std::deque<InterfaceSegment> records;
    for (const auto& piece : m_pieces) {
        InterfaceSegment r;
        r.kind = 1;
        r.start = *piece->start + shift;
        r.end = *piece->end + shift;
        r.bulge = piece->GetBulge();
        records.push_back(r);
    }
    try {
        AppendResultRecords(records, *m_out);
    } catch (const std::bad_alloc&) {
        throw AlgoNoMemory;
    }
    return 1;
}

std::unique_ptr<GeomSegment> EllArcFitter::NextPiece()
{
    if (!m_remaining)
        ThrowAlgoException(AlgoDegenerate);
    const int wholeClockwise = m_whole->IsClockwise();
    m_S = *m_remaining->start;
    m_E = *m_remaining->end;
    m_C = m_remaining->GetCentre();
    // From here on lo is the farthest end that passed and hi the nearest that failed, or the arc's
    // end. The first trial takes all that remains. On a half circle, a failure at 180 degrees
    // leads to 90; if that passes, 135 is next.
    InterfacePoint lo = m_S;
    InterfacePoint hi = m_E;
    m_P1 = MapLinear(m_S);
    const InterfacePoint T1 = StartTangentAt(m_S);
    const int imageClockwise = m_reversing != 0 ? 1 - wholeClockwise : wholeClockwise;
    double beta = m_remaining->GetBulge();
    int budget = 8;
    bool firstSuccess = true;
    bool accepted = false;
    for (int i = 0; i < budget; ++i) {
        TempArc span(m_S, m_E, m_C, wholeClockwise);
        m_M = span.Midpoint();
        TempArc firstHalf(m_S, m_M, m_C, wholeClockwise);
        const double halfBulge = firstHalf.GetBulge();
        TempArc secondHalf(m_M, m_E, halfBulge);
        m_P2 = MapLinear(m_M);
        m_P3 = MapLinear(m_E);
        // The circle goes through the images of the span's ends and middle. Where the
        // image curves unevenly its farthest point from that circle need not be near a
        // quarter point: the span is tried at its sixteenths but the middle, and at the
        // two points where a deviation vanishing at the three points peaks when it runs
        // as a cubic (1/2 -+ sqrt(3)/6 of the span).
        InterfacePoint probes[kSpanProbes];
        const auto along = [&](double t) {
            return MapLinear(t < 0.5 ? firstHalf.EvaluateAtRatio(2.0 * t)
                                     : secondHalf.EvaluateAtRatio(2.0 * t - 1.0));
        };
        int k = 0;
        for (int j = 1; j < 16; ++j)
            if (j != 8)
                probes[k++] = along(j / 16.0);
        probes[k++] = along(0.5 - 0.28867513459481287);
        probes[k++] = along(0.5 + 0.28867513459481287);
        // The step before halved the stretch from lo to hi, so its bulge must follow before
        // ArcMiddle uses it: 1 for a half circle becomes 0.414 for a quarter.
        if (i > 0)
            beta = (std::sqrt(beta * beta + 1.0) - 1.0) / beta;
        // TestSpan has to come first, since it sets the fitted tangents that the two angle checks
        // read.
        const bool pass = TestSpan(probes) == 0 && Dot(T1, m_fitTangent1) >= m_cosMaxAngle &&
                          Dot(StartTangentAt(m_E), m_fitTangent3) >= m_cosMaxAngle;
        if (pass && PointsEqual(m_E, hi, m_scaledTolerance)) {
            accepted = true;
            break;
        }
        if (pass) {
            lo = m_E;
            m_E = ArcMiddle(lo, hi, beta);
            if (firstSuccess) {
                // After the first success at most three more trials refine the end: a success at
                // trial 2 sets the limit to 6.
                budget = std::min(i + 4, budget);
                firstSuccess = false;
            }
        } else {
            hi = m_E;
            m_E = ArcMiddle(lo, hi, beta);
        }
    }
    InterfacePoint pieceEnd = m_E;
    if (!accepted) {
        if (PointsEqual(lo, m_S, m_scaledTolerance)) {
            // Nothing passed: the shortest span tried.
            m_P2 = MapLinear(m_E);
            m_P3 = MapLinear(hi);
            pieceEnd = hi;
        } else {
            // The last trial failed or went untested, so the end and the image points are set back
            // to the longest span that passed. Run also reads m_E to see whether the arc is
            // finished.
            m_E = lo;
            TempArc toLo(m_S, lo, m_C, wholeClockwise);
            m_P2 = MapLinear(toLo.Midpoint());
            m_P3 = MapLinear(lo);
            pieceEnd = lo;
        }
    }
    m_remaining = MakeOrNoMemory<TempArc>(pieceEnd, *m_whole->end, m_C, wholeClockwise);
    if (CircleThroughPoints() == 0)
        return MakeOrNoMemory<TempArc>(m_P1, m_P3, m_fitCentre, imageClockwise);
    return MakeOrNoMemory<TempArc>(m_P1, m_P3, 0.0);
}

int EllArcFitter::TestSpan(const InterfacePoint (&probes)[kSpanProbes])
{
    if (CircleThroughPoints() == 0) {
        m_fitKind = 1;
        // Squared distances avoid a root per probe: near the circle, the difference of squares is
        // about 2 * radius * deviation. With radius 10 and tolerance 0.1 the threshold is 2, so a
        // probe at 10.2 differs by 4.04 and fails.
        const double threshold = 2.0 * m_fitRadius * m_tolerance;
        const double r2 = m_fitRadius * m_fitRadius;
        bool fail = false;
        for (const InterfacePoint& q : probes)
            fail = fail || std::fabs(SquaredLength(q - m_fitCentre) - r2) > threshold;
        m_fitTangent1 = UnitVector({m_P1.y - m_fitCentre.y, -(m_P1.x - m_fitCentre.x)});
        m_fitTangent3 = UnitVector({m_P3.y - m_fitCentre.y, -(m_P3.x - m_fitCentre.x)});
        return fail ? -1 : 0;
    }
    m_fitKind = 0;
    const InterfacePoint n{m_P3.y - m_P1.y, m_P1.x - m_P3.x};
    const double c0 = m_P3.x * m_P1.y - m_P1.x * m_P3.y;
    double L = VectorLength(n);
    if (L < 0.0001)
        L = 1.0;
    m_fitTangent1 = m_fitTangent3 = UnitVector(m_P3 - m_P1);
    // Dot(n, p) + c0 is the distance from the chord's line times the chord length, hence the
    // factor L. The middle needs its own test because the probes leave it out.
    if (std::fabs(Dot(n, m_P2) + c0) > L * m_tolerance)
        return -1;
    for (const InterfacePoint& p : probes)
        if (std::fabs(Dot(n, p) + c0) > L * m_tolerance)
            return -1;
    return 0;
}

int EllArcFitter::CircleThroughPoints()
{
    const InterfacePoint u = m_P1 - m_P3;
    const InterfacePoint v = m_P2 - m_P3;
    // Working relative to m_P3 leaves two linear equations for the centre, and D vanishes when the
    // points are in line. For (0, 0), (1, 1), (2, 0), D is -4, the centre (1, 0) and the radius 1.
    // On -1 the former centre and radius remain.
    const double D = 2.0 * (u.x * v.y - v.x * u.y);
    if (std::fabs(D) < 1e-12)
        return -1;
    const double uu = SquaredLength(u), vv = SquaredLength(v);
    m_fitCentre = m_P3 + InterfacePoint{(v.y * uu - u.y * vv) / D, (u.x * vv - v.x * uu) / D};
    m_fitRadius = VectorLength(m_fitCentre - m_P3);
    return 0;
}

// Returns 0 with out unchanged when maxArcs pieces do not reach the end; unusable arguments throw
// instead.
short EllArcToPolyArc(const InterfaceSegment* arc, const TransMatrix* matrix,
                      std::deque<InterfaceSegment*>& out, int maxArcs, double tolerance, double maxAngle)
{
    EllArcFitter fitter(arc, matrix, &out, maxArcs, tolerance, maxAngle);
    return fitter.Run();
}
