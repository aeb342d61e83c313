// A piece: construction, access to its geometry arrays and building geometry on it.

#include <memory>

#include "datrix/AllData.h"
#include "datrix/Contour.h"
#include "datrix/Dart.h"
#include "datrix/Element.h"
#include "datrix/ElementArray.h"
#include "datrix/ImageFile.h"
#include "datrix/LineArray.h"
#include "datrix/Segment.h"
#include "datrix/Stitch.h"

namespace {

// The array types that may be cast to CContour; GetExtContour relies on this before its
// static_cast.
bool IsContourKind(ObjectType t)
{
    return t == OBJ_CONTOUR_OUTER || t == OBJ_CONTOUR_SEAM || t == OBJ_CONTOUR_INTERNAL ||
           t == OBJ_CONTOUR_POINTGROUP || t == OBJ_CONTOUR_LINE;
}

// GetText returns a reference, so an invalid number needs a text that outlives the call.
const CGenString kNoText;

// The first geometry of the piece's arrays that pred accepts, and the array that
// holds it (null when none does).
template <class Pred>
CGeometryArray* FindGeometry(const CElement& e, Pred pred, CGeometry** found = nullptr)
{
    for (int i = 0; i < e.GetSize(); ++i) {
        CGeometryArray* a = e.GetObj(i);
        for (int j = 0; a && j < a->GetSize(); ++j)
            if (CGeometry* g = a->GetGeometry(j); g && pred(*g)) {
                if (found)
                    *found = g;
                return a;
            }
    }
    return nullptr;
}

}  // namespace

// Without a list the piece reports a size of -1 and cannot create arrays until CreateObjectArray
// or SetObjectArray gives it one.
CElement::CElement(int createList)
{
    if (createList)
        m_pObjects = std::make_unique<CElementObjectArray>();
    SetInitialTrns();
}

CElement::CElement(const CElement& src) : CQRObject()
{
    SetInitialTrns();
    *this = src;
}

CElement::~CElement() = default;

CElement& CElement::operator=(const CElement& src)
{
    if (this == &src)
        return *this;
    // Starts from a new list, so none of the old geometry stays. If src has no list, this piece
    // ends with an empty one, and its size is 0 rather than -1.
    CreateObjectArray();
    if (src.m_pObjects) {
        *m_pObjects = *src.m_pObjects;
        RelinkDarts(src);
    }
    m_index = src.m_index;
    m_rect = src.m_rect;
    m_modified = src.m_modified;
    m_pData = src.m_pData;
    for (int i = 0; i < kTexts; ++i)
        m_texts[i] = src.m_texts[i];
    for (int i = 0; i < kValues; ++i)
        m_values[i] = src.m_values[i];
    // The image is shared with src; only the pointer and its id are copied.
    m_pImage = src.m_pImage;
    m_imageId = src.m_imageId;
    m_trns = src.m_trns;
    m_placement = src.m_placement;
    m_normal = src.m_normal;
    m_sim = src.m_sim;
    m_selected = src.m_selected;
    // The copy carries the same id as src, so an id alone does not tell the two apart.
    m_id = src.m_id;
    return *this;
}

void CElement::RelinkDarts(const CElement& src)
{
    // The copied darts still point at src's geometry. A leg found in src takes the
    // copy at the same place; any other leg is left to be connected by its id.
    auto place = [&src](const CGeometry* g, int& arrayIndex, int& itemIndex) {
        for (arrayIndex = 0; g && arrayIndex < src.GetSize(); ++arrayIndex) {
            CGeometryArray* a = src.GetObj(arrayIndex);
            for (itemIndex = 0; a && itemIndex < a->GetSize(); ++itemIndex)
                if (a->GetGeometry(itemIndex) == g)
                    return true;
        }
        return false;
    };
    auto relink = [&](CGeometry* leg) -> CGeometry* {
        int i = 0, j = 0;
        if (!place(leg, i, j))
            return nullptr;
        CGeometryArray* a = GetObj(i);
        // A leg that was item 5 of array 2 in src becomes item 5 of array 2 here. The size is
        // tested in case the copied array is shorter.
        return a && j < a->GetSize() ? a->GetGeometry(j) : nullptr;
    };
    for (CDart* dart : DartsOfPiece()) {
        CGeometry* leg1 = relink(dart->GetLeg1());
        CGeometry* leg2 = relink(dart->GetLeg2());
        dart->SetLeg1(leg1);
        dart->SetLeg2(leg2);
        // The id changes only for a leg that was found. Otherwise the old id must stay, as it is
        // all that is left to connect the leg by.
        if (leg1)
            dart->SetLegId1(leg1->GetID());
        if (leg2)
            dart->SetLegId2(leg2->GetID());
    }
}

void CElement::SetDataPtr(CAllData* data)
{
    m_pData = data;
    if (m_pObjects)
        m_pObjects->SetDataPtr(data);
}

void CElement::CreateObjectArray()
{
    // The list held before is destroyed by this assignment, so pointers to it must not be used
    // afterwards.
    m_pObjects = std::make_unique<CElementObjectArray>();
    m_pObjects->SetDataPtr(m_pData);
}

void CElement::DeleteObjectArray() { m_pObjects.reset(); }

// Takes over ownership of the list and gives it this piece's data pointer. A null argument leaves
// the piece without a list.
void CElement::SetObjectArray(std::unique_ptr<CElementObjectArray> objects)
{
    m_pObjects = std::move(objects);
    if (m_pObjects)
        m_pObjects->SetDataPtr(m_pData);
}

CGeometryArray* CElement::CreateNewGeomObject(ObjectType t)
{
    // Only creates the array; CreateGeomArray is the one that also adds it to the piece.
    return m_pObjects ? m_pObjects->CreateNewGeomArray(t) : nullptr;
}

// ---- access ----

CGeometryArray* CElement::GetObj(int i) const
{
    // Answers null for a missing list or a bad index, so the loops in this class need only one
    // test per array.
    if (!m_pObjects || i < 0 || i >= m_pObjects->GetSize())
        return nullptr;
    return m_pObjects->GetGeomArray(i);
}

CContour* CElement::GetExtContour() const
{
    // The outline is expected in the first place and is not searched for elsewhere. Another kind
    // of array there gives null.
    CGeometryArray* a = GetObj(0);
    return a && IsContourKind(a->GetType()) ? static_cast<CContour*>(a) : nullptr;
}

// The -1 tells a piece without a list from one with an empty list. Loops that count up from 0 run
// zero times for both.
int CElement::GetSize() const { return m_pObjects ? m_pObjects->GetSize() : -1; }

CGeometryArray* CElement::GetFirstObject(ObjectType t) const
{
    for (int i = 0; i < GetSize(); ++i)
        if (CGeometryArray* a = GetObj(i); a && a->GetType() == t)
            return a;
    return nullptr;
}

CLineArray* CElement::GetLineArrayP() const
{
    // Searched from the end, so with several line arrays the last one is used.
    for (int i = GetSize() - 1; i >= 0; --i)
        if (CGeometryArray* a = GetObj(i); a && a->GetType() == OBJ_LINEARRAY)
            return static_cast<CLineArray*>(a);
    return nullptr;
}

CGeometryArray* CElement::GeometryArrayInElement(CGeometryArray* a) const
{
    for (int i = 0; a && i < GetSize(); ++i)
        if (GetObj(i) == a)
            return a;
    return nullptr;
}

CGeometryArray* CElement::GeometryInElement(CGeometry* g) const
{
    // Needed because an empty place in an array would otherwise match a null g.
    if (!g)
        return nullptr;
    for (int i = 0; i < GetSize(); ++i) {
        CGeometryArray* a = GetObj(i);
        for (int j = 0; a && j < a->GetSize(); ++j)
            if (a->GetGeometry(j) == g)
                return a;
    }
    return nullptr;
}

CGeometryArray* CElement::GeometryInElement(int id) const
{
    return FindGeometry(*this, [id](const CGeometry& g) { return g.GetID() == id; });
}

CGeometry* CElement::GetFirstSelected() const
{
    CGeometry* found = nullptr;
    FindGeometry(
        *this, [](const CGeometry& g) { return g.GetSelected() != 0; }, &found);
    return found;
}

CGeometry* CElement::FirstFixedObj() const
{
    CGeometry* found = nullptr;
    FindGeometry(
        *this, [](const CGeometry& g) { return g.GetFixed() != 0; }, &found);
    return found;
}

int CElement::GetNumberOfInternals(int& a, int& points, int& internals, int& darts) const
{
    // The totals are reset first, so the caller's old values do not count.
    a = points = internals = darts = 0;
    for (int i = 0; i < GetSize(); ++i) {
        CGeometryArray* g = GetObj(i);
        if (!g)
            continue;
        switch (g->GetType()) {
        // Point groups and dart arrays count by their items, but an internal contour counts as one
        // whatever its number of points. A group of 4 points, 2 internal contours and 3 darts give
        // 9.
        case OBJ_CONTOUR_POINTGROUP: points += g->GetSize(); break;
        case OBJ_CONTOUR_INTERNAL: ++internals; break;
        case OBJ_DARTARRAY: darts += g->GetSize(); break;
        default: break;
        }
    }
    return a + points + internals + darts;
}

// Texts are numbered from 1, so number n is kept at n - 1. A number outside 1 to kTexts reads as
// kNoText and is ignored by SetText.
const CGenString& CElement::GetText(int n) const { return n >= 1 && n <= kTexts ? m_texts[n - 1] : kNoText; }

void CElement::SetText(int n, const CGenString& s)
{
    if (n >= 1 && n <= kTexts)
        m_texts[n - 1] = s;
}

// Numbered from 1 like the texts; a number out of range reads as 0.
int CElement::GetValue(int n) const { return n >= 1 && n <= kValues ? m_values[n - 1] : 0; }

void CElement::SetValue(int n, int v)
{
    if (n >= 1 && n <= kValues)
        m_values[n - 1] = v;
}

void CElement::SetImage(CImageFile* image)
{
    m_pImage = image;
    // Kept in step with the pointer, with -1 for no image.
    m_imageId = image ? image->GetID() : -1;
}

// ---- geometry building ----

CGeometryArray* CElement::CreateGeomArray(ObjectType t)
{
    CGeometryArray* a = CreateNewGeomObject(t);
    if (!a)
        return nullptr;
    a->SetDataPtr(m_pData);
    // m_pObjects cannot be null here: without a list CreateNewGeomObject has already returned
    // null.
    m_pObjects->Add(a);  // re-indexes it
    return a;
}

CLine* CElement::AddLine(CLine* src)
{
    if (!m_pData)
        return nullptr;
    CLineArray* lines = GetLineArrayP();
    // The line array is made when the first line needs it, and is entered in the map like any
    // other object so that it can be found by its id.
    if (!lines) {
        lines = static_cast<CLineArray*>(CreateGeomArray(OBJ_LINEARRAY));
        if (!lines)
            return nullptr;
        m_pData->AddQRObjectToMap(lines);
    }
    CLine* line = lines->CreateNewLine(src);
    line->SetDataPtr(m_pData);
    lines->Add(line);
    m_pData->AddQRObjectToMap(line);
    return line;
}

int CElement::AddLinesAuto()
{
    if (!m_pData)
        return 0;
    // The array is found or made before the loop, so that the lines of all contours go into the
    // same one.
    CLineArray* lines = GetLineArrayP();
    if (!lines) {
        lines = static_cast<CLineArray*>(CreateGeomArray(OBJ_LINEARRAY));
        if (!lines)
            return 0;
        m_pData->AddQRObjectToMap(lines);
    }
    for (int i = 0; i < GetSize(); ++i) {
        CGeometryArray* a = GetObj(i);
        if (a && (a->GetType() == OBJ_CONTOUR_OUTER || a->GetType() == OBJ_CONTOUR_INTERNAL))
            static_cast<CContour*>(a)->AddLinesAuto(m_pData, lines);
    }
    return 0;
}

// Has two routes. A contour point goes into c between the two points of the last hit; any other
// point, or a call without c, goes to the piece's point group, which is made if there is none.
// Returns the new point, or null.
CPointType* CElement::InsertPoint(CPointType* p, CContour* c)
{
    if (!p)
        return nullptr;
    if (c && p->GetContourPoint()) {
        // The hit points say where in the contour to insert, so without both there is no place for
        // the new point.
        if (!c->GetHitStart() || !c->GetHitEnd())
            return nullptr;
        auto* q = static_cast<CPointType*>(c->InsertPoint(p, c->GetHitStart(), c->GetHitEnd()));
        if (q && m_pData)
            m_pData->AddQRObjectToMap(q);
        return q;
    }
    auto* buttons = static_cast<CContour*>(GetFirstObject(OBJ_CONTOUR_POINTGROUP));
    if (!buttons) {
        buttons = static_cast<CContour*>(CreateGeomArray(OBJ_CONTOUR_POINTGROUP));
        if (!buttons)
            return nullptr;
        if (m_pData)
            m_pData->AddQRObjectToMap(buttons);
    }
    // The group gets a new point of its own kind at the same x and y, not p itself.
    CButtn at(p->x, p->y);
    CPointType* b = buttons->AddPoint(&at);
    if (b) {
        b->SetDataPtr(m_pData);
        if (m_pData)
            m_pData->AddQRObjectToMap(b);
    }
    return b;
}

// Collects the darts of all dart arrays in order, so callers can loop over them without knowing
// how they are spread.
std::vector<CDart*> CElement::DartsOfPiece() const
{
    std::vector<CDart*> out;
    for (int i = 0; i < GetSize(); ++i) {
        CGeometryArray* a = GetObj(i);
        if (!a || a->GetType() != OBJ_DARTARRAY)
            continue;
        auto* darts = static_cast<CDartArray*>(a);
        for (int j = 0; j < darts->GetSize(); ++j)
            if (CDart* dart = darts->GetDart(j))
                out.push_back(dart);
    }
    return out;
}

int CElement::SewDarts()
{
    CContour* outer = GetExtContour();
    CStitchArr* stitches = m_pData ? m_pData->GetStitchArr() : nullptr;
    if (!outer || !stitches)
        return 0;
    int sewn = 0;
    for (CDart* dart : DartsOfPiece()) {
        sewn = 1;
        auto* p1 = dynamic_cast<CPointInfo*>(dart->GetLeg1());
        auto* p2 = dynamic_cast<CPointInfo*>(dart->GetLeg2());
        const int i1 = outer->IndexOf(p1);
        const int i2 = outer->IndexOf(p2);
        // A dart whose legs are not on the outline cannot be closed into it.
        if (!p1 || !p2 || i1 < 0 || i2 < 0)
            continue;
        // Created only after the legs are checked, so a skipped dart leaves no empty stitch
        // behind.
        CStitch* stitch = stitches->CreateStitch();
        stitch->SetDataPtr(m_pData);
        m_pData->AddQRObjectToMap(stitch);
        // The legs may be stored in either order. They are sorted by their place on the outline,
        // because removing and inserting both work from the lower to the higher one.
        CPointInfo* lo = i1 < i2 ? p1 : p2;
        CPointInfo* hi = i1 < i2 ? p2 : p1;
        // Clears the points between the legs so that the tip can take their place. With legs at 3
        // and 7, points 4 to 6 go; with legs at 3 and 4 there is nothing between them and the call
        // is skipped.
        if (hi->GetContourIndex() > lo->GetContourIndex() + 1)
            outer->RemovePoints(lo->GetContourIndex() + 1, hi->GetContourIndex() - 1);
        CPointInfo tipAt(dart->x, dart->y);
        auto* tip = static_cast<CPointInfo*>(outer->InsertPoint(&tipAt, lo, hi));
        if (!tip) {
            // The stitch is already in the map, so it is still handed to the array, though without
            // segments.
            stitches->Add(stitch);
            continue;
        }
        // Must come before SetPtrsByIds below, which needs to find the tip by its id.
        m_pData->AddQRObjectToMap(tip);
        // The outline now runs from lo to the tip and on to hi. These two sides are the edges sewn
        // together, so both carry the id of the same stitch.
        CSegment first(outer->GetID(), lo->GetID(), tip->GetID(), stitch->GetID());
        CSegment second(outer->GetID(), tip->GetID(), hi->GetID(), stitch->GetID());
        for (CSegment* s : {outer->AddSegment(first), outer->AddSegment(second)}) {
            // Mapped, so that the stitch's record can name it.
            m_pData->AddQRObjectToMap(s);
            s->SetPtrsByIds(m_pData);
            s->SetStitch(stitch);
            stitch->Add(s);
        }
        stitch->ResetIndexes();
        stitches->Add(stitch);
        stitches->ResetIndexes();
    }
    return sewn;
}

int CElement::AddPointsToContours(double step)
{
    int added = 0;
    for (int i = 0; i < GetSize(); ++i) {
        // Darts and the other arrays that are no contours have no points to add.
        auto* c = dynamic_cast<CContour*>(GetObj(i));
        if (!c)
            continue;
        CGeometryArray* a = c;
        if (a->GetType() == OBJ_CONTOUR_POINTGROUP) {
            // A point group gets no new points; only its segments' point pointers are set again.
            c->GetSegArr().SetPtPointers();
        } else if ((a->GetType() == OBJ_CONTOUR_OUTER || a->GetType() == OBJ_CONTOUR_INTERNAL) &&
                   c->GetSize() >= 2 && step > 0.0) {
            // The order matters: points lying on one another go first, then the distances are set
            // for those that remain, and only then are points added. With fewer than 2 points or a
            // step of 0 or less the contour is left alone.
            c->RemovePtOnPt();
            c->SetDistBetPt(nullptr, nullptr);
            added += c->AddPointsToNonStitchSegs(step);
        }
    }
    return added;
}
