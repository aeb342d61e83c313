/*
 * Draws construction lines and lets them be picked, dragged, added and deleted. A hit test records
 * in the line which part was hit, and a later Move acts on that record, so a drag needs a hit test
 * before it. The array's hit test makes the nearest line current, and dragging or removing the
 * current line works on that one. Deleting a line also takes its coincidence dimensions and its
 * solver node out of the document, through the evaluator that CDrawHost finds when the document
 * has one.
 */
#include "renderix/drawables/DrawLine.h"

#include <cmath>
#include <cstdlib>

#include "datrix/AllData.h"
#include "datrix/DblRect.h"
#include "datrix/Dimension.h"
#include "datrix/DimensionArray.h"
#include "parametrix/DCMEvaluate.h"
#include "renderix/devices/WorldDC.h"
#include "renderix/drawables/DrawHost.h"

namespace {
constexpr int kOverDefined = 3;  // the solver's over-defined geometry status
constexpr int kHandle = 4;       // end handles, pixels square
}  // namespace

// ---- CDrawLine ----

CDrawLine::CDrawLine(CDrawLine* source) : CLine(), CDrawObject()
{
    if (source)
        *this = *source;
}

CDrawLine::CDrawLine(CLine* source) : CLine(), CDrawObject()
{
    if (source)
        CLine::operator=(*source);
}

// The drawing part is built fresh and not taken from the source, so a copy needs SetDC before it
// is drawn.
CDrawLine::CDrawLine(const CDrawLine& source)
    : CLine(source), CDrawObject(), m_reserved(source.m_reserved), m_hitPart(source.m_hitPart)
{}

CDrawLine::CDrawLine(const CPointType& a, const CPointType& b, int infinite, int fixed)
    : CLine(a, b, infinite, fixed), CDrawObject()
{}

CDrawLine& CDrawLine::operator=(CDrawLine& source)
{
    if (this == &source)
        return *this;
    CLine::operator=(source);
    m_hitPart = source.m_hitPart;
    m_hitPoint = source.m_hitPoint;
    return *this;
}

platform::Color CDrawLine::GetColor()
{
    if (GetSelected())
        return platform::RGB(255, 0, 0);
    return IsInfinite() ? platform::RGB(0, 255, 0) : platform::RGB(255, 50, 255);
}

// An unbounded line without a context, or one that misses the visible world, falls back to its own
// two points.
void CDrawLine::GetEndPoints(CPointType& start, CPointType& end)
{
    if (IsInfinite() && m_pDC) {
        const CDblRect world = m_pDC->GetActualWorldPort();
        if (world.IntersectLineRect(*this, start, end))
            return;
    }
    start = GetBasePoint();
    end = GetEndPoint();
}

void CDrawLine::Draw()
{
    if (!m_pDC)
        return;
    platform::Color pen = GetColor();
    platform::Color brush = platform::RGB(255, 255, 0);
    m_pDC->SelectColorPen(pen, platform::PS_SOLID, GetSelected() ? 2 : 1);
    m_pDC->SelectColorBrush(brush);
    CPointType a, b;
    GetEndPoints(a, b);
    m_pDC->MoveTo(&a);
    m_pDC->LineTo(&b);
    m_pDC->PatBlt(a, kHandle, kHandle);
    m_pDC->PatBlt(b, kHandle, kHandle);
    m_pDC->EndBrush();
    m_pDC->EndPen();
    if (GetSolverStatus() == kOverDefined) {
        // The mark sits midway along the stretch just drawn, so it stays in view when an unbounded
        // line has been clipped to the visible world.
        CPointType mid((a.x + b.x) / 2, (a.y + b.y) / 2, 0);
        m_pDC->DrawOverDef(mid);
    }
}

// The ends are tried before the body, because a point near an end is near the body too and the
// ends could otherwise not be picked. On a hit at an end, tolerance shrinks to the distance found,
// which lets a caller run through several lines and keep the nearest. With tolerance 5 and the
// start 3 away, 9 < 25 holds and tolerance becomes 3. A miss leaves the hit part at none, so a
// following Move does nothing.
int CDrawLine::HitTest(const CPointType& p, CPointType& hit, double& tolerance)
{
    m_hitPart = kHitNone;
    CPointType a, b;
    GetEndPoints(a, b);
    const double tol2 = tolerance * tolerance;
    const double da = p.DistToPointSq(a), db = p.DistToPointSq(b);
    if (da < tol2) {
        m_hitPart = kHitStart;
        hit = m_hitPoint = GetBasePoint();
        tolerance = std::sqrt(da);
        return 1;
    }
    if (db < tol2) {
        m_hitPart = kHitEnd;
        hit = m_hitPoint = GetEndPoint();
        tolerance = std::sqrt(db);
        return 1;
    }
    if (!CLine::HitTest(p, hit, tolerance))
        return 0;
    m_hitPart = kHitBody;
    m_hitPoint = hit;
    return 1;
}

int CDrawLine::HitTest(const CPointType& p, double& tolerance)
{
    CPointType hit;
    return HitTest(p, hit, tolerance);
}

void CDrawLine::Move(const CPointType& delta)
{
    switch (m_hitPart) {
    case kHitBody: {
        // Sliding an unbounded horizontal or vertical line along itself would change nothing
        // visible, so that component is dropped and only the shift across the line remains.
        CPointType by = delta;
        if (IsInfinite() && GetLineType() == LINE_HORIZONTAL)
            by.x = 0;
        else if (IsInfinite() && GetLineType() == LINE_VERTICAL)
            by.y = 0;
        CLine::Move(by);
        break;
    }
    case kHitStart: ExtendLine(1, delta); break;
    case kHitEnd: ExtendLine(0, delta); break;
    default: break;
    }
}

int CDrawLine::GetInvalidRegion(std::vector<platform::Point>& region)
{
    region.clear();
    if (!m_pDC)
        return 0;
    const CPointType end = GetEndPoint();
    const platform::Point a = m_pDC->IConv(&GetBasePoint()), b = m_pDC->IConv(&end);
    // The offset goes across the longer direction, so the strip never collapses. For device ends
    // (10,20) and (50,25) the line is flat, the offset is (0,1) and the corners are (10,21),
    // (50,26), (50,24), (10,19), in order round the strip.
    const bool flat = std::abs(b.x - a.x) >= std::abs(b.y - a.y);
    const int ox = flat ? 0 : 1, oy = flat ? 1 : 0;
    region = {{a.x + ox, a.y + oy}, {b.x + ox, b.y + oy}, {b.x - ox, b.y - oy}, {a.x - ox, a.y - oy}};
    return 1;
}

// ---- CDrawLineArray ----

CDrawLineArray::CDrawLineArray(CDrawLineArray* source) : CLineArray()
{
    // The base's copy would make plain lines: copied again here, through our factory.
    if (source)
        *this = *source;
}

CDrawLineArray::CDrawLineArray(CLineArray* source) : CLineArray()
{
    // Copied in the body and not in the base's constructor, where a virtual call would not yet
    // reach this class's CreateNewLine.
    if (source)
        CLineArray::operator=(*source);
}

CDrawLineArray& CDrawLineArray::operator=(CDrawLineArray& source)
{
    if (this == &source)
        return *this;
    CLineArray::operator=(source);
    m_pCurrent = nullptr;
    if (source.m_pCurrent)
        for (int i = 0; i < source.GetSize(); ++i)
            if (source.GetLine(i) == source.m_pCurrent)
                m_pCurrent = GetDrLine(i);
    return *this;
}

// A drawable source keeps its hit part; a plain line brings its geometry alone, and null gives a
// default line.
CLine* CDrawLineArray::CreateNewLine(CLine* source)
{
    if (CDrawLine* drawn = dynamic_cast<CDrawLine*>(source))
        return new CDrawLine(*drawn);
    return new CDrawLine(source);
}

void CDrawLineArray::Draw()
{
    if (!m_pDC || !(m_pDC->GetDrawBits() & kDrawLines))
        return;
    for (int i = 0; i < GetSize(); ++i)
        if (CDrawLine* line = GetDrLine(i)) {
            line->SetDC(m_pDC);
            line->Draw();
        }
}

// The array stores a copy made by the factory, so the caller keeps its own line and must go on
// with the one returned. The index comes from Add, and the map entry is made last, when the line
// is complete.
CLine* CDrawLineArray::AddLine(CDrawLine* line)
{
    CLine* added = CreateNewLine(line);
    added->SetIndex(Add(added));
    added->SetDataPtr(m_pData);
    if (m_pData)
        m_pData->AddQRObjectToMap(added);
    return added;
}

CDrawLine* CDrawLineArray::AddLineMidScreen(LINE_TYPE type, unsigned short id)
{
    auto* line = new CDrawLine;
    line->SetIndex(Add(line));
    line->SetDataPtr(m_pData);
    CPointType centre;
    if (m_pDC)
        centre = m_pDC->GetActualWorldPort().Center();
    line->SetBasePoint(centre);
    line->SetType(type);
    line->SetDC(m_pDC);
    line->SetID(id);
    if (m_pData)
        m_pData->AddQRObjectToMap(line);
    if (m_pDC)
        m_pDC->InvalidateRect(nullptr, false);
    return line;
}

CDrawLine* CDrawLineArray::AddLineMidScreen(LINE_TYPE type)
{
    // Without a document there is no id to hand out, and -1 becomes 65535 in the unsigned short.
    const int id = m_pData ? m_pData->GetNextId() : -1;
    return AddLineMidScreen(type, static_cast<unsigned short>(id));
}

void CDrawLineArray::DragCurrent(CPointType& delta)
{
    if (m_pCurrent)
        m_pCurrent->Move(delta);
}

CQRObject* CDrawLineArray::FindGeometryByDist(const CPointType& p, double& tolerance, CGeometry* excluded,
                                              unsigned int flags)
{
    if (flags & kSkipLines)
        return nullptr;
    return TestHitLine(p, tolerance, excluded);
}

CLine* CDrawLineArray::TestHitLine(const CPointType& p, CPointType& hit, double& tolerance,
                                   CGeometry* excluded)
{
    // Each line's own test, so that an end is told from the body and the line knows
    // what to move.
    CDrawLine* found = nullptr;
    for (int i = 0; i < GetSize(); ++i) {
        CDrawLine* line = GetDrLine(i);
        if (!line || line == excluded)
            continue;
        line->SetDC(m_pDC);
        // A hit narrows the tolerance, so a later line replaces the found one only by passing the
        // tighter test. The hit point is read back from the winner after the loop.
        if (line->HitTest(p, hit, tolerance))
            found = line;
    }
    // A later, farther line's miss leaves the nearest line's hit part as it was.
    m_pCurrent = found;
    if (found)
        hit = found->GetHitPoint();
    return found;
}

CDrawLine* CDrawLineArray::TestHitLine(const CPointType& p, double& tolerance, CGeometry* excluded)
{
    CPointType hit;
    return static_cast<CDrawLine*>(TestHitLine(p, hit, tolerance, excluded));
}

// The order matters: the dimensions and the solver still refer to the line, so they are dealt with
// while it exists, and the line is destroyed after them. The pointer is dead on return, so callers
// must drop their own copies, m_pCurrent among them.
void CDrawLineArray::Remove(CDrawLine* line)
{
    CDCMEvaluate* eval = CDrawHost::EvaluatorOf(m_pData);
    if (CDimensionArray* dims = m_pData ? m_pData->GetDimensionArray() : nullptr) {
        int position = 0;
        while (CDimension* d = dims->GetDimByTypeAndGeom(OBJ_DIMCOINCIDENT, line, position)) {
            if (eval)
                eval->RemoveDimension(d);
            dims->DeleteDimension(d, 1);
            // The deletion has changed the array, so the search starts again from its beginning
            // until no coincidence on the line is left.
            position = 0;
        }
    }
    if (eval) {
        g_node* node = line->GetGNode();
        eval->RemoveGnode(&node);
        line->SetGNode(nullptr);
        // The solver took the other dimensions on the line along with its node.
        if (CDimensionArray* dims = m_pData ? m_pData->GetDimensionArray() : nullptr)
            for (int i = 0; i < dims->GetSize(); ++i)
                if (CDimension* d = dims->GetDimension(i);
                    d && !d->GetTakeMeasure() && (d->GetFirstGeom() == line || d->GetSecondGeom() == line))
                    d->SetSolverNode(nullptr);
    }
    // Only a line that the document's map really holds under this id goes out by id; any other,
    // such as one without a document, is taken out by pointer, so that a different object with the
    // same id is not deleted.
    if (m_pData && m_pData->GetQRObjectById(line->GetID()) == line) {
        // Out of the array, the axes and the map, then destroyed.
        DeleteGeometry(line->GetID(), m_pData);
    } else {
        for (int i = 0; i < GetSize(); ++i)
            if (GetLine(i) == line) {
                RemoveAt(i);
                break;
            }
        delete line;
    }
    // Indices behind the removed line have shifted down by one and are written again.
    for (int i = 0; i < GetSize(); ++i)
        if (CLine* l = GetLine(i))
            l->SetIndex(i);
}

void CDrawLineArray::RemoveCurrentLine()
{
    if (!m_pCurrent)
        return;
    Remove(m_pCurrent);
    m_pCurrent = nullptr;
    if (m_pDC)
        m_pDC->InvalidateRect(nullptr, false);
}

void CDrawLineArray::RemoveLine(int id)
{
    if (!m_pData)
        return;
    // The id may belong to any object in the document, so the line is removed only when it is a
    // drawable line and this very array holds it. An unknown id gives null, and the loop does not
    // run.
    CDrawLine* line = dynamic_cast<CDrawLine*>(m_pData->GetQRObjectById(id));
    bool ours = false;
    for (int i = 0; i < GetSize() && line; ++i)
        ours = ours || GetLine(i) == line;
    if (!ours)
        return;
    if (line == m_pCurrent)
        m_pCurrent = nullptr;
    Remove(line);
}

void CDrawLineArray::DeleteAll()
{
    // The solver nodes go first, while the lines that the evaluator is handed through this array
    // still exist.
    if (CDCMEvaluate* eval = CDrawHost::EvaluatorOf(m_pData))
        eval->DeleteGeomArrayNodes(this);
    m_pCurrent = nullptr;
    CLineArray::DeleteAll();
}
