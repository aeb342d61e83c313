#include "laymor/placement/StripeMatching.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "laymor/marker/Counting.h"
#include "laymor/marker/Internals.h"
#include "laymor/marker/ItemGeometry.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PieceGeometry.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/marker/PieceTable.h"
#include "laymor/marker/PlacedItem.h"
#include "laymor/marker/Placement.h"
#include "laymor/markerfile/MarkerFileState.h"
#include "misc/Point.h"

namespace laymor {

namespace {

constexpr double kTol = 0.001;
constexpr double kPi = 3.14159265358979323846;
constexpr double kDegree = kPi / 180.0;

// Which items may serve as partners: not hidden, and (when set) before a limit in the table.
struct PartnerFilter {
    const std::vector<char>* hidden = nullptr;
    int before = -1;
    // The items of each stripe group in table order, when the caller has them.
    const std::unordered_map<int, std::vector<int>>* groups = nullptr;
    // The items of each piece in table order, when the caller has them.
    const std::unordered_map<const PieceRecord*, std::vector<int>>* copies = nullptr;
    bool Allows(int i) const
    {
        if (hidden != nullptr && (*hidden)[static_cast<std::size_t>(i)])
            return false;
        return before < 0 || i < before;
    }
};

// The lattice of the stripe grid.
struct Lattice {
    double sx = 0.0, sy = 0.0;  // steps along the two families
    double ux = 0.0, uy = 0.0;  // between first-family lines
    double wx = 0.0, wy = 0.0;  // between second-family lines
    double ox = 0.0, oy = 0.0;  // the origin
    bool tilted = false;
};

Lattice MakeLattice()
{
    const StripeValues& g = Marker().Stripes;
    Lattice l;
    const double xa = g.angleFromVertical, ya = g.angleFromHorizontal;
    l.tilted = std::fabs(xa) > kTol || std::fabs(ya) > kTol;
    const double j = std::cos(xa - ya);
    if (std::fabs(j) < 1e-12)
        return l;
    l.sx = g.xStep * std::cos(xa) / j;
    l.sy = g.yStep * std::cos(ya) / j;
    l.ux = l.sx * std::cos(ya);
    l.uy = l.sx * std::sin(ya);
    l.wx = -l.sy * std::sin(xa);
    l.wy = l.sy * std::cos(xa);
    // The first-family line through (xStart, 0) meets the second-family line through (0, yStart).
    if (l.tilted) {
        double x = g.xStart, y = g.yStart;
        tfIintsectLines(g.xStart, 0.0, g.xStart - std::sin(xa), std::cos(xa), 0.0, g.yStart, std::cos(ya),
                        g.yStart + std::sin(ya), &x, &y, kTol);
        l.ox = x;
        l.oy = y;
    } else {
        l.ox = g.xStart;
        l.oy = g.yStart;
    }
    return l;
}

bool FoldedAtVerticalEdge(int fold)
{
    return fold == DirRight || fold == DirLeft || (fold >= DirLeftUp && fold <= DirRightDown);
}
bool FoldedAtHorizontalEdge(int fold)
{
    return fold == DirUp || fold == DirDown || (fold >= DirLeftUp && fold <= DirRightDown);
}

bool Near(double angle, double target) { return std::fabs(angle - target) <= kDegree; }

void ZeroOffsets(double (*offsets)[2], int oneOnly)
{
    const int n = oneOnly ? 1 : kStripeCandidates;
    for (int k = 0; k < n; ++k)
        offsets[k][0] = offsets[k][1] = 0.0;
}

// Reflects a point across the line through the origin with direction (dx, dy), moving along
// (mx, my).
void ReflectAcross(double* x, double* y, double ox, double oy, double dx, double dy, double mx, double my)
{
    double fx = *x, fy = *y;
    if (tfIintsectLines(*x, *y, *x + mx, *y + my, ox, oy, ox + dx, oy + dy, &fx, &fy, kTol) == -1)
        return;
    *x = 2.0 * fx - *x;
    *y = 2.0 * fy - *y;
}

bool IsPartnerItem(int i, int itemIndex, int skipSelected, const PartnerFilter& filter)
{
    const PlacedItem* item = ItemAt(i);
    if (i == itemIndex || item == nullptr || item->piece == nullptr || !filter.Allows(i))
        return false;
    return !(skipSelected && (item->flags & ItemSelected));
}

// The bundle range of the item's partners when stripes are adjusted by bundles only.
void BundleRange(int itemIndex, int* from, int* to)
{
    const MarkerState& m = Marker();
    const PlacedItem& item = *ItemAt(itemIndex);
    *from = item.bundle;
    if (m.FabricLayers < 2) {
        *to = item.bundle + 1;
        return;
    }
    const int plies = item.layers >= 1 && item.layers <= m.FabricLayers - 1 ? item.layers : m.FabricLayers;
    const int fold = std::max(1, GetFoldFactor(itemIndex));
    *to = item.bundle + std::max(1, plies / fold);
}

bool InBundleRange(int i, int from, int to)
{
    if (from < 0)
        return true;
    const int b = ItemAt(i)->bundle;
    return b >= from && b < to;
}

void ItemCentre(int index, double* x, double* y)
{
    const PlacedItem& item = *ItemAt(index);
    *x = (item.minX + item.maxX) / 2.0;
    *y = (item.minY + item.maxY) / 2.0;
}

void PlacePoint(double* x, double* y, const PlacementTransform& transform)
{
    PlacementTransform t = transform;
    ApplyPlacement(x, y, 1, &t, 0);
}

bool MirroredMethod(int method) { return method == 5 || method == 6 || method == 8 || method == 9; }
bool TurnedMethod(int method) { return method == 6 || method == 7 || method == 8; }

int FindGroupPartner(const PieceRecord* piece, int itemIndex, int bundleFrom, int bundleTo, int skipSelected,
                     double* x, double* y, PlacementTransform* transform, int* cursor,
                     const PartnerFilter& filter)
{
    const MarkerState& m = Marker();
    const std::vector<int>* members = nullptr;
    if (filter.groups != nullptr) {
        const auto it = filter.groups->find(piece->matchGroup);
        if (it == filter.groups->end()) {
            *cursor = m.Items.count;
            return 0;
        }
        members = &it->second;
    }
    const int count = members != nullptr ? static_cast<int>(members->size()) : m.Items.count;
    // With the group's members the cursor walks them, else the whole table.
    for (int k = std::max(0, *cursor); k < count; ++k) {
        const int i = members != nullptr ? (*members)[static_cast<std::size_t>(k)] : k;
        if (!IsPartnerItem(i, itemIndex, skipSelected, filter) || !InBundleRange(i, bundleFrom, bundleTo))
            continue;
        const PlacedItem& other = *ItemAt(i);
        if (other.piece->matchGroup != piece->matchGroup)
            continue;
        *x = other.piece->matchOffsetX;
        *y = other.piece->matchOffsetY;
        PlacePoint(x, y, other.transform);
        *transform = other.transform;
        *cursor = k + 1;
        return 1;
    }
    *cursor = count;
    return 0;
}

int FindInternalPartner(const PieceRecord* piece, int itemIndex, int bundleFrom, int bundleTo,
                        int skipSelected, int kind, int stripeNumber, int ownMethod, double* x, double* y,
                        PlacementTransform* transform, int* cursor, const PartnerFilter& filter)
{
    const MarkerState& m = Marker();
    const SizeEntry* size = GetPieceSizeEntry(piece);
    // The cursor counts internals of items: item * 4096 + internal.
    constexpr int kPerItem = 4096;
    for (int i = std::max(0, *cursor / kPerItem); i < m.Items.count; ++i) {
        if (!IsPartnerItem(i, itemIndex, skipSelected, filter) || !InBundleRange(i, bundleFrom, bundleTo) ||
            GetItemOutsideSide(i) != 0)
            continue;
        const PlacedItem& other = *ItemAt(i);
        if (GetPieceSizeEntry(other.piece) != size || other.piece->internals == nullptr)
            continue;
        const InternalBlock& internals = *other.piece->internals;
        const int first = i == *cursor / kPerItem ? *cursor % kPerItem : 0;
        const int count = std::min(static_cast<int>(internals.size()), kPerItem - 1);
        for (int k = first; k < count; ++k) {
            const InternalObject& object = internals[static_cast<std::size_t>(k)];
            if (object.kind != kind || !HasStripeAdjustNumber(object) ||
                GetStripeAdjustNumber(object.modeCode) != stripeNumber)
                continue;
            *x = object.x;
            *y = object.y;
            PlacePoint(x, y, other.transform);
            *transform = other.transform;
            const int method = GetStripeAdjustMethod(object.modeCode);
            if (MirroredMethod(method) != MirroredMethod(ownMethod))
                transform->flipped = transform->flipped ? 0 : 1;
            if (TurnedMethod(method) != TurnedMethod(ownMethod))
                transform->angle += kPi;
            *cursor = i * kPerItem + k + 1;
            return 1;
        }
    }
    *cursor = m.Items.count * kPerItem;
    return 0;
}

int GroupOffsets(double (*offsets)[2], int itemIndex, int skipSelected, int oneOnly,
                 const PartnerFilter& filter)
{
    const MarkerState& m = Marker();
    const PlacedItem* item = ItemAt(itemIndex);
    if (item == nullptr || item->piece == nullptr || item->piece->matchGroup <= 0)
        return 0;
    int from = -1, to = -1;
    if (MarkerFile().StripeAdjustByBundles)
        BundleRange(itemIndex, &from, &to);
    double ox = item->piece->matchOffsetX, oy = item->piece->matchOffsetY;
    PlacePoint(&ox, &oy, item->transform);
    const int noX = m.Stripes.xStep < kTol, noY = m.Stripes.yStep < kTol;
    int cursor = 0;
    double tx, ty;
    PlacementTransform partner;
    while (
        FindGroupPartner(item->piece, itemIndex, from, to, skipSelected, &tx, &ty, &partner, &cursor, filter))
        if (ComputeStripeOffsets(tx, ty, ox, oy, 0, offsets, &partner, &item->transform, item->piece,
                                 item->foldCode, noX, noY, oneOnly))
            return 1;
    return 0;
}

int InternalOffsets(double (*offsets)[2], int itemIndex, int skipSelected, int oneOnly,
                    const PartnerFilter& filter)
{
    const MarkerState& m = Marker();
    const PlacedItem* item = ItemAt(itemIndex);
    if (item == nullptr || item->piece == nullptr || item->piece->internals == nullptr)
        return 0;
    int from = -1, to = -1;
    if (MarkerFile().StripeAdjustByBundles)
        BundleRange(itemIndex, &from, &to);
    for (const InternalObject& own : *item->piece->internals) {
        if (!HasStripeAdjustNumber(own))
            continue;
        const int method = GetStripeAdjustMethod(own.modeCode);
        const int number = GetStripeAdjustNumber(own.modeCode);
        double ox = own.x, oy = own.y;
        PlacePoint(&ox, &oy, item->transform);
        const int noX = m.Stripes.xStep < kTol || method == 2 || method == 9;
        const int noY = m.Stripes.yStep < kTol || method == 1 || method == 8;
        int cursor = 0;
        double tx, ty;
        PlacementTransform partner;
        while (FindInternalPartner(item->piece, itemIndex, from, to, skipSelected, own.kind, number, method,
                                   &tx, &ty, &partner, &cursor, filter))
            if (ComputeStripeOffsets(tx, ty, ox, oy, 0, offsets, &partner, &item->transform, item->piece,
                                     item->foldCode, noX, noY, oneOnly))
                return 1;
    }
    return 0;
}

int OtherCopyOffsets(double (*offsets)[2], int itemIndex, int oneOnly, const PartnerFilter& filter)
{
    const MarkerState& m = Marker();
    const PlacedItem* item = ItemAt(itemIndex);
    if (m.Items.count < 2 || item == nullptr || item->piece == nullptr)
        return 0;
    const std::vector<int>* members = nullptr;
    if (filter.copies != nullptr) {
        const auto it = filter.copies->find(item->piece);
        if (it == filter.copies->end())
            return 0;
        members = &it->second;
    }
    const int count = members != nullptr ? static_cast<int>(members->size()) : m.Items.count;
    for (int k = 0; k < count; ++k) {
        const int i = members != nullptr ? (*members)[static_cast<std::size_t>(k)] : k;
        if (!IsPartnerItem(i, itemIndex, 0, filter) || ItemAt(i)->piece != item->piece)
            continue;
        double tx, ty, ox, oy;
        ItemCentre(i, &tx, &ty);
        ItemCentre(itemIndex, &ox, &oy);
        return ComputeStripeOffsets(tx, ty, ox, oy, 0, offsets, &ItemAt(i)->transform, &item->transform,
                                    item->piece, item->foldCode, m.Stripes.xStep < kTol,
                                    m.Stripes.yStep < kTol, oneOnly) != 0;
    }
    return 0;
}

// Runs a source on the item's placed outline (which also brings its box up to date).
template <class Source>
int OnPlacedOutline(int itemIndex, Source source)
{
    PieceRecord* scratch = AllocScratchPiece();
    if (scratch == nullptr)
        return 0;
    int result = 0;
    if (GetPlacedOutline(scratch, itemIndex, 0))
        result = source(scratch);
    ReleaseScratchPiece();
    return result;
}

}  // namespace

int CompareOffsetLength(const double* a, const double* b)
{
    const double la = std::hypot(a[0], a[1]), lb = std::hypot(b[0], b[1]);
    return la < lb ? -1 : la > lb ? 1 : 0;
}

int ComputeStripeOffsets(double targetX, double targetY, double ownX, double ownY, int targetRelative,
                         double (*offsets)[2], const PlacementTransform* partner,
                         const PlacementTransform* item, const PieceRecord* piece, int foldCode, int noX,
                         int noY, int oneOnly)
{
    if (offsets == nullptr)
        return 0;
    const StripeValues& g = Marker().Stripes;
    const Lattice l = MakeLattice();
    // Orientation of the item relative to its partner.
    bool mirrored = false;
    double relative = 0.0;
    if (partner != nullptr && item != nullptr) {
        mirrored = (partner->flipped != 0) != (item->flipped != 0);
        relative = (mirrored ? -partner->angle : partner->angle) - item->angle;
        while (relative < kTol)
            relative += 2.0 * kPi;
        relative = std::fmod(relative, 2.0 * kPi);
    }
    int orientation = 0;
    if (Near(relative, 0.0) || Near(relative, 2.0 * kPi))
        orientation = mirrored ? 2 : 1;
    else if (Near(relative, kPi))
        orientation = mirrored ? 1 : 2;
    else if (Near(relative, kPi / 2.0))
        orientation = mirrored ? -1 : -2;
    else if (Near(relative, 1.5 * kPi))
        orientation = mirrored ? -2 : -1;
    const bool matchX = l.sx > kTol && !noX && !FoldedAtVerticalEdge(foldCode);
    const bool matchY = l.sy > kTol && !noY && !FoldedAtHorizontalEdge(foldCode);
    bool possible = orientation != 0 && (matchX || matchY);
    if (possible && orientation < 0 &&
        (!(matchX && matchY) || (piece != nullptr && piece->rotationAllowance < 3) || l.tilted ||
         std::fabs(g.xStep - g.yStep) > kTol))
        possible = false;
    if (possible && mirrored && piece != nullptr && !HasFlipOrOpposite(piece))
        possible = false;
    if (possible && Near(relative, kPi) && piece != nullptr && !HasTurnedPlacements(piece))
        possible = false;
    if (!possible) {
        ZeroOffsets(offsets, oneOnly);
        return 0;
    }
    // The target, a quarter turn about the origin for a turned partner, absolute.
    double tx = targetX, ty = targetY;
    if (orientation < 0) {
        const double dx = targetRelative ? tx : tx - g.xStart, dy = targetRelative ? ty : ty - g.yStart;
        tx = -dy;
        ty = dx;
        targetRelative = 1;
    }
    if (targetRelative) {
        tx += g.xStart;
        ty += g.yStart;
    }
    const int magnitude = std::abs(orientation);
    const bool reflectX = matchX && ((magnitude == 2 && !mirrored) || (magnitude == 1 && mirrored));
    const bool reflectY = matchY && magnitude == 2;
    const double d1x = -std::sin(g.angleFromVertical), d1y = std::cos(g.angleFromVertical);
    const double d2x = std::cos(g.angleFromHorizontal), d2y = std::sin(g.angleFromHorizontal);
    if (!l.tilted) {
        if (reflectX)
            tx = 2.0 * g.xStart - tx;
        if (reflectY)
            ty = 2.0 * g.yStart - ty;
    } else if (reflectX && reflectY) {
        tx = 2.0 * l.ox - tx;
        ty = 2.0 * l.oy - ty;
    } else if (reflectX) {
        ReflectAcross(&tx, &ty, l.ox, l.oy, d1x, d1y, d2x, d2y);
    } else if (reflectY) {
        ReflectAcross(&tx, &ty, l.ox, l.oy, d2x, d2y, d1x, d1y);
    }
    // The base offset, brought near zero by whole lattice steps.
    double p = 0.0, q = 0.0;
    if (matchX && matchY) {
        p = tx - ownX;
        q = ty - ownY;
        if (l.tilted) {
            const double steps[4][2] = {{-l.ux, -l.uy}, {l.ux, l.uy}, {l.wx, l.wy}, {-l.wx, -l.wy}};
            for (int guard = 0; guard < 100000; ++guard) {
                bool moved = false;
                const double current = std::hypot(p, q);
                for (const auto& s : steps)
                    if (std::hypot(p + s[0], q + s[1]) < current - kTol) {
                        p += s[0];
                        q += s[1];
                        moved = true;
                        break;
                    }
                if (!moved)
                    break;
            }
        } else {
            p -= std::round(p / g.xStep) * g.xStep;
            q -= std::round(q / g.yStep) * g.yStep;
        }
    } else if (matchX) {
        const double k = (tx - ownX) - (ty - ownY) * std::tan(-g.angleFromVertical);
        p = k - std::round(k / g.xStep) * g.xStep;
    } else {
        const double k = (ty - ownY) - (tx - ownX) * std::tan(g.angleFromHorizontal);
        q = k - std::round(k / g.yStep) * g.yStep;
    }
    // The candidates around it; an axis not matched moves by a third of its step.
    const double ux = matchX ? l.ux : l.ux / 3.0, uy = matchX ? l.uy : l.uy / 3.0;
    const double wx = matchY ? l.wx : l.wx / 3.0, wy = matchY ? l.wy : l.wy / 3.0;
    const int reach = oneOnly ? 1 : 2;
    double candidates[kStripeCandidates][2];
    int n = 0;
    for (int i = -reach; i <= reach; ++i)
        for (int j = -reach; j <= reach; ++j) {
            candidates[n][0] = p + i * ux + j * wx;
            candidates[n][1] = q + i * uy + j * wy;
            ++n;
        }
    int order[kStripeCandidates];
    for (int k = 0; k < n; ++k)
        order[k] = k;
    std::stable_sort(order, order + n,
                     [&](int a, int b) { return CompareOffsetLength(candidates[a], candidates[b]) < 0; });
    const int written = oneOnly ? 1 : kStripeCandidates;
    for (int k = 0; k < written; ++k) {
        offsets[k][0] = candidates[order[k]][0];
        offsets[k][1] = candidates[order[k]][1];
    }
    return orientation;
}

int OffsetsFromStripeRelation(double (*offsets)[2], const PieceRecord* placed, int itemIndex, int oneOnly)
{
    (void)placed;
    const MarkerState& m = Marker();
    const PlacedItem* item = ItemAt(itemIndex);
    if (item == nullptr || item->piece == nullptr)
        return 0;
    const PieceRecord& piece = *item->piece;
    const int mode = piece.stripeMatchMode;
    if (mode != 100 && mode != 101 && mode != 102)
        return 0;
    const bool relationMirrored = piece.stripeNode > 50.0;
    PlacementTransform relation;
    relation.angle = relationMirrored ? piece.stripeNode - 100.0 : piece.stripeNode;
    relation.flipped = relationMirrored ? 1 : 0;
    // The point's offset from the box centre turned with an orientation.
    auto oriented = [&](double angle, bool flipped, double* dx, double* dy) {
        *dx = piece.stripeRefX;
        *dy = piece.stripeRefY;
        const bool turned = std::fabs(tfNormAngle(angle)) > kPi / 2.0;
        if (turned)
            *dx = -*dx;
        if (turned != flipped)
            *dy = -*dy;
    };
    double rx, ry, ix, iy;
    oriented(relation.angle, relationMirrored, &rx, &ry);
    oriented(item->transform.angle, item->transform.flipped != 0, &ix, &iy);
    double cx, cy;
    ItemCentre(itemIndex, &cx, &cy);
    return ComputeStripeOffsets(piece.stripeOffsetX + rx, piece.stripeOffsetY + ry, cx + ix, cy + iy, 1,
                                offsets, &relation, &item->transform, &piece, item->foldCode,
                                m.Stripes.xStep < kTol || mode == 102, m.Stripes.yStep < kTol || mode == 101,
                                oneOnly) != 0;
}

int OffsetsFromOtherCopy(double (*offsets)[2], const PieceRecord* placed, int itemIndex, int oneOnly)
{
    (void)placed;
    return OtherCopyOffsets(offsets, itemIndex, oneOnly, PartnerFilter{});
}

int OffsetsFromStripeGroup(double (*offsets)[2], const PieceRecord* placed, int itemIndex, int skipSelected,
                           int oneOnly)
{
    (void)placed;
    return GroupOffsets(offsets, itemIndex, skipSelected, oneOnly, PartnerFilter{});
}

int OffsetsFromInternals(double (*offsets)[2], const PieceRecord* placed, int itemIndex, int skipSelected,
                         int oneOnly)
{
    (void)placed;
    return InternalOffsets(offsets, itemIndex, skipSelected, oneOnly, PartnerFilter{});
}

int ItemOffsetsFromStripeRelation(double (*offsets)[2], int itemIndex, int oneOnly)
{
    return OnPlacedOutline(
        itemIndex, [&](PieceRecord* p) { return OffsetsFromStripeRelation(offsets, p, itemIndex, oneOnly); });
}

int ItemOffsetsFromOtherCopy(double (*offsets)[2], int itemIndex, int oneOnly)
{
    return OnPlacedOutline(
        itemIndex, [&](PieceRecord* p) { return OffsetsFromOtherCopy(offsets, p, itemIndex, oneOnly); });
}

int ItemOffsetsFromStripeGroup(double (*offsets)[2], int itemIndex, int skipSelected, int oneOnly)
{
    return OnPlacedOutline(itemIndex, [&](PieceRecord* p) {
        return OffsetsFromStripeGroup(offsets, p, itemIndex, skipSelected, oneOnly);
    });
}

int ItemOffsetsFromInternals(double (*offsets)[2], int itemIndex, int skipSelected, int oneOnly)
{
    return OnPlacedOutline(itemIndex, [&](PieceRecord* p) {
        return OffsetsFromInternals(offsets, p, itemIndex, skipSelected, oneOnly);
    });
}

int ComputeStripeMatch(double (*offsets)[2], const PieceRecord* placed, int itemIndex, int skipSelected,
                       int oneOnly)
{
    if (OffsetsFromStripeRelation(offsets, placed, itemIndex, oneOnly))
        return 1;
    if (OffsetsFromStripeGroup(offsets, placed, itemIndex, skipSelected, oneOnly))
        return 1;
    return OffsetsFromInternals(offsets, placed, itemIndex, skipSelected, oneOnly);
}

int ComputeItemStripeMatch(double (*offsets)[2], int itemIndex, int skipSelected, int oneOnly)
{
    if (offsets == nullptr)
        return 0;
    ZeroOffsets(offsets, oneOnly);
    const int wasLocked = LockAllPieces();
    const int result = OnPlacedOutline(itemIndex, [&](PieceRecord* p) {
        return ComputeStripeMatch(offsets, p, itemIndex, skipSelected, oneOnly);
    });
    if (!wasLocked)
        UnlockAllPieces();
    return result;
}

void ComputeAllStripeOffsets(double (*offsets)[2])
{
    MarkerState& m = Marker();
    const int n = m.Items.count;
    if (offsets == nullptr || n <= 0)
        return;
    MarkerFileValues& file = MarkerFile();
    const int byBundles = file.StripeAdjustByBundles;
    file.StripeAdjustByBundles = 0;
    const int wasLocked = LockAllPieces();
    std::vector<char> left(static_cast<std::size_t>(n), 0), matched(static_cast<std::size_t>(n), 0);
    for (int i = 0; i < n; ++i) {
        offsets[i][0] = offsets[i][1] = 0.0;
        const PlacedItem* item = ItemAt(i);
        left[static_cast<std::size_t>(i)] = item->piece == nullptr || GetItemOutsideSide(i) != 0;
    }
    double one[1][2];
    auto take = [&](int i) {
        offsets[i][0] = one[0][0];
        offsets[i][1] = one[0][1];
        matched[static_cast<std::size_t>(i)] = 1;
    };
    // The items related to the grid.
    for (int i = 0; i < n; ++i)
        if (!left[static_cast<std::size_t>(i)] && ItemOffsetsFromStripeRelation(one, i, 1))
            take(i);
    // Matching spreads through groups and internals from the matched items. (The items'
    // boxes are current: the relation pass built every placed outline.)
    std::unordered_map<int, std::vector<int>> groups;
    std::unordered_map<const PieceRecord*, std::vector<int>> copies;
    for (int i = 0; i < n; ++i) {
        if (left[static_cast<std::size_t>(i)])
            continue;
        copies[ItemAt(i)->piece].push_back(i);
        if (ItemAt(i)->piece->matchGroup > 0)
            groups[ItemAt(i)->piece->matchGroup].push_back(i);
    }
    std::vector<char> hidden(static_cast<std::size_t>(n), 0);
    for (int i = 0; i < n; ++i)
        hidden[static_cast<std::size_t>(i)] =
            left[static_cast<std::size_t>(i)] || !matched[static_cast<std::size_t>(i)];
    PartnerFilter visible{&hidden, -1, &groups, &copies};
    for (bool changed = true; changed;) {
        changed = false;
        for (int i = 0; i < n; ++i) {
            if (left[static_cast<std::size_t>(i)] || matched[static_cast<std::size_t>(i)])
                continue;
            hidden[static_cast<std::size_t>(i)] = 0;
            if (GroupOffsets(one, i, 0, 1, visible) || InternalOffsets(one, i, 0, 1, visible)) {
                take(i);
                changed = true;
            } else {
                hidden[static_cast<std::size_t>(i)] = 1;
            }
        }
    }
    // The rest against the items before them in the table.
    for (int i = 0; i < n; ++i)
        hidden[static_cast<std::size_t>(i)] = left[static_cast<std::size_t>(i)];
    for (int i = 1; i < n; ++i) {
        if (left[static_cast<std::size_t>(i)] || matched[static_cast<std::size_t>(i)])
            continue;
        PartnerFilter earlier{&hidden, i, &groups, &copies};
        if (GroupOffsets(one, i, 0, 1, earlier) || InternalOffsets(one, i, 0, 1, earlier) ||
            OtherCopyOffsets(one, i, 1, earlier))
            take(i);
    }
    if (!wasLocked)
        UnlockAllPieces();
    file.StripeAdjustByBundles = byBundles;
}

int FindOtherCopyOfPiece(int itemIndex, double* centreX, double* centreY, PlacementTransform* transform)
{
    const MarkerState& m = Marker();
    const PlacedItem* item = ItemAt(itemIndex);
    if (item == nullptr || item->piece == nullptr)
        return 0;
    for (int i = 0; i < m.Items.count; ++i) {
        if (i == itemIndex || ItemAt(i)->piece != item->piece)
            continue;
        ItemCentre(i, centreX, centreY);
        *transform = ItemAt(i)->transform;
        return 1;
    }
    return 0;
}

int FindStripeGroupPartner(const PieceRecord* piece, int itemIndex, int bundleFrom, int bundleTo,
                           int skipSelected, double* x, double* y, PlacementTransform* transform, int* cursor)
{
    if (piece == nullptr || cursor == nullptr)
        return 0;
    return FindGroupPartner(piece, itemIndex, bundleFrom, bundleTo, skipSelected, x, y, transform, cursor,
                            PartnerFilter{});
}

int FindInternalStripePartner(const PieceRecord* piece, int itemIndex, int bundleFrom, int bundleTo,
                              int skipSelected, int kind, int stripeNumber, int ownMethod, double* x,
                              double* y, PlacementTransform* transform, int* cursor)
{
    if (piece == nullptr || cursor == nullptr)
        return 0;
    return FindInternalPartner(piece, itemIndex, bundleFrom, bundleTo, skipSelected, kind, stripeNumber,
                               ownMethod, x, y, transform, cursor, PartnerFilter{});
}

}  // namespace laymor
