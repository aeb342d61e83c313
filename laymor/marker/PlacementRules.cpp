/*
 * Answers whether a piece may go on the marker with a given flip and angle, by setting placement
 * counts against the order. PlacementAllowed resolves what it is given, a null piece through the
 * item's piece and a composite through its components, and the single-piece check then applies
 * count, flip, tilt and turned share in that order. The remaining entry points try 0 and pi, or
 * both flips, through it. Without an item to ignore, the counts come from the piece record and
 * must be current before a call.
 */
#include "laymor/marker/PlacementRules.h"

#include <cmath>

#include "laymor/marker/Counting.h"
#include "laymor/marker/ItemGeometry.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/marker/PieceTable.h"
#include "misc/Point.h"

namespace laymor {

namespace {

constexpr double kAngleTolerance = 0.001;

bool IsSingleAllowed(const PieceRecord* piece, int ignoreItem, int flipped, double angle, int allowExtra)
{
    const MarkerState& m = Marker();
    int t = piece->quantity + (allowExtra ? piece->extraAllowed : 0);
    PlacedCounts c{piece->placedCount, piece->placedFlipped, piece->placedRotated,
                   piece->placedRotatedFlipped};
    const PlacedItem* ignored = ItemAt(ignoreItem);
    // The piece passed in may be a scratch copy, so the recount goes by the item's own record when
    // there is one.
    if (ignoreItem >= 0)
        c = CountPlacements(ignored != nullptr ? ignored->piece : piece, ignoreItem);
    const bool busy = m.NestingBusyState != 0;
    // Outside nesting, an item already on the marker is not refused for a full order; t is then
    // raised to any surplus so that the shares below cover it.
    if (!(c.placed < t || (!busy && ignored != nullptr)))
        return false;
    if (!busy && c.placed > t)
        t = c.placed;

    const int mode = GetOppositePieceMode(piece);
    if (mode != 0) {
        // Each side of an opposite pair gets half of t, rounded up: with t = 5 a side that holds 3
        // is full.
        int side = flipped ? c.flipped : c.placed - c.flipped;
        if (side >= (t + 1) / 2)
            return false;
    } else if (flipped && piece->flipAllowance == 0) {
        return false;
    }

    // For some pieces the flip itself brings a half turn, so A includes it, while B below is the
    // bare angle.
    double a = angle + (flipped && (mode == -1 || piece->flipAllowance == 2) ? M_PI : 0.0);
    const double A = std::fabs(tfNormAngle(a));
    const int r = GetRotatedBundleCount(piece);
    if (r < 1)
        return std::fabs(GetTiltResidual(A, piece->rotationAllowance)) < piece->maxTilt + kAngleTolerance;
    // A tilt limit beyond a quarter turn admits any angle, and the turned share is then not
    // checked.
    if (piece->maxTilt > M_PI / 2.0)
        return true;
    const double B = std::fabs(tfNormAngle(angle));
    const bool turned = B > M_PI / 2.0;
    // Distance from the nearer of 0 and pi: B = 3.0 gives about 0.14.
    const double off = turned ? M_PI - B : B;
    if (off >= piece->maxTilt + kAngleTolerance)
        return false;
    const SizeEntry* size = GetPieceSizeEntry(piece);
    const int bundles = size != nullptr && size->bundles > 0 ? size->bundles : 1;
    // The integer division leaves the remainder to the unturned share: t = 10 with 1 of 3 bundles
    // turned gives 3 and 7.
    const int turnedShare = t * std::abs(size != nullptr ? size->rotatedBundles : 0) / bundles;
    const int share = A > M_PI / 2.0 ? turnedShare : t - turnedShare;
    if (mode == 0)
        return (turned ? c.rotated : c.placed - c.rotated) < share;
    int count = 0;
    // Pieces both turned and flipped are subtracted twice, so they are added back: 10 placed, 4
    // turned, 5 flipped and 2 both leaves 3.
    if (!flipped)
        count = turned ? c.rotated - c.rotatedFlipped : c.placed - c.rotated - c.flipped + c.rotatedFlipped;
    else
        count = turned ? c.rotatedFlipped : c.flipped - c.rotatedFlipped;
    return count < (share + 1) / 2;
}

}  // namespace

// Allowance 2 measures from multiples of pi, 3 from multiples of pi/2, lower values from zero, and
// above 3 any angle fits. The result is signed: 3.0 with allowance 2 gives about -0.14.
double GetTiltResidual(double angle, int rotationAllowance)
{
    if (rotationAllowance > 3)
        return 0.0;
    const double normalised = tfNormAngle(angle);
    if (rotationAllowance < 2)
        return normalised;
    const double d = rotationAllowance == 2 ? M_PI : M_PI / 2.0;
    double e = std::fmod(std::fabs(normalised), d);
    if (e > d / 2.0)
        e -= d;
    return normalised < 0.0 ? -e : e;
}

int PlacementAllowed(const PieceRecord* piece, int ignoreItem, int flipped, double angle, int allowExtra)
{
    if (piece == nullptr)
        return PlacementAllowedForItemPiece(ignoreItem, flipped, angle, allowExtra);
    if (piece->isBlock)
        return 1;
    if (IsComposite(piece) || piece->componentCount < 0) {
        if (!HasEntries(piece->components) || piece->componentCount < 0)
            return 0;
        for (const ComponentEntry& entry : *piece->components) {
            int index = FindPieceIndex(entry.piece);
            if (index < 0 || entry.piece->isBlock)
                continue;
            // Two flips cancel, so a flipped component of a flipped composite counts as unflipped.
            int componentFlipped = entry.transform.flipped ? !flipped : flipped;
            if (!PlacementAllowed(entry.piece, -1, componentFlipped, angle + entry.transform.angle,
                                  allowExtra))
                return 0;
        }
        return 1;
    }
    return IsSingleAllowed(piece, ignoreItem, flipped, angle, allowExtra) ? 1 : 0;
}

int PlacementAllowedForItemPiece(int item, int flipped, double angle, int allowExtra)
{
    if (item < 0 || ItemAt(item) == nullptr)
        return 0;
    // Once the scratch piece is held, the path must run through ReleaseScratchPiece.
    PieceRecord* scratch = AllocScratchPiece();
    if (scratch == nullptr)
        return 0;
    int allowed = 0;
    if (GetItemPieceCopy(scratch, item, 0))
        allowed = PlacementAllowed(scratch, item, flipped, angle, allowExtra);
    ReleaseScratchPiece();
    return allowed;
}

int ItemPlacementAllowed(int item, int allowExtra)
{
    const PlacedItem* placed = ItemAt(item);
    if (placed == nullptr)
        return 0;
    return PlacementAllowedForItemPiece(item, placed->transform.flipped, placed->transform.angle, allowExtra);
}

int PlacementAllowedAnyTurn(const PieceRecord* piece, int ignoreItem, int flipped, int allowExtra)
{
    if (PlacementAllowed(piece, ignoreItem, flipped, 0.0, allowExtra))
        return 1;
    return GetRotatedBundleCount(piece) != 0 &&
           PlacementAllowed(piece, ignoreItem, flipped, M_PI, allowExtra);
}

int PlacementAllowedAnyFlip(const PieceRecord* piece, int ignoreItem, double angle, int allowExtra)
{
    if (PlacementAllowed(piece, ignoreItem, 0, angle, allowExtra))
        return 1;
    return GetOppositePieceMode(piece) != 0 && PlacementAllowed(piece, ignoreItem, 1, angle, allowExtra);
}

int PlacementAllowedBothSides(const PieceRecord* piece, int allowExtra)
{
    if (!PlacementAllowedAnyTurn(piece, -1, 0, allowExtra))
        return 0;
    return GetOppositePieceMode(piece) == 0 || PlacementAllowedAnyTurn(piece, -1, 1, allowExtra);
}

int PlacementAllowedBy(const PieceRecord* piece, int flipChoice, int turnChoice, int allowExtra)
{
    // Without a preference only the remaining count decides. Otherwise flipChoice outranks
    // turnChoice, and a negative value asks for the unflipped or unturned placement.
    if (flipChoice == 0 && turnChoice == 0)
        return GetRemainingCount(piece) > 0;
    if (flipChoice != 0)
        return PlacementAllowedAnyTurn(piece, -1, flipChoice > 0, allowExtra);
    return PlacementAllowedAnyFlip(piece, -1, turnChoice > 0 ? M_PI : 0.0, allowExtra);
}

}  // namespace laymor
