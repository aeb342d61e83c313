// The engine's world from the marker: components per piece variant with the copies still
// to place, and the placed items as fixed instances.
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "laymor/internals/OutlineNotches.h"
#include "laymor/marker/Counting.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/NestingNeeds.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/marker/PieceTable.h"
#include "laymor/markerfile/MarkerFileState.h"
#include "laymor/nesting/EngineNesting.h"
#include "misc/Point.h"

namespace laymor {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Masks are sums of the bits 1, 2, 4 and 8, so 9 is 1 plus 8. The table is searched in both
// directions, hence a mask and a code may stand in one row only. Sums with no row, such as 3, have
// no single code.
struct FoldPair {
    int mask;
    int code;
};
constexpr FoldPair kFolds[] = {{1, DirLeft},   {2, DirRight},    {4, DirUp},      {8, DirDown},
                               {5, DirLeftUp}, {9, DirLeftDown}, {6, DirRightUp}, {10, DirRightDown}};

// The variant a placed item of the piece occupies: mirrored for an opposite piece placed
// mirrored, turned for a piece with turned bundles placed more than a right angle round.
int ItemVariant(const PieceRecord* piece, const PlacedItem& item)
{
    // Bit 0 is the mirror and bit 1 the turn, so a mirrored and turned item gives 3. The same
    // numbers index the quantity arrays and go into ComponentId; change them in one place and
    // items no longer meet their components.
    const bool turned = GetRotatedBundleCount(piece) > 0 && IsTurnedAngle(item.transform.angle);
    const bool mirrored = GetOppositePieceMode(piece) != 0 && item.transform.flipped != 0;
    return (mirrored ? 1 : 0) + (turned ? 2 : 0);
}

int Rotations(const PieceRecord* piece)
{
    return piece->rotationAllowance <= 1 ? 1 : piece->rotationAllowance == 2 ? 2 : 4;
}

// The low two mask bits open for fold modes 2 and 4, the high two for 3 and 4, and only if the
// piece's own allowance bit agrees. With mode 4, both allowance bits set and folding on both sides
// the mask is 3 + 12 = 15; without both sides it is 1 + 4 = 5.
int ComponentFoldMask(const PieceRecord* piece)
{
    const int mode = Marker().FoldConfiguration;
    const bool both = EngineNesting().FoldBothSides != 0;
    int mask = 0;
    if ((piece->foldAllowance & 1) && (mode == 2 || mode == 4))
        mask |= both ? 3 : 1;
    if ((piece->foldAllowance & 2) && (mode == 3 || mode == 4))
        mask |= both ? 12 : 4;
    return mask;
}

// Size, style and turn packed into one number, the turn as the lowest bit. Size 2 with style 3
// gives 2 * (3 * 61 + 4) = 374, or 375 turned. Keys stay distinct while styleIndex + 1 lies
// between 0 and 60.
int FamilyKey(const PieceRecord* piece, bool turned)
{
    return 2 * ((piece->sizeIndex + 1) * 61 + piece->styleIndex + 1) + (turned ? 1 : 0);
}

int PiecesPerBundle(const PieceRecord* piece) { return std::max(1, piece->quantityPerGarment); }

bool Excluded(const PieceRecord* piece)
{
    return IsPieceExcludedFromNesting(piece, EngineNesting().SelectionLevel,
                                      MarkerFile().UnlimitedLength == 0, 1, 0) != 0;
}

}  // namespace

// A code without a row in the table gives 0, which AddFixedInstances hands on as no fold.
int FoldCodeToMask(int code)
{
    for (const FoldPair& f : kFolds)
        if (f.code == code)
            return f.mask;
    return 0;
}

int FoldMaskToCode(int mask)
{
    for (const FoldPair& f : kFolds)
        if (f.mask == mask)
            return f.code;
    return 0;
}

// Works in place and is its own inverse: a second call with the same flags restores the points.
// AddPieceComponents relies on this.
void MirrorContours(bool negateX, bool negateY, NPoint* contours[], int counts[], int contourCount)
{
    for (int c = 0; c < contourCount; ++c)
        for (int i = 0; i < counts[c]; ++i) {
            if (negateX)
                contours[c][i].x = -contours[c][i].x;
            if (negateY)
                contours[c][i].y = -contours[c][i].y;
        }
}

// The piece's contours, as the engine is given them: the outline with its cut notches, and
// (when asked) the hole outlines. Sized from the outline itself, so nothing is cut short.
static void BuildContours(const PieceRecord* piece, bool withHoles,
                          std::vector<std::vector<NPoint>>& contours)
{
    contours.clear();
    std::vector<InterfacePoint> points;
    bool capped = false;
    const int n = GetOutlineWithNotches(points, piece, nullptr, 0.0, 1.0, &capped);
    // The flag is only ever set here, so one shortened outline stays on record through all later
    // pieces.
    if (capped)
        EngineNesting().OutlineBufferShort = 1;
    contours.emplace_back();
    for (int i = 0; i < n && i < static_cast<int>(points.size()); ++i)
        contours.back().push_back(
            {points[static_cast<std::size_t>(i)].x, points[static_cast<std::size_t>(i)].y});
    if (!withHoles || piece->holes == nullptr)
        return;
    for (const PieceRecord* hole : *piece->holes) {
        // A closed or empty hole is left out, so the engine sees solid material there.
        if (hole == nullptr || hole->pointCount < 1 || hole->bufferCode == DirHoleClosed)
            continue;
        contours.emplace_back();
        for (int i = 0; i < hole->pointCount; ++i)
            contours.back().push_back(
                {hole->points[static_cast<std::size_t>(i)].x, hole->points[static_cast<std::size_t>(i)].y});
    }
}

// Offers a piece as up to four components, one per variant: 0 as drawn, 1 mirrored in y, 2 turned
// by half (both axes negated), 3 mirrored in x, which equals a half turn plus the y mirror.
void AddPieceComponents(int pieceIndex, int quantities[4], int piecesPerBundle, bool withHoles)
{
    PieceRecord* piece = PieceAt(pieceIndex);
    if (piece == nullptr)
        return;
    std::vector<std::vector<NPoint>> contours;
    BuildContours(piece, withHoles, contours);
    // These point into the vectors of contours, which must not grow or move until the loop below
    // is done.
    std::vector<NPoint*> heads;
    std::vector<int> counts;
    for (auto& c : contours) {
        heads.push_back(c.data());
        counts.push_back(static_cast<int>(c.size()));
    }
    const int contourCount = static_cast<int>(contours.size());
    const bool hasItems = Marker().Items.count > 0;
    for (int j = 0; j < 4; ++j) {
        // With items on the marker a variant with no copies to place is still registered, because
        // AddFixedInstances may refer to it by its id.
        if (!hasItems && quantities[j] < 1)
            continue;
        const bool negateX = j > 1;
        const bool negateY = j == 1 || j == 2;
        MirrorContours(negateX, negateY, heads.data(), counts.data(), contourCount);
        NestingEngine().AddComp(ComponentId(pieceIndex, j), heads.data(), counts.data(), contourCount,
                                quantities[j], FamilyKey(piece, j > 1), piecesPerBundle, Rotations(piece),
                                piece->flipAllowance, ComponentFoldMask(piece), piece->styleIndex,
                                piece->sizeIndex, piece->pieceNumber);
        // Undoes the mirroring, so the next variant starts from the drawn contours again.
        MirrorContours(negateX, negateY, heads.data(), counts.data(), contourCount);
    }
}

// Fills a table of copies per piece and variant in stages: composites first, then single pieces,
// less what the composites' trial items use up. Only then are the components added. Returns the
// number of pieces with at least one copy on offer, not the number of copies.
int AddNestingComponents(bool withHoles, bool byBundles)
{
    MarkerState& m = Marker();
    EngineNestingState& s = EngineNesting();
    const int layers = std::max(1, m.FabricLayers);
    const int itemsAtEntry = m.Items.count;
    const int pieceCount = m.Pieces.count;
    std::vector<std::array<int, 4>> q(static_cast<std::size_t>(pieceCount), {0, 0, 0, 0});
    std::vector<int> perBundle(static_cast<std::size_t>(pieceCount), 1);

    // Composites, counted by the sets that fit; their trial items stay behind the count.
    if (!byBundles) {
        for (int i = 0; i < pieceCount; ++i) {
            PieceRecord* piece = PieceAt(i);
            if (piece == nullptr || piece->componentCount < 2 ||
                IsPieceExcludedFromNesting(piece, s.SelectionLevel, MarkerFile().UnlimitedLength == 0, 1, 0))
                continue;
            // In a composite pass only composites with a block among their components take part.
            if (s.CompositePass != 0) {
                bool block = false;
                for (const ComponentEntry& e : *piece->components)
                    block = block || (e.piece != nullptr && e.piece->isBlock);
                if (!block)
                    continue;
            }
            // Turned variants are counted apart only when the piece may not rotate, mirrored ones
            // only when it may not flip. With rotationAllowance 1 and flipAllowance 0 the loop
            // visits 0, 1, 2 and 3; with 2 and 1 it visits just 0.
            const int limit = piece->rotationAllowance <= 1 ? 4 : 2;
            const int step = piece->flipAllowance != 0 ? 2 : 1;
            for (int v = 0; v < limit; v += step) {
                const int sets = NestingHooks().CountCompositeSets
                                     ? NestingHooks().CountCompositeSets(piece, v & 1, v >= 2 ? kPi : 0.0)
                                     : 0;
                q[static_cast<std::size_t>(i)][static_cast<std::size_t>(v)] = sets * layers;
            }
        }
    }
    // Single pieces.
    if (s.CompositePass != 1) {
        for (int i = 0; i < pieceCount; ++i) {
            PieceRecord* piece = PieceAt(i);
            if (piece == nullptr || IsComposite(piece))
                continue;
            auto& qi = q[static_cast<std::size_t>(i)];
            int p = PiecesPerBundle(piece);
            int h = 0;
            // An excluded piece keeps zero copies but still gets its bundle size, since it is
            // registered further down.
            if (Excluded(piece)) {
                perBundle[static_cast<std::size_t>(i)] = p;
                continue;
            }
            qi[0] = piece->quantity;
            const int o = GetOppositePieceMode(piece);
            const int t = GetRotatedBundleCount(piece);
            // The variant that takes the opposite half. The turned share of that half goes to the
            // other odd variant, 4 - k.
            const int k = (o < 0 && piece->rotationAllowance <= 1) ? 3 : 1;
            if (o != 0) {
                // The odd copy stays with the first half: a quantity of 5 splits into 3 and 2, and
                // 3 pieces per bundle into 2 and 1.
                qi[static_cast<std::size_t>(k)] = qi[0] / 2;
                qi[0] -= qi[static_cast<std::size_t>(k)];
                h = p / 2;
                p -= h;
            }
            if (t > 0) {
                const SizeEntry* size = GetPieceSizeEntry(piece);
                const int b = size != nullptr ? size->bundles : 0;
                // The turned share goes by bundles: 10 copies with 1 of 4 bundles turned give 10 *
                // 1 / 4 = 2 turned and 8 not. When t is not below b everything turns, which also
                // keeps a bundle count of zero out of the division.
                qi[2] = t < b ? qi[0] * t / b : qi[0];
                qi[0] -= qi[2];
                const std::size_t kk = static_cast<std::size_t>(k), ko = static_cast<std::size_t>(4 - k);
                qi[ko] = t < b ? qi[kk] * t / b : qi[kk];
                qi[kk] -= qi[ko];
            }
            if (byBundles) {
                std::array<int, 4> placed = {0, 0, 0, 0};
                if (m.Items.count > 0) {
                    PlacedCounts c = CountPlacements(piece, -1);
                    const int both = c.rotatedFlipped;
                    // Splits the overlapping totals into four separate classes. With 10 placed, 4
                    // flipped, 3 rotated and 1 of them both, the result is 4, 3, 2 and 1.
                    placed = {c.placed - c.flipped - c.rotated + both, c.flipped - both, c.rotated - both,
                              both};
                    // Placed copies come off before the cap and are added back after it, so the
                    // cap limits new copies only.
                    for (int v = 0; v < 4; ++v)
                        qi[static_cast<std::size_t>(v)] -= placed[static_cast<std::size_t>(v)];
                }
                // One direction per round: the one with more copies left gets a bundle for all
                // layers, the other gets nothing new. For opposite pieces with a negative mode the
                // mirrored half takes the reverse direction.
                const bool turnedFirst = t > 0 && qi[2] > qi[0];
                const bool oppositeFirst = turnedFirst != (o < 0);
                qi[0] = std::min(qi[0], turnedFirst ? 0 : layers * p);
                qi[2] = std::min(qi[2], turnedFirst ? layers * p : 0);
                qi[1] = std::min(qi[1], oppositeFirst ? 0 : layers * h);
                qi[3] = std::min(qi[3], oppositeFirst ? layers * h : 0);
                for (int v = 0; v < 4; ++v)
                    qi[static_cast<std::size_t>(v)] += placed[static_cast<std::size_t>(v)];
            }
            // Items past the entry count are the trial items of the composites; one of them uses a
            // copy on every layer.
            for (int n = itemsAtEntry; n < m.Items.count; ++n) {
                const PlacedItem& item = m.Items.items[static_cast<std::size_t>(n)];
                if (item.piece == piece)
                    qi[static_cast<std::size_t>(ItemVariant(piece, item))] -= layers;
            }
            perBundle[static_cast<std::size_t>(i)] = p;
        }
    }
    // Trial items of the composite counts go; the placed counts come back.
    m.Items.count = itemsAtEntry;
    CountAllPlacedInstances(0);

    int offered = 0;
    for (int i = 0; i < pieceCount; ++i) {
        PieceRecord* piece = PieceAt(i);
        // Pass -1 leaves composites out altogether.
        if (piece == nullptr || (IsComposite(piece) && s.CompositePass == -1))
            continue;
        auto& qi = q[static_cast<std::size_t>(i)];
        if (!IsComposite(piece) && s.CompositePass == 1)
            qi = {0, 0, 0, 0};
        int total = 0;
        for (int& v : qi) {
            // Trial items can push a variant below zero, and a negative count would spoil the
            // total.
            v = std::max(v, 0);
            total += v;
        }
        if (!IsComposite(piece) || total > 0)
            AddPieceComponents(i, qi.data(), perBundle[static_cast<std::size_t>(i)], withHoles);
        offered += total > 0;
    }
    return offered;
}

// Offers again just what lies on the marker, variant by variant, and returns the number of pieces
// with copies.
int AddReNestComponents(bool withHoles)
{
    MarkerState& m = Marker();
    const int layers = std::max(1, m.FabricLayers);
    int offered = 0;
    for (int i = 0; i < m.Pieces.count; ++i) {
        PieceRecord* piece = PieceAt(i);
        if (piece == nullptr || IsComposite(piece))
            continue;
        int q[4] = {0, 0, 0, 0};
        for (int n = 0; n < m.Items.count; ++n) {
            const PlacedItem& item = m.Items.items[static_cast<std::size_t>(n)];
            if (item.piece != piece)
                continue;
            // A folded item covers several layers at once, so the division rounds up: 5 layers at
            // fold factor 2 need 3 copies.
            const int fold = std::max(1, GetFoldFactor(n));
            q[ItemVariant(piece, item)] += (layers + fold - 1) / fold;
        }
        int p = PiecesPerBundle(piece);
        if (GetOppositePieceMode(piece) != 0)
            p -= p / 2;
        AddPieceComponents(i, q, p, withHoles);
        offered += q[0] + q[1] + q[2] + q[3] > 0;
    }
    return offered;
}

// Hands the placed items over under the ids AddPieceComponents uses. The result can be lower than
// FixedItemCount, as items whose piece is not in the table are passed over.
int AddFixedInstances()
{
    MarkerState& m = Marker();
    EngineNestingState& s = EngineNesting();
    // The origin is only ever raised to the window's corner, never lowered.
    s.NestingOrigin.x = std::max(s.NestingOrigin.x, m.NestingWindow.x0);
    s.NestingOrigin.y = std::max(s.NestingOrigin.y, m.NestingWindow.y0);
    s.FixedItemCount = m.Items.count;
    int handed = 0;
    for (int n = 0; n < m.Items.count; ++n) {
        const PlacedItem& item = m.Items.items[static_cast<std::size_t>(n)];
        const int pieceIndex = FindPieceIndex(item.piece);
        if (pieceIndex < 0)
            continue;
        NPoint centre = {(item.minX + item.maxX) / 2 - s.NestingOrigin.x,
                         (item.minY + item.maxY) / 2 - s.NestingOrigin.y};
        const int variant = ItemVariant(item.piece, item);
        // The component's contour already holds the half turn and the mirror, so only the rest of
        // the angle is passed: an item at 180 degrees in variant 2 goes in unturned. A mirrored
        // contour turns the other way, hence the changed sign.
        double angle = (variant & 2) ? tfNormAngle(item.transform.angle + kPi) : item.transform.angle;
        if (variant & 1)
            angle = -angle;
        // Flip is passed only where the variant cannot express it, which is for pieces without an
        // opposite.
        const int flip = item.transform.flipped != 0 && GetOppositePieceMode(item.piece) == 0;
        NestingEngine().AddInst(ComponentId(pieceIndex, variant), &centre, angle, flip,
                                FoldCodeToMask(item.foldCode));
        ++handed;
    }
    return handed;
}

}  // namespace laymor
