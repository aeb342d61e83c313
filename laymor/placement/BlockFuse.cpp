/*
 * Builds the fusing block for a selection of placed pieces as a polygon of horizontal and vertical
 * edges. CGroupSolution collects a rectangle for each selected item, and two staircases walk these
 * rectangles from the outermost row inwards, adding a step wherever the reach in x grows. Join
 * then puts the upper and the lower staircase together into one closed outline. MakeThriftyBlock
 * runs the steps in order: both contours must exist before the hull, and the gap must be set
 * before BuildOutline, which alone supplies the points of the new piece. The staircases share
 * m_Work as scratch space.
 */
#include "laymor/placement/BlockFuse.h"

#include <cmath>

#include "laymor/marker/Extents.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PieceTable.h"
#include "laymor/placement/OutlineUnion.h"

namespace laymor {

namespace {

// Differences up to this size count as equal, so tops at 5.0 and 5.0005 form one row and no
// hairline steps arise.
constexpr double kTolerance = 0.001;

// Widens the staircase's x range to the rectangle's.
void WidenRange(CPoly& c, const CGroupRect& r)
{
    if (r.m_Right > c.m_MaxX + kTolerance)
        c.m_MaxX = r.m_Right;
    if (r.m_Left < c.m_MinX - kTolerance)
        c.m_MinX = r.m_Left;
}

// The upper staircase of the rectangles from left to right, seeded by the row at `top`.
void TopStaircase(const CRectArray& rects, double top, CRectArray& work, CPoly& c)
{
    // This clears the points but not the extent, so the polygon passed in must still have its
    // starting extent of max 0 and min 32000; otherwise the seed row would begin too wide.
    c.RemoveAll();
    for (int i = 0; i < rects.GetSize(); ++i) {
        const CGroupRect& r = rects.GetAt(i);
        if (std::fabs(r.m_Top - top) >= kTolerance)
            continue;
        WidenRange(c, r);
        if (r.m_Top > c.m_MaxY + kTolerance)
            c.m_MaxY = c.m_MinY = r.m_Top;
    }
    // The top row becomes one edge from its leftmost to its rightmost side, bridging any space
    // between: rectangles at 0..2 and 5..8 give an edge from 0 to 8.
    c.Add({c.m_MinX, c.m_MaxY});
    c.Add({c.m_MaxX, c.m_MaxY});
    // The loop uses up its list, so it works on a copy and leaves the rectangles for the other
    // staircase.
    work = rects;
    while (work.GetSize() > 0) {
        // Takes the highest rectangle left; on a tie the earlier one stays. One is removed in
        // every pass, so the loop ends even if no top lies above 0.
        int chosen = 0;
        double best = 0.0;
        for (int i = 0; i < work.GetSize(); ++i)
            if (work.GetAt(i).m_Top > best + kTolerance) {
                best = work.GetAt(i).m_Top;
                chosen = i;
            }
        const CGroupRect r = work.GetAt(chosen);
        // A lower rectangle that reaches further left puts two points in front. With a top edge
        // 4..6 at y = 10 and a rectangle 1..5 with its top at 7, the path becomes (1,7), (4,7),
        // (4,10), (6,10).
        if (r.m_Left < c.m_MinX - kTolerance) {
            c.InsertAt(0, {r.m_Left, r.m_Top});
            c.InsertAt(1, {c.m_MinX, r.m_Top});
        }
        if (r.m_Right > c.m_MaxX + kTolerance) {
            c.Add({c.m_MaxX, r.m_Top});
            c.Add({r.m_Right, r.m_Top});
        }
        // The range may widen only after the points are added, since they need the old limits for
        // the vertical part of the step.
        WidenRange(c, r);
        if (r.m_Top > c.m_MaxY + kTolerance)
            c.m_MaxY = c.m_MinY = r.m_Top;
        work.RemoveAt(chosen);
    }
}

// The lower staircase from right to left, seeded by the row at `bottom`.
void BottomStaircase(const CRectArray& rects, double bottom, CRectArray& work, CPoly& c)
{
    c.RemoveAll();
    for (int i = 0; i < rects.GetSize(); ++i) {
        const CGroupRect& r = rects.GetAt(i);
        if (std::fabs(r.m_Bottom - bottom) >= kTolerance)
            continue;
        WidenRange(c, r);
        if (r.m_Bottom < c.m_MinY - kTolerance)
            c.m_MinY = c.m_MaxY = r.m_Bottom;
    }
    // Right before left, so that this staircase carries on where the upper one ended.
    c.Add({c.m_MaxX, c.m_MinY});
    c.Add({c.m_MinX, c.m_MinY});
    work = rects;
    while (work.GetSize() > 0) {
        int chosen = 0;
        double best = 32000.0;
        for (int i = 0; i < work.GetSize(); ++i)
            if (work.GetAt(i).m_Bottom < best - kTolerance) {
                best = work.GetAt(i).m_Bottom;
                chosen = i;
            }
        const CGroupRect r = work.GetAt(chosen);
        // The mirror of the upper case: a bottom edge 3..6 at y = 0 and a rectangle reaching 9
        // with its bottom at 2 give (9,2), (6,2), (6,0), (3,0).
        if (r.m_Right > c.m_MaxX + kTolerance) {
            c.InsertAt(0, {r.m_Right, r.m_Bottom});
            c.InsertAt(1, {c.m_MaxX, r.m_Bottom});
        }
        if (r.m_Left < c.m_MinX - kTolerance) {
            c.Add({c.m_MinX, r.m_Bottom});
            c.Add({r.m_Left, r.m_Bottom});
        }
        WidenRange(c, r);
        if (r.m_Bottom < c.m_MinY - kTolerance)
            c.m_MinY = c.m_MaxY = r.m_Bottom;
        work.RemoveAt(chosen);
    }
}

// Both staircases end at the same outermost x on either side, so the joint on the right and the
// closing edge on the left are vertical. The points are appended without clearing, so the target
// must start empty.
void Join(const CPoly& top, const CPoly& bottom, CPoly& target)
{
    for (int i = 0; i < top.GetSize(); ++i)
        target.Add(top.GetAt(i));
    for (int i = 0; i < bottom.GetSize(); ++i)
        target.Add(bottom.GetAt(i));
    target.m_MaxX = std::max(top.m_MaxX, bottom.m_MaxX);
    target.m_MinX = std::min(top.m_MinX, bottom.m_MinX);
    target.m_MaxY = top.m_MaxY;
    target.m_MinY = bottom.m_MinY;
}

}  // namespace

CGroupSolution::CGroupSolution()
{
    // The extents are measured with the pieces locked. The lock is released at the end only if it
    // was not held before, so a caller's own lock survives.
    const int locked = LockAllPieces();
    const MarkerState& m = Marker();
    bool first = true;
    for (int i = 0; i < m.Items.count; ++i) {
        if (!(m.Items.items[static_cast<std::size_t>(i)].flags & 1))
            continue;
        double left, bottom, right, top;
        GetItemExtentsWithNotches(i, &left, &bottom, &right, &top);
        m_Rects.Add(CGroupRect(left, bottom, right, top));
        // The box fields start at 0, so the first item has to set them: a minimum taken against 0
        // would keep the left side at 0 for pieces that begin at 10.
        if (first) {
            m_Left = left;
            m_Bottom = bottom;
            m_Right = right;
            m_Top = top;
            first = false;
            continue;
        }
        m_Left = std::min(m_Left, left);
        m_Bottom = std::min(m_Bottom, bottom);
        m_Right = std::max(m_Right, right);
        m_Top = std::max(m_Top, top);
    }
    if (!locked)
        UnlockAllPieces();
}

void CGroupSolution::BuildTopContour() { TopStaircase(m_Rects, m_Top, m_Work, m_TopContour); }

void CGroupSolution::BuildBottomContour() { BottomStaircase(m_Rects, m_Bottom, m_Work, m_BottomContour); }

void CGroupSolution::BuildHull() { Join(m_TopContour, m_BottomContour, m_Hull); }

void CGroupSolution::BuildOutline()
{
    // The grown box must match the grown rectangles, because the staircases find their seed row by
    // comparing with its top and bottom. With a gap of 0.5 the rectangle 2..8 by 3..6 becomes
    // 1.5..8.5 by 2.5..6.5.
    m_GapTop = m_Top + m_Gap;
    m_GapRight = m_Right + m_Gap;
    m_GapBottom = m_Bottom - m_Gap;
    m_GapLeft = m_Left - m_Gap;
    m_GapRects.RemoveAll();
    for (int i = 0; i < m_Rects.GetSize(); ++i) {
        const CGroupRect& r = m_Rects.GetAt(i);
        m_GapRects.Add(CGroupRect(r.m_Left - m_Gap, r.m_Bottom - m_Gap, r.m_Right + m_Gap, r.m_Top + m_Gap));
    }
    // Fresh polygons, since the staircases rely on the starting extent.
    CPoly top, bottom;
    TopStaircase(m_GapRects, m_GapTop, m_Work, top);
    BottomStaircase(m_GapRects, m_GapBottom, m_Work, bottom);
    Join(top, bottom, m_Outline);
}

PieceRecord* MakeThriftyBlock(double gap)
{
    const MarkerState& m = Marker();
    if (m.Pieces.count >= kMaxPieces - 1 || m.Items.count >= kMaxPlacedItems)
        return nullptr;
    CGroupSolution solution;
    if (solution.m_Rects.GetSize() == 0)
        return nullptr;
    solution.BuildTopContour();
    solution.BuildBottomContour();
    solution.BuildHull();
    // A gap within the tolerance, or a negative one, leaves m_Gap at 0, and the outline then
    // follows the pieces' own extents.
    if (gap > kTolerance)
        solution.SetGap(gap);
    solution.BuildOutline();
    const int count = solution.GetOutlinePointCount();
    // A record holds at most 2000 points: a larger outline makes no block.
    if (count < 3 || count > kMaxOutlinePoints)
        return nullptr;
    const CPoly outline = solution.GetOutline();
    std::vector<InterfacePoint> points;
    for (int i = 0; i < count; ++i)
        points.push_back(outline.GetAt(i));
    return AddBlockPiece(points.data(), count);
}

}  // namespace laymor
