/*
 * Treats a group of placed components as one piece: unites their outlines, derives the group's
 * order attributes, turns the group into a plain piece with contours, or lays out whole sets of
 * it. Each component entry pairs a piece with its own transform, and outlines are moved on copies,
 * so the component pieces keep their coordinates. The outline and attribute routines write into
 * the composite record itself. Set counting works on the shared marker state instead, where it
 * appends items and keeps the placed counts in step with the item table.
 */
#include "laymor/placement/CompositeGeometry.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "laymor/marker/Counting.h"
#include "laymor/marker/Internals.h"
#include "laymor/marker/ItemGeometry.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/OutlineOps.h"
#include "laymor/marker/PieceGeometry.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/marker/PieceTable.h"
#include "laymor/marker/Placement.h"
#include "laymor/marker/PlacementRules.h"
#include "laymor/placement/OutlineUnion.h"
#include "misc/Point.h"

namespace laymor {

namespace {

bool HasPoints(const PieceRecord* r) { return r != nullptr && r->pointCount > 0; }

// Edges that coincide count as within, so a box lies within itself.
bool Within(const CDoubleRect& inner, const CDoubleRect& outer)
{
    return inner.xmin >= outer.xmin && inner.ymin >= outer.ymin && inner.xmax <= outer.xmax &&
           inner.ymax <= outer.ymax;
}

// Rounds up for a positive divisor: 10 over 3 gives (10 + 2) / 3 = 4. A divisor of zero or less
// gives `a` back unchanged.
int CeilDiv(int a, int b) { return b > 0 ? (a + b - 1) / b : a; }

}  // namespace

// Besides filling the result, this reorders the composite's own component list when a block is
// found behind other entries. Each outline is placed, brought to clockwise order and boxed before
// the union. The count is zeroed first, so the early failures leave an empty result.
bool ComposeCompositeOutline(int* resultCount, InterfacePoint* result, PieceRecord* composite)
{
    *resultCount = 0;
    if (composite == nullptr || !HasEntries(composite->components))
        return false;
    ComponentBlock& list = *composite->components;
    const auto block = std::find_if(list.begin(), list.end(), [](const ComponentEntry& e) {
        return HasPoints(e.piece) && e.piece->isBlock;
    });
    // Only the block moves and the entries before it keep their order: A, B, block, C becomes
    // block, A, B, C. The iterator still differs from end() afterwards, so it can tell below
    // whether a block was found.
    if (block != list.end())
        std::rotate(list.begin(), block, block + 1);
    const bool blockLeads = block != list.end();
    std::vector<std::vector<InterfacePoint>> kept;
    std::vector<CDoubleRect> boxes;
    for (ComponentEntry& entry : list) {
        if (!HasPoints(entry.piece))
            continue;
        const PieceRecord* piece = entry.piece;
        std::vector<InterfacePoint> outline(piece->points.begin(), piece->points.begin() + piece->pointCount);
        PlacementTransform transform = entry.transform;
        ApplyPlacementToPoints(outline.data(), static_cast<int>(outline.size()), &transform, 0);
        if (!tfPolClockwise(static_cast<int>(outline.size()), outline.data()))
            std::reverse(outline.begin(), outline.end());
        const CDoubleRect box = PolygonBox(static_cast<int>(outline.size()), outline.data());
        // The box test is a cheap filter before testing each vertex against the block's outline.
        // The block itself gets past it because `kept` is still empty then, which also makes
        // `kept.front()` the block for the pieces that follow.
        if (blockLeads && !kept.empty() && Within(box, boxes.front())) {
            const std::vector<InterfacePoint>& first = kept.front();
            const bool inside = std::all_of(outline.begin(), outline.end(), [&](const InterfacePoint& p) {
                return tfPolIntPoint(static_cast<int>(first.size()), first.data(), p.x, p.y) != 0;
            });
            if (inside)
                continue;
        }
        kept.push_back(std::move(outline));
        boxes.push_back(box);
    }
    if (kept.empty())
        return false;
    // Counts, polygons and boxes run in parallel, one entry per kept outline. The polygon pointers
    // borrow from `kept`, which must stay unchanged until the union returns.
    std::vector<int> counts;
    std::vector<const InterfacePoint*> polygons;
    for (const auto& outline : kept) {
        counts.push_back(static_cast<int>(outline.size()));
        polygons.push_back(outline.data());
    }
    return UniteOutlines(resultCount, result, static_cast<int>(kept.size()), boxes.data(), counts.data(),
                         polygons.data(), 0.0);
}

bool RebuildCompositeOutline(PieceRecord* composite)
{
    if (composite == nullptr)
        return false;
    composite->isOpen = 0;
    composite->pointCount = 0;
    // The record is grown before Points() is taken, since the union is written straight into its
    // point array.
    GrowPieceRecord(composite);
    int count = 0;
    const bool made = ComposeCompositeOutline(&count, composite->Points(), composite);
    composite->pointCount = count;
    // The geometry is refreshed after a failure too, so it follows the new point count and not the
    // former outline.
    UpdatePieceGeometry(composite);
    return made;
}

// Resets the composite's attributes, then narrows them over the components that are not blocks.
// The first one sets style, size, flip allowance and flags; a later one that disagrees resets the
// value for good. Quantities are worked out once per distinct piece. With an empty list the reset
// values stand.
void DeriveCompositeAttributes(PieceRecord* composite, const ComponentBlock* components, bool takeStyle)
{
    if (composite == nullptr || composite->componentCount <= 0)
        return;
    const ComponentBlock* list = components != nullptr ? components : composite->components;
    composite->arcs = nullptr;
    composite->arcCount = 0;
    composite->netOutline = nullptr;
    composite->holes = nullptr;
    composite->holeCount = 0;
    composite->internals = nullptr;
    composite->internalCount = 0;
    composite->cutChain = CutSegment{};
    if (takeStyle)
        composite->styleIndex = composite->sizeIndex = -1;
    composite->quantity = 1;
    composite->extraAllowed = 0;
    composite->quantityPerGarment = 1;
    composite->foldAllowance = 0;
    composite->flags = 0;
    composite->flipAllowance = 0;
    // The starting value is also the ceiling, since the loop only takes minima: components with 20
    // and 8 give 8, and one with 20 alone gives 15.
    composite->rotationAllowance = 15;
    if (!HasEntries(list))
        return;
    bool first = true, firstPiece = true;
    for (std::size_t i = 0; i < list->size(); ++i) {
        const ComponentEntry& entry = (*list)[i];
        const PieceRecord* piece = entry.piece;
        if (piece == nullptr || piece->isBlock)
            continue;
        composite->rotationAllowance = std::min(composite->rotationAllowance, piece->rotationAllowance);
        if (first) {
            if (takeStyle) {
                composite->styleIndex = piece->styleIndex;
                composite->sizeIndex = piece->sizeIndex;
            }
            composite->flipAllowance = piece->flipAllowance;
            composite->flags = piece->flags;
            first = false;
        } else {
            if (takeStyle && composite->styleIndex != piece->styleIndex)
                composite->styleIndex = -1;
            if (takeStyle && composite->sizeIndex != piece->sizeIndex)
                composite->sizeIndex = -1;
            if (composite->flipAllowance != piece->flipAllowance)
                composite->flipAllowance = 0;
            // Bits 0-1 and bits 2-3 are compared as separate groups, so a disagreement in one
            // leaves the other as it was.
            if ((composite->flags & 3) != (piece->flags & 3))
                composite->flags &= ~3;
            if ((composite->flags & 12) != (piece->flags & 12))
                composite->flags &= ~12;
        }
        const bool seen = std::any_of(list->begin(), list->begin() + static_cast<std::ptrdiff_t>(i),
                                      [&](const ComponentEntry& e) { return e.piece == piece; });
        if (seen)
            continue;
        // `sameMirror` starts at 1 for this entry itself. As this is the piece's first appearance,
        // looking only at later entries covers the rest, and `uses` is at least 1.
        int uses = 0, otherMirror = 0, sameMirror = 1;
        for (std::size_t j = 0; j < list->size(); ++j) {
            const ComponentEntry& other = (*list)[j];
            if (other.piece != piece)
                continue;
            ++uses;
            if (j > i && (other.transform.flipped != 0) != (entry.transform.flipped != 0))
                ++otherMirror;
            else if (j > i)
                ++sameMirror;
        }
        // The sets needed to use up the piece's quantity, rounded up; the smallest figure among
        // the pieces wins. A quantity of 10 used 3 times gives 4, and another piece of quantity 3
        // used once brings the composite down to 3.
        const int sets = piece->quantity <= 0 ? 0 : CeilDiv(piece->quantity, uses);
        const int bundle = piece->quantityPerGarment < 2 ? 1 : CeilDiv(piece->quantityPerGarment, uses);
        composite->quantity = firstPiece ? sets : std::min(composite->quantity, sets);
        composite->quantityPerGarment = firstPiece ? bundle : std::min(composite->quantityPerGarment, bundle);
        firstPiece = false;
        // A piece used equally often in both mirror states clears bits 2-3: two uses, one of them
        // flipped, give 1 and 1. No later entry can set them again.
        if (otherMirror == sameMirror)
            composite->flags &= ~12;
    }
    if (composite->rotationAllowance <= 0)
        composite->rotationAllowance = 1;
}

// Copies the composite's record, empties its component, internal, hole and arc fields, then
// appends a placed duplicate of each component. Blocks are included here, and a component that
// cannot be duplicated is left out.
PieceRecord* CompositeToContourPiece(const PieceRecord* composite)
{
    if (composite == nullptr || composite->pointCount <= 1 || !HasEntries(composite->components))
        return nullptr;
    PieceRecord* piece = NewPieceRecord(std::min(composite->pointCount, kMaxOutlinePoints));
    if (piece == nullptr)
        return nullptr;
    CopyPieceRecord(piece, composite);
    piece->isBlock = 0;
    piece->components = nullptr;
    piece->componentCount = 0;
    piece->internals = nullptr;
    piece->internalCount = 0;
    piece->holes = nullptr;
    piece->holeCount = 0;
    piece->arcs = nullptr;
    piece->arcCount = 0;
    piece->netOutline = nullptr;
    piece->description = nullptr;
    piece->cutChain = CutSegment{};
    for (const ComponentEntry& entry : *composite->components) {
        PieceRecord* copy = DuplicatePieceRecord(entry.piece, 1, 0, 1, 1, 0);
        if (copy == nullptr)
            continue;
        // Done before the internals are moved, so that contours made from holes are transformed
        // along with the others.
        ConvertHolesToContours(copy);
        PlacementTransform transform = entry.transform;
        const double sine = std::sin(transform.angle), cosine = std::cos(transform.angle);
        if (HasEntries(copy->internals))
            for (InternalObject& o : *copy->internals) {
                // The sign of the kind plays no part in how an internal is moved.
                const int kind = std::abs(o.kind);
                ApplyPlacementSinCos(&o.x, &o.y, 1, &transform, sine, cosine, 0);
                if (kind != InternalButton && kind != InternalText && kind != InternalCircle &&
                    kind != InternalArc)
                    ApplyPlacementSinCos(&o.x2, &o.y2, 1, &transform, sine, cosine, 0);
                if (kind == InternalDartPoint)
                    ApplyPlacementSinCos(&o.dartX, &o.dartY, 1, &transform, sine, cosine, 0);
                if (kind == InternalContour && o.contour != nullptr)
                    TransformPieceRecordSinCos(o.contour, &transform, 0, sine, cosine);
            }
        TransformPieceRecordSinCos(copy, &transform, 0, sine, cosine);
        UpdatePieceGeometry(copy);
        AppendHolesAsContours(piece, &copy, 1);
    }
    UpdatePieceGeometry(piece);
    return piece;
}

// Tries one set after another until a component is refused. The items of complete sets stay in the
// table and in the placed counts, so a caller that wants only the number must remove them. Each
// complete set uses up table slots, so the table limit ends the loop even if nothing else refuses.
int CountCompositeSets(PieceRecord* composite, const ComponentBlock* components, bool flip, double angle)
{
    if (composite == nullptr || composite->componentCount <= 0 || !HasEntries(components))
        return 0;
    MarkerState& m = Marker();
    const int wanted = static_cast<int>(components->size());
    for (int sets = 0;; ++sets) {
        const int atStart = m.Items.count;
        int added = 0;
        for (const ComponentEntry& entry : *components) {
            if (m.Items.count >= kMaxPlacedItems)
                break;
            PieceRecord* piece = entry.piece;
            if (piece == nullptr || FindPieceIndex(piece) < 0)
                break;
            // The two mirrorings cancel out: a flipped component in a flipped composite is placed
            // unmirrored.
            const int mirrored = (entry.transform.flipped != 0) != flip ? 1 : 0;
            const double turned = tfNormAngle(angle + entry.transform.angle);
            if (PlacementAllowed(piece, -1, mirrored, turned, 0) == 0)
                break;
            const int n = m.Items.count;
            PlacedItem& item = m.Items.items[static_cast<std::size_t>(n)];
            // The slot may still hold an item from a set that was taken back, because that only
            // lowers the count.
            item = PlacedItem{};
            item.piece = piece;
            item.transform.flipped = mirrored;
            item.transform.angle = turned;
            // The item is entered in the table before it is moved, as MoveItemTo addresses it by
            // index; a refusal takes it out again.
            m.Items.count = n + 1;
            if (MoveItemTo(n, m.NestingWindow.x1, m.NestingWindow.y1, 1, 1, 0) == 0) {
                m.Items.count = n;
                break;
            }
            // Counted at once, so the counts are current when the next component of the same piece
            // is checked.
            CountPlacedInstances(FindPieceIndex(piece));
            ++added;
        }
        if (added < wanted) {
            // With 3 components and 10 items at the start, two full sets reach 16. If the third
            // set stops at 18, the count returns to 16 and the result is 2. The full recount
            // removes the dropped items from the placed counts.
            m.Items.count = atStart;
            CountAllPlacedInstances(0);
            return sets;
        }
    }
}

}  // namespace laymor
