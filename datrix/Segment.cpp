/*
 * Stores, loads and links contour segments and the lists that hold them. LoadData fills in ids
 * only; SetPtrsByIds then looks them up in the document, and only after that can AddSegToStitch
 * enter a segment in its stitch's list. Before storing, SetIdsByPtrs takes the ids back from the
 * pointers. A segment and its stitch name each other, so whichever goes first tells the other: the
 * segment through SegmentLeaving, a list that does not own its items through ReleaseAll.
 */
#include "datrix/Segment.h"

#include <climits>
#include <vector>

#include "datrix/AllData.h"
#include "datrix/Contour.h"
#include "datrix/GenFile.h"
#include "datrix/PointType.h"

namespace {
const char* const kSegmentReadError = "Segment read error";
const char* const kSegArrReadError = "Segment Array read error";

// Reads the next n int32 values and goes back; false when fewer are left or the
// stream cannot tell (a pipe cannot go back).
bool Peek(CGenFile& f, int* values, int n)
{
    const unsigned long left = f.GetBytesLeft();
    if (left == ULONG_MAX || left < static_cast<unsigned long>(4 * n))
        return false;
    for (int k = 0; k < n; ++k)
        f >> values[k];
    f.SeekCur(-4L * n);
    return !f.Failed();
}

// After a 999 where a value of 999 may also stand (a stitch id or attributes of
// 999): true when that 999 was the value and the end tag follows, which is then
// consumed. The next record starts with something else than 999 (another segment
// starts with 351, the segment list with its int16 count); the last segment of a
// list is followed by the list's end tag, so it takes two 999s to say so.
bool ValueWas999(CGenFile& f, bool nextIsEnd)
{
    int next[2] = {0, 0};
    const int n = nextIsEnd ? 2 : 1;
    if (!Peek(f, next, n) || next[0] != OBJ_END || (nextIsEnd && next[1] != OBJ_END))
        return false;
    int end;
    f >> end;
    return true;
}
}  // namespace

// ---- CSegment ----

CSegment::CSegment(int contourId, int startId, int endId, int stitchId)
    : m_startId(startId), m_endId(endId), m_contourId(contourId), m_stitchId(stitchId)
{}

CSegment::CSegment(const CSegment* source)
{
    if (source)
        *this = *source;
}

// The copy names the same stitch without being in its list. Its destructor still calls that
// stitch, which finds nothing to remove, so the stitch has to outlive the copy.
CSegment::CSegment(const CSegment& s)
    : CQRObject(s), m_startId(s.m_startId), m_endId(s.m_endId), m_contourId(s.m_contourId),
      m_stitchId(s.m_stitchId), m_pStitch(s.m_pStitch), m_pStart(s.m_pStart), m_pEnd(s.m_pEnd),
      m_pContour(s.m_pContour)
{}

CSegment& CSegment::operator=(const CSegment& s)
{
    if (this == &s)
        return *this;
    m_id = s.m_id;
    m_startId = s.m_startId;
    m_endId = s.m_endId;
    m_contourId = s.m_contourId;
    m_stitchId = s.m_stitchId;
    // Leaves the old stitch's list but keeps the m_stitchId just copied, so SetPtrsByIds can find
    // the new stitch later.
    LeaveStitch();
    m_pStart = m_pEnd = nullptr;
    m_pContour = nullptr;
    return *this;
}

CSegment::~CSegment() { LeaveStitch(); }

void CSegment::LeaveStitch()
{
    if (!m_pStitch)
        return;
    CSegArr* stitch = m_pStitch;
    // Cleared before the call, so the stitch already sees a segment that belongs to no list.
    m_pStitch = nullptr;
    stitch->SegmentLeaving(this);
}

// Leaves the old list but does not enter the new one; that takes AddSegToStitch. Setting the same
// stitch again keeps the listing and only refreshes the id.
void CSegment::SetStitch(CSegArr* s)
{
    if (s != m_pStitch)
        LeaveStitch();
    m_pStitch = s;
    m_stitchId = s ? s->GetID() : -1;
}

// In contour 5, 10 to 20 equals 10 to 30 (same start) but not 20 to 10, as starts are compared
// only with starts and ends with ends.
int CSegment::operator==(const CSegment& o) const
{
    return (m_contourId == o.m_contourId && (m_endId == o.m_endId || m_startId == o.m_startId)) ? 1 : 0;
}

void CSegment::ResetIDs() { m_startId = m_endId = m_contourId = m_stitchId = -1; }

// A null pointer leaves its id as it was, so ids that were loaded but never resolved are not lost.
void CSegment::SetIdsByPtrs()
{
    if (m_pStart)
        m_startId = m_pStart->GetID();
    if (m_pEnd)
        m_endId = m_pEnd->GetID();
    if (m_pContour)
        m_contourId = m_pContour->GetID();
    if (m_pStitch)
        m_stitchId = m_pStitch->GetID();
}

// An id of -1 leaves its pointer unchanged, while an object of another class under the id makes it
// null through the dynamic_cast. The stitch's list is left when the stitch changes, but the new
// one is not entered here.
void CSegment::SetPtrsByIds(CAllData* doc)
{
    if (!doc)
        return;
    if (m_startId != -1)
        m_pStart = dynamic_cast<CPointType*>(doc->GetQRObjectById(m_startId));
    if (m_endId != -1)
        m_pEnd = dynamic_cast<CPointType*>(doc->GetQRObjectById(m_endId));
    if (m_contourId != -1)
        m_pContour = dynamic_cast<CContour*>(doc->GetQRObjectById(m_contourId));
    if (m_stitchId != -1) {
        CSegArr* stitch = dynamic_cast<CSegArr*>(doc->GetQRObjectById(m_stitchId));
        if (stitch != m_pStitch)
            LeaveStitch();
        m_pStitch = stitch;
    }
}

void CSegment::AddSegToStitch()
{
    // Listed once: a segment destroyed removes itself from the list once.
    if (m_stitchId != -1 && m_pStitch && m_pStitch->GetSegmentIndex(this) < 0)
        m_pStitch->Add(this);
}

void CSegment::SetPtPointers()
{
    if (m_pStart && m_pEnd) {
        m_pStart->SetBag1Ptr(this);
        m_pEnd->SetBag1Ptr(this);
    }
}

void CSegment::Reverse()
{
    std::swap(m_startId, m_endId);
    std::swap(m_pStart, m_pEnd);
}

// Without a stitch the record is six int32 values, the 24 bytes MinStoredItemSize promises; a
// stitch id makes it 28.
void CSegment::StoreData(CGenFile& f)
{
    f << OBJ_SEGMENT << m_contourId << m_startId << m_endId << m_id;
    if (m_stitchId != -1)
        f << m_stitchId;
    f << OBJ_END;
}

void CSegment::LoadData(CGenFile& f, bool moreFollow)
{
    ObjectType type;
    f >> type;
    if (type != OBJ_SEGMENT)
        ThrowStreamError(kSegmentReadError);
    int value;
    f >> m_contourId >> m_startId >> m_endId >> m_id >> value;
    if (f.Failed())
        ThrowStreamError(kSegmentReadError);
    // For the last segment with stitch 999, the stream goes on 999 (id), 999 (end), 999 (list
    // end). The first is in value, the two peeked confirm it was the id, and one is consumed,
    // leaving the list's own end tag. Without a stitch only the list's 999 follows directly, so
    // the second peeked value differs or is absent and m_stitchId stays as it was.
    if (value == OBJ_END) {
        if (ValueWas999(f, !moreFollow))
            m_stitchId = OBJ_END;
        return;
    }
    m_stitchId = value;
    ObjectType end;
    f >> end;
    if (f.Failed() || end != OBJ_END)
        ThrowStreamError(kSegmentReadError);
}

// ---- CSegArr ----

CSegArr::CSegArr(const CSegArr* source)
{
    if (!source)
        return;
    m_atribs = source->m_atribs;
    for (int i = 0; i < source->GetSize(); ++i)
        if (CSegment* s = source->GetAt(i))
            Add(new CSegment(*s));
}

CSegArr& CSegArr::operator=(const CSegArr& source)
{
    // Without this test DeleteAll would destroy the very segments about to be copied.
    if (this == &source)
        return *this;
    m_atribs = source.m_atribs;
    DeleteAll();
    for (int i = 0; i < source.GetSize(); ++i)
        if (CSegment* s = source.GetAt(i))
            Add(new CSegment(s));
    return *this;
}

CSegArr::~CSegArr()
{
    if (GetAutoDelete())
        CSegArr::DeleteAll();
    else
        ReleaseAll();
}

// Once the array is gone, a segment still naming it would call into it from its destructor. Only
// the pointer is cleared; m_stitchId stays.
void CSegArr::ReleaseAll()
{
    std::vector<CSegment*> items;
    for (int i = 0; i < GetSize(); ++i)
        items.push_back(GetAt(i));
    RemoveAll();
    for (CSegment* s : items)
        if (s && s->GetStitch() == this)
            s->m_pStitch = nullptr;
}

void CSegArr::DeleteAll()
{
    std::vector<CSegment*> items;
    for (int i = 0; i < GetSize(); ++i)
        items.push_back(GetAt(i));
    // Emptied before the deletes: a segment whose stitch is this array calls SegmentLeaving from
    // its destructor, which would otherwise change the list for each one.
    RemoveAll();
    for (CSegment* s : items)
        delete s;
}

void CSegArr::Clear()
{
    if (GetAutoDelete())
        DeleteAll();
    else
        ReleaseAll();
}

void CSegArr::SegmentLeaving(const CSegment* s)
{
    // Searches afresh after each removal, since the later slots move down and s may be listed more
    // than once.
    for (int i = GetSegmentIndex(s); i >= 0; i = GetSegmentIndex(s))
        RemoveAt(i);
}

// Compares addresses only. A null s matches the first empty slot, which is why RemoveSegment tests
// s as well.
int CSegArr::GetSegmentIndex(const CSegment* s) const
{
    for (int i = 0; i < GetSize(); ++i)
        if (CPointrArray::GetAt(i) == s)
            return i;
    return -1;
}

void CSegArr::ReverseSegs()
{
    for (int i = 0; i < GetSize(); ++i)
        if (CSegment* s = GetAt(i))
            s->Reverse();
}

// A nonzero exact asks for this very object; zero accepts the first segment that is equal by
// operator==, which may be another one.
CSegment* CSegArr::FindSegment(CSegment* s, int exact)
{
    if (!s)
        return nullptr;
    for (int i = 0; i < GetSize(); ++i) {
        CSegment* t = GetAt(i);
        if (!t)
            continue;
        if (exact ? t == s : (*t == *s) != 0)
            return t;
    }
    return nullptr;
}

CSegment* CSegArr::FindSegByPtId(int pointId)
{
    for (int i = 0; i < GetSize(); ++i) {
        CSegment* t = GetAt(i);
        if (t && (t->GetIdStart() == pointId || t->GetIdEnd() == pointId))
            return t;
    }
    return nullptr;
}

CSegment* CSegArr::IsSegEdge(CPointType* p, int atStart)
{
    for (int i = 0; i < GetSize(); ++i) {
        CSegment* t = GetAt(i);
        if (t && (atStart ? t->GetStart() : t->GetEnd()) == p)
            return t;
    }
    return nullptr;
}

CSegment* CSegArr::IsPtOnSeg(CPointType* p)
{
    if (!p)
        return nullptr;
    const int k = p->GetContourIndex();
    for (int i = 0; i < GetSize(); ++i) {
        CSegment* t = GetAt(i);
        if (!t || !t->GetStart() || !t->GetEnd())
            continue;
        int a = t->GetStart()->GetContourIndex();
        int b = t->GetEnd()->GetContourIndex();
        if (a > b)
            std::swap(a, b);
        if (k >= a && k <= b)
            return t;
    }
    return nullptr;
}

// Returns 0 and leaves s alive when it is not listed here. Otherwise s is destroyed, and its
// destructor also takes it out of its stitch's list, which may be a different array.
int CSegArr::RemoveSegment(CSegment* s, CAllData* doc)
{
    const int i = GetSegmentIndex(s);
    if (i < 0 || !s)
        return 0;
    if (doc)
        doc->RemoveQRObjectFromMap(s);
    RemoveAt(i);
    delete s;
    return 1;
}

void CSegArr::RemoveAllSegments(CAllData* doc)
{
    std::vector<CSegment*> items;
    for (int i = 0; i < GetSize(); ++i)
        items.push_back(GetAt(i));
    RemoveAll();
    for (CSegment* s : items) {
        if (doc)
            doc->RemoveQRObjectFromMap(s);
        delete s;
    }
}

// Needs resolved pointers: run before ConnectPtrByIds, it would delete freshly loaded segments,
// whose pointers are all still null. The index advances only past a kept segment, because a
// removal moves the next one into slot i.
void CSegArr::RemoveDisconnected(CAllData* doc)
{
    for (int i = 0; i < GetSize();) {
        CSegment* s = GetAt(i);
        if (s && s->GetStart() && s->GetEnd() && s->GetContour() && s->GetStitch()) {
            ++i;
            continue;
        }
        RemoveAt(i);
        if (doc)
            doc->RemoveQRObjectFromMap(s);
        delete s;
    }
}

// The pointers stay, so once the objects have new ids, SetIdsByPtrs can rebuild the link ids from
// them.
void CSegArr::ResetIDs()
{
    for (int i = 0; i < GetSize(); ++i) {
        if (CSegment* s = GetAt(i)) {
            s->SetID(-1);
            s->ResetIDs();
        }
    }
}

// A segment the document does not accept into its map is removed and destroyed, so the list can
// come out shorter.
void CSegArr::SetAllIDs(CAllData* doc)
{
    if (!doc)
        return;
    for (int i = 0; i < GetSize();) {
        CSegment* s = GetAt(i);
        if (s && doc->AddQRObjectToMap(s)) {
            ++i;
            continue;
        }
        RemoveAt(i);
        delete s;
    }
}

void CSegArr::ConnectPtrByIds(CAllData* doc)
{
    for (int i = 0; i < GetSize(); ++i)
        if (CSegment* s = GetAt(i))
            s->SetPtrsByIds(doc);
}

void CSegArr::AddSegsToStitchs()
{
    for (int i = 0; i < GetSize(); ++i)
        if (CSegment* s = GetAt(i))
            s->AddSegToStitch();
}

void CSegArr::SetPtPointers()
{
    for (int i = 0; i < GetSize(); ++i)
        if (CSegment* s = GetAt(i))
            s->SetPtPointers();
}

// Data part: id, attributes, 999. Items: the segment records.

void CSegArr::StoreData(CGenFile& f) { f << m_id << m_atribs << OBJ_END; }

void CSegArr::LoadData(CGenFile& f)
{
    int value;
    f >> m_id >> value;
    if (f.Failed())
        ThrowStreamError(kSegArrReadError);
    // The attributes may be absent, and then m_atribs keeps its value. Attributes of 999 give two
    // 999s in a row, which ValueWas999 tells apart.
    if (value == OBJ_END) {
        if (ValueWas999(f, false))
            m_atribs = OBJ_END;
        return;
    }
    // Going through unsigned int keeps a set top bit from being sign-extended where unsigned long
    // has 64 bits.
    m_atribs = static_cast<unsigned int>(value);
    ObjectType end;
    f >> end;
    if (f.Failed() || end != OBJ_END)
        ThrowStreamError(kSegArrReadError);
}

// Each slot must hold a segment; there is no null check.
void CSegArr::StoreItem(int i, CGenFile& f) { GetAt(i)->StoreData(f); }

void CSegArr::LoadItem(int i, CGenFile& f)
{
    auto* s = new CSegment();
    // Put in its slot before reading, so the array already holds the segment if LoadData throws.
    SetAt(i, s);
    s->LoadData(f, i + 1 < GetSize());
}
