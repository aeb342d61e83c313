// The least-squares system of the Bezier fitting: variable numbering of the break
// points, assembly of the banded normal equations of a range span by span, and the
// solution written back into the records.
#include <cmath>
#include "geomcore/fitting/Bezier3FitSpans.h"
#include "geomcore/fitting/Bezier3FittingEngine.h"
#include "geomcore/kernel/GeomArc.h"
#include "geomcore/kernel/GeomBezier3.h"
#include "geomcore/kernel/HermiteIntegrals.h"

namespace {

// Fits a chain of cubic and straight spans to a source outline by least squares over length,
// blended in mode 1 with a bending term. CountVariables decides which of a break point's vertex
// and derivatives are unknown; the records' firstVariable must then be set before SolveRange
// gathers the spans of a range into banded normal equations. The integrals of a span are cached on
// the record at its end. SolveRange makes two passes, x then y, steered by the member coordinate:
// the matrix is built in the x pass and serves both, while the right-hand side is made anew, and
// StoreSolution writes each solution into the records.
struct SlotPattern {
    // Unknowns the record has per coordinate; x and y use the same numbers.
    signed char count;
    // In the order of the Hermite functions: the vertex as a span's start, the vertex as a span's
    // end, the derivative leaving it, the derivative arriving at it. -1 marks a given value. A
    // number not below count stands on a side where no curve span reads it.
    signed char slots[4];
};

void SetPattern(BreakPointRecord& r, SlotPattern p)
{
    r.variableCount = p.count;
    for (int i = 0; i < 4; ++i)
        r.slots[i] = p.slots[i];
}

// Places the ten distinct entries of a symmetric 4x4 matrix in a flat array, upper triangle row by
// row: (1,2) and (2,1) both give 5. Callers may pass i and j in either order.
int GramIndex(int i, int j)
{
    static const int index[4][4] = {{0, 1, 2, 3}, {1, 4, 5, 6}, {2, 5, 7, 8}, {3, 6, 8, 9}};
    return index[i][j];
}

double& Coordinate(InterfacePoint& p, int c) { return c == 0 ? p.x : p.y; }
double CoordinateOf(const InterfacePoint& p, int c) { return c == 0 ? p.x : p.y; }

// The weights 1 - s/S and s/S of a line span as Hermite combinations.
void LineWeights(double S, double lower[4], double upper[4])
{
    lower[0] = 1.0;
    lower[1] = 0.0;
    // Both ends have the same slope because the weight is straight. With S = 4 the lower weight
    // has values 1 and 0 and slope -0.25 at both ends, which the cubic Hermite form reproduces
    // exactly. S must not be zero.
    lower[2] = lower[3] = -1.0 / S;
    upper[0] = 0.0;
    upper[1] = 1.0;
    upper[2] = upper[3] = 1.0 / S;
}

// Turns a chain-wide variable number into a row of the range's system, whose row 0 is the start
// record's first variable. A range that runs past the end of the list meets smaller numbers again:
// with base 10 and total 14, variable 3 becomes -7 + 14 = 7. One wrap is enough as long as both
// numbers lie in [0, total).
int SystemIndex(int variable, int base, int total)
{
    int i = variable - base;
    if (i < 0)
        i += total;
    return i;
}

}  // namespace

// Chooses the unknowns from the type, the line flags and the placement (0: nothing before the
// point, 2: nothing after it, 1: inner). StoreSolution decodes the same layouts by hand, so a
// changed pattern must be changed there too.
void CountVariables(BreakPointRecord& r)
{
    const bool before = r.LineBefore();
    const bool after = r.LineAfter();
    const int p = r.placement;
    switch (r.type) {
    case FreeSmooth:
    case FixedSmooth:
    case FreeGivenTangent:
    case AllGiven:
        // These types have one tangent common to both sides or given, which a straight neighbour
        // could not honour; a line beside them is refused.
        if (before || after)
            ThrowAlgoException(AlgoDegenerate);
        // Vertex 0 and derivative 1, each shared by the spans on both sides: sharing the
        // derivative number is what makes the joint smooth.
        if (r.type == FreeSmooth)
            SetPattern(r, {2, {0, 0, 1, 1}});
        else if (r.type == FixedSmooth)
            SetPattern(r, {1, {-1, -1, 0, 0}});
        else if (r.type == FreeGivenTangent)
            SetPattern(r, {1, {0, 0, -1, -1}});
        else
            SetPattern(r, {0, {-1, -1, -1, -1}});
        return;
    case FreeGivenTangents: SetPattern(r, {1, {0, 0, -1, -1}}); return;
    case FreeCorner:
    case FixedCorner: break;
    default: ThrowAlgoException(AlgoInvalidInput);
    }
    if (p < 0 || p > 2 || (p == 0 && before) || (p == 2 && after) ||
        (p == 0 && (before || after) && !after) || (p == 2 && (before || after) && !before))
        ThrowAlgoException(AlgoDegenerate);
    const bool free = r.type == FreeCorner;
    if (!before && !after) {
        // An inner corner is numbered arriving derivative 0, vertex 1, leaving derivative 2. That
        // is the order in which the spans meet them, so the unknowns of one span stay next to each
        // other and the matrix stays banded. A first point has no arriving derivative and starts
        // with the vertex.
        if (free)
            SetPattern(r, p == 0 ? SlotPattern{2, {0, 0, 1, 2}}
                                 : SlotPattern{static_cast<signed char>(p == 1 ? 3 : 2), {1, 1, 2, 0}});
        else
            SetPattern(r, p == 0 ? SlotPattern{1, {-1, -1, 0, 1}}
                                 : SlotPattern{static_cast<signed char>(p == 1 ? 2 : 1), {-1, -1, 1, 0}});
        return;
    }
    // No curve touches the corner here, so no derivative is unknown: a free corner keeps its
    // vertex, a fixed one nothing.
    if (p != 1 || (before && after)) {
        SetPattern(r, free ? SlotPattern{1, {0, 0, 1, 2}} : SlotPattern{0, {-1, -1, 1, 2}});
        return;
    }
    // One side is a line and has no derivative of its own. After a line the vertex comes first and
    // the leaving derivative second; before a line the arriving derivative comes first and the
    // vertex second.
    if (before)
        SetPattern(r, free ? SlotPattern{2, {0, 0, 1, 2}} : SlotPattern{1, {-1, -1, 0, 1}});
    else
        SetPattern(r, free ? SlotPattern{2, {1, 1, 2, 0}} : SlotPattern{1, {-1, -1, 1, 0}});
}

// Solves for the records from start to end and overwrites their unknown points and derivatives.
// Passing the same record twice means the whole closed chain, and is refused for an open one. The
// variable counts and first numbers of the records must be up to date.
void Bezier3FittingEngine::SolveRange(short mode, Record start, Record end)
{
    int total = 0;
    // Summed over the whole list even for a part of it, because SystemIndex wraps by the chain's
    // total and not by the size of the range.
    for (const BreakPointRecord& r : breakPoints)
        total += r.variableCount;
    const int b = start->firstVariable;
    int N = 0;
    int border = 0;
    if (start == end) {
        if (closed == 0)
            ThrowAlgoException(AlgoDegenerate);
        N = total;
        const int t = start->type;
        // The closing span ties the last records to the start's first unknowns, far from the
        // diagonal, so these go into the border. For a smooth point they are vertex and
        // derivative, for a free corner arriving derivative and vertex; a fully given start has
        // none.
        border = t == FreeSmooth || t == FreeCorner ? 2 : (t == AllGiven ? 0 : 1);
    } else {
        // The variables of the records from start to end; a start without variables
        // of its own shares its first number with the records after it.
        for (Record r = start;; r = Next(r)) {
            if (r == breakPoints.end())
                r = breakPoints.begin();
            N += r->variableCount;
            if (r == end)
                break;
        }
    }
    if (border > N)
        border = N;
    // A corner at an end of a part of the chain has a derivative on the side outside
    // the part (the start's incoming one, the end's outgoing one): no span of the range
    // uses it, so it keeps its value.
    struct Kept {
        // Row in the range's system, already wrapped.
        int index;
        const InterfacePoint* value;
    };
    std::vector<Kept> kept;
    if (start != end) {
        // The start's rows begin at 0, so v is the row itself. Slots 0 and 2 are what a span
        // leaving the start uses; any other variable is the arriving derivative.
        for (int v = 0; v < start->variableCount; ++v)
            if (v != start->slots[0] && v != start->slots[2])
                kept.push_back({v, &start->derivativeIn});
        const int endBase = SystemIndex(end->firstVariable, b, total);
        for (int v = 0; v < end->variableCount; ++v)
            if (v != end->slots[1] && v != end->slots[3])
                kept.push_back({endBase + v, &end->derivativeOut});
    }
    // A curve span ties together at most four unknowns, vertex, leaving derivative, arriving
    // derivative, vertex, and the numbering makes them consecutive. A smaller system cannot have a
    // wider band than its size.
    const int c = N < 4 ? N : 4;
    BorderedBandMatrix matrix(N, border, c);
    BorderedBandMatrix work(N, border, c);
    std::vector<double> rhs = AlgoWorkArray(static_cast<size_t>(N));
    // The passes must run in this order: the spans add to the matrix while coordinate is 0, and
    // the y pass relies on what the x pass left there.
    for (coordinate = 0; coordinate < 2; ++coordinate) {
        std::fill(rhs.begin(), rhs.end(), 0.0);
        AssembleRange(mode, start, end, matrix, rhs.data(), b, total);
        for (const Kept& k : kept) {
            // No span writes to this row, so it would be all zeros and the system singular. A 1 on
            // the diagonal with the old value on the right makes the unknown come out as it was.
            if (coordinate == 0)
                matrix.At(k.index, k.index) = 1.0;
            rhs[static_cast<size_t>(k.index)] = CoordinateOf(*k.value, coordinate);
        }
        // The solving is done on a copy, so that matrix still holds the assembled values for the y
        // pass.
        work.CopyValuesFrom(matrix);
        // A singular system has no fit to store.
        if (work.Solve(rhs.data()) != 0)
            ThrowAlgoException(AlgoDegenerate);
        // Every record of the range once, start and end included.
        Record r = start;
        // The test for start comes before the test for end: on a whole closed chain the two are
        // the same record, which was already stored at the first step.
        for (;;) {
            StoreSolution(*r, rhs.data(), b, total);
            r = Next(r);
            if (r == breakPoints.end() || r == start)
                break;
            if (r == end) {
                StoreSolution(*r, rhs.data(), b, total);
                break;
            }
        }
    }
    coordinate = 0;
}

// Sends each span of the range to its line or curve assembly. A line must be flagged on both of
// its ends; a flag on one end alone is refused.
void Bezier3FittingEngine::AssembleRange(short mode, Record start, Record end, BorderedBandMatrix& matrix,
                                         double* rhs, int base, int total)
{
    ForEachSpan(start, end, [&](Record P, Record C) {
        const bool after = P->LineAfter();
        const bool before = C->LineBefore();
        if (after && before)
            AssembleLineSpan(mode, *P, *C, matrix, rhs, base, total);
        else if (after || before)
            ThrowAlgoException(AlgoDegenerate);
        else
            AssembleCurveSpan(mode, *P, *C, matrix, rhs, base, total);
    });
}

// Gives the part [a0, a1] of the span, in lengths from its start, that counts in the data term
// when source pieces next to corners are left out. A span not longer than three times the margin
// counts whole.
void Bezier3FittingEngine::MarginRange(const BreakPointRecord& P, const BreakPointRecord& C, double S,
                                       double& a0, double& a1)
{
    a0 = 0.0;
    a1 = S;
    const int m = cornerMargin;
    if (m <= 0 || !(S > 3.0 * m))
        return;
    const int n = SourceCount();
    if (P.IsCorner()) {
        // With position 4.3 and a margin of 2, k is 6: pieces 4 and 5 are left out, the same ones
        // SpanRightHandSides skips as visits 0 and 1.
        int k = static_cast<int>(std::floor(P.position)) + m;
        if (k >= n)
            k -= n;
        a0 = WrapOpen(PositionToLength(k) - P.length);
    }
    if (C.IsCorner()) {
        // Mirrored at the far end: position 9.4 and margin 2 give 10 - 2 = 8, so pieces 8 and 9
        // are left out.
        int k = static_cast<int>(std::ceil(C.position)) - m;
        if (k < 0)
            k += n;
        a1 = S - WrapOpen(C.length - PositionToLength(k));
    }
    // Margins that meet or overlap leave an empty part, not a negative one.
    if (a1 < a0)
        a1 = a0;
}

// Integrates the source, taken as a function of length, against the four Hermite functions of the
// span. Both coordinates are done in one walk over the pieces, whatever the current coordinate is.
void Bezier3FittingEngine::SpanRightHandSides(BreakPointRecord& P, BreakPointRecord& C, bool line)
{
    const double S = SpanLength(P, C);
    double sums[2][4] = {};
    const int m = cornerMargin;
    const bool margin = m > 0 && 3.0 * m < S;
    ForEachSpanPiece(P, C, [&](GeomSegment& piece, int visit, int count, double a, double b, double, double) {
        // Summed lengths may pass the span's end by rounding; up to 1e-4 is trimmed, more is
        // treated as an error.
        if (b > S && b < S + 1e-4)
            b = S;
        if (a > b || b > S)
            ThrowAlgoException(AlgoDegenerate);
        // Both corner ends alike, as MarginRange narrows the Gram at both: the data
        // term and its right-hand side then see the same part of the source.
        if (margin && ((P.IsCorner() && visit < m) || (C.IsCorner() && count - 1 - visit < m)))
            return true;
        // Too short to add anything, and the line and arc formulas divide by b - a.
        if (b - a <= 1e-12)
            return true;
        for (int k = 0; k < 4; ++k) {
            const short type = static_cast<short>(k);
            switch (piece.kind) {
            case GeomKindLine: {
                const double im = HermiteMoment(type, S, a, b), ii = HermiteIntegral(type, S, a, b);
                for (int c = 0; c < 2; ++c) {
                    const double x0 = CoordinateOf(*piece.start, c), x1 = CoordinateOf(*piece.end, c);
                    // On [a, b] the line is (s(x1 - x0) + b x0 - a x1) / (b - a), so its first
                    // moment and plain integral suffice. For a = 2, b = 4, x0 = 10, x1 = 14 this
                    // is 2s + 6, which gives 10 and 14 at the ends.
                    sums[c][k] += (im * (x1 - x0) + ii * (b * x0 - a * x1)) / (b - a);
                }
                break;
            }
            case GeomKindArc: {
                auto* arc = dynamic_cast<GeomArc*>(&piece);
                if (arc == nullptr)
                    ThrowAlgoException(AlgoDegenerate);
                const InterfacePoint centre = arc->GetCentre();
                const double R = arc->GetRadius();
                const double w = arc->GetSweep() / (b - a);
                // The angle as a linear function c0 + w s of the span's length, carried back to s
                // = 0. A start angle of 1 at a = 2 with w = 0.5 gives c0 = 0.
                const double c0 = arc->GetStartAngle() - w * a;
                const double ii = HermiteIntegral(type, S, a, b);
                if (std::fabs(w) < 1e-12) {
                    const InterfacePoint p = *piece.start;
                    sums[0][k] += ii * p.x;
                    sums[1][k] += ii * p.y;
                    break;
                }
                sums[0][k] += centre.x * ii + R * (HermiteCosineAntiderivative(type, S, w, c0, b) -
                                                   HermiteCosineAntiderivative(type, S, w, c0, a));
                sums[1][k] += centre.y * ii + R * (HermiteSineAntiderivative(type, S, w, c0, b) -
                                                   HermiteSineAntiderivative(type, S, w, c0, a));
                break;
            }
            case GeomKindBezier3: {
                auto* curve = dynamic_cast<GeomBezier3*>(&piece);
                if (curve == nullptr)
                    ThrowAlgoException(AlgoDegenerate);
                InterfacePoint controls[4];
                curve->GetControlPolygon(controls);
                for (int j = 0; j < 4; ++j) {
                    // The curve is linear in its control points, so one integral per Bernstein
                    // function serves x and y alike.
                    const double f = HermiteBernsteinIntegral(type, static_cast<short>(j), S, a, b);
                    sums[0][k] += f * controls[j].x;
                    sums[1][k] += f * controls[j].y;
                }
                break;
            }
            default: ThrowAlgoException(AlgoDegenerate);
            }
        }
        return true;
    });
    for (int c = 0; c < 2; ++c) {
        if (line) {
            double lower[4], upper[4];
            LineWeights(S, lower, upper);
            double r0 = 0.0, r1 = 0.0;
            for (int k = 0; k < 4; ++k) {
                r0 += lower[k] * sums[c][k];
                r1 += upper[k] * sums[c][k];
            }
            // A line span has two unknown ends, so the four sums fold into the two weights'
            // integrals; entries 2 and 3 stay unused.
            C.rhs[c][0] = r0;
            C.rhs[c][1] = r1;
        } else {
            for (int k = 0; k < 4; ++k)
                C.rhs[c][k] = sums[c][k];
        }
    }
    // The flags do not tell whether a line or a curve filled the values. They must be cleared when
    // the span's ends, kind or margin change, or the next assembly reads stale sums.
    C.flags |= BreakPointRecord::rhsXCached | BreakPointRecord::rhsYCached;
}

// The first pass that finds no cached sums fills both coordinates, so the other pass finds its own
// ready.
void Bezier3FittingEngine::EnsureRightHandSides(BreakPointRecord& P, BreakPointRecord& C, bool line)
{
    const unsigned char cached =
        coordinate == 0 ? BreakPointRecord::rhsXCached : BreakPointRecord::rhsYCached;
    if ((C.flags & cached) == 0)
        SpanRightHandSides(P, C, line);
}

void Bezier3FittingEngine::AssembleCurveSpan(short mode, BreakPointRecord& P, BreakPointRecord& C,
                                             BorderedBandMatrix& matrix, double* rhs, int base, int total)
{
    // The discrete data Gram refuses a corner margin before the missing right-hand
    // side fails any discrete fit.
    if (discrete != 0)
        ThrowAlgoException(cornerMargin > 0 ? AlgoInvalidInput : AlgoDegenerate);
    const double S = SpanLength(P, C);
    if ((C.flags & BreakPointRecord::gramCached) == 0) {
        double a0 = 0.0, a1 = S;
        MarginRange(P, C, S, a0, a1);
        for (short i = 0; i < 4; ++i)
            for (short j = i; j < 4; ++j) {
                const int g = GramIndex(i, j);
                if (cornerMargin > 0) {
                    // Difference of the integrals taken from the span's start up to a1 and up to
                    // a0.
                    C.gram[g] = HermiteProductPartial(i, j, S, a1) - HermiteProductPartial(i, j, S, a0);
                    C.bending[g] = 0.0;
                } else {
                    C.gram[g] = HermiteProductIntegral(i, j, S);
                    C.bending[g] = HermiteBendingIntegral(i, j, S);
                }
            }
        C.flags |= BreakPointRecord::gramCached;
    }
    EnsureRightHandSides(P, C, false);
    // The Gram and bending entries are cached unweighted, so a new weight or mode needs no new
    // integration.
    const double w = mode == 1 ? C.w : 0.0;
    const BreakPointRecord* owner[4] = {&P, &C, &P, &C};
    const signed char bytes[4] = {P.slots[0], C.slots[1], P.slots[2], C.slots[3]};
    int u[4];
    double value[4];
    for (int i = 0; i < 4; ++i) {
        u[i] = bytes[i] >= 0 ? SystemIndex(owner[i]->firstVariable + bytes[i], base, total) : -1;
        // The values in Hermite order; they are read where the slot is -1, as constants. A point
        // with one given tangent is read from derivativeOut on its arriving side too.
        const InterfacePoint given = i == 0   ? P.point
                                     : i == 1 ? C.point
                                     : i == 2
                                         ? P.derivativeOut
                                         : (C.type == FreeGivenTangent ? C.derivativeOut : C.derivativeIn);
        value[i] = CoordinateOf(given, coordinate);
    }
    for (int i = 0; i < 4; ++i) {
        // All 16 ordered pairs are visited, and each adds M at (i, j) and at (j, i), so every
        // entry ends up as 2M, matching the factor 2 on the right-hand side. This also holds when
        // a single span closes on itself and two slots name the same unknown: the cross terms then
        // add up on the diagonal.
        for (int j = 0; j < 4; ++j) {
            const int g = GramIndex(i, j);
            const double M = (1.0 - w) * C.gram[g] + w * C.bending[g];
            if (u[i] < 0 && u[j] < 0)
                continue;
            if (u[i] >= 0 && u[j] >= 0) {
                if (coordinate == 0) {
                    matrix.At(u[i], u[j]) += M;
                    matrix.At(u[j], u[i]) += M;
                }
            } else if (u[i] < 0) {
                // A given value moves to the right-hand side. The pair is met in both orders, so
                // it is subtracted twice, again 2M in total.
                rhs[u[j]] -= M * value[i];
            } else {
                rhs[u[i]] -= M * value[j];
            }
        }
        if (u[i] >= 0)
            rhs[u[i]] += 2.0 * (1.0 - w) * C.rhs[coordinate][i];
    }
}

void Bezier3FittingEngine::AssembleLineSpan(short mode, BreakPointRecord& P, BreakPointRecord& C,
                                            BorderedBandMatrix& matrix, double* rhs, int base, int total)
{
    if (P.type == FixedCorner && C.type == FixedCorner)
        ThrowAlgoException(AlgoDegenerate);
    if (discrete != 0)
        ThrowAlgoException(AlgoDegenerate);
    const double S = SpanLength(P, C);
    if ((C.flags & BreakPointRecord::gramCached) == 0) {
        // The integrals of the products of the two line weights over the whole span: S/3, S/6,
        // S/3. For S = 6 they are 2, 1 and 2.
        double g00 = 0.333333333333 * S, g01 = 0.1666666666665 * S, g11 = g00;
        if (cornerMargin > 0) {
            double a0 = 0.0, a1 = S;
            MarginRange(P, C, S, a0, a1);
            // F00, F01 and F11 are these integrals from the span's start up to a, so differences
            // give the part between the margins. At a = S they return the whole-span values.
            auto F00 = [&](double a) {
                const double q = a / S;
                return a * (1.0 - q * (1.0 - 0.333333333333 * q));
            };
            auto F01 = [&](double a) {
                const double q = a / S;
                return a * q * (0.5 - 0.333333333333 * q);
            };
            auto F11 = [&](double a) {
                const double q = a / S;
                return 0.333333333333 * q * q * a;
            };
            g00 = F00(a1) - F00(a0);
            g01 = F01(a1) - F01(a0);
            g11 = F11(a1) - F11(a0);
        }
        // A line keeps its three entries in the first places, unlike the curve layout of
        // GramIndex, under the same flag: a span that turns from one kind to the other needs the
        // flag cleared.
        C.gram[0] = g00;
        C.gram[1] = g01;
        C.gram[2] = g11;
        C.flags |= BreakPointRecord::gramCached;
    }
    EnsureRightHandSides(P, C, true);
    const double w = mode == 1 ? C.w : 0.0;
    // A straight span has no bending, so the data term alone is weighted, by the same 2(1 - w) as
    // in curve spans.
    const double f = 2.0 * (1.0 - w);
    const int u = P.slots[0] >= 0 ? SystemIndex(P.firstVariable + P.slots[0], base, total) : -1;
    const int v = C.slots[1] >= 0 ? SystemIndex(C.firstVariable + C.slots[1], base, total) : -1;
    const double g00 = C.gram[0], g01 = C.gram[1], g11 = C.gram[2];
    if (u < 0 && v < 0)
        return;
    if (u < 0) {
        rhs[v] -= f * g01 * CoordinateOf(P.point, coordinate);
    } else if (v < 0) {
        rhs[u] -= f * g01 * CoordinateOf(C.point, coordinate);
    } else if (coordinate == 0) {
        matrix.At(u, u) += f * g00;
        matrix.At(u, v) += f * g01;
        matrix.At(v, u) += f * g01;
        matrix.At(v, v) += f * g11;
    }
    if (u >= 0)
        rhs[u] += f * C.rhs[coordinate][0];
    if (v >= 0)
        rhs[v] += f * C.rhs[coordinate][1];
}

// Copies one coordinate of the solution into the record, reading the unknowns in the order
// CountVariables numbered them.
void Bezier3FittingEngine::StoreSolution(BreakPointRecord& r, const double* x, int base, int total)
{
    const int c = coordinate;
    auto at = [&](int j) { return x[SystemIndex(r.firstVariable + j, base, total)]; };
    const bool before = r.LineBefore();
    const bool after = r.LineAfter();
    switch (r.type) {
    case FreeSmooth:
        Coordinate(r.point, c) = at(0);
        // Both sides get the one shared derivative, which keeps the joint smooth.
        Coordinate(r.derivativeIn, c) = Coordinate(r.derivativeOut, c) = at(1);
        return;
    case FreeCorner:
        // At an open source's first or last point a line side leaves the vertex as
        // the one variable.
        if (before) {
            Coordinate(r.point, c) = at(0);
            if (!after && r.placement == 1)
                Coordinate(r.derivativeOut, c) = at(1);
        } else if (after && r.placement != 1) {
            Coordinate(r.point, c) = at(0);
        } else if (after) {
            Coordinate(r.derivativeIn, c) = at(0);
            Coordinate(r.point, c) = at(1);
        } else if (r.placement == 1) {
            Coordinate(r.derivativeIn, c) = at(0);
            Coordinate(r.point, c) = at(1);
            Coordinate(r.derivativeOut, c) = at(2);
        } else if (r.placement == 0) {
            Coordinate(r.point, c) = at(0);
            Coordinate(r.derivativeOut, c) = at(1);
        } else {
            Coordinate(r.derivativeIn, c) = at(0);
            Coordinate(r.point, c) = at(1);
        }
        return;
    case FixedSmooth: Coordinate(r.derivativeIn, c) = Coordinate(r.derivativeOut, c) = at(0); return;
    case FixedCorner:
        if (before || after) {
            if (r.placement != 1)
                ThrowAlgoException(AlgoDegenerate);
            if (before && after)
                return;
            if (before)
                Coordinate(r.derivativeOut, c) = at(0);
            else
                Coordinate(r.derivativeIn, c) = at(0);
        } else if (r.placement == 1) {
            Coordinate(r.derivativeIn, c) = at(0);
            Coordinate(r.derivativeOut, c) = at(1);
        } else if (r.placement == 0) {
            Coordinate(r.derivativeOut, c) = at(0);
        } else {
            Coordinate(r.derivativeIn, c) = at(0);
        }
        return;
    case FreeGivenTangent:
    // Only the vertex was unknown; the given derivatives stay untouched.
    case FreeGivenTangents: Coordinate(r.point, c) = at(0); return;
    default: return;
    }
}
