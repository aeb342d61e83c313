/*
 * Works over the marker's piece table and item list: merges equal pieces, turns internals into
 * holes, places a list of pieces and evens out settings between sizes. Two pieces are equal when
 * their data agree and a trial placement lays one on the other, outlines and insides both. That
 * placement is what lets a merge hand the copy's placed items to the kept piece without moving
 * them on the marker. The merge must therefore repoint the items before it frees the copies. The
 * functions change the shared marker state or the records in place.
 */
#include "laymor/marker/ImportedPieces.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "laymor/marker/Internals.h"
#include "laymor/marker/ItemGeometry.h"
#include "laymor/marker/MarkerHooks.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PieceDeletion.h"
#include "laymor/marker/PieceGeometry.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/marker/PieceTable.h"
#include "laymor/marker/PlacedItem.h"
#include "laymor/marker/Placement.h"
#include "laymor/placement/OutlineSimplify.h"
#include "misc/DoubleRect.h"

namespace laymor {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Both strings must be non-null. The cast to unsigned char is needed because toupper is undefined
// for negative values; the last comparison holds only when both strings end together, so a prefix
// does not match.
bool SameTextNoCase(const char* a, const char* b)
{
    for (; *a != '\0' && *b != '\0'; ++a, ++b)
        if (std::toupper(static_cast<unsigned char>(*a)) != std::toupper(static_cast<unsigned char>(*b)))
            return false;
    return *a == *b;
}

std::string Trim(const std::string& s)
{
    std::size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b])))
        ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1])))
        --e;
    return s.substr(b, e - b);
}

std::string Description(const PieceRecord* p)
{
    return p->description != nullptr ? Trim(std::string(*p->description)) : std::string();
}

double HalfWidth(const CDoubleRect& b) { return b.Width() / 2; }
double HalfHeight(const CDoubleRect& b) { return b.Height() / 2; }

CDoubleRect BoxOf(const PieceRecord* p)
{
    CDoubleRect b;
    GetPieceBounds(p, &b.xmin, &b.ymin, &b.xmax, &b.ymax);
    return b;
}

// The distance of a point to a record's outline (an open outline has one edge fewer).
double OutlineDistance(const PieceRecord* r, double x, double y)
{
    const int n = r->pointCount;
    if (n == 1)
        return std::hypot(x - r->Points()[0].x, y - r->Points()[0].y);
    // A record without points leaves this at 1e300, which is farther than any tolerance, so it
    // matches nothing.
    double best = 1e300;
    const int edges = r->isOpen ? n - 1 : n;
    for (int i = 0; i < edges; ++i)
        best = std::min(best, SegmentDistance({x, y}, r->Points()[i], r->Points()[(i + 1) % n]));
    return best;
}

void Forward(const PlacementTransform& t, double& x, double& y)
{
    PlacementTransform kept = t;  // not reset: it stays as it is
    ApplyPlacement(&x, &y, 1, &kept, 0);
}

void Inverse(const PlacementTransform& t, double& x, double& y) { ApplyInversePlacement(&x, &y, 1, &t); }

// Tests corners against edges, so the outlines may have different point counts. Both directions
// are needed: with one alone, an outline whose corners lie on just a part of the other would pass.
bool OutlinesMatch(const PieceRecord* a, const PieceRecord* b, const PlacementTransform& t, double tol)
{
    for (int i = 0; i < a->pointCount; ++i) {
        double x = a->Points()[i].x, y = a->Points()[i].y;
        Forward(t, x, y);
        if (OutlineDistance(b, x, y) > tol)
            return false;
    }
    for (int i = 0; i < b->pointCount; ++i) {
        double x = b->Points()[i].x, y = b->Points()[i].y;
        Inverse(t, x, y);
        if (OutlineDistance(a, x, y) > tol)
            return false;
    }
    return true;
}

// The texts are trimmed, put in upper case and sorted, so neither case nor their order in the
// record matters, though a repeated text counts as often as it occurs. One with no letter, digit
// or byte above 127, such as "--", is left out.
std::vector<std::string> Texts(const PieceRecord* p)
{
    std::vector<std::string> out;
    if (p->internals == nullptr)
        return out;
    for (const InternalObject& o : *p->internals) {
        if (o.kind != 3 || o.text == nullptr)
            continue;
        const std::string t = Trim(*o.text);
        const bool meaningful = std::any_of(t.begin(), t.end(), [](char c) {
            const unsigned char u = static_cast<unsigned char>(c);
            return std::isalnum(u) || u > 127;
        });
        if (meaningful) {
            std::string up = t;
            for (char& c : up)
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            out.push_back(up);
        }
    }
    std::sort(out.begin(), out.end());
    return out;
}

bool HasInside(const PieceRecord* p)
{
    return (p->internals != nullptr && !p->internals->empty()) || (p->holes != nullptr && p->holeCount > 0);
}

// A point lies on one internal or hole of the piece.
bool PointOnInside(const PieceRecord* p, double x, double y, double t)
{
    if (p->internals != nullptr)
        for (const InternalObject& o : *p->internals) {
            const bool segment =
                o.kind == 2 || (o.kind >= 10 && o.kind <= 13) || o.kind == 15 || o.kind == 16;
            if (segment && SegmentDistance({x, y}, {o.x, o.y}, {o.x2, o.y2}) < t)
                return true;
            // Kind 5 is tested as a full circle of radius |size|; how far round it reaches is not
            // looked at.
            if (o.kind == 5) {
                const double r = std::fabs(o.size);
                if (std::fabs(std::hypot(x - o.x, y - o.y) - r) <= t)
                    return true;
            }
            if (o.kind == 9 && o.contour != nullptr && OutlineDistance(o.contour, x, y) <= t)
                return true;
        }
    if (p->holes != nullptr)
        for (const PieceRecord* h : *p->holes)
            if (h != nullptr && OutlineDistance(h, x, y) <= t)
                return true;
    return false;
}

// Looks for one internal of a piece in the other piece. T leads from the first piece to the
// second, so the second piece's objects go through the inverse, which forward = false selects.
bool InternalFound(const InternalObject& o, const PieceRecord* other, const PlacementTransform& T,
                   bool forward, double t)
{
    const auto map = [&](double& x, double& y) { forward ? Forward(T, x, y) : Inverse(T, x, y); };
    double x = o.x, y = o.y;
    map(x, y);
    // Kinds 1 and 4 may stand for each other. Sizes are compared only when both exceed 0.001, so
    // an object of size 0 matches one of any size at the same place.
    if (o.kind == 1 || o.kind == 4) {
        if (other->internals != nullptr)
            for (const InternalObject& q : *other->internals)
                if ((q.kind == 1 || q.kind == 4) && std::hypot(q.x - x, q.y - y) <= t &&
                    !(std::fabs(o.size) > 0.001 && std::fabs(q.size) > 0.001 &&
                      std::fabs(std::fabs(o.size) - std::fabs(q.size)) > t))
                    return true;
        return false;
    }
    const bool segment = o.kind == 2 || (o.kind >= 10 && o.kind <= 13) || o.kind == 15 || o.kind == 16;
    if (segment) {
        double x2 = o.x2, y2 = o.y2;
        map(x2, y2);
        // The two ends may lie on different objects, so a line that the other piece holds as two
        // shorter ones is still found.
        return PointOnInside(other, x, y, t) && PointOnInside(other, x2, y2, t);
    }
    if (o.kind == 9 && o.contour != nullptr) {
        for (int i = 0; i < o.contour->pointCount; ++i) {
            double px = o.contour->Points()[i].x, py = o.contour->Points()[i].y;
            map(px, py);
            if (!PointOnInside(other, px, py, t))
                return false;
        }
        return true;
    }
    return true;  // texts and other kinds are not compared this way
}

// Two pieces with nothing inside match at once, and one with something never matches one with
// nothing. Otherwise the search runs both ways, since one way alone would miss extra objects in
// the other piece.
bool InternalsMatch(const PieceRecord* a, const PieceRecord* b, const PlacementTransform& T, double t)
{
    const bool ia = HasInside(a), ib = HasInside(b);
    if (ia != ib)
        return false;
    if (!ia)
        return true;
    const auto allFound = [&](const PieceRecord* from, const PieceRecord* to, bool forward) {
        if (from->internals != nullptr)
            for (const InternalObject& o : *from->internals)
                if (!InternalFound(o, to, T, forward, t))
                    return false;
        if (from->holes != nullptr)
            for (const PieceRecord* h : *from->holes)
                for (int i = 0; h != nullptr && i < h->pointCount; ++i) {
                    double x = h->Points()[i].x, y = h->Points()[i].y;
                    forward ? Forward(T, x, y) : Inverse(T, x, y);
                    if (!PointOnInside(to, x, y, t))
                        return false;
                }
        return true;
    };
    return allFound(a, b, true) && allFound(b, a, false);
}

}  // namespace

// Runs the cheap tests first and the geometric ones last. On success *T, when given, maps a onto
// b; on failure it is left untouched. Names and codes must be non-null.
bool AreEqualPieces(const PieceRecord* a, const PieceRecord* b, PlacementTransform* T, double tolerance,
                    bool join, bool ignoreInternals, bool ignoreTexts)
{
    if (a == nullptr || b == nullptr || a->pointCount < 1 || b->pointCount < 1)
        return false;
    if (a->styleIndex != b->styleIndex || a->sizeIndex != b->sizeIndex || !SameTextNoCase(a->name, b->name) ||
        !SameTextNoCase(a->code, b->code))
        return false;
    // JoinEqualPieces builds its grid with this same formula; if the two differ, it can pass over
    // pairs that this function would accept. With a tolerance of 0.1 and a flattening tolerance of
    // 0.04, t is 0.25.
    const double t = 2.5 * std::max(tolerance, Marker().FlatteningTolerance);
    const double areaA = std::fabs(a->area), areaB = std::fabs(b->area);
    // The allowed difference is the larger of one per cent and a band along the outline: for an
    // area of 10000, a perimeter of 400 and t = 0.25 it is max(100, 200) = 200.
    if (std::fabs(areaA - areaB) > std::max(0.01 * areaA, 2 * a->perimeter * t))
        return false;
    // The boxes first: they tell most pairs apart before texts and outlines are compared.
    const CDoubleRect ba = BoxOf(a), bb = BoxOf(b);
    const bool same =
        std::fabs(HalfWidth(ba) - HalfWidth(bb)) < t && std::fabs(HalfHeight(ba) - HalfHeight(bb)) < t;
    const bool quarter = join && std::fabs(HalfHeight(ba) - HalfWidth(bb)) < t &&
                         std::fabs(HalfWidth(ba) - HalfHeight(bb)) < t;
    if (!same && !quarter)
        return false;
    const std::string da = Description(a), db = Description(b);
    if (!SameTextNoCase(da.c_str(), db.c_str()))
        return false;
    if (!ignoreTexts && Texts(a) != Texts(b))
        return false;
    struct Try {
        double angle;
        int flipped;
    };
    // The first placement that fits wins, so the plain one comes first: a symmetric piece then
    // matches unturned and unflipped, and the merge does not widen its allowances without need.
    std::vector<Try> tries;
    if (same) {
        tries.push_back({0.0, 0});
        if (join)
            tries.insert(tries.end(), {{kPi, 0}, {0.0, 1}, {kPi, 1}});
    }
    if (quarter)
        tries.insert(tries.end(), {{kPi / 2, 0}, {-kPi / 2, 0}, {kPi / 2, 1}, {-kPi / 2, 1}});
    for (const Try& tr : tries) {
        PlacementTransform cand;
        cand.angle = tr.angle;
        cand.flipped = tr.flipped;
        const double s = std::sin(tr.angle), c = std::cos(tr.angle);
        // The shift brings a's turned box centre onto b's. With centres (10, 5) and (40, 20) and a
        // quarter turn, the turned centre is (-5, 10), so dx = 45 and dy = 10. The mirror line
        // runs through b's centre, so a flip leaves the centre there.
        cand.dx = bb.CenterX() - (ba.CenterX() * c - ba.CenterY() * s);
        cand.dy = bb.CenterY() - (ba.CenterX() * s + ba.CenterY() * c);
        cand.mirrorY = bb.CenterY();
        if (!OutlinesMatch(a, b, cand, t))
            continue;
        if (!ignoreInternals && !InternalsMatch(a, b, cand, t))
            continue;
        if (T != nullptr)
            *T = cand;
        return true;
    }
    return false;
}

// Merges later copies into the earliest equal piece from first on and returns how many pieces
// went. Pairs are all found before any record changes, so merged quantities and allowances cannot
// affect the comparisons.
int JoinEqualPieces(int first, double tolerance, bool join, bool ignoreInternals, bool ignoreTexts)
{
    MarkerState& m = Marker();
    const bool garment = m.GarmentEdition != 0;
    first = std::max(first, 0);
    const int count = m.Pieces.count;
    // The candidates of a piece: the later pieces of its style, size, name and code whose
    // box has its half sides (or, quarter-turned, the other way round) within the
    // tolerance, found through a grid of the half sides in cells of the tolerance.
    const double t = 2.5 * std::max(tolerance, m.FlatteningTolerance);
    // The key only narrows the search. Should two different pieces share one, AreEqualPieces still
    // tells them apart.
    const auto keyOf = [](const PieceRecord* p) {
        std::string key = std::to_string(p->styleIndex) + "/" + std::to_string(p->sizeIndex) + "/";
        for (const char* c : {p->name, p->code}) {
            for (const char* q = c; *q != '\0'; ++q)
                key += static_cast<char>(std::toupper(static_cast<unsigned char>(*q)));
            key += '/';
        }
        return key;
    };
    // Half sides less than t apart fall into the same cell or neighbouring ones, so looking one
    // cell each way is enough: with t = 0.25, 10.24 is in cell 40 and 10.26 in cell 41.
    const auto cellOf = [t](double v) { return static_cast<long long>(std::floor(v / t)); };
    const auto cellKey = [](const std::string& key, long long cx, long long cy) {
        return key + std::to_string(cx) + ":" + std::to_string(cy);
    };
    std::unordered_map<std::string, std::vector<int>> grid;
    std::vector<std::string> keys(static_cast<std::size_t>(count));
    std::vector<CDoubleRect> boxes(static_cast<std::size_t>(count));
    for (int i = first; i < count; ++i)
        if (const PieceRecord* p = PieceAt(i)) {
            keys[static_cast<std::size_t>(i)] = keyOf(p);
            boxes[static_cast<std::size_t>(i)] = BoxOf(p);
            const CDoubleRect& b = boxes[static_cast<std::size_t>(i)];
            grid[cellKey(keys[static_cast<std::size_t>(i)], cellOf(HalfWidth(b)), cellOf(HalfHeight(b)))]
                .push_back(i);
        }
    // The index of the piece that a copy merges into, or -1 for a piece that stays. A copy is
    // never used as an original, so a target is always a piece that stays and no chain has to be
    // followed.
    std::vector<int> target(static_cast<std::size_t>(count), -1);
    std::vector<PlacementTransform> transforms(static_cast<std::size_t>(count));
    std::vector<std::pair<int, int>> merges;  // (k, j) in the order the copies are found
    std::vector<int> found;
    for (int j = first; j < count; ++j) {
        const PieceRecord* pj = PieceAt(j);
        if (pj == nullptr || target[static_cast<std::size_t>(j)] >= 0)
            continue;
        const CDoubleRect& bj = boxes[static_cast<std::size_t>(j)];
        found.clear();
        const auto look = [&](double hw, double hh) {
            for (long long dx = -1; dx <= 1; ++dx)
                for (long long dy = -1; dy <= 1; ++dy) {
                    const auto cell = grid.find(
                        cellKey(keys[static_cast<std::size_t>(j)], cellOf(hw) + dx, cellOf(hh) + dy));
                    if (cell == grid.end())
                        continue;
                    // The second look can visit the same cells again, as for a square box, so a
                    // candidate already found is not added twice.
                    for (int k : cell->second)
                        if (k > j && target[static_cast<std::size_t>(k)] < 0 &&
                            std::find(found.begin(), found.end(), k) == found.end())
                            found.push_back(k);
                }
        };
        look(HalfWidth(bj), HalfHeight(bj));
        if (join)
            look(HalfHeight(bj), HalfWidth(bj));
        // The candidates come in cell order; sorting puts them back in table order.
        std::sort(found.begin(), found.end());
        for (int k : found) {
            PlacementTransform T;
            if (!AreEqualPieces(pj, PieceAt(k), &T, tolerance, join, ignoreInternals, ignoreTexts))
                continue;
            transforms[static_cast<std::size_t>(k)] = T;
            target[static_cast<std::size_t>(k)] = j;
            merges.push_back({k, j});
        }
    }
    for (const auto& [k, j] : merges) {
        PieceRecord* pj = PieceAt(j);
        PieceRecord* pk = PieceAt(k);
        const PlacementTransform& T = transforms[static_cast<std::size_t>(k)];
        pj->quantity += pk->quantity;
        pj->quantityPerGarment += pk->quantityPerGarment;
        // How far the match is from a half turn, whichever its sign: 0 for a half turn, kPi for no
        // turn. The limit 0.0942 is about 5.4 degrees, far below the quarter turn between the
        // angles tried.
        const double turn = std::fabs(std::fabs(T.angle) - kPi);
        if (T.flipped) {
            const bool both = (pj->flags & 0x4) || pj->rotationAllowance > 1 || turn >= 0.0942;
            if (garment) {
                // Exactly one of the two bits remains. A flipped match without a turn has turn =
                // kPi, so both is true and 0x4 is set; a flipped match with a half turn on a piece
                // with no 0x4 and an allowance of 1 gets 0x8.
                pj->flags &= ~0x8;
                pj->flags |= both ? 0x4 : 0x8;
            } else {
                pj->flipAllowance = pj->flipAllowance == 0 && both ? 1 : 2;
                pj->flags &= ~0xC;
            }
        }
        // Must come after the flip settings, since it reads the 0x4 bit they may have set. A half
        // turn raises an allowance of 0 or 1 to 2, and a quarter turn raises anything below 3 to
        // 3; an allowance is never lowered.
        if (pj->rotationAllowance <= 1 && (!garment || !T.flipped || (pj->flags & 0x4)) && turn < 0.0942)
            pj->rotationAllowance = 2;
        else if (pj->rotationAllowance < 3 && std::fabs(std::fabs(T.angle) - kPi / 2) < 0.0942)
            pj->rotationAllowance = 3;
    }
    // The copies' items go over to the piece they copy.
    std::unordered_map<const PieceRecord*, int> copies;
    // Keyed by the record's address, which is how the items refer to their piece; the records must
    // still be in the table here.
    for (const auto& [k, j] : merges)
        copies[PieceAt(k)] = k;
    for (int i = 0; i < m.Items.count && !copies.empty(); ++i) {
        PlacedItem* item = ItemAt(i);
        const auto found = copies.find(item->piece);
        if (found == copies.end())
            continue;
        const int k = found->second;
        const PlacementTransform& T = transforms[static_cast<std::size_t>(k)];
        // T lays the kept piece where the copy was drawn, and the item's shift then carries it to
        // its place on the marker. The mirror line has to move by the same dy, or a flipped item
        // would end up off by twice that amount. Only the shift is added, so this fits items that
        // have no turn or flip of their own.
        PlacementTransform moved = T;
        moved.dx += item->transform.dx;
        moved.dy += item->transform.dy;
        moved.mirrorY = T.mirrorY + item->transform.dy;
        item->piece = PieceAt(target[static_cast<std::size_t>(k)]);
        item->transform = moved;
        UpdateItemBounds(i, 0);
    }
    // The copies leave the table in one pass; the piece bar hears of each, last first.
    PieceTable& table = m.Pieces;
    // kept never runs ahead of i, so a handle is read before its slot is written over. No item
    // refers to a copy any more, so its record can be freed.
    int kept = first;
    for (int i = first; i < count; ++i) {
        PieceRecord* p = table.handles[static_cast<std::size_t>(i)];
        if (target[static_cast<std::size_t>(i)] >= 0)
            FreePieceRecord(p, 1);
        else
            table.handles[static_cast<std::size_t>(kept++)] = p;
    }
    // These slots still hold handles that were freed or moved down, so they are cleared.
    for (int i = kept; i < count; ++i)
        table.handles[static_cast<std::size_t>(i)] = nullptr;
    table.count = kept;
    for (int k = count - 1; k >= first; --k)
        if (target[static_cast<std::size_t>(k)] >= 0)
            NoteMarkerChanged(kMarkerPieceBarChanged);
    // Left to the end, so the comparisons ran on the outlines as they came and no work goes into
    // records about to be freed.
    for (int i = first; i < m.Pieces.count; ++i)
        if (PieceRecord* p = PieceAt(i))
            SimplifyPieceOutline(p, 0.001, 1, nullptr, nullptr);
    return static_cast<int>(merges.size());
}

// Turns circles and closed contours that are cut, are larger than minimalHoleArea and have no
// other internal near them into holes. A piece that already has holes is left as it is.
void InternalsToHoles(PieceRecord* piece, double minimalHoleArea, double tolerance)
{
    if (piece == nullptr || piece->internals == nullptr || (piece->holes != nullptr && piece->holeCount > 0))
        return;
    InternalBlock& objects = *piece->internals;
    const double grow = 2 * tolerance + 0.001;
    // The lower limit keeps the point count of a circle finite: at 0 the arcsine below would be 0
    // and the division by it endless.
    const double flat = std::max(Marker().FlatteningTolerance, 1e-6);
    // Whether another object comes within the grown region of a circle or contour: its
    // points, its segments (lines, notches, arc chords, contour edges) tested by distance.
    const auto segmentsOf = [](const InternalObject& o) {
        std::vector<std::pair<InterfacePoint, InterfacePoint>> segs;
        if (o.kind == 2 || (o.kind >= 10 && o.kind <= 16) || o.kind == 5)
            segs.push_back({{o.x, o.y}, {o.x2, o.y2}});
        if (o.kind == 9 && o.contour != nullptr) {
            const int n = o.contour->pointCount;
            // The second condition adds the closing edge: a closed outline of 3 points gives 3
            // edges, while an open one, or one of 2 points, gives one edge fewer than its points.
            for (int k = 0; k + 1 < n || (k + 1 == n && !o.contour->isOpen && n > 2); ++k)
                segs.push_back({o.contour->Points()[k], o.contour->Points()[(k + 1) % n]});
        }
        // An object without segments counts as a point, kept as a segment of no length so that the
        // same distance tests apply.
        if (segs.empty())
            segs.push_back({{o.x, o.y}, {o.x, o.y}});
        return segs;
    };
    const auto segmentGap = [](const InterfacePoint& a, const InterfacePoint& b, const InterfacePoint& c,
                               const InterfacePoint& d) {
        // Segments whose ends lie on opposite sides of one another cross, so the gap is 0.
        // Otherwise the shortest distance runs from an end of one of them, and the four distances
        // below cover it.
        const double d1 = Cross(a, b, c), d2 = Cross(a, b, d), d3 = Cross(c, d, a), d4 = Cross(c, d, b);
        if (((d1 > 0) != (d2 > 0)) && ((d3 > 0) != (d4 > 0)))
            return 0.0;
        return std::min({SegmentDistance(a, c, d), SegmentDistance(b, c, d), SegmentDistance(c, a, b),
                         SegmentDistance(d, a, b)});
    };
    // Goes over all the other objects, those already taken as holes included, so two candidates
    // too close to each other both stay internals.
    const auto touches = [&](const InternalObject& self, std::size_t selfIndex) {
        for (std::size_t i = 0; i < objects.size(); ++i) {
            if (i == selfIndex)
                continue;
            const InternalObject& o = objects[i];
            const double reach = o.kind == 1 ? std::max(grow, std::fabs(o.size)) : grow;
            for (const auto& [a, b] : segmentsOf(o)) {
                if (self.kind == 4) {
                    if (SegmentDistance({self.x, self.y}, a, b) <= std::fabs(self.size) + reach)
                        return true;
                    if (o.kind == 4 && std::hypot(o.x - self.x, o.y - self.y) <=
                                           std::fabs(self.size) + std::fabs(o.size) + grow)
                        return true;
                } else if (self.contour != nullptr) {
                    // An object well inside the contour can be far from its edges, so the distance
                    // test alone would miss it.
                    if (PointInPieceOutline(self.contour, a.x, a.y) ||
                        PointInPieceOutline(self.contour, b.x, b.y))
                        return true;
                    const int n = self.contour->pointCount;
                    for (int k = 0; k < n; ++k)
                        if (segmentGap(a, b, self.contour->Points()[k],
                                       self.contour->Points()[(k + 1) % n]) <= reach)
                            return true;
                }
            }
        }
        return false;
    };
    std::vector<PieceRecord*> holes;
    std::vector<std::size_t> taken;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        const InternalObject& o = objects[i];
        if ((o.kind != 4 && o.kind != 9) || GetOperationMode(o.modeCode) != OpCut)
            continue;
        // Stays at -1 for a missing, open or too short contour, which a minimalHoleArea of 0 or
        // more then rejects before touches looks at it.
        double area = -1.0;
        if (o.kind == 4)
            area = kPi * o.size * o.size;
        else if (o.contour != nullptr && !o.contour->isOpen && o.contour->pointCount >= 3)
            area = std::fabs(o.contour->area);
        if (area <= minimalHoleArea || touches(o, i))
            continue;
        PieceRecord* hole = nullptr;
        if (o.kind == 9) {
            // The contour's record itself becomes the hole, without a copy, so its internal must
            // leave the list below, or two owners would share the record.
            hole = o.contour;
        } else {
            const double r = o.size;
            const double ar = std::fabs(r);
            int b = 1;
            // The finer the flatness against the radius, the more points: with flat = 0.1 and a
            // radius of 10 the arcsine is about 0.0708, b is 11 and the circle gets 44 points, its
            // edges straying about 0.026 from it. A radius below flat gives 4 points, and the cap
            // of 499 at most 1996.
            if (flat <= ar)
                b = std::max(1, static_cast<int>(std::floor(kPi / std::asin(std::sqrt(flat / 2 / ar)) / 4)));
            b = std::min(b, 499);
            const int n = 4 * b;
            hole = NewPieceRecord(n);
            if (hole == nullptr)
                break;
            InitPieceRecord(hole, n);
            for (int w = 0; w < n; ++w) {
                // A point count divisible by four puts points at the top, right, bottom and left
                // of the circle, so the polygon's box equals the circle's.
                const double th = w * kPi / (2 * b);
                hole->Points()[w] = {o.x + r * std::sin(th), o.y + r * std::cos(th)};
            }
            hole->pointCount = n;
            hole->toolLayer = o.toolLayer;
            UpdatePieceGeometry(hole);
        }
        holes.push_back(hole);
        taken.push_back(i);
    }
    if (holes.empty())
        return;
    // The other internals stay in their order; a contour's record now is its hole.
    InternalBlock kept;
    for (std::size_t i = 0; i < objects.size(); ++i)
        if (std::find(taken.begin(), taken.end(), i) == taken.end())
            kept.push_back(objects[i]);
    objects = std::move(kept);
    // The count is kept beside the block and must agree with it; the extents code, for one, reads
    // both.
    piece->internalCount = static_cast<std::int32_t>(objects.size());
    if (piece->holes == nullptr)
        piece->holes = new HoleBlock;
    piece->holes->assign(holes.begin(), holes.end());
    piece->holeCount = static_cast<std::int32_t>(holes.size());
}

int PlaceInsertList(const std::vector<InsertPlacement>& list, std::string* failure)
{
    MarkerState& m = Marker();
    const auto fail = [&](const char* text) {
        if (failure != nullptr)
            *failure = text;
        return 0;
    };
    // Every record is checked before anything is placed: all or none.
    if (m.Pieces.count < 1 || m.Items.count + static_cast<int>(list.size()) >= kMaxPlacedItems)
        return fail("Piece ID not found");
    for (const InsertPlacement& r : list)
        if (r.pieceNumber < 0 || r.pieceNumber >= m.Pieces.count || !std::isfinite(r.x) ||
            !std::isfinite(r.y) || !std::isfinite(r.rotation))
            return fail("Piece ID not found");
    double x0 = 1e308, y0 = 1e308, x1 = -1e308, y1 = -1e308;
    for (const InsertPlacement& r : list) {
        PieceRecord* piece = PieceAt(r.pieceNumber);
        PlacedItem item;
        item.piece = piece;
        item.transform.flipped = r.mirrored ? 1 : 0;
        // The mirroring is applied after the turn, so the sign is reversed to give the listed
        // rotation as seen on the mirrored piece.
        double angle = r.mirrored ? -r.rotation : r.rotation;
        // Brings the angle into -kPi to kPi: three quarters of a turn becomes a quarter turn the
        // other way.
        angle = std::remainder(angle, 2 * kPi);
        item.transform.angle = angle;
        if (AppendPlacedItem(item) < 0)
            return fail("Some operation failed");
        const int index = m.Items.count - 1;
        UpdateItemBounds(index, 0);
        PlacedItem* placed = ItemAt(index);
        // The list gives the place of the lower left corner of the item's box. Turn and flip
        // decide that box, so its bounds are worked out before the shift.
        MoveItem(index, r.x - placed->minX, r.y - placed->minY);
        x0 = std::min<double>(x0, placed->minX);
        y0 = std::min<double>(y0, placed->minY);
        x1 = std::max<double>(x1, placed->maxX);
        y1 = std::max<double>(y1, placed->maxY);
    }
    // With nothing placed the box is still inside out at 1e308, and shifting by it would ruin the
    // items already there.
    if (list.empty())
        return 1;
    // Brings the lower left corner of the new items' common box to the origin. Items placed
    // earlier move by the same amount, so they keep their position relative to the new ones.
    for (int i = 0; i < m.Items.count; ++i)
        MoveItem(i, -x0, -y0);
    // The marker only grows here, and the far corner of the nesting window then follows its size.
    m.MarkerLength = std::max(m.MarkerLength, x1 - x0);
    m.MarkerWidth = std::max(m.MarkerWidth, y1 - y0);
    m.NestingWindow.x1 = m.MarkerLength;
    m.NestingWindow.y1 = m.MarkerWidth;
    NoteBoardChanged();
    return 1;
}

// Gives the pieces that share a style and a piece number, in styles of two or more sizes, common
// turning and flipping settings. Groups of one piece are left alone.
void ShareSizeSettings(int first)
{
    MarkerState& m = Marker();
    // The groups in the order their first pieces come.
    std::vector<std::vector<PieceRecord*>> groups;
    std::unordered_map<long long, std::size_t> groupOf;
    for (int i = std::max(first, 0); i < m.Pieces.count; ++i) {
        PieceRecord* p = PieceAt(i);
        if (p == nullptr || p->styleIndex < 0 || p->styleIndex >= m.Styles.count ||
            static_cast<std::size_t>(p->styleIndex) >= m.Styles.styles.size())
            continue;
        if (m.Styles.styles[static_cast<std::size_t>(p->styleIndex)].sizeCount < 2)
            continue;
        // Style in the upper half, piece number in the lower: style 2 and number 5 give
        // 8589934597. The unsigned cast keeps a negative number from spreading its sign over the
        // style.
        const long long key =
            static_cast<long long>(p->styleIndex) << 32 | static_cast<std::uint32_t>(p->pieceNumber);
        // A new key gets the index of the group about to be added, so the group must be appended
        // right after.
        const auto [at, added] = groupOf.try_emplace(key, groups.size());
        if (added)
            groups.emplace_back();
        groups[at->second].push_back(p);
    }
    for (const std::vector<PieceRecord*>& group : groups) {
        if (group.size() < 2)
            continue;
        int orientation = 0;
        bool mirrorOne = false, mirrorMore = false, sideX = false, sideY = false;
        for (const PieceRecord* p : group) {
            orientation = std::max(orientation, p->rotationAllowance);
            mirrorOne = mirrorOne || p->flipAllowance == 1;
            mirrorMore = mirrorMore || p->flipAllowance > 1;
            sideX = sideX || (p->flags & 0x4) != 0;
            sideY = sideY || (p->flags & 0x8) != 0;
        }
        // A 1 anywhere in the group outranks larger values: flip allowances 0, 1 and 2 give 1,
        // while 0 and 2 give 2.
        const int mirror = mirrorOne ? 1 : mirrorMore ? 2 : 0;
        const int side = sideX ? 0x4 : sideY ? 0x8 : 0;
        for (PieceRecord* p : group) {
            p->rotationAllowance = orientation;
            p->flipAllowance = mirror;
            // The side is passed on only when no piece of the group has a flip allowance, and a
            // piece with a bit of its own keeps it: flags 0x4, 0x8 and 0 become 0x4, 0x8 and 0x4.
            if (mirror == 0 && (p->flags & 0xC) == 0)
                p->flags |= side;
        }
    }
}

}  // namespace laymor
