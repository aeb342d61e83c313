#include "datrix/LineArray.h"

#include <algorithm>
#include <vector>

#include "datrix/AllData.h"
#include "datrix/GenFile.h"

CLineArray::CLineArray(CLineArray* source)
{
    m_objectType = OBJ_LINEARRAY;
    if (source)
        *this = *source;
}

CLineArray::~CLineArray() { CLineArray::DeleteAll(); }

CLineArray& CLineArray::operator=(const CLineArray& source)
{
    if (this == &source)
        return *this;
    // Our old lines leave our own document's map, before the source's document
    // pointer replaces it.
    DeleteAll();
    CQRObject::operator=(source);
    SetSize(source.GetSize());
    for (int i = 0; i < source.GetSize(); ++i) {
        CLine* from = source.GetLine(i);
        if (!from)
            continue;
        CLine* copy = CreateNewLine(from);
        SetAt(i, copy);
        if (from == source.m_pMainHorizontal)
            m_pMainHorizontal = copy;
        if (from == source.m_pMainVertical)
            m_pMainVertical = copy;
    }
    return *this;
}

void CLineArray::ResetItemIndex(int i)
{
    if (CLine* line = GetLine(i))
        line->SetIndex(i);
}

void CLineArray::DeleteAll()
{
    std::vector<CQRObject*> items(GetData(), GetData() + GetSize());
    m_pMainHorizontal = m_pMainVertical = nullptr;
    SetSize(0);
    if (!GetAutoDelete())
        return;
    for (CQRObject* line : items) {
        if (!line)
            continue;
        // The map must not keep a pointer to a destroyed line.
        if (m_pData)
            m_pData->RemoveQRObjectFromMap(line);
        delete line;
    }
}

CLine* CLineArray::CreateNewLine(CLine* source) { return new CLine(source); }

CGeometry* CLineArray::CreateNewGeometry(CGeometry* source, ObjectType)
{
    // A line source is copied, so that the base array's deep copy copies lines too.
    return CreateNewLine(dynamic_cast<CLine*>(source));
}

// ---- the record: the geometry record of each line, without an object type ----

void CLineArray::LoadData(CGenFile& f)
{
    // The record replaces every line: the old ones leave the map and the axis
    // pointers before the array is refilled.
    DeleteAll();
    CGeometryArray::LoadData(f);
}

void CLineArray::LoadItem(int i, CGenFile& f)
{
    CLine* line = CreateNewLine(nullptr);
    SetAt(i, line);  // owned before reading, so a failed read leaves nothing behind
    line->LoadGeometry(f);
    // A stored document carries its axes under their fixed ids.
    if (line->GetID() == kMainHorizontalId)
        m_pMainHorizontal = line;
    else if (line->GetID() == kMainVerticalId)
        m_pMainVertical = line;
}

void CLineArray::StoreItem(int i, CGenFile& f)
{
    CLine* line = GetLine(i);
    if (!line)
        ThrowStreamError("Empty geometry slot");
    line->StoreGeometry(f);
}

// ---- extent and movement ----

CDblRect CLineArray::GetMinMax()
{
    CDblRect r;
    bool first = true;
    for (int i = 0; i < GetSize(); ++i) {
        CLine* line = GetLine(i);
        if (!line)
            continue;
        const CPointType end = line->GetEndPoint();
        if (first) {
            // Start from the base point alone: a line drawn towards smaller x or y
            // would otherwise start an inverted rectangle.
            const CPointType& b = line->GetBasePoint();
            r = CDblRect(b.x, b.y, b.x, b.y);
            first = false;
        } else {
            r.ReSizeByPoint(&line->GetBasePoint());
        }
        r.ReSizeByPoint(&end);
    }
    return r;
}

void CLineArray::InflateMinMaxRect(CDblRect& r)
{
    for (int i = 0; i < GetSize(); ++i) {
        if (CLine* line = GetLine(i)) {
            const CPointType end = line->GetEndPoint();
            r.ReSizeByPoint(&line->GetBasePoint());
            r.ReSizeByPoint(&end);
        }
    }
}

void CLineArray::Move(const CPointType& delta)
{
    for (int i = 0; i < GetSize(); ++i)
        if (CLine* line = GetLine(i))
            line->Move(delta);
}

void CLineArray::Transform(CTransformT& t)
{
    for (int i = 0; i < GetSize(); ++i)
        if (CLine* line = GetLine(i))
            line->Transform(t);
}

// ---- deletion ----

void CLineArray::ForgetAxis(const CQRObject* line)
{
    if (line == m_pMainHorizontal)
        m_pMainHorizontal = nullptr;
    if (line == m_pMainVertical)
        m_pMainVertical = nullptr;
}

int CLineArray::DeleteSelection(CAllData* doc)
{
    CLine* const h = m_pMainHorizontal;
    CLine* const v = m_pMainVertical;
    const bool hGoes = h && h->GetSelected();
    const bool vGoes = v && v->GetSelected();
    const int deleted = CGeometryArray::DeleteSelection(doc);
    if (hGoes)
        ForgetAxis(h);
    if (vGoes)
        ForgetAxis(v);
    return deleted;
}

int CLineArray::DeleteGeometry(int id, CAllData* doc)
{
    CQRObject* object = doc ? doc->GetQRObjectById(id) : nullptr;
    if (!object || object == this)
        return 0;
    // A line of this array leaves it before it is destroyed.
    for (int i = 0; i < GetSize(); ++i) {
        if (GetAt(i) == object) {
            RemoveAt(i);
            break;
        }
    }
    ForgetAxis(object);
    return CGeometryArray::DeleteGeometry(id, doc);
}

// ---- search ----

CLine* CLineArray::IntersectLine(CLine* line, int from)
{
    if (!line)
        return nullptr;
    CPointType crossing;
    for (int i = std::max(from, 0); i < GetSize(); ++i) {
        CLine* other = GetLine(i);
        if (other && line->IntersectLine(*other, crossing))
            return other;
    }
    return nullptr;
}

CLine* CLineArray::TestHitLine(const CPointType& p, CPointType& foot, double& distance, CGeometry* skip)
{
    CLine* hit = nullptr;
    for (int i = 0; i < GetSize(); ++i) {
        CLine* line = GetLine(i);
        if (!line || line == skip)
            continue;
        CPointType scratch;
        if (line->HitTest(p, scratch, distance)) {
            foot = scratch;
            hit = line;
        }
    }
    return hit;
}

// ---- axes and ids ----

int CLineArray::CreateMainAxisLines()
{
    DeleteAll();
    const CPointType origin(0.0, 0.0, 0.0);
    auto axis = [&](LINE_TYPE type, int id) {
        auto* line = new CLine();
        line->SetBasePoint(origin);
        line->SetType(type);  // direction (1, 0) or (0, 1)
        line->SetFixed(1);
        line->SetInfinite(1);
        line->SetID(id);
        line->SetDataPtr(m_pData);
        Add(line);  // sets its index
        return line;
    };
    m_pMainHorizontal = axis(LINE_HORIZONTAL, kMainHorizontalId);
    m_pMainVertical = axis(LINE_VERTICAL, kMainVerticalId);
    if (m_pData) {
        m_pData->AddQRObjectToMap(m_pMainHorizontal);
        m_pData->AddQRObjectToMap(m_pMainVertical);
    }
    return 1;
}

void CLineArray::SetAllIDs()
{
    if (!m_pData)
        return;
    for (int i = 0; i < GetSize(); ++i)
        if (CLine* line = GetLine(i))
            m_pData->AddQRObjectToMap(line);
    m_pData->AddQRObjectToMap(this);
}

void CLineArray::ClearGnodePointers()
{
    for (int i = 0; i < GetSize(); ++i)
        if (CLine* line = GetLine(i))
            line->SetGNode(nullptr);
}
