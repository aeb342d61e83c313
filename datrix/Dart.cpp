/*
 * Copies, streams and searches the darts and buttons of a piece. Assignment does the copying and
 * the constructors that take a source go through it, so a new field must be added there to be
 * copied. Store and Load mirror each other field by field, and the compact setting must be the
 * same on both sides because it decides whether z is present. A dart refers to its legs by pointer
 * in memory and by id in a stream, and SetGeomIds carries the pointers over to the ids before
 * storing. The array loops skip empty slots.
 */
#include "datrix/Dart.h"

#include "datrix/GenFile.h"
#include "datrix/Line.h"

// ---- CDart ----

CDart::CDart(const CDart* source)
{
    if (source)
        *this = *source;
}

CDart& CDart::operator=(const CDart& s)
{
    if (this == &s)
        return *this;
    CPointType::operator=(s);
    // The legs are copied as pointers, so the copy is tied to the same contour points as its
    // source. A dart copied for another piece needs its legs set again.
    m_pLeg1 = s.m_pLeg1;
    m_pLeg2 = s.m_pLeg2;
    m_legId1 = s.m_legId1;
    m_legId2 = s.m_legId2;
    m_dartValue = s.m_dartValue;
    m_dartMeasure = s.m_dartMeasure;
    m_index = s.m_index;
    m_dartCode = s.m_dartCode;
    m_dartName = s.m_dartName;
    return *this;
}

void CDart::SetGeomIds()
{
    // A leg that is not connected keeps its id rather than dereferencing nothing.
    if (m_pLeg1)
        m_legId1 = m_pLeg1->GetID();
    if (m_pLeg2)
        m_legId2 = m_pLeg2->GetID();
}

// Dart body: x, y, z (full streams only), id, leg ids, value, measure, code, name, 999.

void CDart::Store(CGenFile& f)
{
    f << x << y;
    if (!f.CompactFrmt())
        f << z;
    // The leg ids go out as held, so SetGeomIds must have run since the legs last changed.
    f << m_id << m_legId1 << m_legId2 << m_dartValue << m_dartMeasure << m_dartCode;
    f << m_dartName;
    f << OBJ_END;
}

void CDart::Load(CGenFile& f)
{
    f >> x >> y;
    if (!f.CompactFrmt())
        f >> z;
    f >> m_id >> m_legId1 >> m_legId2 >> m_dartValue >> m_dartMeasure >> m_dartCode;
    f >> m_dartName;
    int end;
    f >> end;  // the closing tag is not compared
}

// ---- CButtn ----

CButtn::CButtn(const CButtn* source) : CPointType(source)
{
    if (source)
        *this = *source;
}

CButtn::CButtn(double x_, double y_) : CPointType(x_, y_, 0.0) {}

CButtn& CButtn::operator=(const CButtn& s)
{
    if (this == &s)
        return *this;
    CPointType::operator=(s);
    m_name = s.m_name;
    m_radius = s.m_radius;
    m_attr1 = s.m_attr1;
    m_attr2 = s.m_attr2;
    return *this;
}

int CButtn::PropertieChange(CGeometry* source)
{
    // Without a source nothing changes and 0 tells the caller so. With one, z, radius and
    // attributes still keep their values.
    if (!source)
        return 0;
    // Any geometry may hand over its place; only a point carries a pending move.
    if (auto* p = dynamic_cast<CPointType*>(source)) {
        x = p->x + p->GetDx();
        y = p->y + p->GetDy();
    } else {
        PointXYZ pos = source->GetPosition();
        x = pos.x;
        y = pos.y;
    }
    m_name = source->GetName();
    return 1;
}

// Button body: x, y, z (full streams only), name, id, radius, attributes, 999.

void CButtn::Store(CGenFile& f)
{
    f << x << y;
    if (!f.CompactFrmt())
        f << z;
    f << m_name;
    f << m_id << m_radius << m_attr1 << m_attr2;
    f << OBJ_END;
}

void CButtn::Load(CGenFile& f)
{
    f >> x >> y;
    if (!f.CompactFrmt())
        f >> z;
    // The name comes before the id here, whereas a dart has its name last; the two bodies cannot
    // share a reader.
    f >> m_name;
    f >> m_id >> m_radius >> m_attr1 >> m_attr2;
    int end;
    f >> end;  // the closing tag is not compared
}

// ---- CDartArray ----

CDartArray::CDartArray(const CDartArray* source)
{
    m_objectType = OBJ_DARTARRAY;
    if (source)
        *this = *source;
}

CDartArray& CDartArray::operator=(const CDartArray& source)
{
    if (this != &source) {
        CGeometryArray::operator=(source);
        // Set again after the base assignment, so the type holds whatever the base copied.
        m_objectType = OBJ_DARTARRAY;
    }
    return *this;
}

// The qualified call names the version that runs: during destruction an override in a further
// derived class would no longer be reached.
CDartArray::~CDartArray() { CDartArray::DeleteAll(); }

void CDartArray::ResetItemIndex(int i)
{
    // Keeps a dart's own index equal to its slot; an empty slot or one without a dart is ignored.
    if (CDart* d = GetDart(i))
        d->SetIndex(i);
}

void CDartArray::StoreData(CGenFile& f) { f << m_id; }

void CDartArray::DeleteAll() { CGeometryArray::DeleteAll(); }

void CDartArray::SetGeomIDs()
{
    for (int i = 0; i < GetSize(); ++i)
        if (CDart* d = GetDart(i))
            d->SetGeomIds();
}

CGeometry* CDartArray::CreateNewGeometry(CGeometry* source, ObjectType)
{
    // The type is checked before the cast, since a cast of another geometry would read fields it
    // does not have. Any other source, or none, yields a blank dart; the requested type is
    // ignored.
    if (source && source->GetType() == OBJ_DART)
        return new CDart(static_cast<CDart*>(source));
    return new CDart();
}

void CDartArray::Move(const CPointType& d)
{
    // Only the darts' own points move. The legs are points held elsewhere and are left to their
    // owner.
    for (int i = 0; i < GetSize(); ++i)
        if (CDart* dart = GetDart(i))
            *dart += d;
}

void CDartArray::Transform(CTransformT& t)
{
    for (int i = 0; i < GetSize(); ++i)
        if (CDart* dart = GetDart(i))
            dart->Transform(t);
}

void CDartArray::MoveToDCM()
{
    for (int i = 0; i < GetSize(); ++i) {
        CDart* dart = GetDart(i);
        if (dart && dart->GetTransformed())
            dart->SetDCMTrans();
    }
}

CQRObject* CDartArray::FindGeometryByDist(const CPointType& p, double& distance, CGeometry* skip,
                                          unsigned int)
{
    // Comparing squares saves a root per dart. The first dart under the limit is returned, not the
    // nearest, and distance is not updated. With distance 5 the limit is 25, so a dart offset by
    // (3,4) is exactly on it and is passed over.
    const double limit = distance * distance;
    for (int i = 0; i < GetSize(); ++i) {
        CDart* dart = GetDart(i);
        if (dart && dart != skip && dart->DistToPointSq(p) < limit)
            return dart;
    }
    return nullptr;
}

CPointType* CDartArray::FindPointByDistToLine(CLine* line, double& distance)
{
    if (!line)
        return nullptr;
    // Here too the first match in array order wins, and distance serves only as the limit.
    for (int i = 0; i < GetSize(); ++i) {
        CDart* dart = GetDart(i);
        if (dart && line->DistPointToLine(*dart, nullptr, 1) < distance)
            return dart;
    }
    return nullptr;
}

CDart* CDartArray::AddDart(CDart* source)
{
    // The array receives a copy, so the caller keeps its source; a null source adds a blank dart.
    // The returned pointer is valid only until the array destroys its darts.
    auto* dart = new CDart(source);
    Add(dart);  // sets its index
    return dart;
}
