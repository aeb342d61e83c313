// The contour model: construction, copying, its points and their navigation, ids,
// segments, texture, and the contour's record in the object stream.

#include <memory>
#include <new>
#include <typeinfo>
#include <vector>

#include "datrix/AllData.h"
#include "datrix/Contour.h"
#include "datrix/Dart.h"
#include "datrix/GenFile.h"

namespace {
const char* const kContourReadError = "Contour read error";
}  // namespace

// ---- construction and copying ----

CContour::CContour(CContour* source)
{
    if (source)
        *this = *source;
}

CContour::CContour(ObjectType kind) { m_objectType = kind; }

CContour::CContour(const CContour& source) : CGeometryArray() { *this = source; }

CContour& CContour::operator=(const CContour& s)
{
    if (this == &s)
        return *this;
    CGeometryArray::operator=(s);
    m_name = s.m_name;
    m_number = s.m_number;
    m_closed = s.m_closed;
    m_changed = s.m_changed;
    m_attribute = s.m_attribute;
    m_layer = s.m_layer;
    m_segments = s.m_segments;
    m_work[kTextureOffset] = s.m_work[kTextureOffset];
    m_textureScale = s.m_textureScale;
    return *this;
}

CContour::~CContour() { CContour::DeleteAll(); }

int CContour::CreateFromChain(CContour* source, int&, int&)
{
    if (source)
        *this = *source;
    return 1;
}

// ---- points ----

CButtn* CContour::GetButton(int i) const { return static_cast<CButtn*>(CPointrArray::GetAt(i)); }

CGeometry* CContour::CreateNewGeometry(CGeometry* source, ObjectType type)
{
    if (HoldsContourPoints()) {
        const ObjectType t = source ? source->GetType() : type;
        if (t == OBJ_POINTINFO)
            return source ? new CPointInfo(static_cast<CPointInfo*>(source)) : new CPointInfo();
        if (t == OBJ_NOTCH)
            return source ? new CNotch(static_cast<CNotch*>(source)) : new CNotch();
        return nullptr;
    }
    if (m_objectType == OBJ_CONTOUR_POINTGROUP) {
        if (!source)
            return new CButtn();
        if (source->GetType() == OBJ_BUTTN)
            return new CButtn(static_cast<CButtn*>(source));
        // Any other point gives the button its place.
        auto* b = new CButtn();
        if (auto* p = dynamic_cast<CPointType*>(source))
            static_cast<CPointType&>(*b) = *p;
        return b;
    }
    return nullptr;
}

CPointType* CContour::AddPoint(CGeometry* source)
{
    if (HoldsContourPoints() && !source)
        return nullptr;
    auto* p = static_cast<CPointType*>(CreateNewGeometry(source, OBJ_BASE));
    if (!p)
        return nullptr;
    Add(p);  // sets its index
    m_changed = 1;
    return p;
}

void CContour::ResetItemIndex(int i)
{
    // Every add, insert, removal and reordering of the array passes here.
    m_changed = 1;
    if (!HoldsContourPoints())
        return;
    if (CPointType* p = GetPoint(i))
        p->SetContourIndex(i);
}

void CContour::ResetIndexes()
{
    MarkChanged();
    const int n = Count();
    if (n == 0)
        return;
    m_changed = 1;
    if (!HoldsContourPoints())
        return;
    for (int i = 0; i < n; ++i)
        if (CPointType* p = GetPoint(i))
            p->SetContourIndex(i);
}

void CContour::ForgetOwnHitPoints()
{
    if (FindSlot(m_pHitStart) >= 0)
        m_pHitStart = nullptr;
    if (FindSlot(m_pHitEnd) >= 0)
        m_pHitEnd = nullptr;
}

void CContour::DeleteAll()
{
    if (GetAutoDelete()) {
        ForgetOwnHitPoints();
        m_segments.DeleteAll();
        CGeometryArray::DeleteAll();
    }
    RemoveAll();
    m_changed = 1;
}

void CContour::Clear()
{
    ForgetOwnHitPoints();
    CGeometryArray::DeleteAll();
    m_changed = 1;
}

// ---- navigation ----

int CContour::FindSlot(const void* p) const
{
    if (!p)
        return -1;
    for (int i = 0; i < Count(); ++i)
        if (CPointrArray::GetAt(i) == p)
            return i;
    return -1;
}

int CContour::IndexOf(const CQRObject* p) const
{
    if (!p)
        return -1;
    const int n = Count();
    if (auto* pt = dynamic_cast<const CPointType*>(p)) {
        const int i = pt->GetContourIndex();
        if (i >= 0 && i < n && CPointrArray::GetAt(i) == p)
            return i;
    }
    for (int i = 0; i < n; ++i)
        if (CPointrArray::GetAt(i) == p)
            return i;
    return -1;
}

CPointType* CContour::GetNextPoint(CPointType* p) const
{
    const int i = IndexOf(p);
    return i < 0 ? nullptr : GetPoint(Next(i));
}

CPointType* CContour::GetPrevPoint(CPointType* p) const
{
    const int i = IndexOf(p);
    return i < 0 ? nullptr : GetPoint(Prev(i));
}

CPointInfo* CContour::GetNextPoint(CPointInfo* p) const
{
    const int i = IndexOf(p);
    return i < 0 ? nullptr : InfoAt(Next(i));
}

CPointInfo* CContour::GetPrevPoint(CPointInfo* p) const
{
    const int i = IndexOf(p);
    return i < 0 ? nullptr : InfoAt(Prev(i));
}

CPointInfo* CContour::GetNextGradePoint(CPointInfo* p, int stopAtSegmentEnd)
{
    const int n = Count();
    if (n == 0 || !HoldsContourPoints())
        return nullptr;
    const int start = p ? IndexOf(p) : 0;
    if (start < 0)
        return nullptr;
    CPointInfo* from = GetP(start);
    for (int j = Next(start); j != start; j = Next(j)) {
        CPointInfo* q = GetP(j);
        if (!q)
            continue;
        if (q->IsGrade())
            return q;
        if (stopAtSegmentEnd && q->GetBag1Ptr())
            return nullptr;
    }
    return (from && from->IsGrade()) ? from : nullptr;
}

CPointInfo* CContour::GetPrevGradePoint(CPointInfo* p)
{
    const int n = Count();
    if (n == 0 || !HoldsContourPoints())
        return nullptr;
    const int start = p ? IndexOf(p) : 0;
    if (start < 0)
        return nullptr;
    for (int j = Prev(start); j != start; j = Prev(j)) {
        CPointInfo* q = GetP(j);
        if (q && q->IsGrade())
            return q;
    }
    return GetP(start);
}

CPointInfo* CContour::GetNextFlagPoint(CPointInfo* p, unsigned long flag)
{
    if (!p || !HoldsContourPoints())
        return nullptr;
    if (p->GetFlags() == flag)
        return p;
    const int start = IndexOf(p);
    if (start < 0)
        return nullptr;
    for (int j = Next(start); j != start; j = Next(j)) {
        CPointInfo* q = GetP(j);
        if (q && q->GetFlags() == flag)
            return q;
    }
    return nullptr;
}

// ---- ids and the document's map ----

void CContour::ResetIDs()
{
    m_segments.ResetIDs();
    CGeometryArray::ResetIDs();
}

void CContour::SetAllIds(CAllData* doc)
{
    if (!doc)
        return;
    m_segments.SetAllIDs(doc);
    for (int i = 0; i < Count(); ++i)
        if (CQRObject* p = CPointrArray::GetAt(i))
            doc->AddQRObjectToMap(p);
    doc->AddQRObjectToMap(this);
}

void CContour::RemoveFromMap(CAllData* doc)
{
    if (!doc)
        return;
    for (int i = 0; i < Count(); ++i)
        if (CQRObject* p = CPointrArray::GetAt(i))
            doc->RemoveQRObjectFromMap(p);
    doc->RemoveQRObjectFromMap(this);
}

void CContour::AddRemoveFromMap(CAllData* doc, int remove)
{
    CGeometryArray::AddRemoveFromMap(doc, remove);
    AddSegmentsToMap(doc, remove);
}

void CContour::AddSegmentsToMap(CAllData* doc, int remove)
{
    if (!doc)
        return;
    for (int i = 0; i < m_segments.GetSize(); ++i) {
        CSegment* s = m_segments.GetAt(i);
        if (!s)
            continue;
        if (remove)
            doc->RemoveQRObjectFromMap(s);
        else
            doc->AddQRObjectToMap(s);
    }
}

// ---- segments ----

CSegment* CContour::AddSegment(CSegment& s)
{
    auto* copy = new CSegment(s);
    m_segments.Add(copy);
    return copy;
}

int CContour::RemoveSegment(CSegment* s, CAllData* doc) { return m_segments.RemoveSegment(s, doc); }

CSegment* CContour::GetSegmentByIndexs(int i, int j)
{
    const int n = Count();
    if (n == 0)
        return nullptr;
    for (int k = 0; k < m_segments.GetSize(); ++k) {
        CSegment* seg = m_segments.GetAt(k);
        // A segment not connected to its points has no span yet.
        if (!seg || !seg->GetStart() || !seg->GetEnd())
            continue;
        const int s = seg->GetStart()->GetContourIndex();
        const int e = seg->GetEnd()->GetContourIndex();
        auto holds = [&](int idx) {
            if (s < e)
                return s <= idx && idx <= e;
            const int shift = n - s;
            return ((idx + shift) % n + n) % n <= e + shift;
        };
        if (holds(i) && holds(j))
            return seg;
    }
    return nullptr;
}

void CContour::BeginEdge(int atStart)
{
    m_edge.SetIdContour(GetID());
    m_edge.SetIdStart(atStart ? 0 : Count() - 1);
}

void CContour::EndEdge(int atStart)
{
    const int n = Count();
    const int from = m_edge.GetIdStart();
    // The points may have changed since BeginEdge: record nothing rather than guess.
    if (n == 0 || from < 0 || from >= n)
        return;
    CQRObject* start = CPointrArray::GetAt(from);
    CQRObject* end = CPointrArray::GetAt(atStart ? 0 : n - 1);
    if (!start || !end)
        return;
    m_edge.SetIdStart(start->GetID());
    m_edge.SetIdEnd(end->GetID());
    AddSegment(m_edge);
}

void CContour::MarkSegPoints()
{
    SetFlag(0);
    const int n = Count();
    for (int k = 0; k < m_segments.GetSize(); ++k) {
        CSegment* seg = m_segments.GetAt(k);
        if (!seg || !seg->GetStart() || !seg->GetEnd())
            continue;
        int i = IndexOf(seg->GetStart());
        const int e = IndexOf(seg->GetEnd());
        if (i < 0 || e < 0)
            continue;
        for (int steps = 0; steps < n; ++steps, i = Next(i)) {
            if (CQRObject* p = CPointrArray::GetAt(i))
                p->SetFlags(1);
            if (i == e)
                break;
        }
    }
}

// ---- point data ----

void CContour::SetNotchSeamDataByPrevPt()
{
    if (!HoldsContourPoints())
        return;
    for (int i = 0; i < Count(); ++i) {
        CPointInfo* p = GetP(i);
        CPointInfo* prev = GetP(Prev(i));
        if (p && prev && p != prev && p->GetType() == OBJ_NOTCH && p->GetFlags() == 0)
            p->CopyNotchSeamData(*prev);
    }
}

void CContour::SetTextureCoords(CPointType* offset, double scale)
{
    if (m_objectType == OBJ_CONTOUR_POINTGROUP)
        return;
    const CDblRect r = GetMinMax();
    CPointType& off = m_work[kTextureOffset];
    if (offset) {
        off.x += offset->x;
        off.y += offset->y;
        off.z += offset->z;
    }
    if (scale > 0.0)
        m_textureScale *= scale;
    // Held apart from the points, which the stores below could otherwise reach.
    const double offX = off.x, offY = off.y, textureScale = m_textureScale;
    for (int i = 0; i < Count(); ++i) {
        CPointType* p = GetPoint(i);
        if (!p)
            continue;
        p->SetU((p->x + offX - r.xmin) * textureScale);
        p->SetV((p->y + offY - r.ymin) * textureScale);
    }
}

// ---- storage ----
// Data part: id, name, number, closed, attribute, layer; then tagged blocks (350 the
// segment array record, 420 the texture offset's geometry record and the texture
// scale) and 999.

void CContour::LoadItems(int count, CGenFile& f)
{
    // A derived contour's factory may make points of its own classes: they read their
    // records themselves.
    if (typeid(*this) != typeid(CContour) || !HoldsContourPoints() || f.CompactFrmt() ||
        f.GetVersion() < CGeometry::kGradeGroupVersion) {
        CGeometryArray::LoadItems(count, f);
        return;
    }
    // The points' slots taken at once; those that no point took go back however the
    // read ends.
    struct Slots {
        std::unique_ptr<void*[]> held;  // written by TakeSlots, not zeroed first
        size_t next = 0, taken = 0;
        ~Slots()
        {
            for (size_t k = next; k < taken; ++k)
                CPointInfo::operator delete(held[k], sizeof(CPointInfo));
        }
    } points;
    const size_t wanted = count > 0 ? static_cast<size_t>(count) : 0;
    points.held.reset(new void*[wanted]);
    CPointInfo::TakeSlots(points.held.get(), static_cast<int>(wanted));
    points.taken = wanted;
    void* const* const slots = points.held.get();
    // An item: its object type, then the geometry record.
    for (int i = 0; i < count; ++i) {
        const unsigned char* b = f.Peek(4);
        if (b && genfile::GetLE<uint32_t>(b) == OBJ_POINTINFO) {
            // What CreateNewGeometry makes for the type, read as LoadGeometry reads it.
            const unsigned long left = f.PeekLimit() - 4;
            if (left >= CPointInfo::kUnnamedRecord) {
                if (CPointInfo* p = CPointInfo::NewFromUnnamedRecord(b + 4, slots[points.next])) {
                    ++points.next;
                    SetAt(i, p);
                    f.Pass(4 + CPointInfo::kUnnamedRecord);
                    continue;
                }
            }
            if (const unsigned bytes = CPointInfo::GradedUnnamedRecordBytes(b + 4, left)) {
                CPointInfo* p = CPointInfo::NewFromGradedUnnamedRecord(b + 4, bytes, slots[points.next++]);
                SetAt(i, p);
                p->LoadGradeGroup(b + 4);
                f.Pass(4 + bytes);
                continue;
            }
        }
        LoadItem(i, f);
    }
}

bool CContour::HoldsNotches() const
{
    if (!HoldsContourPoints())
        return false;
    for (int i = 0; i < Count(); ++i)
        if (CPointInfo* p = GetP(i); p && p->GetType() == OBJ_NOTCH)
            return true;
    return false;
}

void CContour::StoreItem(int i, CGenFile& f)
{
    // A notch's record keeps the end of its cut: worked out from the outline as it lies.
    if (CGeometry* g = GetGeometry(i); g && g->GetType() == OBJ_NOTCH)
        static_cast<CNotch*>(g)->GetEndPoint();
    CGeometryArray::StoreItem(i, f);
}

void CContour::StoreData(CGenFile& f)
{
    // The points' records follow, each notch's with the end of its cut from the outline as
    // it lies now, whatever turned, flipped, moved or solved it since it was last drawn: a
    // notched outline changed since then has its handles refreshed first.
    if (GetChanged() && HoldsNotches())
        Refresh(1);
    f << m_id;
    f << m_name;
    f << m_number << m_closed << m_attribute << m_layer;
    f << OBJ_SEGARR;
    f << m_segments;
    f << OBJ_TEXTURE;
    m_work[kTextureOffset].StoreGeometry(f);
    f << m_textureScale;
    f << OBJ_END;
}

void CContour::LoadData(CGenFile& f)
{
    m_changed = 1;  // the points are about to be replaced
    if (GetAutoDelete())
        ForgetOwnHitPoints();
    f >> m_id;
    f >> m_name;
    f >> m_number >> m_closed >> m_attribute >> m_layer;
    for (;;) {
        ObjectType tag;
        f >> tag;  // a dry stream reads 0 and so ends here too
        if (tag == OBJ_END)
            break;
        if (tag == OBJ_SEGARR) {
            f >> m_segments;
        } else if (tag == OBJ_TEXTURE) {
            m_work[kTextureOffset].LoadGeometry(f);
            f >> m_textureScale;
        } else {
            ThrowStreamError(kContourReadError);
        }
    }
}
