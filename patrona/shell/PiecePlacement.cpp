/*
 * Puts pieces on the board and finds room for them. BringPieceToBoard first refreshes the seam
 * partner and then places the piece: it stays where it is if asked to or if that place is free,
 * else it moves to the first gap FindFreePlace meets, else beside the design. A live
 * CPlacementBatch shares one map of piece boxes through BatchBoxes, and CMovedBoxes keeps that map
 * right while a piece moves. Document extents and world window are written to the board's state
 * and the design records together.
 */
#include "patrona/shell/PiecePlacement.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <unordered_map>
#include <vector>

#include "patrona/canvas/Board.h"
#include "patrona/canvas/ViewTransform.h"
#include "patrona/designfile/DesignState.h"
#include "patrona/designfile/UndoManager.h"
#include "patrona/geomops/EqualSegmentUpkeep.h"
#include "patrona/internals/InternalLine.h"
#include "patrona/internals/SpecialTransfer.h"
#include "patrona/piece/Contour.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/EqualPoints.h"
#include "patrona/piece/EqualSegments.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/piece/PlacementGroups.h"
#include "patrona/shell/PiecesBar.h"
#include "platform/StateReset.h"

namespace {

constexpr uint32_t ShowLinkedPiecesBit = 1u << 16;

CPieceArray& Pieces() { return *Design().PieceArray; }

bool LinkedShown() { return (Design().ShowModePiece & ShowLinkedPiecesBit) != 0; }

CPlacementBox Widen(CPlacementBox a, const CPlacementBox& b)
{
    a.xmin = std::min(a.xmin, b.xmin);
    a.ymin = std::min(a.ymin, b.ymin);
    a.xmax = std::max(a.xmax, b.xmax);
    a.ymax = std::max(a.ymax, b.ymax);
    return a;
}

// The boxes worked out while a placement batch lives (null: none lives). The program's
// reset forgets them with the pieces they were worked out for.
std::unique_ptr<std::unordered_map<const Celement*, CPlacementBox>>& BatchBoxes()
{
    static std::unique_ptr<std::unordered_map<const Celement*, CPlacementBox>> boxes;
    return boxes;
}
VELMORA_STATE_STRUCT(Document, BatchBoxes);

// During a batch a kept box is returned without recalculating, so code that changes a piece while
// a batch lives has to do it under a CMovedBoxes, or a stale box comes back. The key is the
// piece's address.
CPlacementBox BoundsOf(Celement& piece)
{
    if (BatchBoxes())
        if (const auto it = BatchBoxes()->find(&piece); it != BatchBoxes()->end())
            return it->second;
    piece.RecalcBounds(0);
    double x0, y0, x1, y1;
    piece.GetWorldBounds(x0, y0, x1, y1);
    const CPlacementBox box(x0, y0, x1, y1);
    if (BatchBoxes())
        (*BatchBoxes())[&piece] = box;
    return box;
}

CPlacementBox WorldBoundsOf(const Celement& piece)
{
    double x0, y0, x1, y1;
    piece.GetWorldBounds(x0, y0, x1, y1);
    return CPlacementBox(x0, y0, x1, y1);
}

// Over a placement: the pieces' boxes kept by the batch follow a piece that was only moved
// (its world bounds moved without changing their size); a piece changed otherwise loses its
// box.
class CMovedBoxes {
public:
    explicit CMovedBoxes(std::array<Celement*, 2> of) : pieces(of)
    {
        for (size_t i = 0; i < pieces.size(); ++i)
            if (pieces[i])
                before[i] = WorldBoundsOf(*pieces[i]);
    }
    // Runs on each return from the placement. A kept box (0, 0, 10, 5) becomes (30, 2, 40, 7) when
    // the piece's world bounds moved by 30 and 2 at the same size; a changed size or a shift that
    // is not finite drops the box instead.
    ~CMovedBoxes()
    {
        if (!BatchBoxes())
            return;
        for (size_t i = 0; i < pieces.size(); ++i) {
            if (!pieces[i])
                continue;
            const auto it = BatchBoxes()->find(pieces[i]);
            if (it == BatchBoxes()->end())
                continue;
            const CPlacementBox now = WorldBoundsOf(*pieces[i]), was = before[i];
            const double dx = now.xmin - was.xmin, dy = now.ymin - was.ymin;
            if (SameSize(now, was) && std::isfinite(dx) && std::isfinite(dy)) {
                CPlacementBox& box = it->second;
                box = CPlacementBox(box.xmin + dx, box.ymin + dy, box.xmax + dx, box.ymax + dy);
            } else {
                BatchBoxes()->erase(it);
            }
        }
    }
    // A copy would shift the same boxes a second time on destruction.
    CMovedBoxes(const CMovedBoxes&) = delete;
    CMovedBoxes& operator=(const CMovedBoxes&) = delete;

private:
    static bool SameSize(const CPlacementBox& a, const CPlacementBox& b)
    {
        // The tolerance grows with the coordinates because the rounding error of their differences
        // does: two boxes with xmin 1000 and ymin 0 may differ by about 2e-6 in size.
        const double tolerance =
            1e-9 * (1 + std::fabs(a.xmin) + std::fabs(a.ymin) + std::fabs(b.xmin) + std::fabs(b.ymin));
        return std::fabs((a.xmax - a.xmin) - (b.xmax - b.xmin)) <= tolerance &&
               std::fabs((a.ymax - a.ymin) - (b.ymax - b.ymin)) <= tolerance;
    }
    std::array<Celement*, 2> pieces;
    std::array<CPlacementBox, 2> before;
};

void SetView(const double window[4])
{
    double w[4] = {window[0], window[1], window[2], window[3]};
    BoardViewState().ViewTransform.SetWorldWindow(w[0], w[1], w[2], w[3], 1);
    // The window is read back, so the board state and the design record hold what the transform
    // uses, not what was asked for.
    BoardViewState().ViewTransform.GetWorldWindow(
        BoardViewState().BoardWorldWindow[0], BoardViewState().BoardWorldWindow[1],
        BoardViewState().BoardWorldWindow[2], BoardViewState().BoardWorldWindow[3]);
    for (int i = 0; i < 4; ++i)
        DesignRecords().WorldWindow[i] = BoardViewState().BoardWorldWindow[i];
}

void SetExtents(const CPlacementBox& b)
{
    BoardState().DocumentExtents[0] = b.xmin;
    BoardState().DocumentExtents[1] = b.ymin;
    BoardState().DocumentExtents[2] = b.xmax;
    BoardState().DocumentExtents[3] = b.ymax;
    for (int i = 0; i < 4; ++i)
        DesignRecords().DocumentExtents[i] = BoardState().DocumentExtents[i];
}

int OnBoardCount()
{
    int n = 0;
    for (int i = 0; i < Pieces().GetSize(); ++i)
        if (Celement* p = Pieces().GetAt(i); p && p->IsOnBoard())
            ++n;
    return n;
}

// A placement changes a piece only when it lacks its base line (or, at the common end of a
// placement, has one too short to show at the base size): a piece that has one stays as
// it was, and the design is not marked modified.
void RebuildMissingBaseLine(Celement& piece, bool orTooShort = false)
{
    const auto* line = dynamic_cast<const CspLine*>(piece.FindBaseLine());
    bool rebuild = !line;
    if (line && orTooShort) {
        const Cpoint_type a = line->EndAt(1, Design().BaseSizeIndex),
                          b = line->EndAt(2, Design().BaseSizeIndex);
        rebuild = std::hypot(b.x - a.x, b.y - a.y) < Design().Tolerance;
    }
    if (rebuild)
        RebuildBaseLine(piece);
}

}  // namespace

// Sorting the corners lets callers pass them in either order: (5, 1, 2, 8) becomes (2, 1, 5, 8).
CPlacementBox::CPlacementBox(double xa, double ya, double xb, double yb)
    : PlaneRect(std::min(xa, xb), std::min(ya, yb), std::max(xa, xb), std::max(ya, yb))
{}

bool CPlacementBox::Overlaps(const CPlacementBox& o) const
{
    // The comparisons are strict, so boxes that only share an edge, such as 0 to 10 and 10 to 20,
    // do not overlap.
    return o.xmin < xmax && o.xmax > xmin && o.ymin < ymax && o.ymax > ymin;
}

CPlacementBox VisibleArea()
{
    int l = 0, t = 0, r = 0, b = 0;
    BoardViewState().ViewTransform.GetDeviceRect(l, t, r, b);
    return CPlacementBox(BoardViewState().ViewTransform.DeviceToWorldX(l - 20),
                         BoardViewState().ViewTransform.DeviceToWorldY(b + 20),
                         BoardViewState().ViewTransform.DeviceToWorldX(r + 20),
                         BoardViewState().ViewTransform.DeviceToWorldY(t - 20));
}

CPlacementBox PieceBox(Celement& piece)
{
    CPlacementBox box = BoundsOf(piece);
    if (LinkedShown())
        if (Celement* linked = piece.GetLinkedPiece())
            box = Widen(box, BoundsOf(*linked));
    return box;
}

bool IsPlaceFree(Celement& piece, int index)
{
    // The whole box has to lie in the visible area, so a place outside the view does not count as
    // free even on an empty board. The index keeps the piece from being tested against itself.
    const CPlacementBox box = PieceBox(piece);
    const CPlacementBox view = VisibleArea();
    if (box.xmin < view.xmin || box.xmax > view.xmax || box.ymin < view.ymin || box.ymax > view.ymax)
        return false;
    for (int i = 0; i < Pieces().GetSize(); ++i) {
        Celement* other = Pieces().GetAt(i);
        if (i == index || !other || !other->IsOnBoard())
            continue;
        if (PieceBox(*other).Overlaps(box))
            return false;
    }
    return true;
}

namespace {

// The boxes on the board by the cells of a grid of the size of the piece to place, so that a
// tried place meets only the boxes near it, not every box on the board: placing many pieces
// one after the other then grows with their number, not with its square. Boxes too large or
// too far out for the grid stay on a list that every test reads.
class BoxGrid {
public:
    // The cell size w by h is divided by, so both must be positive and finite; FindFreePlace sorts
    // out other values first.
    BoxGrid(std::vector<CPlacementBox> placed, double w, double h) : boxes(std::move(placed)), cw(w), ch(h)
    {
        for (int i = 0; i < static_cast<int>(boxes.size()); ++i) {
            long x0, y0, x1, y1;
            // Cells has to be asked first, since it can return false with the four cell numbers
            // unset. A box over too many cells goes on the wide list to keep the map small.
            if (!Cells(boxes[i], x0, y0, x1, y1) || (x1 - x0 + 1) * (y1 - y0 + 1) > MaxCellsPerBox) {
                wide.push_back(i);
                continue;
            }
            for (long cx = x0; cx <= x1; ++cx)
                for (long cy = y0; cy <= y1; ++cy)
                    cells[Key(cx, cy)].push_back(i);
        }
    }
    bool Free(const CPlacementBox& b) const
    {
        for (int i : wide)
            if (boxes[i].Overlaps(b))
                return false;
        long x0, y0, x1, y1;
        if (!Cells(b, x0, y0, x1, y1) || (x1 - x0 + 1) * (y1 - y0 + 1) > MaxCellsPerBox)
            return std::none_of(boxes.begin(), boxes.end(),
                                [&](const CPlacementBox& o) { return o.Overlaps(b); });
        // Overlapping boxes share a point and with it a cell, so looking at the cells of b misses
        // none. A tried box is one cell in size and normally touches two by two cells.
        for (long cx = x0; cx <= x1; ++cx)
            for (long cy = y0; cy <= y1; ++cy)
                if (const auto it = cells.find(Key(cx, cy)); it != cells.end())
                    for (int i : it->second)
                        if (boxes[i].Overlaps(b))
                            return false;
        return true;
    }

private:
    static constexpr long MaxCellsPerBox = 4096;
    static constexpr double MaxCell = 1 << 20;
    // The cells a box covers, its edges included (boxes that only touch may share a cell).
    bool Cells(const CPlacementBox& b, long& x0, long& y0, long& x1, long& y1) const
    {
        // Floor, not a cast, keeps negative positions apart: with cw = 10 an x of -5 falls in cell
        // -1 and 5 in cell 0. A box from 5 to 25 covers cells 0 to 2.
        const double fx0 = std::floor(b.xmin / cw), fy0 = std::floor(b.ymin / ch);
        const double fx1 = std::floor(b.xmax / cw), fy1 = std::floor(b.ymax / ch);
        // Written as a negated less-than so that NaN is refused too.
        for (double f : {fx0, fy0, fx1, fy1})
            if (!(std::fabs(f) < MaxCell))
                return false;
        x0 = static_cast<long>(fx0), y0 = static_cast<long>(fy0);
        x1 = static_cast<long>(fx1), y1 = static_cast<long>(fy1);
        return x1 >= x0 && y1 >= y0;
    }
    // Cells keeps cx and cy within 2^20 of zero, so each sum with 2^21 is positive and fits in 22
    // bits; the two halves cannot mix and each cell has its own key.
    static long Key(long cx, long cy) { return (cx + (1L << 21)) << 22 | (cy + (1L << 21)); }

    std::vector<CPlacementBox> boxes;
    double cw, ch;
    std::unordered_map<long, std::vector<int>> cells;
    std::vector<int> wide;
};

}  // namespace

// x and y come in as the start and leave as the low corner of the place found; they stay unchanged
// when the result is false. The piece to place must not be marked on the board, or its own box
// blocks places.
bool FindFreePlace(double w, double h, double& x, double& y, bool testStartFirst)
{
    std::vector<CPlacementBox> boxes;
    for (int i = 0; i < Pieces().GetSize(); ++i) {
        Celement* p = Pieces().GetAt(i);
        if (!p || !p->IsOnBoard())
            continue;
        boxes.push_back(BoundsOf(*p));
        if (LinkedShown())
            if (Celement* linked = p->GetLinkedPiece())
                boxes.push_back(BoundsOf(*linked));
    }
    // Without a real size there are no cells and the scans below would not advance, so only the
    // start can be tested.
    if (w <= 0 || h <= 0 || !std::isfinite(w) || !std::isfinite(h)) {
        const CPlacementBox at(x, y, x + w, y + h);
        return testStartFirst && std::none_of(boxes.begin(), boxes.end(),
                                              [&](const CPlacementBox& o) { return o.Overlaps(at); });
    }
    const BoxGrid grid(std::move(boxes), w, h);
    if (testStartFirst && grid.Free(CPlacementBox(x, y, x + w, y + h)))
        return true;
    const CPlacementBox v = VisibleArea();
    const double* doc = BoardState().DocumentExtents;
    // Scans from the low corner of the extents, along y first and then along x, in steps of w / 5
    // and h / 10; a 50 by 50 box steps by 10 and 5. The first free place wins.
    for (double sx = doc[0]; sx + w < v.xmax; sx += w / 5)
        for (double sy = doc[1]; sy + h < v.ymax; sy += h / 10)
            if (grid.Free(CPlacementBox(sx, sy, sx + w, sy + h))) {
                x = sx;
                y = sy;
                return true;
            }
    // The second scan starts at the opposite corner and goes back, with sx and sy as the box's
    // high corner; hence w and h are subtracted in the result.
    for (double sx = doc[2]; sx - w > v.xmin; sx -= w / 5)
        for (double sy = doc[3]; sy - h > v.ymin; sy -= h / 10)
            if (grid.Free(CPlacementBox(sx - w, sy - h, sx, sy))) {
                x = sx - w;
                y = sy - h;
                return true;
            }
    return false;
}

void FitViewToBoardPieces()
{
    bool any = false;
    CPlacementBox all;
    for (int i = 0; i < Pieces().GetSize(); ++i) {
        Celement* p = Pieces().GetAt(i);
        if (!p || !p->IsOnBoard())
            continue;
        const CPlacementBox b = PieceBox(*p);
        all = any ? Widen(all, b) : b;
        any = true;
    }
    if (!any)
        return;
    // The margin is a twentieth of each side, 10 for a width of 200, and at least 0.05 so that a
    // flat design still gets a window with some area.
    const double mx = std::max(all.xmax - all.xmin, 1.0) / 20, my = std::max(all.ymax - all.ymin, 1.0) / 20;
    all = CPlacementBox(all.xmin - mx, all.ymin - my, all.xmax + mx, all.ymax + my);
    SetExtents(all);
    SetView(BoardState().DocumentExtents);
    InvalidateBoard();
}

CPlacementBatch::CPlacementBatch(Undo undo)
{
    // In nested batches only the outermost creates the map and owns it; an inner one ends without
    // dropping boxes still in use.
    if (!BatchBoxes()) {
        BatchBoxes() = std::make_unique<std::unordered_map<const Celement*, CPlacementBox>>();
        owner = true;
    }
    // Only between steps: a step begun with recording on must end with it on.
    CUndoManager& manager = *GetUndoManager();
    if (undo == NotRecorded && !manager.IsStepOpen()) {
        wasRecording = manager.IsRecording();
        manager.SetRecording(0);
    }
}

CPlacementBatch::~CPlacementBatch()
{
    // The earlier setting comes back rather than plain on, so a batch begun with recording off
    // leaves it off.
    if (wasRecording >= 0)
        GetUndoManager()->SetRecording(wasRecording);
    if (owner) {
        BatchBoxes().reset();
    }
}

void PlacePieceAfterBringing(int index, int callerRepaints, int asIs)
{
    Celement* p = Pieces().GetAt(index);
    if (!p)
        return;
    Celement* linked = p->GetLinkedPiece();
    // The piece (and its linked piece) may move or change here: a box that only moved
    // along with the piece moves with it, any other is worked out anew when next asked for.
    const CMovedBoxes moved{{p, linked}};
    p->SetOnBoard(1);
    if (linked)
        linked->SetOnBoard(1);
    bool viewChanged = false;
    for (int i = 0; i < 4; ++i)
        viewChanged |= BoardState().DocumentExtents[i] != BoardViewState().BoardWorldWindow[i];
    if (!asIs && BatchBoxes()) {
        // The box where the piece stands now, kept by the batch: the paths it is worked
        // out from would go with a move.
        const CExtentsKeepNoPaths moving;
        PieceBox(*p);
    }
    // A place that is already free is kept, without changing extents or view. Unless asIs is set,
    // the only piece of a design goes on, so that the extents are set to fit it.
    if (asIs || (Pieces().GetSize() > 1 && IsPlaceFree(*p, index))) {
        p->SetDirty(1);
        InvalidateBoard();
        RebuildMissingBaseLine(*p);
        return;
    }
    CPlacementBox bounds = PieceBox(*p);
    p->SetDirty(1);
    if (OnBoardCount() > 1) {
        const double w0 = bounds.xmax - bounds.xmin, h0 = bounds.ymax - bounds.ymin;
        const double W = 1.1 * w0, H = 1.1 * h0, mx = 0.05 * w0, my = 0.05 * h0;
        double x = bounds.xmin - mx, y = bounds.ymin - my;
        // Taken off for the search so that its own old box does not block places, and put back
        // whatever comes out.
        p->SetOnBoard(0);
        const bool found = FindFreePlace(W, H, x, y, false);
        p->SetOnBoard(1);
        if (found) {
            // The search box has 5 percent of room on each side, so the margin is added back: with
            // w0 = 100, bounds.xmin = 20 and x = 200, mx is 5, the piece moves by 185 and starts
            // at 205.
            p->Move(x - bounds.xmin + mx, y - bounds.ymin + my, 1);
            if (IsSnapGridActive())
                SnapPieceToGrid(index);
            const CPlacementBox placed(x, y, x + W, y + H);
            const CPlacementBox doc(BoardState().DocumentExtents[0], BoardState().DocumentExtents[1],
                                    BoardState().DocumentExtents[2], BoardState().DocumentExtents[3]);
            // The view changes if it did not show the extents, the caller repaints, or the place
            // sticks out of them; otherwise it stays as it is.
            if (viewChanged || callerRepaints || placed.xmin < doc.xmin || placed.xmax > doc.xmax ||
                placed.ymin < doc.ymin || placed.ymax > doc.ymax) {
                SetExtents(Widen(doc, placed));
                SetView(BoardState().DocumentExtents);
            }
            if (!callerRepaints)
                InvalidateBoard();
            RebuildMissingBaseLine(*p);
            return;
        }
        // No free place: beside the design, to the right of a narrow one, else on top.
        CPlacementBox doc(BoardState().DocumentExtents[0], BoardState().DocumentExtents[1],
                          BoardState().DocumentExtents[2], BoardState().DocumentExtents[3]);
        int l = 0, t = 0, r = 0, b = 0;
        BoardViewState().ViewTransform.GetDeviceRect(l, t, r, b);
        const double viewAspect = (b - t) != 0 ? double(r - l) / double(b - t) : 1.0;
        const double docH = doc.ymax - doc.ymin;
        const double docAspect = docH != 0 ? (doc.xmax - doc.xmin) / docH : 1.0;
        double nx = bounds.xmin, ny = bounds.ymin;
        // A design of 100 by 100 in a window twice as wide as high has 1 < 2 and grows to the
        // right: w0 = 50 gives nx = 105 and doc.xmax = 155.
        if (docAspect < viewAspect) {
            nx = doc.xmax + 0.1 * w0;
            doc.xmax = nx + w0;
            ny = doc.ymin;
            doc.ymax = std::max(doc.ymax, doc.ymin + h0);
        } else {
            ny = doc.ymax + 0.1 * h0;
            doc.ymax = ny + h0;
            nx = doc.xmin;
            doc.xmax = std::max(doc.xmax, doc.xmin + w0);
        }
        SetExtents(doc);
        p->Move(nx - bounds.xmin, ny - bounds.ymin, callerRepaints);
        if (IsSnapGridActive())
            SnapPieceToGrid(index);
    } else {
        SetExtents(bounds);
    }
    SetView(BoardState().DocumentExtents);
    RebuildMissingBaseLine(*p, true);
    if (!callerRepaints)
        InvalidateBoard();
}

void RefreshSeamPartners(Celement& piece)
{
    // The partner keeps the piece as it came onto the board; its linked piece goes along.
    piece.CopySeamPartner(&piece, 0);
    Celement* partner = piece.GetSeamPartner();
    Celement* linked = piece.GetLinkedPiece();
    // Stays null unless the piece has both a linked piece and a partner. After the return for a
    // missing partner below, a non-null linked therefore means a non-null linkedCopy, which the
    // equal segment code relies on.
    Celement* linkedCopy = nullptr;
    if (linked && partner) {
        linkedCopy = new Celement(*linked, 0, nullptr, 0);
        if (ModelPieceHasEqualPoints(*linked)) {
            // Saved for undo before the copy changes the equal points; the blocks below keep the
            // same order.
            GetUndoManager()->SaveEqualPoints();
            CopyEqualPoints(linked, linkedCopy, nullptr);
        }
        partner->LinkPiece(linkedCopy);
    }
    piece.SetOnBoard(1);
    if (linked)
        linked->SetOnBoard(1);
    if (piece.GetQuantity() == 0 || !partner)
        return;
    if (ModelPieceHasEqualSegments(piece) || (linked && ModelPieceHasEqualSegments(*linked))) {
        GetUndoManager()->SaveEqualSegments();
        AddSeamPartnerEqualSegments(piece, *partner);
        if (linked)
            AddSeamPartnerEqualSegments(*linked, *linkedCopy);
        UpdateEqualSegments(0);
    }
    if (ModelPieceHasEqualPoints(piece) || PieceHasEqualPoints(partner, linkedCopy)) {
        GetUndoManager()->SaveEqualPoints();
        CopyEqualPoints(&piece, partner, linkedCopy);
        ModelValidateEqualPoints();
    }
}

void Cparts::BringPieceToBoard(int index, int callerRepaints, int asIs)
{
    if (index < 0 || index >= Pieces().GetSize())
        return;
    // The partner has to be copied before the placement, which may move the piece.
    RefreshSeamPartners(*Pieces().GetAt(index));
    PlacePieceAfterBringing(index, callerRepaints, asIs);
    // Which pieces lie on the board, and where, is saved with the design.
    Design().DocumentModified = 1;
}
