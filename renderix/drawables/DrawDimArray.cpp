/*
 * Manages a drawing's dimensions as a set: passing them the device, drawing them, growing extents
 * around them, finding the nearest to a point, and creating or deleting them. Calls go to the data
 * object for what differs by kind and through DrawPartOf for the stored line and label. Creation
 * reads the pending type and the picked first and second geometries, and each change to the set is
 * followed by invalidating the evaluator. The device may be null, in which case nothing is drawn.
 */
#include "renderix/drawables/DrawDimArray.h"

#include <cmath>
#include <optional>

#include "datrix/AllData.h"
#include "datrix/Dart.h"
#include "datrix/DblRect.h"
#include "datrix/Element.h"
#include "datrix/ElementArray.h"
#include "datrix/Line.h"
#include "datrix/LineArray.h"
#include "platform/resources.h"
#include "renderix/document/RenderixApp.h"
#include "renderix/drawables/DrawLine.h"
#include "resources/renderix_res/renderix_res.h"
#include "parametrix/DCMEvaluate.h"
#include "renderix/devices/WorldDC.h"
#include "renderix/drawables/DrawDim.h"

CDimension* CDrawDimArray::CreateNewDimension(ObjectType type, CDimension* source)
{
    return CreateDrawDimension(type, source);
}

// The drawing parts ask their own dimension for the device, so the pointer has to be handed to
// every element and not just kept here.
void CDrawDimArray::SetWorldDC(CQRWorldDC* dc)
{
    m_pDC = dc;
    for (int i = 0; i < GetSize(); ++i)
        if (CDimension* d = GetDimension(i))
            d->SetDC(dc);
}

void CDrawDimArray::Draw()
{
    if (m_pDC == nullptr || !(m_pDC->GetDrawBits() & kDrawDimensions))
        return;
    for (int i = 0; i < GetSize(); ++i)
        if (CDimension* d = GetDimension(i)) {
            // Set again before each drawing, so that a dimension which entered the array without a
            // device still gets the current one.
            d->SetDC(m_pDC);
            d->Draw();
        }
}

void CDrawDimArray::InflateMinMaxRect(CDblRect& r)
{
    // On paper the dimension lines count as they are drawn now (not as last drawn), with
    // their arrows, which a short dimension draws outside its ends. On the screen their
    // offsets and arrows are sized in pixels: counting them would make the extents, and so
    // Zoom All, depend on the zoom it starts from.
    if (m_pDC == nullptr || m_pDC->GetType() == kScreenDevice) {
        for (int i = 0; i < GetSize(); ++i)
            if (CDrawDim* part = DrawPartOf(GetDimension(i)); part && !part->GetHidden())
                for (const CPointType* p : {&part->GetStart(), &part->GetEnd(), &part->GetLabelLocation()}) {
                    r.xmin = std::min(r.xmin, p->x);
                    r.xmax = std::max(r.xmax, p->x);
                    r.ymin = std::min(r.ymin, p->y);
                    r.ymax = std::max(r.ymax, p->y);
                }
        return;
    }
    // DrawDim lengthens a short dimension by 2.5 arrow sizes, so a margin of 3 covers the outer
    // strokes. With an arrow of 2 the box grows 6 units around each end.
    const double arrow = 3 * m_pDC->GetArrowSize();
    for (int i = 0; i < GetSize(); ++i)
        if (CDrawDim* part = DrawPartOf(GetDimension(i)); part && !part->GetHidden()) {
            part->GetDimEndPoints();
            for (const CPointType* p : {&part->GetStart(), &part->GetEnd()}) {
                r.xmin = std::min(r.xmin, p->x - arrow);
                r.xmax = std::max(r.xmax, p->x + arrow);
                r.ymin = std::min(r.ymin, p->y - arrow);
                r.ymax = std::max(r.ymax, p->y + arrow);
            }
            // GetDimEndPoints does not move the label, so this is its centre from the last
            // drawing. Its width and height are left to InflateByLabels.
            const CPointType& label = part->GetLabelLocation();
            r.xmin = std::min(r.xmin, label.x);
            r.xmax = std::max(r.xmax, label.x);
            r.ymin = std::min(r.ymin, label.y);
            r.ymax = std::max(r.ymax, label.y);
        }
}

// Adds the labels' full boxes, converting pixel sizes with the caller's scale: a box of 40 by 12
// pixels at 0.5 units per pixel reaches 10 units sideways and 3 up and down. If fonts or device
// have changed, MeasureLabels should run first, as the boxes are taken as stored.
void CDrawDimArray::InflateByLabels(CDblRect& r, double worldPerPixel, const CDblRect* within)
{
    if (m_pDC == nullptr || !(m_pDC->GetDrawBits() & kDrawDimensions) ||
        !(m_pDC->GetDrawBits() & kDrawDimensionLabels))
        return;
    for (int i = 0; i < GetSize(); ++i) {
        CDrawDim* part = DrawPartOf(GetDimension(i));
        if (part == nullptr || part->GetHidden() || part->GetLabelSuppressed())
            continue;
        const platform::Rect& box = part->GetLabelRect();
        const double halfX = box.Width() * 0.5 * worldPerPixel, halfY = box.Height() * 0.5 * worldPerPixel;
        const CPointType& at = part->GetLabelLocation();
        // Only the label's centre is tested, edges included; a label centred outside is ignored
        // even if its text reaches in.
        if (within != nullptr &&
            (at.x < within->xmin || at.x > within->xmax || at.y < within->ymin || at.y > within->ymax))
            continue;
        r.xmin = std::min(r.xmin, at.x - halfX);
        r.xmax = std::max(r.xmax, at.x + halfX);
        r.ymin = std::min(r.ymin, at.y - halfY);
        r.ymax = std::max(r.ymax, at.y + halfY);
    }
}

void CDrawDimArray::MeasureLabels()
{
    for (int i = 0; i < GetSize(); ++i)
        if (CDrawDim* part = DrawPartOf(GetDimension(i)); part && !part->GetHidden()) {
            // MeasureLabel reads the device through the dimension, so it must be set before the
            // call.
            GetDimension(i)->SetDC(m_pDC);
            part->MeasureLabel();
        }
}

// Each dimension is tested with the best distance so far, so a later one must be at least as near
// to replace an earlier one; on a tie the later wins.
int CDrawDimArray::TestHitDimension(const CPointType& p, double tolerance, CDimHit& hit)
{
    hit = CDimHit{};
    double best = tolerance;
    for (int i = 0; i < GetSize(); ++i) {
        CDimension* d = GetDimension(i);
        CDrawDim* part = DrawPartOf(d);
        if (part == nullptr)
            continue;
        d->SetDC(m_pDC);
        double t = best;
        // The distance is compared again because a label hit reaches 1.5 times the tolerance and
        // can return a t above best. The hit part is read at once, while it belongs to this hit.
        if (d->HitTest(p, t) && t <= best) {
            best = t;
            hit.index = i;
            hit.part = part->GetHitPart();
        }
    }
    return hit.index >= 0 ? 1 : 0;
}

void CDrawDimArray::ClearSelection()
{
    for (int i = 0; i < GetSize(); ++i)
        if (CDimension* d = GetDimension(i))
            d->SetSelected(0);
}

int CDrawDimArray::DeleteSelected()
{
    int deleted = 0;
    // Runs from the end so that removing an element does not shift those still to be visited.
    for (int i = GetSize() - 1; i >= 0; --i) {
        CDimension* d = GetDimension(i);
        if (d == nullptr || !d->GetSelected())
            continue;
        // The evaluator has to let go of the dimension before it is removed from the array.
        if (m_pEval != nullptr)
            m_pEval->RemoveDimension(d);
        deleted |= RemoveDimension(d->GetID());
    }
    return deleted;
}

// ---- creation ----

namespace {

// Gives an empty text when the module or the string cannot be loaded, so callers need no check of
// their own.
std::string RenderixText(int id)
{
    if (platform::ResModule module = RenderixResources())
        if (std::optional<std::string> text = platform::LoadResString(module, id))
            return *text;
    return {};
}

CPointType PositionOf(CGeometry* g)
{
    CPointType p;
    if (g != nullptr)
        g->GetQRPosition(p);
    return p;
}

}  // namespace

// Nothing is solved here; the evaluator is only told that its state no longer matches the
// dimensions.
void CDrawDimArray::Rebuild()
{
    if (m_pEval != nullptr)
        m_pEval->Invalidate();
}

// Returns 1 when the pick is allowed and then leaves message alone. A diagonal dimension may not
// end on a line at all, and an X or Y dimension may not end on a line running along its own
// direction, which has no single coordinate to measure to.
int CDrawDimArray::CheckLegalDim(CGeometry* g, CGenString& message)
{
    auto* line = dynamic_cast<CLine*>(g);
    if (line == nullptr || g->GetType() != OBJ_LINE)
        return 1;
    int id = 0;
    if (m_pending == OBJ_DIMXY)
        id = IDS_DIAGONAL_TO_LINE;
    else if (m_pending == OBJ_DIMX && line->GetLineType() == LINE_HORIZONTAL)
        id = IDS_HORIZONTAL_TO_HORIZONTAL;
    else if (m_pending == OBJ_DIMY && line->GetLineType() == LINE_VERTICAL)
        id = IDS_VERTICAL_TO_VERTICAL;
    if (id == 0)
        return 1;
    message = CGenString(RenderixText(id).c_str());
    return 0;
}

// Builds a dimension from the pending type and the two picked geometries; null if either pick is
// missing or the type is unknown.
CDimension* CDrawDimArray::AddADimension()
{
    if (m_pFirst == nullptr || m_pSecond == nullptr)
        return nullptr;
    CDimension* d = CreateNewDimension(m_pending, nullptr);
    if (d == nullptr)
        return nullptr;
    // The ends come first, because the ids and the value that follow are derived from them.
    d->set_ends(m_pFirst, m_pSecond);
    d->SetDimData(m_pData);
    d->SetGeomIds();
    d->SetFromName(m_pFirst->GetName());
    d->SetToName(m_pSecond->GetName());
    d->SetValue(d->GetValueFromGeoms(1));
    d->SetDC(m_pDC);
    Add(d);
    ResetIndexes();
    m_pCurrent = d;
    // Clearing before selecting leaves the new dimension as the only selected one, and m_pCurrent
    // makes it the one DragCurrent moves.
    ClearSelection();
    d->SetSelected(1);
    Rebuild();
    if (m_pData != nullptr)
        m_pData->AddQRObjectToMap(d);
    return d;
}

// Looks for a line crossing the span of an X or Y dimension and ties it to that dimension by a
// hidden second one. The type and first geometry of the hidden one come from m_pending and
// m_pFirst, so these must still describe d when this is called.
CDimension* CDrawDimArray::CreateProportionDim(CDimension* d)
{
    if (d == nullptr || (m_pDC != nullptr && !(m_pDC->GetDrawBits() & kDrawLines)) || m_pData == nullptr)
        return nullptr;
    if (d->GetType() != OBJ_DIMX && d->GetType() != OBJ_DIMY)
        return nullptr;
    CElement* piece = m_pData->GetElementArray() ? m_pData->GetElementArray()->GetElementByDim(d) : nullptr;
    CLineArray* lines = piece != nullptr ? piece->GetLineArrayP() : nullptr;
    if (lines == nullptr)
        return nullptr;
    const bool horizontal = d->GetType() == OBJ_DIMX;
    const CPointType a = PositionOf(d->GetFirstGeom()), b = PositionOf(d->GetSecondGeom());
    CLine reference(a, b, 0, 0);
    reference.SetType(horizontal ? LINE_HORIZONTAL : LINE_VERTICAL);
    reference.SetInfinite(0);
    const double value = std::fabs(d->GetValueFromGeoms(0));
    CLine* best = nullptr;
    double bestRatio = 0.0, bestOff = 1.0;
    // A dimension of zero length never enters the loop, which also keeps the ratio from dividing
    // by zero.
    for (int from = 0; value > 0.0;) {
        CLine* line = lines->IntersectLine(&reference, from);
        if (line == nullptr)
            break;
        from = line->GetIndex() + 1;
        const double r = std::fabs(std::fabs(line->DistPointToLine(a, nullptr, 1)) / value);
        if (r < 0.06 || std::fabs(r - 1) < 0.06)
            continue;
        if (std::fabs(r - 0.5) < bestOff) {
            best = line;
            bestRatio = r;
            bestOff = std::fabs(r - 0.5);
        }
        if (from <= 0 || from >= lines->GetSize())
            break;
    }
    if (best == nullptr)
        return nullptr;
    const LINE_TYPE kind = best->GetLineType();
    // A line parallel to the measured direction is refused, in keeping with CheckLegalDim.
    if ((!horizontal && kind == LINE_VERTICAL) || (horizontal && kind == LINE_HORIZONTAL))
        return nullptr;
    // AddADimension takes its ends from the members, so the found line stands in for the second
    // pick during the call and the user's pick is put back even if creation fails.
    CGeometry* second = m_pSecond;
    m_pSecond = best;
    CDimension* proportion = AddADimension();
    m_pSecond = second;
    if (proportion == nullptr)
        return nullptr;
    // AddADimension has made the hidden dimension current and selected; both roles go back to d.
    ClearSelection();
    m_pCurrent = d;
    d->SetSelected(1);
    if (CDrawDim* part = DrawPartOf(proportion))
        part->SetHidden(1);
    // The link lets d show its connection mark when selected, and the factor records where the
    // line divides it, such as 0.45.
    d->SetLinked(proportion);
    d->SetLinkedId(proportion->GetID());
    d->SetFactor(bestRatio);
    return proportion;
}

// Ties the two legs of a dart to equal length; both legs must exist. Unlike AddADimension it
// leaves nothing selected and m_pCurrent unchanged.
CDimension* CDrawDimArray::AddDimDart(CDart* dart)
{
    if (dart == nullptr || dart->GetLeg1() == nullptr || dart->GetLeg2() == nullptr)
        return nullptr;
    auto* d = static_cast<CDimEqualDist*>(CreateNewDimension(OBJ_DIMEQUALDIST, nullptr));
    // The four ends form two distances, first leg to dart and dart to second leg. The dart must be
    // the second geometry, as that is where the drawing part looks for it.
    d->set_ends(dart->GetLeg1(), dart);
    d->SetThirdGeom(dart);
    d->SetFourthGeom(dart->GetLeg2());
    d->SetGeomIds();
    d->SetDimData(m_pData);
    d->SetDC(m_pDC);
    Add(d);
    ResetIndexes();
    ClearSelection();
    Rebuild();
    if (m_pData != nullptr)
        m_pData->AddQRObjectToMap(d);
    InvalidateDimExpressions();
    if (m_pDC != nullptr)
        m_pDC->InvalidateRect(nullptr, false);
    return d;
}

CDimension* CDrawDimArray::AddDimCoincideLine(CDrawLine* line, CGeometry* g)
{
    CDimension* d = AddNewDimension(OBJ_DIMCOINCIDENT);
    if (d == nullptr)
        return nullptr;
    // The geometry goes first and the line second, so that the mark is drawn at the geometry.
    d->set_ends(g, line);
    d->SetGeomIds();
    Rebuild();
    return d;
}

void CDrawDimArray::RemoveDimsCoincideLine(CDrawLine* line)
{
    int at = 0;
    while (CDimension* d = GetDimByTypeAndGeom(OBJ_DIMCOINCIDENT, line, at)) {
        DeleteDimension(d, 0);
        // A deletion changes the positions in the array, so the search starts over until no match
        // is left; the evaluator is invalidated once at the end.
        at = 0;
    }
    Rebuild();
}

// MoveLocation changes only the stored offset; the repaint requested here is what brings the line
// and label to the new place.
void CDrawDimArray::DragCurrent(CPointType& p)
{
    if (m_pCurrent == nullptr)
        return;
    m_pCurrent->MoveLocation(p);
    if (m_pDC != nullptr)
        m_pDC->InvalidateRect(nullptr, false);
}

// An index out of range gives null, as do coincident and parallel dimensions, which have no
// dimension line or label; equal-distance ones are returned.
CDrawDim* CDrawDimArray::GetDrDim(int i) const
{
    CDimension* d = i >= 0 && i < GetSize() ? GetDimension(i) : nullptr;
    if (d == nullptr || d->GetType() == OBJ_DIMCOINCIDENT || d->GetType() == OBJ_DIMPARALLEL)
        return nullptr;
    return DrawPartOf(d);
}
