// The dimension array: its factory, copying, ids, connection to the geometry,
// deletion and its record.

#include "datrix/DimensionArray.h"

#include <vector>

#include "datrix/AllData.h"
#include "datrix/GenFile.h"

namespace {
// The same text is raised for a failed stream, a wrong tag and an unknown dimension kind, so it
// does not tell them apart.
const char* const kDimensionArrayReadError = "Dimension Array read error";
}  // namespace

// A virtual call made during construction reaches this class's own factory, so an overriding
// CreateNewDimension does not make these copies.
CDimensionArray::CDimensionArray(CDimensionArray* source)
{
    if (source)
        *this = *source;
}

CDimensionArray& CDimensionArray::operator=(const CDimensionArray& other)
{
    if (this == &other)
        return *this;
    // The old contents go while m_pData still points to the old document, because removal from the
    // map needs that one.
    DeleteAll();
    for (int i = 0; i < other.GetSize(); ++i)
        if (CDimension* d = other.GetDimension(i))
            if (CDimension* copy = CreateNewDimension(d->GetType(), d))
                Add(copy);
    m_pData = other.m_pData;
    m_valid = 0;
    m_variables = other.m_variables;
    ReadAllVariables();
    // The copies carry the ids of their sources and are not entered in the map here, so a later
    // bulk delete must leave the map alone.
    m_mapRemoval = 0;
    return *this;
}

// With map removal on, the document behind m_pData must outlive this array, since deletion calls
// into it.
CDimensionArray::~CDimensionArray() { DeleteAll(); }

// The caller owns the result and must handle null for an unknown type.
CDimension* CDimensionArray::CreateNewDimension(ObjectType type, CDimension* source)
{
    switch (type) {
    case OBJ_DIMX: return new CDimX(source);
    case OBJ_DIMY: return new CDimY(source);
    case OBJ_DIMXY: return new CDimXY(source);
    case OBJ_DIMCURVE: return new CDimCurve(source);
    case OBJ_DIMCOINCIDENT: return new CDimCoincident(source);
    case OBJ_DIMEQUALDIST: return new CDimEqualDist(source);
    case OBJ_DIMPARALLEL: return new CDimParallel(source);
    default: return nullptr;
    }
}

// Keeps the index stored in the dimension equal to its slot, which lets IndexOf answer without a
// search.
void CDimensionArray::ResetItemIndex(int i)
{
    if (CDimension* d = GetDimension(i))
        d->SetIndex(i);
}

int CDimensionArray::IndexOf(const CDimension* d) const
{
    if (!d)
        return -1;
    // The stored index is only a hint: if it says 3 but slot 3 holds another dimension, the scan
    // below decides. Reading it means d must be a live object, even when it belongs to another
    // array.
    const int i = d->GetIndex();
    if (i >= 0 && i < GetSize() && GetAt(i) == d)
        return i;
    for (int k = 0; k < GetSize(); ++k)
        if (GetAt(k) == d)
            return k;
    return -1;
}

void CDimensionArray::Append(CDimensionArray* other)
{
    // Appending the array to itself would lengthen the list being walked, and the loop would not
    // end.
    if (!other || other == this)
        return;
    for (int i = 0; i < other->GetSize(); ++i)
        if (CDimension* d = other->GetDimension(i))
            if (CDimension* copy = CreateNewDimension(d->GetType(), d))
                Add(copy);
    m_valid = 0;
    m_variables.Append(other->m_variables);
    // Ids come first, then geometries, then variables: the first two steps can delete dimensions,
    // and the variables should be read only from those that stay.
    SetAllIDs();
    ConnectDimsToGeoms();
    ReadAllVariables();
}

void CDimensionArray::DeleteDimensions()
{
    // Works from a snapshot with the array already emptied, so no slot points to a deleted
    // dimension while the loop runs.
    std::vector<CQRObject*> items(GetData(), GetData() + GetSize());
    SetSize(0);
    for (CQRObject* p : items) {
        if (!p)
            continue;
        if (m_mapRemoval && m_pData)
            m_pData->RemoveQRObjectFromMap(p);
        // Without auto-delete the dimensions are only dropped, and whoever else holds them must
        // delete them.
        if (GetAutoDelete())
            delete p;
    }
}

void CDimensionArray::DeleteAll()
{
    DeleteDimensions();
    m_variables.DeleteAll();
}

// The array keeps the new dimension; the returned pointer is for filling it in. An unknown type
// gives null and adds nothing.
CDimension* CDimensionArray::AddNewDimension(ObjectType type)
{
    CDimension* d = CreateNewDimension(type, nullptr);
    if (!d)
        return nullptr;
    Add(d);
    d->SetDataPtr(m_pData);
    if (m_pData)
        m_pData->AddQRObjectToMap(d);
    return d;
}

// ---- ids and connections ----

void CDimensionArray::SetAllIDs()
{
    if (!m_pData)
        return;
    // Deleting a refused dimension may take its linked chain along: start again.
    for (int i = 0; i < GetSize();) {
        CDimension* d = GetDimension(i);
        if (!d) {
            // The next item slides into slot i, so i must not advance.
            RemoveAt(i);
            continue;
        }
        if (!m_pData->AddQRObjectToMap(d)) {
            DeleteDimension(d, 0);
            // Each restart follows at least one deletion, so the loop ends.
            i = 0;
            continue;
        }
        ++i;
    }
}

void CDimensionArray::SetGeomIDs()
{
    for (int i = 0; i < GetSize(); ++i)
        if (CDimension* d = GetDimension(i))
            d->SetGeomIds();
}

void CDimensionArray::ResetIDs()
{
    // Only the dimensions change; their map entries are not touched here. UpdateNextDimPointer
    // treats -1 as no id.
    for (int i = 0; i < GetSize(); ++i)
        if (CDimension* d = GetDimension(i))
            d->SetID(-1);
}

void CDimensionArray::SetPtrsNull()
{
    for (int i = 0; i < GetSize(); ++i)
        if (CDimension* d = GetDimension(i))
            d->set_ends(nullptr, nullptr);
}

void CDimensionArray::ConnectDimsToGeoms()
{
    for (int i = 0; i < GetSize();) {
        CDimension* d = GetDimension(i);
        if (!d) {
            RemoveAt(i);
            continue;
        }
        // A missing geometry costs the dimension and also the linked chain after it, hence the
        // restart from slot 0.
        if (!d->ConnectIDsToPtrs(m_pData)) {
            if (m_pData)
                m_pData->RemoveQRObjectFromMap(d);
            DeleteDimension(d, 0);
            i = 0;
            continue;
        }
        ++i;
    }
}

int CDimensionArray::UpdateNextDimPointer(CDimension* d)
{
    if (!d)
        return 1;
    for (int i = 0; i < GetSize(); ++i) {
        CDimension* e = GetDimension(i);
        if (!e)
            continue;
        // Catches links known only by id: if d has id 12, an e without a pointer but with linked
        // id 12 follows d. The -1 test matters because unset ids are -1 on both sides and would
        // otherwise match.
        const bool byId = !e->GetLinked() && d->GetID() != -1 && e->GetLinkedId() == d->GetID();
        if (e->GetLinked() == d || byId)
            e->SetLinked(nullptr);
    }
    return 1;
}

// Leaves the variables and the valid flag as they are; callers such as RemoveDimension refresh
// them afterwards.
void CDimensionArray::DeleteDimension(CDimension* d, int keepLinked)
{
    if (IndexOf(d) < 0)
        return;
    // The chain after d, each once (a chain may come back on itself).
    std::vector<CDimension*> chain{d};
    if (!keepLinked) {
        // The chain is gathered before anything is deleted, because UpdateNextDimPointer cuts the
        // links it follows. It stops at a dimension that is not in this array.
        for (CDimension* next = d->GetLinked(); next && IndexOf(next) >= 0; next = next->GetLinked()) {
            bool seen = false;
            for (CDimension* c : chain)
                seen = seen || c == next;
            // For links A to B to C and back to B, the chain is A, B, C and the walk stops at the
            // second B.
            if (seen)
                break;
            chain.push_back(next);
        }
    }
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        CDimension* e = *it;
        UpdateNextDimPointer(e);
        if (m_pData)
            m_pData->RemoveQRObjectFromMap(e);
        // The slot is looked up anew each time, since earlier removals shift the later ones.
        RemoveAt(IndexOf(e));
        delete e;
    }
}

int CDimensionArray::RemoveDimension(int id)
{
    // The id may belong to another kind of object or to a dimension of another array; the cast and
    // IndexOf turn both away with 0.
    auto* d = m_pData ? dynamic_cast<CDimension*>(m_pData->GetQRObjectById(id)) : nullptr;
    if (!d || IndexOf(d) < 0)
        return 0;
    DeleteDimension(d, 0);
    InvalidateDimExpressions();
    ReadAllVariables();
    return 1;
}

int CDimensionArray::RemoveDimensionsNotConnected()
{
    int removed = 0;
    for (int i = 0; i < GetSize();) {
        CDimension* d = GetDimension(i);
        // Judged by ids in the map, not by the geometry pointers. Without a document no dimension
        // counts as connected, so all are removed.
        const bool connected = d && m_pData && m_pData->GetQRObjectById(d->GetFirstGeomId()) &&
                               m_pData->GetQRObjectById(d->GetSecondGeomId());
        if (connected) {
            ++i;
            continue;
        }
        if (!d) {
            RemoveAt(i);
            continue;
        }
        if (m_pData)
            m_pData->RemoveQRObjectFromMap(d);
        // Linked dimensions stay and are judged by their own geometries. Only this slot goes, so
        // the loop can carry on at i without a restart.
        DeleteDimension(d, 1);
        removed = 1;
    }
    if (removed) {
        InvalidateDimExpressions();
        ReadAllVariables();
    }
    return removed;
}

void CDimensionArray::RemoveDimsByVar(CVariable* var)
{
    for (int i = 0; i < GetSize();) {
        CDimension* d = GetDimension(i);
        if (d && d->HasVariable(var)) {
            // The variables are not read again here, unlike in RemoveDimension.
            DeleteDimension(d, 0);
            i = 0;
            continue;
        }
        ++i;
    }
}

void CDimensionArray::RemoveDimsByGeom(CGeometry* g)
{
    for (int i = 0; i < GetSize();) {
        CDimension* d = GetDimension(i);
        // A null g matches nothing, so dimensions that have lost an end are not swept away by it.
        if (d && g && (d->GetFirstGeom() == g || d->GetSecondGeom() == g)) {
            DeleteDimension(d, 0);
            i = 0;
            continue;
        }
        ++i;
    }
}

int CDimensionArray::ReplaceGeometry(CGeometry* from, CGeometry* to)
{
    if (!from)
        return 0;
    int count = 0;
    for (int i = 0; i < GetSize(); ++i) {
        CDimension* d = GetDimension(i);
        if (!d)
            continue;
        CGeometry* first = d->GetFirstGeom();
        CGeometry* second = d->GetSecondGeom();
        if (first != from && second != from)
            continue;
        // Both ends may be the same geometry; then both turn to the new one and the dimension
        // counts once.
        d->set_ends(first == from ? to : first, second == from ? to : second);
        // Connecting looks geometries up by id, so the ids must follow the pointers or a later
        // connect would bring the old geometry back.
        if (to) {
            if (first == from)
                d->SetFirstGeomId(to->GetID());
            if (second == from)
                d->SetSecondGeomId(to->GetID());
        }
        ++count;
    }
    return count;
}

// Puts a new object of another kind in d's slot with the same id and links. On success d is
// deleted, so callers must go on with the returned pointer; on null nothing has changed.
CDimension* CDimensionArray::ChangeDimension(CDimension* d, ObjectType type)
{
    const int i = IndexOf(d);
    if (i < 0)
        return nullptr;
    CDimension* nd = CreateNewDimension(type, nullptr);
    if (!nd)
        return nullptr;
    *nd = *d;
    // The assignment above copies only the common part and clears the linked pointer, so the link
    // is put back by hand, or by id where it was not yet connected.
    nd->SetLinked(d->GetLinked());
    if (!d->GetLinked())
        nd->SetLinkedId(d->GetLinkedId());
    nd->SetDataPtr(d->GetDataPtr());
    if (m_pData) {
        // Both objects have the same id, so the old entry must go before the new one takes its
        // place.
        m_pData->RemoveQRObjectFromMap(d);
        m_pData->AddIdToMap(nd->GetID(), nd);
    }
    // Dimensions that followed d follow its successor.
    for (int k = 0; k < GetSize(); ++k)
        if (CDimension* e = GetDimension(k); e && e->GetLinked() == d)
            e->SetLinked(nd);
    SetAt(i, nd);
    ResetItemIndex(i);
    delete d;
    nd->GetExpression().AddVarsToArray(&m_variables);
    return nd;
}

// ---- record ----

void CDimensionArray::StoreData(CGenFile& f)
{
    f << m_id;
    f << OBJ_VARIABLEARRAY;
    f << m_variables;
    f << OBJ_END;
}

void CDimensionArray::LoadData(CGenFile& f)
{
    // The old dimensions go before the variables their expressions refer to.
    DeleteDimensions();
    m_valid = 0;
    int id = -1;
    ObjectType tag;
    f >> id >> tag;
    if (f.Failed() || tag != OBJ_VARIABLEARRAY)
        ThrowStreamError(kDimensionArrayReadError);
    // The id is taken over only after the tag is checked; by then the old dimensions are already
    // gone, even if the read fails.
    m_id = id;
    f >> m_variables;
    ObjectType end;
    f >> end;
    if (f.Failed() || end != OBJ_END)
        ThrowStreamError(kDimensionArrayReadError);
}

void CDimensionArray::StoreItem(int i, CGenFile& f)
{
    CDimension* d = GetDimension(i);
    if (!d) {
        // An empty slot still takes its place in the count.
        CDimXY empty;
        // Such a slot loads back as a straight distance with both geometry ids -1, not as an empty
        // slot.
        f << empty.GetType();
        empty.Store(f);
        return;
    }
    f << d->GetType();
    d->Store(f);
}

void CDimensionArray::LoadItem(int i, CGenFile& f)
{
    ObjectType type;
    f >> type;
    // The stream is tested first, so a type that was never read does not reach the factory.
    CDimension* d = f.Failed() ? nullptr : CreateNewDimension(type, nullptr);
    if (!d)
        ThrowStreamError(kDimensionArrayReadError);
    SetAt(i, d);  // owned before it is read, so a failed read leaves nothing behind
    // The record holds ids, not pointers, so ConnectDimsToGeoms has to run before the geometries
    // can be used.
    d->Load(f);
}
