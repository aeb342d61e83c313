// Stitches and the document's stitch array: lists of segments, their ids, pasting
// and the two records.

#include "datrix/Stitch.h"

#include <vector>

#include "datrix/AllData.h"
#include "datrix/Contour.h"
#include "datrix/GenFile.h"

namespace {
const char* const kSegmentIdReadError = "Segment id read error";
const char* const kStitchReadError = "Stitch read error";
// Differs from the next text only in the capital of "Array": this one reports a bad data part of
// the stitch array, the next a bad item tag or a stitch that could not be created.
const char* const kStitchArrayDataError = "Stitch Array read error";
const char* const kStitchArrayItemError = "Stitch array read error";

// Gives null for a null document, for an id that yields no object and for an id that belongs to
// something other than a segment, so callers need a single null check.
CSegment* SegmentById(CAllData* doc, int id)
{
    return doc ? dynamic_cast<CSegment*>(doc->GetQRObjectById(id)) : nullptr;
}
}  // namespace

// ---- CStitch ----

CStitch::CStitch(CStitch* source) : m_title("New Stitch"), m_desc("Description")
{
    // The list refers to segments owned by their contours, so the array must not delete its
    // elements.
    SetAutoDelete(0);
    if (source)
        *this = *source;
}

CStitch::CStitch(const CGenString& title, const CGenString& description, int id)
    : m_title(title), m_desc(description)
{
    SetAutoDelete(0);
    m_id = id;
}

CStitch::CStitch(const CStitch& source) : CStitch() { *this = source; }

// Afterwards the list is empty and only m_ids is filled; ConvIdToPtr has to run before the copy
// has segments. For source slots {segment 7, null} with stored ids {3, 9} the copy gets ids {7,
// 9}: a live segment's id wins over the stored one.
CStitch& CStitch::operator=(const CStitch& source)
{
    // Without this check ReleaseAll and ClearIds would empty the source before it is read.
    if (this == &source)
        return *this;
    // All bits are cleared first, so the source's attributes replace the old ones instead of being
    // merged with them.
    AtribOff(~0UL);
    AtribOn(source.Atribs());
    m_title = source.m_title;
    m_desc = source.m_desc;
    ReleaseAll();
    m_listIsIds = false;
    ClearIds();
    for (int i = 0; i < source.GetSize(); ++i) {
        const CQRObject* s = source.CPointrArray::GetAt(i);
        // An empty slot (a stitch read but not yet connected) keeps its stored id.
        AddId(s ? s->GetID() : (i < source.GetIdCount() ? source.GetIdAt(i) : -1));
    }
    // The copy carries the same id as its source, so it can clash in a document that already knows
    // the source; CStitchArr::Paste handles that case.
    m_id = source.m_id;
    return *this;
}

CStitch::~CStitch()
{
    ReleaseAll();
    ClearIds();
}

void CStitch::ClearIds() { m_ids.Clear(); }

// Wraps the id in a bare CSegment, because ConvIdToQRObject later puts these very objects into the
// segment list.
void CStitch::AddId(int id)
{
    auto* holder = new CSegment();
    holder->SetID(id);
    m_ids.Add(holder);
}

void CStitch::SyncIds()
{
    // In this mode the list consists of the holders in m_ids, so the ids already agree, and
    // ClearIds would take away the objects the list points to.
    if (m_listIsIds)
        return;
    // The ids are gathered in a local vector because empty slots still read theirs from m_ids,
    // which is cleared only afterwards.
    std::vector<int> ids;
    for (int i = 0; i < GetSize(); ++i) {
        const CQRObject* s = CPointrArray::GetAt(i);
        ids.push_back(s ? s->GetID() : (i < GetIdCount() ? GetIdAt(i) : -1));
    }
    ClearIds();
    for (int id : ids)
        AddId(id);
}

// Walks the list as a ring: with three segments, the neighbour of index 2 is index (2 + 1) % 3 =
// 0. A segment that is not listed, or a list of fewer than two, gives null.
CSegment* CStitch::GetNextNeighbor(CSegment* s) const
{
    const int n = GetSize();
    const int i = GetSegmentIndex(s);
    if (n < 2 || i < 0)
        return nullptr;
    return GetAt((i + 1) % n);
}

// m_ids is left alone, so ConvIdToPtr can still rebuild the list from it.
void CStitch::DeleteAll()
{
    ReleaseAll();
    m_listIsIds = false;
}

void CStitch::DestroySegment(CSegment* s, CAllData* doc)
{
    if (!s)
        return;
    // The direct pointer may be unset while the contour id is known, so the document is asked as a
    // second way to find the owner.
    CContour* contour = s->GetContour();
    if (!contour && doc)
        contour = dynamic_cast<CContour*>(doc->GetQRObjectById(s->GetIdContour()));
    // The contour owns the segment: it drops it from its list before destroying it.
    if (contour && contour->GetSegArr().GetSegmentIndex(s) >= 0) {
        contour->RemoveSegment(s, doc);
        return;
    }
    // Reached only when no contour lists the segment. It leaves the document's map before it is
    // deleted, so the map keeps no dangling entry.
    if (doc)
        doc->RemoveQRObjectFromMap(s);
    delete s;
}

void CStitch::RemoveAllSegments(CAllData* doc)
{
    // Here the list holds id holders, not contour segments, so there is nothing to destroy through
    // a contour.
    if (m_listIsIds) {
        DeleteAll();
        return;
    }
    // Each segment is collected once, since a segment listed twice would otherwise be destroyed
    // twice. The list is emptied before the destruction starts and so never refers to a segment
    // already gone.
    std::vector<CSegment*> items;
    for (int i = 0; i < GetSize(); ++i) {
        CSegment* s = GetAt(i);
        bool seen = false;
        for (CSegment* t : items)
            seen = seen || t == s;
        if (s && !seen)
            items.push_back(s);
    }
    ReleaseAll();
    ClearIds();
    for (CSegment* s : items)
        DestroySegment(s, doc);
}

int CStitch::RemoveSegment(CSegment* s, CAllData* doc, int listOnly)
{
    const int i = GetSegmentIndex(s);
    if (!s || i < 0)
        return 0;
    if (m_listIsIds) {
        // The holder leaves both lists.
        RemoveAt(i);
        // The holder is searched for by address, as both lists share the same object; it is
        // deleted only here, and the caller's pointer is dead afterwards.
        for (int k = 0; k < m_ids.GetSize(); ++k) {
            if (m_ids.GetAt(k) == s) {
                m_ids.RemoveAt(k);
                delete s;
                break;
            }
        }
        return 1;
    }
    // Dropped segments forget this stitch, so none keeps a pointer to it.
    s->SetStitch(nullptr);
    if (!listOnly)
        DestroySegment(s, doc);
    return 1;
}

// Compares contour ids with those of the first non-null segment: contours 5, 5, 5 give 1, and 5,
// 5, 8 give 0. Fewer than two entries, even none, count as a self stitch.
int CStitch::IsSelfStitch()
{
    if (GetSize() < 2)
        return 1;
    const CSegment* first = nullptr;
    for (int i = 0; i < GetSize(); ++i) {
        const CSegment* s = GetAt(i);
        if (!s)
            continue;
        if (!first)
            first = s;
        else if (s->GetIdContour() != first->GetIdContour())
            return 0;
    }
    return 1;
}

// Ids {4, 9, 4} with 9 unknown to the document leave the list and m_ids both at {4} and return 0.
// A repeated id is dropped without affecting the result; only an unresolved one does.
int CStitch::ConvIdToPtr(CAllData* doc)
{
    // The list may still hold the holders themselves, so it is released before some of them are
    // deleted below.
    ReleaseAll();
    m_listIsIds = false;
    // The holders are moved out of m_ids, and each one is then either added back or deleted, which
    // keeps m_ids parallel to the rebuilt list.
    std::vector<CQRObject*> holders(m_ids.GetData(), m_ids.GetData() + m_ids.GetSize());
    m_ids.RemoveAll();
    int all = 1;
    for (CQRObject* holder : holders) {
        CSegment* s = holder ? SegmentById(doc, holder->GetID()) : nullptr;
        if (!s) {
            all = 0;
            delete holder;
            continue;
        }
        if (GetSegmentIndex(s) >= 0) {  // listed once
            delete holder;
            continue;
        }
        s->SetStitch(this);
        Add(s);
        m_ids.Add(holder);
    }
    return all;
}

// Replaces the segments in the list by their id holders, which m_ids still owns. SyncIds must come
// first, while the segments are still listed to supply current ids. ConvIdToPtr is the way back.
void CStitch::ConvIdToQRObject()
{
    if (m_listIsIds)
        return;
    SyncIds();
    ReleaseAll();
    for (int i = 0; i < m_ids.GetSize(); ++i)
        Add(m_ids.GetAt(i));
    m_listIsIds = true;
}

void CStitch::SetIdsByPtrs()
{
    if (m_listIsIds)
        return;
    for (int i = 0; i < GetSize(); ++i)
        if (CSegment* s = GetAt(i))
            s->SetIdsByPtrs();
}

// Source segments are matched by id in the given document, so the source's own pointers are never
// put into this list. m_ids is not extended here; SyncIds, StoreItem and the copy take the id from
// the listed segment first.
void CStitch::Paste(CStitch* source, CAllData* doc)
{
    if (!source || source == this)
        return;
    // Segments must not be mixed with id holders in one list, so the list is turned back into
    // segments first.
    if (m_listIsIds)
        ConvIdToPtr(doc);
    for (int i = 0; i < source->GetSize(); ++i) {
        const CQRObject* e = source->CPointrArray::GetAt(i);
        const int id = e ? e->GetID() : (i < source->GetIdCount() ? source->GetIdAt(i) : -1);
        // An id this document does not know has nothing to paste.
        CSegment* s = SegmentById(doc, id);
        if (!s)
            continue;
        s->SetPtrsByIds(doc);
        s->SetStitch(this);
        if (GetSegmentIndex(s) < 0)
            Add(s);
    }
}

// Data part: id, attributes, title, description, 999.

void CStitch::StoreData(CGenFile& f)
{
    f << m_id << Atribs();
    f << m_title << m_desc;
    f << OBJ_END;
}

void CStitch::LoadData(CGenFile& f)
{
    ReleaseAll();
    m_listIsIds = false;
    ClearIds();
    int id = -1;
    unsigned int atribs = 0;
    f >> id >> atribs;
    f >> m_title >> m_desc;
    ObjectType end;
    f >> end;
    // The id and attributes are taken over only once the end tag has been seen. The lists are
    // already empty by then, and the title and description were read in place.
    if (f.Failed() || end != OBJ_END)
        ThrowStreamError(kStitchReadError);
    m_id = id;
    AtribOff(~0UL);
    AtribOn(atribs);
}

void CStitch::StoreItem(int i, CGenFile& f)
{
    const CQRObject* s = CPointrArray::GetAt(i);
    f << kSegmentIdTag << (s ? s->GetID() : (i < GetIdCount() ? GetIdAt(i) : -1));
}

// The index is ignored and the id appended, so items must be read in stored order. Only the id is
// kept; the pointer comes later from ConvIdToPtr.
void CStitch::LoadItem(int, CGenFile& f)
{
    int tag = 0, id = -1;
    f >> tag;
    if (f.Failed() || tag != kSegmentIdTag)
        ThrowStreamError(kSegmentIdReadError);
    f >> id;
    if (f.Failed())
        ThrowStreamError(kSegmentIdReadError);
    AddId(id);
}

// ---- CStitchArr ----

CStitchArr::CStitchArr(CStitchArr* source)
{
    if (source)
        *this = *source;
}

CStitchArr::CStitchArr(const CStitchArr& source) : CPointrArray() { *this = source; }

// A null slot in the source still produces a default stitch, because CreateStitch accepts null.
// Called from a constructor, the virtual CreateStitch resolves to this class's version, not to an
// override in a derived class.
CStitchArr& CStitchArr::operator=(const CStitchArr& source)
{
    if (this == &source)
        return *this;
    DeleteAll();
    for (int i = 0; i < source.GetSize(); ++i)
        if (CStitch* s = CreateStitch(source.GetStitch(i)))
            Add(s);
    return *this;
}

CStitchArr::~CStitchArr() { DeleteAll(); }

CStitch* CStitchArr::CreateStitch(CStitch* source) { return new CStitch(source); }

CStitch* CStitchArr::CreateStitch(const CGenString& title, const CGenString& description, int id)
{
    return new CStitch(title, description, id);
}

CStitch* CStitchArr::CreateStitch() { return new CStitch(); }

void CStitchArr::Clear() { DeleteAll(); }

void CStitchArr::DeleteAll()
{
    // The pointers are copied and the array emptied first, so it lists no stitch whose destructor
    // is running.
    std::vector<CQRObject*> items(GetData(), GetData() + GetSize());
    SetSize(0);
    if (GetAutoDelete())
        for (CQRObject* s : items)
            delete s;
}

CStitch* CStitchArr::AddStitch()
{
    CStitch* s = CreateStitch();
    if (!s)
        return nullptr;
    Add(s);
    s->SetDataPtr(m_pData);
    if (m_pData)
        m_pData->AddQRObjectToMap(s);
    return s;
}

// Destroys the listed segments along with the stitch, taking them out of their contours; a stitch
// not found in this array is left untouched.
void CStitchArr::RemoveStitch(CStitch* s)
{
    int i = GetSize() - 1;
    while (i >= 0 && GetStitch(i) != s)
        --i;
    if (!s || i < 0)
        return;  // not one of ours
    s->RemoveAllSegments(m_pData);
    RemoveAt(i);
    if (m_pData)
        m_pData->RemoveQRObjectFromMap(s);
    delete s;
}

int CStitchArr::RemoveSegment(CSegment* s, CAllData* doc, int listOnly)
{
    for (int i = 0; i < GetSize(); ++i)
        if (CStitch* st = GetStitch(i); st && st->RemoveSegment(s, doc, listOnly))
            return 1;
    return 0;
}

int CStitchArr::RemovePoint(int pointId)
{
    int result = 0;
    for (int i = 0; i < GetSize(); ++i) {
        CStitch* st = GetStitch(i);
        if (!st)
            continue;
        for (CSegment* s = st->FindSegByPtId(pointId); s; s = st->FindSegByPtId(pointId)) {
            st->RemoveSegment(s, m_pData, 1);
            // The contour is found by id through the document, so without one c stays null and the
            // result is not set.
            CContour* c =
                m_pData ? dynamic_cast<CContour*>(m_pData->GetQRObjectById(s->GetIdContour())) : nullptr;
            if (c && c->RemoveSegment(s, m_pData))
                result = 1;
        }
    }
    return result;
}

// The first match in array order wins, as in the lookup by title.
CStitch* CStitchArr::FindStitch(CSegment* s, int exact)
{
    for (int i = 0; i < GetSize(); ++i)
        if (CStitch* st = GetStitch(i); st && st->FindSegment(s, exact))
            return st;
    return nullptr;
}

CStitch* CStitchArr::FindStitch(const CGenString& title)
{
    for (int i = 0; i < GetSize(); ++i)
        if (CStitch* st = GetStitch(i); st && st->GetTitle() == title)
            return st;
    return nullptr;
}

CSegment* CStitchArr::IsPtOnSeg(CPointType* p)
{
    for (int i = 0; i < GetSize(); ++i)
        if (CStitch* st = GetStitch(i))
            if (CSegment* s = st->IsPtOnSeg(p))
                return s;
    return nullptr;
}

int CStitchArr::ConvIdToPtr()
{
    // A failure is only noted, so the remaining stitches are still connected.
    int all = 1;
    for (int i = 0; i < GetSize(); ++i)
        if (CStitch* st = GetStitch(i); st && !st->ConvIdToPtr(m_pData))
            all = 0;
    return all;
}

void CStitchArr::ConvIdToQRObject()
{
    for (int i = 0; i < GetSize(); ++i)
        if (CStitch* st = GetStitch(i))
            st->ConvIdToQRObject();
}

void CStitchArr::ResetIDs()
{
    for (int i = 0; i < GetSize(); ++i) {
        if (CStitch* st = GetStitch(i)) {
            st->ResetIDs();
            st->SetID(-1);
        }
    }
}

void CStitchArr::SetAllIDs()
{
    if (!m_pData)
        return;
    // The index moves on only after a successful registration. If the stitch at 1 of three is
    // refused, it is removed and deleted, the third slides into slot 1 and is examined next.
    for (int i = 0; i < GetSize();) {
        CStitch* st = GetStitch(i);
        if (st && m_pData->AddQRObjectToMap(st)) {
            ++i;
            continue;
        }
        RemoveAt(i);
        delete st;
    }
}

void CStitchArr::ConnectPtrByIds()
{
    for (int i = 0; i < GetSize(); ++i)
        if (CStitch* st = GetStitch(i))
            st->ConnectPtrByIds(m_pData);
}

void CStitchArr::SetIdsByPtrs()
{
    for (int i = 0; i < GetSize(); ++i)
        if (CStitch* st = GetStitch(i))
            st->SetIdsByPtrs();
}

void CStitchArr::SetPtPointers()
{
    for (int i = 0; i < GetSize(); ++i)
        if (CStitch* st = GetStitch(i))
            st->SetPtPointers();
}

// Stitches are merged by title and copied when the title is new. Two source stitches with the same
// new title end up as one: the first is copied and added, and the second then finds that copy.
// Segments must already be in this document, because ids it cannot resolve are dropped.
void CStitchArr::Paste(CStitchArr* source)
{
    if (!source || source == this)
        return;
    for (int i = 0; i < source->GetSize(); ++i) {
        CStitch* from = source->GetStitch(i);
        if (!from)
            continue;
        if (CStitch* same = FindStitch(from->GetTitle())) {
            same->Paste(from, m_pData);
            continue;
        }
        CStitch* copy = CreateStitch(from);
        if (!copy)
            continue;
        copy->SetDataPtr(m_pData);
        if (m_pData && !m_pData->AddQRObjectToMap(copy)) {
            // The source's id is taken here: the copy gets a new one.
            copy->SetID(-1);
            m_pData->AddQRObjectToMap(copy);
        }
        // The copy arrives with ids only; they are resolved against this array's document, not the
        // source's.
        copy->ConvIdToPtr(m_pData);
        Add(copy);
    }
}

// Runs RearrangePoints, which changes nothing unless a stitch has exactly two usable segments; its
// result is ignored.
void CStitchArr::SewStitches()
{
    for (int i = 0; i < GetSize(); ++i)
        if (CStitch* st = GetStitch(i))
            st->RearrangePoints();
}

// Data part: id, 999. Items: 352 and the stitch's array record.

void CStitchArr::StoreData(CGenFile& f) { f << m_id << OBJ_END; }

// Reads only the array's own id, which is left unchanged if the read fails; the stitches arrive
// through LoadItem.
void CStitchArr::LoadData(CGenFile& f)
{
    int id = -1;
    ObjectType end;
    f >> id >> end;
    if (f.Failed() || end != OBJ_END)
        ThrowStreamError(kStitchArrayDataError);
    m_id = id;
}

void CStitchArr::StoreItem(int i, CGenFile& f)
{
    f << OBJ_STITCH;
    if (CStitch* s = GetStitch(i)) {
        f << *s;
        return;
    }
    CStitch empty;  // an empty slot reads back as an empty stitch
    f << empty;
}

void CStitchArr::LoadItem(int i, CGenFile& f)
{
    ObjectType tag;
    f >> tag;
    if (f.Failed() || tag != OBJ_STITCH)
        ThrowStreamError(kStitchArrayItemError);
    CStitch* s = CreateStitch();
    if (!s)
        ThrowStreamError(kStitchArrayItemError);
    SetAt(i, s);  // owned before it is read, so a failed read leaves nothing behind
    f >> *s;
}
