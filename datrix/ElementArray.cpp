// The geometry-array list of a piece, and the piece array's construction, factory
// and record hooks. The walks over all pieces are in ElementArrayWalk.cpp.

#include <memory>
#include <vector>

#include "datrix/AllData.h"
#include "datrix/Contour.h"
#include "datrix/Dart.h"
#include "datrix/ElementArray.h"
#include "datrix/GenFile.h"
#include "datrix/LineArray.h"

namespace {

const char* const kIllegalFileType = "Illegal file type";

// Both factories ask this, so a contour kind left out here would be neither copied nor loaded.
bool IsContourKind(ObjectType t)
{
    return t == OBJ_CONTOUR_OUTER || t == OBJ_CONTOUR_SEAM || t == OBJ_CONTOUR_INTERNAL ||
           t == OBJ_CONTOUR_POINTGROUP || t == OBJ_CONTOUR_LINE;
}

}  // namespace

// ---- CElementObjectArray ----

CElementObjectArray::CElementObjectArray() = default;

// A virtual call made from a destructor no longer reaches a derived class, so the arrays are
// deleted by this class's own DeleteGeomArray, even when a subclass overrides it.
CElementObjectArray::~CElementObjectArray() { CElementObjectArray::DeleteAll(); }

CElementObjectArray& CElementObjectArray::operator=(const CElementObjectArray& src)
{
    if (this == &src)
        return *this;
    // The document comes first because CreateNewGeometry hands m_pData to each copy it makes.
    m_pData = src.m_pData;
    DeleteAll();
    for (int i = 0; i < src.GetSize(); ++i) {
        CGeometryArray* a = src.GetGeomArray(i);
        CGeometryArray* copy = a ? CreateNewGeometry(a) : nullptr;
        // A kind this list cannot copy is left out rather than kept as an empty slot.
        if (copy)
            Add(copy);
    }
    return *this;
}

CGeometryArray* CElementObjectArray::GetGeomArray(int i) const
{
    return static_cast<CGeometryArray*>(CPointrArray::GetAt(i));
}

CGeometryArray* CElementObjectArray::CreateNewGeometry(CGeometryArray* src)
{
    if (!src)
        return nullptr;
    const ObjectType kind = src->GetType();
    CGeometryArray* copy = nullptr;
    // The casts rely on GetType telling the real class: the five contour kinds share CContour, the
    // other two have a class each.
    if (IsContourKind(kind))
        copy = new CContour(static_cast<CContour*>(src));
    else if (kind == OBJ_LINEARRAY)
        copy = new CLineArray(static_cast<CLineArray*>(src));
    else if (kind == OBJ_DARTARRAY)
        copy = new CDartArray(static_cast<CDartArray*>(src));
    if (copy)
        copy->SetDataPtr(m_pData);
    return copy;
}

CGeometryArray* CElementObjectArray::CreateNewGeomArray(ObjectType kind)
{
    CGeometryArray* a = nullptr;
    if (IsContourKind(kind))
        a = new CContour(kind);
    else if (kind == OBJ_LINEARRAY)
        a = new CLineArray();
    else if (kind == OBJ_DARTARRAY)
        a = new CDartArray();
    if (a)
        a->SetDataPtr(m_pData);
    return a;
}

// Matches by address, not by content. Returns 1 once the array is taken out and deleted, 0 for
// null or for an array that is not in this list.
int CElementObjectArray::RemoveGeomArray(CGeometryArray* a)
{
    for (int i = 0; a && i < GetSize(); ++i) {
        if (GetGeomArray(i) == a) {
            RemoveAt(i);
            DeleteGeomArray(a);
            return 1;
        }
    }
    return 0;
}

void CElementObjectArray::DeleteGeomArray(CGeometryArray* a) { delete a; }

void CElementObjectArray::DeleteAll()
{
    // The pointers are set aside and the list emptied before the first delete, so code that runs
    // during the deletes finds an empty list, not dangling slots.
    std::vector<CQRObject*> items(GetData(), GetData() + GetSize());
    SetSize(0);
    for (CQRObject* p : items)
        DeleteGeomArray(static_cast<CGeometryArray*>(p));
}

void CElementObjectArray::AddRemoveFromMap(CAllData* doc, int remove)
{
    if (!doc)
        return;
    for (int i = 0; i < GetSize(); ++i) {
        CGeometryArray* a = GetGeomArray(i);
        if (!a)
            continue;
        if (remove)
            doc->RemoveQRObjectFromMap(a);
        else
            doc->AddQRObjectToMap(a);
        a->AddRemoveFromMap(doc, remove);
    }
}

void CElementObjectArray::StoreItem(int i, CGenFile& f)
{
    CGeometryArray* a = GetGeomArray(i);
    if (!a)
        ThrowStreamError("Empty geometry array slot");
    // The kind goes ahead of the record because LoadItem must know which class to create before it
    // can read the rest.
    f << a->GetType();
    f << *a;
}

void CElementObjectArray::LoadItem(int i, CGenFile& f)
{
    ObjectType kind = OBJ_BASE;
    f >> kind;
    // After a failed read the kind means nothing, so no array is created and the load ends in the
    // same error as for an unknown kind.
    CGeometryArray* a = f.Failed() ? nullptr : CreateNewGeomArray(kind);
    // Another kind's record is unknown and cannot be stepped over.
    if (!a)
        ThrowStreamError(kIllegalFileType);
    // The slot owns the array before its record is read, so a read that throws does not leak it.
    SetAt(i, a);
    f >> *a;
}

// ---- CElementArray ----

CElementArray::CElementArray(CElementArray* src)
{
    // During construction the virtual factory resolves to this class, so the copies are plain
    // CElement pieces whatever a subclass would create.
    if (src)
        *this = *src;
}

CElementArray::~CElementArray() { DeleteAll(1); }

CElementArray& CElementArray::operator=(CElementArray& src)
{
    if (this == &src)
        return *this;
    DeleteAll(1);
    // Empty slots are skipped, so later pieces move down: slots A, null, B become copies of A and
    // B at 0 and 1. The array's own document pointer stays as it was.
    for (int i = 0; i < src.GetSize(); ++i)
        if (CElement* piece = src.GetAt(i))
            Add(CreateNewElement(piece));
    return *this;
}

void CElementArray::DeleteAll(int)
{
    std::vector<CQRObject*> items(GetData(), GetData() + GetSize());
    SetSize(0);
    for (CQRObject* p : items)
        delete p;
}

CElement* CElementArray::CreateNewElement(CElement* src)
{
    return src ? new CElement(*src) : new CElement(1);
}

void CElementArray::SetDataPtr(CAllData* data)
{
    // Kept for pieces created later as well, since LoadItem and the insert and add methods pass it
    // on.
    m_pData = data;
    for (int i = 0; i < GetSize(); ++i)
        if (CElement* piece = GetAt(i))
            piece->SetDataPtr(data);
}

void CElementArray::ResetItemIndex(int i)
{
    if (CElement* piece = GetAt(i))
        piece->SetIndex(i);
}

void CElementArray::LoadItem(int i, CGenFile& f)
{
    CElement* piece = CreateNewElement(nullptr);
    piece->SetDataPtr(m_pData);
    SetAt(i, piece);  // owned before reading: a failed read leaves nothing behind
    piece->Load(f);
}

void CElementArray::LoadItems(int count, CGenFile& f)
{
    for (int i = 0; i < count; ++i) {
        LoadItem(i, f);
        // Told only after LoadItem returns, as a count and not an index: with slot 0 read it
        // passes 1. From then on the other thread may take the piece, so this loop must not touch
        // it again.
        if (m_refreshAhead)
            m_refreshAhead->PiecesRead(i + 1);
    }
}

void CElementArray::StoreItem(int i, CGenFile& f)
{
    CElement* piece = GetAt(i);
    if (!piece)
        ThrowStreamError("Empty piece slot");
    piece->Store(f);
}

void CElementArray::AllocateItems()
{
    for (int i = 0; i < GetSize(); ++i) {
        CElement* old = GetAt(i);
        // The new piece takes the slot before the old one is deleted, so the slot never holds a
        // dangling pointer. Empty slots get a piece too.
        SetAt(i, CreateNewElement(nullptr));
        delete old;
    }
}

CElement* CElementArray::InsertElem(int i, CElement* src, int noMap)
{
    // The end is not a valid position: with 3 pieces, 0 to 2 are accepted and 3 gives null.
    // AddElem appends.
    if (i < 0 || i >= GetSize())
        return nullptr;
    CElement* piece = CreateNewElement(src);
    piece->SetDataPtr(m_pData);
    InsertAt(i, piece);
    // A nonzero noMap skips both the ids and the dart connections; SetAllIDs and Connect do these
    // for the whole array.
    if (!noMap && m_pData) {
        m_pData->AddElementToMap(piece);
        piece->ConnectDarts();
    }
    return piece;
}

CElement* CElementArray::AddElem(CElement* src, int noMap)
{
    CElement* piece = CreateNewElement(src);
    piece->SetDataPtr(m_pData);
    Add(piece);
    if (!noMap && m_pData) {
        m_pData->AddElementToMap(piece);
        piece->ConnectDarts();
    }
    return piece;
}

// Unlike AddElem, this enters nothing in the document's map, so the piece has to be mapped
// separately.
CElement* CElementArray::AddNewElem()
{
    CElement* piece = CreateNewElement(nullptr);
    piece->SetDataPtr(m_pData);
    Add(piece);
    return piece;
}
