// The pieces and boxes of chains and spline images, and the crossing searches on them.
#include <algorithm>
#include <cmath>

#include "basix/curves/Chain.h"
#include "basix/curves/Crossings.h"
#include "basix/curves/Spline.h"

namespace {

constexpr double kTiny = 0.001;
constexpr double kRepeatTolerance = 0.02;
constexpr int kPairBudget = 5;

// The zeros strictly inside (0, H) of the derivative of a3 u^3 + a2 u^2 + a1 u.
int CubicExtrema(double a3, double a2, double a1, double H, double* out)
{
    // out needs room for two values. For u^3 - 3u^2 the derivative is zero at 0 and 2, so with H =
    // 3 only 2 is kept and the result is 1.
    int k = 0;
    auto keep = [&](double u) {
        if (u > 0 && u < H)
            out[k++] = u;
    };
    // A cubic term that is tiny beside the quadratic one is dropped, which avoids dividing by a
    // value near 0. A discriminant of 0 gives no cut, because the curve only levels off there and
    // does not turn back.
    if (std::fabs(a3) > kTiny * std::max(std::fabs(a2), kTiny)) {
        const double disc = a2 * a2 - 3 * a3 * a1;
        if (disc > 0) {
            const double r = std::sqrt(disc);
            keep((-a2 + r) / (3 * a3));
            keep((-a2 - r) / (3 * a3));
        }
    } else if (std::fabs(a2) > kTiny) {
        keep(-a1 / (2 * a2));
    }
    return k;
}

// Widens box by the values of the normalised Hermite cubic of one coordinate at the zeros
// of its derivative inside (0, 1).
template <class Add>
void WidenByHermite(double f0, double f1, double d0, double d1, double H, Add add)
{
    // The slopes are per unit of parameter, so H scales them to tau in 0 to 1. With f0 = f1 = 0, H
    // = 1 and slopes 1 and -1, a is 0, b is -1 and c is 1; the zero is at tau 0.5 and adds the
    // value 0.25. The end values are not added, so the caller's box must hold them already.
    const double a = (d0 + d1) * H + 2 * (f0 - f1);
    const double b = H * (3 * (f1 - f0) / H - 2 * d0 - d1);
    const double c = H * d0;
    auto at = [&](double tau) {
        if (tau > 0 && tau < 1)
            add(((a * tau + b) * tau + c) * tau + f0);
    };
    if (std::fabs(a) >= 1e-5) {
        const double disc = b * b - 3 * a * c;
        if (disc > 0) {
            const double r = std::sqrt(disc);
            at((-b + r) / (3 * a));
            at((-b - r) / (3 * a));
        }
    } else if (std::fabs(b) > 1e-5) {
        at(-c / (2 * b));
    }
}

}  // namespace

// Cuts the image's segments from offset from up to to into pieces in which x and y each run one
// way, so that a piece's end points bound it. The new pieces go into list, and the returned head
// replaces the one passed in. A to beyond the run is cut off at end, which lets WalkSegments pass
// n + 4 for the whole run.
CBaseSplineRectList* CBaseSplineImage::form_rect_list(int chainStart, int from, int to, int n,
                                                      CBaseSplineRectList* list)
{
    if (n <= 0)
        return list;
    for (int k = start + from; k < end && k < start + to; ++k) {
        if (k < 0)
            continue;
        // A segment without parameter length would divide by zero below; the negated test also
        // drops a NaN.
        const double H = s[k + 1] - s[k];
        if (!(H > 0))
            continue;
        // Turns end values and slopes into the powers of u, measured from s[k], highest power
        // first.
        auto coefficients = [&](const double* f, const double* d, double c[4]) {
            c[0] = (2 * (f[k] - f[k + 1]) / H + d[k] + d[k + 1]) / (H * H);
            c[1] = (3 * (f[k + 1] - f[k]) / H - 2 * d[k] - d[k + 1]) / H;
            c[2] = d[k];
            c[3] = f[k];
        };
        double cx[4], cy[4];
        coefficients(spx, dx, cx);
        coefficients(spy, dy, cy);
        // Room for 0, two turning points in x, two in y, and H. With H = 10, a turn in x at 4 and
        // turns in y at 7 and 2, the sorted cuts are 0, 2, 4, 7, 10 and give four pieces.
        double split[6] = {0.0};
        int m = 1;
        m += CubicExtrema(cx[0], cx[1], cx[2], H, split + m);
        m += CubicExtrema(cy[0], cy[1], cy[2], H, split + m);
        split[m++] = H;
        for (int i = 1; i < m; ++i)  // at most six values
            for (int j = i; j > 0 && split[j] < split[j - 1]; --j)
                std::swap(split[j], split[j - 1]);
        // Turns the position in the run into the chain's raw segment: in a chain of six, the third
        // segment of a run starting at 4 is segment 0.
        const int index = (((k - start + chainStart) % n) + n) % n;
        for (int i = 0; i + 1 < m; ++i) {
            // Cuts in x and y that nearly coincide would leave a sliver, so it gets no piece.
            if (split[i + 1] - split[i] < kTiny)
                continue;
            auto* piece = new CBaseSplineRect(index, s[k], split[i], split[i + 1], cx[0], cx[1], cx[2], cx[3],
                                              cy[0], cy[1], cy[2], cy[3]);
            list = new CBaseSplineRectList(list, piece);
        }
    }
    return list;
}

// Gives one box per segment, starting from the two end points and widened by the turning points
// between them. A to that is negative or not below the run's length means up to the end, and so
// does 0 when from is not above 0.
CBaseMinmaxRectList* CBaseSplineImage::form_minmax_list(CBaseMinmaxRectList* list, int from, int to)
{
    int stop = end;
    if (to >= 0 && to < end - start && !(to == 0 && from <= 0))
        stop = start + to;
    for (int k = start + std::max(from, 0); k < stop; ++k) {
        const double H = s[k + 1] - s[k];
        auto* box = new CBaseMinmaxRect(spx[k], spy[k], spx[k + 1], spy[k + 1]);
        if (H > 0) {
            WidenByHermite(spx[k], spx[k + 1], dx[k], dx[k + 1], H, [box](double v) { box->Add_x(v); });
            WidenByHermite(spy[k], spy[k + 1], dy[k], dy[k + 1], H, [box](double v) { box->Add_y(v); });
        }
        list = new CBaseMinmaxRectList(list, box);
    }
    return list;
}

// Splits the walk into straight segments and parts of curved runs. A segment is straight only when
// both its ends are corners. A run entered in the middle comes in two parts: with n = 8 and a run
// from 6 to 2, a full walk from 0 first gives offsets 2 to 4 and at the end 0 to 2, both on the
// same cached image.
template <class Straight, class Run>
void CBaseChain::WalkSegments(int start, int count, Straight straight, Run run)
{
    if (n < 2)
        return;
    int r = ((start % n) + n) % n, done = 0;
    while (done < count) {
        const int q = (r + 1) % n;
        if (!marks[r] && !marks[q]) {
            straight(r);
            ++done;
            r = q;
            continue;
        }
        int rs = get_spline_start_point(r);
        const int re = get_spline_end_point(q);
        if (!closed && rs > r)
            rs = 0;  // an open chain's run does not go round its end
        // This happens when a closed chain has no corner or just one. The single call covers every
        // segment, so the walk ends here whatever count says.
        if (rs == re) {
            // One run is the whole closed chain.
            run(GetImage(rs, re), rs, 0, n + 4);
            return;
        }
        // Stops at the run's end or when count is used up; at least one step is taken so that the
        // loop moves on.
        const int take = std::max(1, std::min((re - r + n) % n, count - done));
        const int from = (r - rs + n) % n;
        run(GetImage(rs, re), rs, from, from + take);
        done += take;
        r = (r + take) % n;
    }
}

CBaseSplineRectList* CBaseChain::form_rect_list(CBaseSplineRectList* list)
{
    const int count = closed ? n : n - 1 - first;
    WalkSegments(
        first, count,
        [&](int r) {
            const int q = (r + 1) % n;
            list = new CBaseSplineRectList(list, new CBaseSplineRect(r, x[r], y[r], x[q], y[q], 0.0));
        },
        [&](CBaseSplineImage* image, int runStart, int from, int to) {
            list = image->form_rect_list(runStart, from, to, n, list);
        });
    return list;
}

CBaseMinmaxRectList* CBaseChain::form_minmax_list(CBaseMinmaxRectList* list)
{
    // Unlike form_rect_list, this follows last: a closed chain of six with first 4 and last 1
    // covers only three segments. last equal to first or to n - 1 covers them all.
    const int count = closed && (last == n - 1 || last == first) ? n : (last - first + n) % n;
    WalkSegments(
        first, count,
        [&](int r) {
            const int q = (r + 1) % n;
            list = new CBaseMinmaxRectList(list, new CBaseMinmaxRect(x[r], y[r], x[q], y[q]));
        },
        [&](CBaseSplineImage* image, int, int from, int to) {
            list = image->form_minmax_list(list, from, to);
        });
    return list;
}

void CBaseChain::get_chain_min_max(double* xmin, double* ymin, double* xmax, double* ymax)
{
    if (n <= 0) {
        *xmin = *ymin = *xmax = *ymax = 0.0;
        return;
    }
    // Starting from the first point gives a single-point chain its own position as the box, since
    // the walk yields nothing below two points.
    CBaseMinmaxRect box(x[first], y[first], x[first], y[first]);
    CBaseMinmaxRectList* list = form_minmax_list(nullptr);
    for (CBaseMinmaxRectList* l = list; l; l = l->next) {
        box.Add_x(l->item->xmin);
        box.Add_x(l->item->xmax);
        box.Add_y(l->item->ymin);
        box.Add_y(l->item->ymax);
    }
    if (list)
        list->delete_list();
    *xmin = box.xmin;
    *ymin = box.ymin;
    *xmax = box.xmax;
    *ymax = box.ymax;
}

// Tests each piece of the chain against the line and adds the crossings to links. A negative
// lineIndex puts the chain first and numbers the line with otherIndex; otherwise the line comes
// first under lineIndex. That order decides which side of a link is the chain's.
CBaseChainLinks* CBaseChain::build_chain_line_intersections(double x1, double y1, double x2, double y2,
                                                            CBaseChainLinks* links, int lineIndex,
                                                            int otherIndex)
{
    int budget = kPairBudget, lastIndex = -1, truncated = 0;
    double lastParam = 0.0, tolerance = kRepeatTolerance;
    CBaseSplineRectList* list = form_rect_list(nullptr);
    for (CBaseSplineRectList* l = list; l; l = l->next) {
        CBaseSplineRect* r = l->item;
        double ax, ay, bx, by;
        r->form_line_rect(x1, y1, x2, y2, &ax, &ay, &bx, &by);
        CBaseSplineRect line(lineIndex >= 0 ? lineIndex : otherIndex, ax, ay, bx, by, 0.0);
        // The budget carries over from piece to piece, so a spent one is topped up to let the next
        // piece be searched.
        if (budget < 1)
            budget = 2;
        if (lineIndex < 0)
            links = r->intersection_list(&line, &budget, lastIndex, lastParam, tolerance, links, &truncated);
        else
            links = line.intersection_list(r, &budget, lastIndex, lastParam, tolerance, links, &truncated);
    }
    if (list)
        list->delete_list();
    lastTruncated = truncated;
    return links;
}

CBaseChainLinks* CBaseChain::build_all_chain_line_intersections(double x1, double y1, double x2, double y2)
{
    CBaseChainLinks* links = build_chain_line_intersections(x1, y1, x2, y2, nullptr, 0, -1);
    for (CBaseChainLinks* l = links; l && n > 0; l = l->next_link()) {
        // Turns the raw segment into a logical one: with n = 6 and first = 4, raw 1 becomes -3 and
        // then 3.
        int v = l->get_idx2() - first;
        if (v < 0 && closed)
            v += n;
        else
            v = ((v % n) + n) % n;
        l->set_idx2(v);
    }
    return links;
}

// Both piece lists are freed before the links are returned, so a link must not refer to a piece.
// The truncated state is kept on this chain and not on other, and it stays 0 for an unbounded
// search.
CBaseChainLinks* CBaseChain::chains_intersection_list(CBaseChain* other, int bounded)
{
    if (!other)
        return nullptr;
    CBaseSplineRectList* l1 = form_rect_list(nullptr);
    CBaseSplineRectList* l2 = other->form_rect_list(nullptr);
    int truncated = 0;
    CBaseChainLinks* links = rlist_intersection_list(l1, l2, &truncated, bounded);
    if (l1)
        l1->delete_list();
    if (l2)
        l2->delete_list();
    lastTruncated = truncated;
    return links;
}

// Compares every piece of l1 with every piece of l2, and the box test drops pairs that cannot meet
// before the costly search. An empty list on either side gives no links. The lists still belong to
// the caller.
CBaseChainLinks* CBaseChain::rlist_intersection_list(CBaseSplineRectList* l1, CBaseSplineRectList* l2,
                                                     int* truncated, int bounded)
{
    if (!l1)
        return nullptr;
    int lastIndex = -1;
    double lastParam = 0.0, tolerance = kRepeatTolerance;
    CBaseChainLinks* links = nullptr;
    for (CBaseSplineRectList* p = l1; p; p = p->next) {
        CBaseSplineRect* a = p->item;
        for (CBaseSplineRectList* q = l2; q; q = q->next) {
            CBaseSplineRect* b = q->item;
            if (a->no_intersection(b))
                continue;
            if (!bounded) {
                links = search_pieces_unbounded(a, b, lastIndex, lastParam, tolerance, links);
                continue;
            }
            // Each pair starts with a full budget, so a hard pair cannot use up the search of the
            // next.
            int budget = kPairBudget;
            links = a->intersection_list(b, &budget, lastIndex, lastParam, tolerance, links, truncated);
        }
    }
    return links;
}
