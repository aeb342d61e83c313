/*
 * Gives pieces of one style that share name and code but differ in size a common piece number, and
 * turns or mirrors the later piece to lie like the earlier one. MatchImportedSizes walks the table
 * upwards and compares each piece with those before it, so a reference may itself have been
 * renumbered and turned a moment ago. The pose is judged by where the centroid lies in the
 * bounding box. Placed items of a changed piece are moved back to their old centre.
 */
#include "laymor/placement/SizeMatching.h"

#include <strings.h>

#include <algorithm>
#include <cmath>

#include "laymor/marker/ItemGeometry.h"
#include "laymor/marker/Labels.h"
#include "laymor/marker/MarkerHooks.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PieceGeometry.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/marker/PieceTable.h"
#include "laymor/marker/PlacedItem.h"
#include "laymor/placement/NetOutline.h"
#include "misc/Point.h"

namespace laymor {

namespace {

constexpr double kTol = 0.001;
constexpr double kPi = 3.14159265358979323846;
constexpr double kTurnTolerance = 0.0942477796;  // 5.4 degrees
constexpr double kItemTurnLimit = 1.0367255757;  // 59.4 degrees
constexpr int kOppositeUpDown = 0x4;
constexpr int kOppositeLeftRight = 0x8;

// Where the outline's centroid lies in its box (-0.5 .. 0.5 each way), and whether the box
// is wider than high.
struct Orientation {
    double u = 0.0, v = 0.0;
    bool wide = true;
};

Orientation OrientationOf(const PieceRecord* r)
{
    Orientation o;
    double x0, y0, x1, y1;
    GetPieceBounds(r, &x0, &y0, &x1, &y1);
    const int n = r->pointCount;
    double a = 0.0, cx = 0.0, cy = 0.0;
    for (int i = 0; i < n; ++i) {
        const InterfacePoint &p = r->points[static_cast<std::size_t>(i)],
                             &q = r->points[static_cast<std::size_t>((i + 1) % n)];
        const double c = p.x * q.y - q.x * p.y;
        a += c;
        cx += (p.x + q.x) * c;
        cy += (p.y + q.y) * c;
    }
    // a is twice the signed area, so dividing by 3a gives the centroid for either running
    // direction. The triangle (0,0), (6,0), (0,3) has a = 18 and centroid (2,1), hence u = v =
    // -1/6. Degenerate outlines keep 0 for both.
    if (std::fabs(a) > 1e-12 && x1 - x0 > kTol && y1 - y0 > kTol) {
        cx /= 3.0 * a;
        cy /= 3.0 * a;
        o.u = (cx - x0) / (x1 - x0) - 0.5;
        o.v = (cy - y0) / (y1 - y0) - 0.5;
    }
    o.wide = x1 - x0 >= y1 - y0;
    return o;
}

double BoxRatio(const PieceRecord* r, int shapeTest, bool extent)
{
    if (!shapeTest || r->area < kTol)
        return 1.0;
    double x0, y0, x1, y1;
    GetPieceBounds(r, &x0, &y0, &x1, &y1);
    const double w = x1 - x0, h = y1 - y0;
    // The box ratio ignores scale, while the extent ratio shrinks as a piece grows: a 4 by 10 box
    // with area 20 gives 2 and 0.5, and the same shape 1.2 times as large gives 2 and about 0.42.
    return extent ? std::max(w, h) / r->area : w * h / r->area;
}

bool Agree(double a, double b, double share) { return share * a <= b && share * b <= a; }

bool SameText(const char* a, const char* b, std::size_t n) { return strncasecmp(a, b, n) == 0; }

}  // namespace

int CountSameNumberedPieces(int pieceIndex)
{
    const PieceRecord* piece = PieceAt(pieceIndex);
    if (piece == nullptr)
        return 0;
    int count = 0;
    for (int i = 0; i < pieceIndex; ++i)
        count += IsSameStylePiece(PieceAt(i), piece) ? 1 : 0;
    return count;
}

void FindOrientationToMatch(const PieceRecord* reference, const PieceRecord* record, int* mirror,
                            double* angle)
{
    *mirror = 0;
    *angle = 0.0;
    if (reference == nullptr || record == nullptr || reference->pointCount < 3 || record->pointCount < 3)
        return;
    const Orientation want = OrientationOf(reference), have = OrientationOf(record);
    const double turns[4] = {0.0, kPi / 2.0, kPi, -kPi / 2.0};
    double best = 1e300;
    for (int m = 0; m < 2; ++m)
        for (int k = 0; k < 4; ++k) {
            // The record turned by k quarter turns, then mirrored about a horizontal line.
            double u = have.u, v = have.v;
            // Each pass is a quarter turn counterclockwise, (u, v) to (-v, u); three of them stand
            // for the turn of -90 degrees.
            for (int q = 0; q < (k == 3 ? 3 : k); ++q) {
                const double t = u;
                u = -v;
                v = t;
            }
            if (m)
                v = -v;
            // Centroid offsets differ by less than 1.5, so the 10 outweighs them. In units of
            // 1e-6, a quarter turn costs 1, a half turn 2, and mirroring adds 4, so a piece with a
            // central centroid and a box lying the right way is left alone.
            const bool wide = (k % 2 == 0) ? have.wide : !have.wide;
            // A box turned the wrong way round never matches; the plainer move wins ties.
            const double miss = std::hypot(u - want.u, v - want.v) + (wide != want.wide ? 10.0 : 0.0) +
                                1e-6 * (m * 4 + (k == 0   ? 0
                                                 : k == 2 ? 2
                                                          : 1));
            if (miss < best) {
                best = miss;
                *mirror = m;
                *angle = turns[k];
            }
        }
}

void MatchImportedSizes(int first, int last, int shapeTest)
{
    MarkerState& m = Marker();
    const int count = m.Pieces.count;
    if (first < 1)
        first = 0;
    if (last < 1 || last > count - 1)
        last = count - 1;
    if (first >= last)
        return;
    // A single piece in the range with an earlier counterpart calls the whole matching off, before
    // the lock is taken.
    for (int i = first; i <= last; ++i)
        if (CountSameNumberedPieces(i) > 0)
            return;
    const int wasLocked = LockAllPieces();
    for (int r = first + 1; r <= last; ++r) {
        PieceRecord* piece = PieceAt(r);
        if (piece == nullptr || piece->sizeIndex < 0 || piece->styleIndex < 0)
            continue;
        const double boxRatio = BoxRatio(piece, shapeTest, false),
                     extentRatio = BoxRatio(piece, shapeTest, true);
        for (int j = first; j < r; ++j) {
            const PieceRecord* other = PieceAt(j);
            if (other == nullptr || other->sizeIndex < 0 || other->sizeIndex == piece->sizeIndex ||
                other->styleIndex != piece->styleIndex ||
                !SameText(other->name, piece->name, sizeof piece->name) ||
                !SameText(other->code, piece->code, sizeof piece->code))
                continue;
            bool taken = false;
            // A number may serve only once per size and style. If two alike pieces of size 40 meet
            // two of size 38, the first takes the first number, and the second finds it taken and
            // goes on to the other.
            for (int k = first; k <= last && !taken; ++k) {
                const PieceRecord* p = PieceAt(k);
                taken = p != nullptr && k != r && p->sizeIndex == piece->sizeIndex &&
                        p->styleIndex == piece->styleIndex && p->pieceNumber == other->pieceNumber;
            }
            if (taken || !Agree(BoxRatio(other, shapeTest, false), boxRatio, 0.85) ||
                !Agree(BoxRatio(other, shapeTest, true), extentRatio, 0.75))
                continue;
            // The match: one row of the piece bar, one number.
            NoteMarkerChanged(kMarkerPieceBarChanged);
            piece->pieceNumber = other->pieceNumber;
            NoteMarkerChanged(kMarkerPieceBarChanged);
            int mirror = 0;
            double angle = 0.0;
            FindOrientationToMatch(other, piece, &mirror, &angle);
            const double turn = std::fabs(angle);
            if (mirror || turn > kTurnTolerance) {
                const bool nearHalf = std::fabs(turn - kPi) < kTurnTolerance;
                if (mirror) {
                    // A mirror about a horizontal line together with a half turn equals a
                    // left-right mirror, so that flag is enough unless up-down mirroring or a
                    // higher rotation allowance is there already.
                    if ((piece->flags & kOppositeUpDown) || piece->rotationAllowance > 1 || !nearHalf) {
                        piece->flags &= ~kOppositeLeftRight;
                        piece->flags |= kOppositeUpDown;
                    } else {
                        piece->flags |= kOppositeLeftRight;
                    }
                }
                if (turn > kTurnTolerance) {
                    // This reads the flags set just above. A half turn covered by the left-right
                    // mirror needs no allowance, another half turn raises a lower one to 2, and a
                    // quarter turn raises it to 3.
                    if (piece->rotationAllowance > 1 || (mirror && !(piece->flags & kOppositeUpDown)) ||
                        !nearHalf) {
                        if (piece->rotationAllowance < 3 && std::fabs(turn - kPi / 2.0) < kTurnTolerance)
                            piece->rotationAllowance = 3;
                    } else {
                        piece->rotationAllowance = 2;
                    }
                    double x0, y0, x1, y1;
                    GetPieceBounds(piece, &x0, &y0, &x1, &y1);
                    RotatePieceRecord(piece, angle, 0, (x0 + x1) / 2.0, (y0 + y1) / 2.0);
                }
                if (mirror) {
                    // The box is read again because a quarter turn swaps its sides. The sum y0 +
                    // y1 is twice the middle height: in a box from 2 to 10, y = 2 goes to 12 - 2 =
                    // 10.
                    double x0, y0, x1, y1;
                    GetPieceBounds(piece, &x0, &y0, &x1, &y1);
                    MirrorPieceRecord(piece, 0.0, y0 + y1, 1);
                    if (PieceRecord* net = piece->netOutline) {
                        // The net is mirrored about the piece's line, not its own middle, so both
                        // stay aligned. Its internals are detached meanwhile, so this call cannot
                        // reach them through the net, and are then put back.
                        InternalBlock* internals = net->internals;
                        const int internalCount = net->internalCount;
                        net->internals = nullptr;
                        net->internalCount = 0;
                        MirrorPieceRecord(net, 0.0, y0 + y1, 1);
                        net->internals = internals;
                        net->internalCount = internalCount;
                        net->cutChain = piece->cutChain;
                    }
                }
                UpdatePieceGeometry(piece);
                // Placed copies stay where they are.
                for (int i = 0; i < m.Items.count; ++i) {
                    PlacedItem& item = m.Items.items[static_cast<std::size_t>(i)];
                    if (item.piece != piece)
                        continue;
                    // The centre comes from the old bounds, and the move below makes up the
                    // difference to the new ones: if it went from (50,20) to (48,25), the item
                    // moves by (2,-5).
                    const double cx = (item.minX + item.maxX) / 2.0, cy = (item.minY + item.maxY) / 2.0;
                    if (turn > kItemTurnLimit)
                        item.transform.angle =
                            tfNormAngle(mirror ? item.transform.angle + angle : item.transform.angle - angle);
                    if (mirror)
                        item.transform.flipped = item.transform.flipped ? 0 : 1;
                    UpdateItemBounds(i, 0);
                    MoveItem(i, cx - (item.minX + item.maxX) / 2.0, cy - (item.minY + item.maxY) / 2.0);
                }
            }
            // The earliest fitting piece wins, and a piece is renumbered at most once per call.
            break;
        }
    }
    if (!wasLocked)
        UnlockAllPieces();
}

}  // namespace laymor
