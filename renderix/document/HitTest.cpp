/*
 * Tests a point against the dimensions, pieces and lines of a document and files what it finds in
 * the members. HitAnyObject asks the dimensions first and then the pieces; HitAnyGeometry asks the
 * pieces and then the loose lines. Both start by clearing the last findings and fetching the
 * arrays and snap distance again, then go through HitPieces and HitPiece to SelectObject, which
 * sorts a found object into the right members. The findings therefore hold only until the next
 * test, and a piece test also moves the current piece of the document.
 */
#include "renderix/document/HitTest.h"

#include "datrix/Contour.h"
#include "datrix/Dart.h"
#include "datrix/Line.h"
#include "renderix/devices/WorldDC.h"
#include "renderix/document/AppData.h"
#include "renderix/drawables/DrawLine.h"
#include "renderix/drawables/DrawPiece.h"
#include "renderix/drawables/ElementsCntrl.h"
#include "renderix/drawables/UIStitch.h"

CHitTest::CHitTest(CAppData* doc)
{
    Clear();
    if (doc != nullptr)
        SetData(doc);
}

void CHitTest::SetData(CAppData* doc)
{
    m_pDoc = doc;
    m_pPieces = doc != nullptr ? doc->GetElements() : nullptr;
    m_pDims = doc != nullptr ? doc->GetDimensions() : nullptr;
    m_pLines = doc != nullptr ? doc->GetLines() : nullptr;
}

// Drops the findings and the excluded geometry but keeps the mode bits, the test point, the snap
// distance and the document, so settings carry over from test to test. m_projection is left as it
// was and counts only while m_projected is 1.
void CHitTest::Clear()
{
    m_pHitObject = nullptr;
    m_pDocLine = nullptr;
    m_pPieceLine = nullptr;
    m_pSegStart = m_pSegEnd = m_pContourPos = nullptr;
    m_reserved = 0;
    m_pDart = nullptr;
    m_dimHit = CDimHit{};
    m_pPiece = nullptr;
    m_pContour = nullptr;
    m_pGeometry = nullptr;
    m_pStitchSeg = nullptr;
    m_pGeomArray = nullptr;
    m_projected = 0;
    m_pExcluded = nullptr;
}

// Without a document or its WorldDC the earlier distance stays, for example one given through
// SetSnapDist; otherwise that one is overwritten at each test.
void CHitTest::TakeSnapDistance()
{
    if (m_pDoc != nullptr && m_pDoc->GetWorldDC() != nullptr)
        m_snap = m_pDoc->GetWorldDC()->GetSnapDist();
}

ObjectType CHitTest::HitAnyObject(const CPointType& p, CGeometry* excluded, ObjectType preferred, unsigned)
{
    Clear();
    if (m_pDoc != nullptr)
        SetData(m_pDoc);
    TakeSnapDistance();
    m_point = p;
    // Has to come after Clear, which sets this pointer to null.
    m_pExcluded = excluded;
    m_mode |= kAnyObject;
    CDimension* candidate = nullptr;
    if (!(m_mode & kSkipDimensions) && m_pDims != nullptr && m_pDims->TestHitDimension(p, m_snap, m_dimHit)) {
        CDimension* d = m_pDims->GetDimension(m_dimHit.index);
        m_pHitObject = d;
        // A dimension wins at once when the caller prefers one or when part 2 of it was hit.
        // Otherwise it waits as the candidate while the pieces are tried.
        if (preferred == static_cast<ObjectType>(50) || m_dimHit.part == 2)
            return static_cast<ObjectType>(50);
        candidate = d;
        m_pHitObject = nullptr;
    }
    if (HitPieces()) {
        // A contour hit, or a point merely inside a piece, leaves m_pHitObject null, so the
        // waiting dimension wins over those. A point, dart, button or notch of the piece sets it
        // and beats the dimension.
        if (m_pHitObject == nullptr && candidate != nullptr) {
            m_pHitObject = candidate;
            return static_cast<ObjectType>(50);
        }
        return m_pStitchSeg != nullptr ? OBJ_SEGMENT : OBJ_ELEMENT;
    }
    return candidate != nullptr ? static_cast<ObjectType>(50) : OBJ_BASE;
}

ObjectType CHitTest::HitAnyGeometry(const CPointType& p)
{
    Clear();
    if (m_pDoc != nullptr)
        SetData(m_pDoc);
    TakeSnapDistance();
    m_point = p;
    m_mode |= kGeometryOnly;
    if (HitPieces()) {
        // Lines are asked first because for them m_pHitObject is a point on the line, not the line
        // itself.
        if (m_pPieceLine != nullptr) {
            m_pGeometry = m_pPieceLine;
            return OBJ_LINE;
        }
        if (auto* g = dynamic_cast<CGeometry*>(m_pHitObject)) {
            m_pGeometry = g;
            return g->GetType();
        }
        // A contour is filed in m_pContour alone, with m_pHitObject null, so it gets past the cast
        // above.
        if (m_pContour != nullptr)
            return m_pContour->GetType();
        return OBJ_ELEMENT;
    }
    if (m_pLines != nullptr) {
        double tolerance = m_snap;
        if (CDrawLine* line = m_pLines->TestHitLine(p, tolerance, m_pExcluded)) {
            m_pLines->SetCurrentLine(line);
            m_pDocLine = line;
            m_pGeometry = line;
            m_pHitObject = const_cast<CPointType*>(&line->GetHitPoint());
            return OBJ_LINE;
        }
    }
    return OBJ_BASE;
}

int CHitTest::HitPiece(CDrawElem& piece)
{
    if ((m_mode & kSkipCurrentPiece) && m_pPieces != nullptr && m_pPieces->GetCurrentEl() == &piece)
        return 0;
    CDblRect box = piece.GetMinMax();
    // The box is widened by the snap distance on each side: with x from 0 to 100 and a snap of 2,
    // a point at -1.5 goes on and one at -3 is turned away before the costlier search.
    if (m_point.x < box.xmin - m_snap || m_point.x > box.xmax + m_snap || m_point.y < box.ymin - m_snap ||
        m_point.y > box.ymax + m_snap)
        return 0;
    // Works on a copy, so each piece starts from the full snap distance.
    double dist = m_snap;
    CPointType foot;
    int onCurve = 0;
    CGeometryArray* array = nullptr;
    CQRObject* found = piece.FindGeometryByDist(m_point, dist, foot, onCurve, &array, m_pExcluded, m_mode);
    if (found != nullptr) {
        m_pGeomArray = array;
        if (onCurve) {
            // Must be set before SelectObject, which reads it to choose between the projected foot
            // and the line's own hit point.
            m_projected = 1;
            m_projection = foot;
        }
        if (SelectObject(found))
            return 1;
    }
    // With no usable geometry near the point, lying inside the piece counts as a hit only under
    // kAnyObject.
    return (m_mode & kAnyObject) && piece.PointInEl(m_point) ? 1 : 0;
}

int CHitTest::HitPieces()
{
    if (m_pPieces == nullptr)
        return 0;
    CDrawElem* previous = m_pPieces->GetCurrentEl();
    for (int i = 0; i < m_pPieces->GetSize(); ++i) {
        CDrawElem* piece = m_pPieces->GetEl(i);
        if (piece == nullptr)
            continue;
        // The skip of the current piece looks at the piece held before this test.
        m_pPieces->SetCurrentEl(previous);
        // The first hit ends the search, so where pieces overlap the lowest index wins.
        if (HitPiece(*piece)) {
            m_pPiece = piece;
            m_pPieces->SetCurrentEl(piece);
            m_pPieces->SetLastHitObject(dynamic_cast<CGeometry*>(m_pHitObject));
            return 1;
        }
    }
    // A miss leaves no piece current, not even the one that was current before the test.
    m_pPieces->SetCurrentEl(nullptr);
    return 0;
}

int CHitTest::SelectObject(CQRObject* object)
{
    if (object == nullptr)
        return 0;
    // The cast to int lets the bare 190 stand among the named types.
    switch (static_cast<int>(object->GetType())) {
    case OBJ_LINE: {
        m_pPieceLine = static_cast<CLine*>(object);
        if (m_projected)
            m_pHitObject = &m_projection;
        else if (auto* line = dynamic_cast<CDrawLine*>(object))
            m_pHitObject = const_cast<CPointType*>(&line->GetHitPoint());
        else
            m_pHitObject = nullptr;
        return 1;
    }
    // Falls through so that a dart is filed as the hit object as well.
    case OBJ_DART: m_pDart = dynamic_cast<CDart*>(object); [[fallthrough]];
    case OBJ_POINTTYPE:
    case OBJ_POINTINFO:
    case OBJ_BUTTN:
    case OBJ_NOTCH:
        m_pHitObject = object;
        m_pPieceLine = nullptr;
        if (object->GetType() == OBJ_BUTTN)
            PickButtonStitch(static_cast<CPointType*>(object));
        return 1;
    case 190:
    case OBJ_CONTOUR_OUTER:
    case OBJ_CONTOUR_SEAM:
    case OBJ_CONTOUR_INTERNAL: {
        auto* contour = dynamic_cast<CContour*>(object);
        m_pContour = contour;
        if (contour != nullptr) {
            m_pSegStart = contour->GetHitStart();
            m_pSegEnd = contour->GetHitEnd();
            m_pContourPos = &contour->GetHitPoint();
        }
        // A pick of a sewn segment picks its stitch too.
        CUIStitchArr* stitches = m_pDoc != nullptr ? m_pDoc->GetStitches() : nullptr;
        m_pStitchSeg = nullptr;
        if (contour != nullptr && stitches != nullptr && (m_mode & kSelectStitches) && m_pSegStart &&
            m_pSegEnd) {
            // The old selection goes as soon as both segment ends are known, even if no stitch is
            // then found.
            stitches->ClearSelection();
            CSegment* seg =
                contour->GetSegmentByIndexs(contour->IndexOf(m_pSegStart), contour->IndexOf(m_pSegEnd));
            if (seg != nullptr)
                if (CUISegArr* stitch = stitches->SelectSegment(*seg)) {
                    stitches->SetCurrStitch(stitch);
                    m_pStitchSeg = seg;
                }
        }
        return 1;
    }
    default:
        m_pHitObject = nullptr;
        m_pPieceLine = nullptr;
        return 0;
    }
}

void CHitTest::PickButtonStitch(CPointType* button)
{
    auto* group = dynamic_cast<CContour*>(m_pGeomArray);
    CUIStitchArr* stitches = m_pDoc != nullptr ? m_pDoc->GetStitches() : nullptr;
    m_pStitchSeg = nullptr;
    if (group == nullptr || stitches == nullptr || !(m_mode & kSelectStitches))
        return;
    // A button is linked when a segment of its group (a stitch's step) lies on it.
    const int id = button->GetID();
    // A non-null GetBag1Ptr is enough by itself, and the loop is then skipped.
    bool linked = button->GetBag1Ptr() != nullptr;
    for (int i = 0; !linked && i < group->GetSegArr().GetSize(); ++i)
        if (const CSegment* seg = group->GetSegArr().GetAt(i))
            linked = seg->GetIdStart() == id || seg->GetIdEnd() == id;
    if (!linked)
        return;
    stitches->ClearSelection();
    // The key starts and ends on the button: id 7 is looked up as a segment from 7 to 7 in this
    // group.
    CSegment key(group->GetID(), id, id, -1);
    if (CUISegArr* stitch = stitches->SelectSegment(key)) {
        stitches->SetCurrStitch(stitch);
        // Files the stitch's own segment, since key is a local that ends with this block.
        m_pStitchSeg = stitch->GetCurrSeg();
    }
}

CLine* CHitTest::GetLine() const
{
    if (m_pDocLine != nullptr)
        return m_pDocLine;
    return m_pPieceLine;
}

void CHitTest::SetHitFlags(unsigned flags)
{
    // Only one mode is kept: a second call before RestoreHitFlags overwrites the first saved one.
    m_savedMode = m_mode;
    // The flags have their own numbering, apart from the mode bits, and 0x2 asks for dimensions by
    // clearing a skip bit. From mode 0, flags 0x802 give 0x90: dimensions tested, 0x10 set because
    // 0x100 is absent, and stitches selected.
    if (flags & 0x2)
        m_mode &= ~kSkipDimensions;
    else
        m_mode |= kSkipDimensions;
    if (!(flags & 0x100))
        m_mode |= 0x10;
    if (flags & 0x800) {
        m_mode &= ~(kGeometryOnly | kAnyContourPoint);
        m_mode |= kSelectStitches;
    }
}
