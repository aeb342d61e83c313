/*
 * Provides the shared behaviour of geometry arrays: deep copying, deletion, document map entries,
 * base size changes and the item records. Items are created through CreateNewGeometry, which a
 * derived array supplies, both when copying and when reading. DeleteAll does not touch the
 * document's map, so registered items have to be taken out with AddRemoveFromMap while they still
 * exist. Slots may be null, and most loops here skip them, but storing one is an error.
 */
#include "datrix/GeometryArray.h"
#include "datrix/Stitch.h"

#include <vector>

#include "datrix/AllData.h"
#include "datrix/GenFile.h"
#include "datrix/GradeVal.h"

CGeometryArray::CGeometryArray() = default;

CGeometryArray::~CGeometryArray()
{
    // Derived arrays have emptied themselves by now; items that are not owned stay.
    if (GetAutoDelete())
        CGeometryArray::DeleteAll();
    else
        RemoveAll();
}

CGeometryArray& CGeometryArray::operator=(const CGeometryArray& source)
{
    if (this == &source)
        return *this;
    DeleteAll();
    SetSize(source.GetSize());
    m_objectType = source.m_objectType;
    m_id = source.m_id;
    m_pBag0 = source.m_pBag0;
    m_pBag1 = source.m_pBag1;
    m_flags = source.m_flags;
    m_pData = source.m_pData;
    for (int i = 0; i < source.GetSize(); ++i) {
        CGeometry* item = source.GetGeometry(i);
        // A null slot is copied as null so that indexes match the source. OBJ_BASE is just a
        // filler, since the factory copies the item when it is given one.
        SetAt(i, item ? CreateNewGeometry(item, OBJ_BASE) : nullptr);
    }
    return *this;
}

void CGeometryArray::DeleteAll()
{
    // Empty the array first so that no destructor sees a dangling slot.
    std::vector<CQRObject*> items(GetData(), GetData() + GetSize());
    SetSize(0);
    for (CQRObject* p : items)
        delete p;
}

// Clears the ids of the array and its items, for instance after an assignment, which takes over
// the source's ids.
void CGeometryArray::ResetIDs()
{
    SetID(-1);
    for (int i = 0; i < GetSize(); ++i)
        if (CGeometry* g = GetGeometry(i))
            g->SetID(-1);
}

void CGeometryArray::AddRemoveFromMap(CAllData* doc, int remove)
{
    if (!doc)
        return;
    if (!remove) {
        doc->AddQRObjectToMap(this);
        doc->AddQRObjectsToMap(GetData(), GetSize());
        return;
    }
    doc->RemoveQRObjectFromMap(this);
    for (int i = 0; i < GetSize(); ++i)
        doc->RemoveQRObjectFromMap(GetGeometry(i));
}

// Shifts x and y of a point object and ignores other kinds of object; the last argument has no
// effect in this base version.
void CGeometryArray::MovePoint(CQRObject* object, CPointType& delta, int)
{
    if (auto* p = dynamic_cast<CPointType*>(object)) {
        p->x += delta.x;
        p->y += delta.y;
    }
}

int CGeometryArray::DeleteSelection(CAllData* doc)
{
    int deleted = 0;
    for (int i = 0; i < GetSize();) {
        CGeometry* g = GetGeometry(i);
        if (!g || !g->GetSelected()) {
            ++i;
            continue;
        }
        // Stitched segments must not keep a point that is about to go.
        const int type = g->GetType();
        if (doc && doc->GetStitchArr() && (type == OBJ_POINTINFO || type == OBJ_NOTCH))
            doc->GetStitchArr()->RemovePoint(g->GetID());
        // The next item slides into slot i, so i is not advanced; otherwise the second of two
        // adjacent selected items would be missed. The object is deleted last because the map
        // removal still takes its pointer.
        RemoveAt(i);
        if (doc)
            doc->RemoveQRObjectFromMap(g);
        delete g;
        deleted = 1;
    }
    return deleted;
}

int CGeometryArray::DeleteGeometry(int id, CAllData* doc)
{
    if (!doc)
        return 0;
    CQRObject* object = doc->GetQRObjectById(id);
    if (!object)
        return 0;
    doc->RemoveQRObjectFromMap(object);
    delete object;
    return 1;
}

// Makes each graded object's position that of the new base size, then has the steps rebuilt around
// it. The absolute values must be current, and the size list must already name the new base,
// because BaseSizeChanged reads it from there.
void CGeometryArray::ChangeBaseSize(CSizeT* newBase)
{
    CAllData* doc = GetDataPtr();
    if (!doc || !newBase || GetSize() == 0 || doc->GetSizeList()->GetSize() < 2)
        return;
    const int b = newBase->GetIndex();
    for (int i = 0; i < GetSize(); ++i) {
        CGeometry* g = GetGeometry(i);
        CGradeArray* grade = g ? g->GetGradeArray() : nullptr;
        if (!grade)
            continue;
        if (b >= 0 && b < grade->GetSize() && grade->Val(b)) {
            PointXYZ p;
            g->GetQRPosition(p);
            // Has to precede BaseSizeChanged, which places all sizes from the object's position.
            // With absolute x of 10, 12, 15 and a new base at index 2, the position becomes 15 and
            // the steps back are -3 and -2, so the sizes stay put.
            p.x = grade->Val(b)->AbsX();
            p.y = grade->Val(b)->AbsY();
            g->SetQRPosition(p);
        }
        grade->BaseSizeChanged();
    }
}

void CGeometryArray::SetAbsVals()
{
    for (int i = 0; i < GetSize(); ++i)
        if (CGeometry* g = GetGeometry(i))
            g->SetAbsVals();
}

// Finds nothing and leaves the caller's distance unchanged; a derived array must override it to be
// searchable.
CQRObject* CGeometryArray::FindGeometryByDist(const CPointType&, double&, CGeometry*, unsigned int)
{
    return nullptr;
}

CPointType* CGeometryArray::FindPointByDistToLine(CLine*, double&) { return nullptr; }

// Data part: the array's id. Item: object type, then the geometry record.

void CGeometryArray::StoreData(CGenFile& f) { f << m_id; }

void CGeometryArray::LoadData(CGenFile& f) { f >> m_id; }

void CGeometryArray::StoreItem(int i, CGenFile& f)
{
    CGeometry* g = GetGeometry(i);
    // Checked before anything of the item is written, as a null slot has no type to put in the
    // record.
    if (!g)
        ThrowStreamError("Empty geometry slot");
    f << g->GetType();
    g->StoreGeometry(f);
}

void CGeometryArray::LoadItem(int i, CGenFile& f)
{
    ObjectType type;
    f >> type;
    if (f.Failed())
        ThrowStreamError(kGeometryReadError);
    CGeometry* g = CreateNewGeometry(nullptr, type);
    // A type this array does not hold cannot be read: its body is unknown.
    if (!g)
        ThrowStreamError(kGeometryReadError);
    // Stored before its body is read, so that the array already holds the object if LoadGeometry
    // throws.
    SetAt(i, g);
    g->LoadGeometry(f);
}
