#include "laymor/placement/StripeDefinition.h"

#include <cmath>

#include "laymor/marker/Extents.h"
#include "laymor/marker/ItemGeometry.h"
#include "laymor/marker/PlacedItem.h"
#include "laymor/marker/UndoSnapshots.h"
#include "laymor/placement/StripeMatching.h"

namespace laymor {

namespace {

constexpr double kTol = 0.001;

double Meet(const StripeValues& s) { return std::cos(s.angleFromVertical - s.angleFromHorizontal); }

// The distance from a point to stripe 0 of one family along the other family, with the
// side it lies on.
void FamilyOffset(const StripeValues& s, bool vertical, double x, double y, double* offset)
{
    *offset = 0.0;
    const double aV = s.angleFromVertical, aH = s.angleFromHorizontal;
    if (vertical) {
        const double f = StripeDistanceF(s);
        if (s.xStep <= kTol || f <= kTol)
            return;
        // Along (cos aH, sin aH) from P to the line through (xStart, 0) in (-sin aV, cos aV).
        const double t = (s.xStart - x * std::cos(aV) - y * std::sin(aV)) / Meet(s);
        const bool other = x * std::cos(aV) + y * std::sin(aV) < s.xStart;
        *offset = StripeOffset(std::fabs(t), f, other);
    } else {
        const double e = StripeDistanceE(s);
        if (s.yStep <= kTol || e <= kTol)
            return;
        const double t = (s.yStart - y * std::cos(aH) + x * std::sin(aH)) / Meet(s);
        const bool other = y * std::cos(aH) - x * std::sin(aH) < s.yStart;
        *offset = StripeOffset(std::fabs(t), e, other);
    }
}

// The item moved by (dx, dy) lies within the nesting window, its notches and fold sides
// counted, as the stripe adjustment of a selection keeps it; an item of a fixed group (a
// block and the pieces fused into it) with every other item of its group.
bool StaysOnFabric(int item, double dx, double dy)
{
    const MarkerState& m = Marker();
    const NestingWindowValues& w = m.NestingWindow;
    const int group = ItemAt(item)->foldCode;
    for (int j = 0; j < m.Items.count; ++j) {
        if (j != item && (group >= 0 || ItemAt(j)->foldCode != group))
            continue;
        double x0 = 0.0, y0 = 0.0, x1 = 0.0, y1 = 0.0;
        GetItemExtentsWithNotches(j, &x0, &y0, &x1, &y1);
        if (x0 + dx < w.x0 - kTol || y0 + dy < w.y0 - kTol || x1 + dx > w.x1 + kTol || y1 + dy > w.y1 + kTol)
            return false;
    }
    return true;
}

// A fixed group moves as one, by the stripe place of its first member that has one: the
// item's stripes are left to that member when it is another.
bool LeftToEarlierMember(int item)
{
    const int group = ItemAt(item)->foldCode;
    if (group >= 0)
        return false;
    for (int j = 0; j < item; ++j) {
        if (ItemAt(j)->foldCode != group || (ItemAt(j)->flags & ItemIsBlock) || GetItemOutsideSide(j) != 0)
            continue;
        double offsets[1][2] = {};
        if (ComputeItemStripeMatch(offsets, j, 0, 1))
            return true;
    }
    return false;
}

// The item, and the rest of its fixed group, moved by (dx, dy).
void MoveWithGroup(int item, double dx, double dy)
{
    const MarkerState& m = Marker();
    const int group = ItemAt(item)->foldCode;
    for (int j = 0; j < m.Items.count; ++j)
        if (j == item || (group < 0 && ItemAt(j)->foldCode == group))
            MoveItem(j, dx, dy);
}

}  // namespace

double StripeDistanceF(const StripeValues& s)
{
    const double m = Meet(s);
    return s.xStep > kTol && m > kTol ? s.xStep * std::cos(s.angleFromVertical) / m : 0.0;
}

double StripeDistanceE(const StripeValues& s)
{
    const double m = Meet(s);
    return s.yStep > kTol && m > kTol ? s.yStep * std::cos(s.angleFromHorizontal) / m : 0.0;
}

StripeComponents StripeComponentsOf(const StripeValues& s)
{
    const double f = StripeDistanceF(s), e = StripeDistanceE(s);
    return {f * std::cos(s.angleFromHorizontal), f * std::sin(s.angleFromHorizontal),
            -e * std::sin(s.angleFromVertical), e * std::cos(s.angleFromVertical)};
}

bool StripesFromComponents(const StripeComponents& k, StripeValues& s)
{
    if (k.d <= kTol || k.a <= kTol)
        return false;
    const double aV = std::atan2(-k.c, k.d), aH = std::atan2(k.b, k.a);
    if (std::cos(aV - aH) <= kTol)
        return false;
    const double f = std::hypot(k.a, k.b), e = std::hypot(k.c, k.d);
    s.angleFromVertical = aV;
    s.angleFromHorizontal = aH;
    s.xStep = f * std::cos(aV - aH) / (k.d / e);
    s.yStep = e * std::cos(aV - aH) / (k.a / f);
    return true;
}

bool StripesFromDistances(double f, double e, double angleV, double angleH, StripeValues& s)
{
    const double m = std::cos(angleV - angleH);
    if (std::cos(angleV) <= kTol || std::cos(angleH) <= kTol || m <= kTol)
        return false;
    s.angleFromVertical = angleV;
    s.angleFromHorizontal = angleH;
    s.xStep = f * m / std::cos(angleV);
    s.yStep = e * m / std::cos(angleH);
    return true;
}

double StripeOffset(double distance, double period, bool otherSide)
{
    if (period <= 0.0)
        return 0.0;
    double r = std::fmod(distance, period);
    if (otherSide)
        r = period - r;
    if (period - r < kTol)
        return 0.0;
    return r <= period / 2 ? r : r - period;
}

void StripePointOffsets(const StripeValues& s, double x, double y, double* dx, double* dy)
{
    FamilyOffset(s, true, x, y, dx);
    FamilyOffset(s, false, x, y, dy);
}

void KeepPiecesOnStripes(const StripeValues& o)
{
    MarkerState& m = Marker();
    const StripeValues& n = m.Stripes;
    if ((o.xStep < kTol && o.yStep < kTol) || (n.xStep < kTol && n.yStep < kTol))
        return;
    const double change = std::fabs(o.xStep - n.xStep) + std::fabs(o.xStart - n.xStart) +
                          std::fabs(o.yStep - n.yStep) + std::fabs(o.yStart - n.yStart) +
                          std::fabs(o.angleFromVertical - n.angleFromVertical) +
                          std::fabs(o.angleFromHorizontal - n.angleFromHorizontal);
    if (change < kTol)
        return;
    for (int i = 0; i < m.Pieces.count; ++i) {
        PieceRecord* p = m.Pieces.handles[static_cast<std::size_t>(i)];
        if (p == nullptr || p->stripeMatchMode < 100)
            continue;
        double a0, b0, a1, b1;
        StripePointOffsets(o, p->stripeOffsetX, p->stripeOffsetY, &a0, &b0);
        StripePointOffsets(n, p->stripeOffsetX, p->stripeOffsetY, &a1, &b1);
        const double l = a0 - a1, mm = b0 - b1;
        p->stripeOffsetX +=
            l * std::cos(n.angleFromHorizontal) - mm * std::sin(n.angleFromVertical) + o.xStart - n.xStart;
        p->stripeOffsetY +=
            l * std::sin(n.angleFromHorizontal) + mm * std::cos(n.angleFromVertical) + o.yStart - n.yStart;
    }
}

int RevisePlacementsToStripes()
{
    MarkerState& m = Marker();
    const int pushed = PushUndoSnapshot(0);
    int moves = 0;
    for (int round = 0; round < m.Items.count; ++round) {
        bool moved = false;
        for (int i = m.Items.count - 1; i >= 0; --i) {
            if (GetItemOutsideSide(i) != 0 || LeftToEarlierMember(i))
                continue;
            double offsets[kStripeCandidates][2] = {};
            if (!ComputeItemStripeMatch(offsets, i, 0, 1))
                continue;
            // The best offset may take a piece at the fabric's edge off it (and the marker
            // saved after would not open again): the nearest offered place on the fabric is
            // taken instead, and a piece with none stays where it is.
            if (!StaysOnFabric(i, offsets[0][0], offsets[0][1])) {
                if (!ComputeItemStripeMatch(offsets, i, 0, 0))
                    continue;
                int k = 0;
                while (k < kStripeCandidates && !StaysOnFabric(i, offsets[k][0], offsets[k][1]))
                    ++k;
                if (k == kStripeCandidates)
                    continue;
                offsets[0][0] = offsets[k][0];
                offsets[0][1] = offsets[k][1];
            }
            const double dx = offsets[0][0], dy = offsets[0][1];
            if (std::fabs(dx) + std::fabs(dy) >= kTol) {
                MoveWithGroup(i, dx, dy);
                moved = true;
                ++moves;
            }
        }
        if (!moved)
            break;
    }
    // No piece moved (every one on the stripes already): no step for Undo.
    DropStepIfUnchanged(pushed);
    return moves;
}

}  // namespace laymor
