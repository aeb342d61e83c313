// A piece's connections after loading and copying, its ids, and the piece record.

#include <vector>

#include "datrix/AllData.h"
#include "datrix/Contour.h"
#include "datrix/Dart.h"
#include "datrix/DimensionArray.h"
#include "datrix/Element.h"
#include "datrix/ElementArray.h"
#include "datrix/GenFile.h"
#include "datrix/ImageFile.h"

namespace {

// Blocks of the piece record appear from this version on.
constexpr double kBlocksVersion = 1.3;

bool HoldsSegments(ObjectType t)
{
    return t == OBJ_CONTOUR_OUTER || t == OBJ_CONTOUR_INTERNAL || t == OBJ_CONTOUR_POINTGROUP;
}

}  // namespace

// ---- connections and ids ----

void CElement::ConnectSegments()
{
    if (!m_pData)
        return;
    for (int i = 0; i < GetSize(); ++i) {
        CGeometryArray* a = GetObj(i);
        if (!a || !HoldsSegments(a->GetType()))
            continue;
        CSegArr& segs = static_cast<CContour*>(a)->GetSegArr();
        segs.ConnectPtrByIds(m_pData);
        segs.AddSegsToStitchs();
    }
}

void CElement::ConnectDarts()
{
    if (!m_pData)
        return;
    for (int i = 0; i < GetSize(); ++i) {
        CGeometryArray* a = GetObj(i);
        if (!a || a->GetType() != OBJ_DARTARRAY)
            continue;
        auto* darts = static_cast<CDartArray*>(a);
        for (int j = 0; j < darts->GetSize();) {
            CDart* dart = darts->GetDart(j);
            CGeometry* leg1 = dart ? m_pData->GetGeometryById(dart->GetLegId1()) : nullptr;
            CGeometry* leg2 = dart ? m_pData->GetGeometryById(dart->GetLegId2()) : nullptr;
            if (dart && leg1 && leg2) {
                dart->SetLeg1(leg1);
                dart->SetLeg2(leg2);
                ++j;
                continue;
            }
            // A dart that lost a leg cannot be drawn or sewn.
            darts->RemoveAt(j);
            if (dart) {
                m_pData->RemoveQRObjectFromMap(dart);
                delete dart;
            }
        }
    }
}

void CElement::SetContourP()
{
    for (int i = 0; i < GetSize(); ++i) {
        CGeometryArray* a = GetObj(i);
        // The contour's own link only: its points keep theirs.
        if (a && HoldsSegments(a->GetType()))
            a->CQRObject::SetBag0Ptr(this);
    }
}

void CElement::RemoveUnAttachedSegs()
{
    for (int i = 0; i < GetSize(); ++i) {
        CGeometryArray* a = GetObj(i);
        if (a && HoldsSegments(a->GetType()))
            static_cast<CContour*>(a)->GetSegArr().RemoveDisconnected(m_pData);
    }
}

void CElement::ResetIDs()
{
    m_id = -1;
    for (int i = 0; i < GetSize(); ++i)
        if (CGeometryArray* a = GetObj(i))
            a->ResetIDs();
}

void CElement::SetAbsVals()
{
    for (int i = 0; i < GetSize(); ++i)
        if (CGeometryArray* a = GetObj(i))
            a->SetAbsVals();
}

void CElement::ClearGnodePointers()
{
    for (int i = 0; i < GetSize(); ++i) {
        CGeometryArray* a = GetObj(i);
        for (int j = 0; a && j < a->GetSize(); ++j)
            if (CGeometry* g = a->GetGeometry(j))
                g->SetGNode(nullptr);
    }
}

int CElement::GeomPropChanged(CGeometry* source)
{
    CDimensionArray* dims = m_pData ? m_pData->GetDimensionArray() : nullptr;
    for (int i = 0; i < GetSize(); ++i) {
        CGeometryArray* a = GetObj(i);
        if (!a || a->GetType() == OBJ_CONTOUR_SEAM)
            continue;
        for (int j = 0; j < a->GetSize(); ++j) {
            CGeometry* g = a->GetGeometry(j);
            if (!g || !g->GetSelected())
                continue;
            // A dimensioned geometry keeps its grade-point flag.
            const bool dimensioned = source && dims && dims->AnyDimConnectedToGeom(g, OBJ_BASE);
            const unsigned mask = source ? source->GetPropertyMask() : 0;
            if (dimensioned)
                source->SetPropertyMask(mask & ~PROP_GRADEPOINT);
            g->PropertieChange(source);
            if (dimensioned)
                source->SetPropertyMask(mask);
        }
    }
    return 1;
}

void CElement::DeleteSeam()
{
    CGeometryArray* seam = GetFirstObject(OBJ_CONTOUR_SEAM);
    if (!seam || !m_pObjects)
        return;
    if (m_pData) {
        seam->AddRemoveFromMap(m_pData, 1);
        if (CDimensionArray* dims = m_pData->GetDimensionArray())
            dims->RemoveDimensionsNotConnected();
    }
    m_pObjects->RemoveGeomArray(seam);
    SetModified();
}

// ---- the piece record ----

void CElement::Store(CGenFile& f)
{
    f << m_id << m_index;
    for (const CGenString& s : m_texts)
        f << s;
    for (int v : m_values)
        f << v;
    if (f.GetVersion() >= kBlocksVersion) {
        if (m_pImage || m_imageId > 0) {
            f << OBJ_IMAGEFILE;
            f << (m_pImage ? m_pImage->GetID() : m_imageId);
            f << OBJ_END;
        }
        f << OBJ_PLACEMENT3D;
        m_trns.Store(f);
        m_normal.StoreGeometry(f);
        f << m_placement;
        m_sim.Store(f);
        f << OBJ_END;
    }
    f << OBJ_ELEMENTOBJECTARRAY;
    if (m_pObjects) {
        f << *m_pObjects;
    } else {
        CElementObjectArray none;
        f << none;
    }
}

void CElement::Load(CGenFile& f)
{
    if (!m_pObjects)
        CreateObjectArray();
    m_pObjects->SetDataPtr(m_pData);
    f >> m_id >> m_index;
    for (CGenString& s : m_texts)
        f >> s;
    for (int& v : m_values)
        f >> v;
    if (f.GetVersion() >= kBlocksVersion) {
        for (int tag; ReadBlockTag(f, tag, kGeometryReadError);) {
            if (tag == OBJ_IMAGEFILE) {
                int end = 0;
                f >> m_imageId >> end;
                if (end != OBJ_END)
                    ThrowStreamError(kGeometryReadError);
            } else if (tag == OBJ_PLACEMENT3D) {
                int matrixTag = 0;
                f >> matrixTag;
                if (matrixTag != OBJ_MATRIX)
                    ThrowStreamError(kGeometryReadError);
                m_trns.Load(f);
                m_normal.LoadGeometry(f);
                f >> m_placement;
            } else if (tag == OBJ_SIMPARAMS) {
                m_sim.Load(f);
            } else {
                ThrowStreamError(kGeometryReadError);
            }
        }
    }
    int listTag = 0;
    f >> listTag;
    if (listTag != OBJ_ELEMENTOBJECTARRAY)
        ThrowStreamError(kGeometryReadError);
    f >> *m_pObjects;
    SetModified();
    SetTextureCoords();
}
