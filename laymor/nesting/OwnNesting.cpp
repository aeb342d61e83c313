#include "laymor/nesting/OwnNesting.h"

#include <algorithm>
#include <cmath>

#include "laymor/marker/Extents.h"
#include "laymor/marker/ItemGeometry.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/NestingNeeds.h"
#include "laymor/marker/PieceGeometry.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/marker/PieceTable.h"
#include "laymor/marker/PlacedItem.h"
#include "laymor/markerfile/MarkerFileState.h"
#include "laymor/placement/FreeAreaFitting.h"
#include "platform/StateReset.h"

namespace laymor {

OwnNestingState& OwnNesting()
{
    static OwnNestingState state;
    return state;
}

VELMORA_STATE_STRUCT(Document, OwnNesting);

double ClampedUsedLength(int fromItem)
{
    const MarkerState& m = Marker();
    const double used = GetItemsMaxRight(fromItem);
    if (used < m.NestingWindow.x0)
        return m.NestingWindow.x0;
    if (used > m.NestingWindow.x1 - m.PieceGap)
        return m.NestingWindow.x1;
    return used;
}

void GetStripSearchArea(double* x0, double* y0, double* x1, double* y1)
{
    const OwnNestingState& s = OwnNesting();
    const NestingWindowValues& w = Marker().NestingWindow;
    const double dx = 0.2 * (s.StripX1 - s.StripX0), dy = 0.2 * (s.GapY1 - s.GapY0);
    *x0 = std::max(w.x0, s.StripX0 - dx);
    *x1 = std::min(w.x1, s.StripX1 + dx);
    *y0 = std::max(w.y0, s.GapY0 - dy);
    *y1 = std::min(w.y1, s.GapY1 + dy);
}

int IsBundleNestingActive()
{
    return Marker().NestingBusyState == 1 && OwnNesting().BundleNumber >= 0 ? 1 : 0;
}

int IsPieceInCurrentBundle(int /*piece*/)
{
    // A bundle is open only while the own nesting method runs by bundles.
    return IsBundleNestingActive() ? 0 : 1;
}

namespace {

struct Taking {
    PieceRecord* piece;
    double w, h, a, measure;
    bool turnable, singleSize, boxLike;
};

double OuterArea(const PieceRecord* p)
{
    if (p->holeCount <= 0)
        return std::fabs(p->area);
    double sum = 0.0;
    for (int i = 0, n = p->pointCount; i < n; ++i) {
        const InterfacePoint& a = p->points[static_cast<std::size_t>(i)];
        const InterfacePoint& b = p->points[static_cast<std::size_t>((i + 1) % n)];
        sum += a.x * b.y - b.x * a.y;
    }
    return std::fabs(sum) / 2;
}

double Width(const PieceRecord* p)
{
    return p->points[static_cast<std::size_t>(p->maxXIndex)].x -
           p->points[static_cast<std::size_t>(p->minXIndex)].x;
}

double Height(const PieceRecord* p)
{
    return p->points[static_cast<std::size_t>(p->maxYIndex)].y -
           p->points[static_cast<std::size_t>(p->minYIndex)].y;
}

}  // namespace

void ClassifyNestingPieces(int updateGeometry, int includeDone, int selectionLevel)
{
    MarkerState& m = Marker();
    OwnNestingState& s = OwnNesting();
    std::vector<Taking> taking;
    double amax = 0.0;
    for (int i = 0; i < m.Pieces.count; ++i) {
        PieceRecord* p = PieceAt(i);
        if (p == nullptr || p->pointCount < 1)
            continue;
        if (updateGeometry)
            UpdatePieceGeometry(p);
        if (IsPieceExcludedFromNesting(p, selectionLevel, 1, 1, 1))
            continue;
        if (!includeDone && GetRemainingCount(p) <= 0)
            continue;
        Taking t{p,    Width(p), Height(p), OuterArea(p), 0.0, p->rotationAllowance > 2, p->styleIndex < 0,
                 false};
        t.boxLike = 1.1 * t.a > t.w * t.h;
        t.measure = t.a * std::min(t.w, t.h);
        amax = std::max(amax, t.measure);
        taking.push_back(t);
    }
    double wmax = 0.0, hmax = 0.0;
    for (const Taking& t : taking) {
        if (t.measure < 0.3 * amax)
            continue;
        wmax = std::max(wmax, t.turnable ? std::max(t.w, t.h) : t.w);
        hmax = std::max(hmax, t.turnable ? std::max(t.w, t.h) : t.h);
    }
    if (!(wmax > 0.001 && hmax > 0.001 && amax > 0.001))
        return;
    const int strategy = s.ColumnStrategy;
    const double freeLength = m.NestingWindow.x1 - s.StripX1;
    std::vector<int> cls(taking.size());
    int counts[3] = {0, 0, 0};
    for (std::size_t k = 0; k < taking.size(); ++k) {
        const Taking& t = taking[k];
        double a = t.w, b = t.h;
        if (t.turnable && t.h > t.w)
            std::swap(a, b);
        const double rw = a / wmax, rh = b / hmax;
        double f = 0.0;
        if (m.NestingBusyState != 0) {
            f = freeLength >= m.PieceGap ? a / freeLength : rw;
            if (s.NestingPhase == 1)
                f *= 2;
        }
        int c;
        if (t.measure > 0.3 * amax || f > 0.9)
            c = 0;
        else if ((rw < 0.4 && rh < 0.4) || ((strategy == 0 || rw < 1.1) && rh < 0.1) ||
                 (rw < 0.2 && (strategy == 0 || rh < 1.2)))
            c = f > 0.4 ? 1 : ((t.boxLike || t.measure < 0.04 * amax) ? 2 : 1);
        else
            c = (t.measure < 0.04 * amax || rw < 0.4 || rh < 0.2 || (rw < 0.9 && rh < 0.5) ||
                 (rw < 0.6 && rh < 0.6 && t.boxLike))
                    ? 1
                    : 0;
        cls[k] = c;
        ++counts[c];
    }
    if (counts[1] == 0) {
        for (std::size_t k = 0; k < taking.size(); ++k) {
            const Taking& t = taking[k];
            const double height = t.turnable ? std::max(t.w, t.h) : t.h;
            if (cls[k] == 2 && !t.boxLike && height > 0.4 * hmax)
                cls[k] = 1;
        }
    }
    if (counts[2] == 0) {
        for (std::size_t k = 0; k < taking.size(); ++k) {
            const Taking& t = taking[k];
            if (cls[k] == 1 && t.boxLike && (t.w < 0.3 * wmax || t.h < 0.3 * hmax))
                cls[k] = 2;
        }
    }
    for (std::size_t k = 0; k < taking.size(); ++k) {
        if (cls[k] == 0 || taking[k].singleSize)
            continue;
        for (std::size_t j = 0; j < taking.size(); ++j)
            if (IsSameStylePiece(taking[k].piece, taking[j].piece))
                cls[k] = std::min(cls[k], cls[j]);
    }
    for (std::size_t k = 0; k < taking.size(); ++k)
        taking[k].piece->nestClass = cls[k];
}

int BuildNestingOrder(int releaseOnly, int byLength)
{
    MarkerState& m = Marker();
    OwnNestingState& s = OwnNesting();
    s.Order.clear();
    if (releaseOnly || m.Pieces.count == 0) {
        int cursor = -99;
        FillFreeAreas(0, &cursor, 0, 0);
        return 1;
    }
    const int wasLocked = LockAllPieces();
    ClassifyNestingPieces(1, 1, s.SelectionLevel);
    std::vector<NestingOrderEntry> order;
    for (int i = 0; i < m.Pieces.count; ++i) {
        const PieceRecord* p = PieceAt(i);
        double key = 0.0;
        if (p != nullptr && p->pointCount > 0) {
            if (byLength) {
                key = Width(p) + 0.001 * Height(p);
            } else {
                double x0, y0, x1, y1;
                key = OuterArea(p);
                if (GetPieceExtents(p, &x0, &y0, &x1, &y1, 0))
                    key *= std::min(x1 - x0, y1 - y0);
            }
        }
        auto at = std::find_if(order.begin(), order.end(),
                               [&](const NestingOrderEntry& e) { return e.key <= key; });
        order.insert(at, NestingOrderEntry{i, key});
    }
    // All sizes of one pattern piece stand together behind its first.
    for (std::size_t k = 0; k < order.size(); ++k) {
        const PieceRecord* lead = PieceAt(order[k].piece);
        std::size_t next = k + 1;
        while (next < order.size() && IsSameStylePiece(lead, PieceAt(order[next].piece)))
            ++next;
        for (std::size_t j = next; j < order.size(); ++j) {
            if (IsSameStylePiece(lead, PieceAt(order[j].piece))) {
                NestingOrderEntry e = order[j];
                order.erase(order.begin() + static_cast<std::ptrdiff_t>(j));
                order.insert(order.begin() + static_cast<std::ptrdiff_t>(next), e);
                ++next;
            }
        }
        k = next - 1;
    }
    for (NestingOrderEntry& e : order) {
        const PieceRecord* p = PieceAt(e.piece);
        e.key = p != nullptr && p->pointCount > 0 ? OuterArea(p) : 0.0;
    }
    s.Order = std::move(order);
    if (!wasLocked)
        UnlockAllPieces();
    return 1;
}

}  // namespace laymor
