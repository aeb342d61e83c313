// Document-wide operations over pieces, dimensions, sizes and pictures.

#include <vector>

#include "datrix/AllData.h"
#include "datrix/Contour.h"
#include "datrix/DimensionArray.h"
#include "datrix/ElementArray.h"

// Queries and edits that span the whole document, each made by walking the pieces and, where
// needed, the dimensions. Whether a dimension touches a piece is decided by asking the piece for
// the dimension's end geometries, and geometries and pictures are compared by pointer, not by id.
// Every walk over the pieces skips null entries. Operations that change the outlines mark the
// pieces modified, and a change of base size also refreshes the contours before and after the
// switch.
CContour* CAllData::IsDimOnOneContour(CDimension* d)
{
    if (!d || !m_pElements)
        return nullptr;
    for (int i = 0; i < m_pElements->GetSize(); ++i) {
        CElement* piece = m_pElements->GetAt(i);
        CGeometryArray* a = piece ? piece->GeometryInElement(d->GetFirstGeom()) : nullptr;
        // Only outer contours count; a dimension whose first end lies on another kind of array
        // yields null. The type check also justifies the cast below.
        if (!a || a->GetType() != OBJ_CONTOUR_OUTER)
            continue;
        for (int k = 0; k < a->GetSize(); ++k)
            if (a->GetGeometry(k) == d->GetSecondGeom())
                return static_cast<CContour*>(a);
    }
    return nullptr;
}

int CAllData::AnyDimOnElement(CElement* piece)
{
    if (!piece || !m_pDimensions)
        return 0;
    for (int i = 0; i < m_pDimensions->GetSize(); ++i) {
        CDimension* d = m_pDimensions->GetDimension(i);
        // One end on the piece is enough, so a dimension between two pieces counts for both.
        if (d &&
            (piece->GeometryInElement(d->GetFirstGeom()) || piece->GeometryInElement(d->GetSecondGeom())))
            return 1;
    }
    return 0;
}

int CAllData::RemoveDimsFromSelectedElements(int keepParallel)
{
    if (!m_pElements || !m_pDimensions)
        return 0;
    // A flag, not a count: it stays 1 however many dimensions go.
    int removed = 0;
    for (int i = 0; i < m_pElements->GetSize(); ++i) {
        CElement* piece = m_pElements->GetAt(i);
        if (!piece || !piece->GetSelected())
            continue;
        // Removal reorders the array (and may take linked dimensions along): by id.
        std::vector<int> ids;
        // The list is gathered afresh for each selected piece, so a dimension joining two selected
        // pieces goes with the first and is not met again at the second.
        for (int k = 0; k < m_pDimensions->GetSize(); ++k) {
            CDimension* d = m_pDimensions->GetDimension(k);
            if (!d || (keepParallel && d->GetType() == OBJ_DIMPARALLEL))
                continue;
            if (piece->GeometryInElement(d->GetFirstGeom()) || piece->GeometryInElement(d->GetSecondGeom()))
                ids.push_back(d->GetID());
        }
        for (int id : ids)
            if (m_pDimensions->RemoveDimension(id))
                removed = 1;
    }
    return removed;
}

void CAllData::AddDimByName(CDimension* d)
{
    if (!d || !m_pElements || !m_pDimensions)
        return;
    CGenString fromName = d->GetFromName();
    CGenString toName = d->GetToName();
    // The ends are looked up by name among this document's pieces, so d itself may belong to
    // another document; it serves only as a pattern.
    CGeometry* from = m_pElements->GetGeomByName(fromName);
    CGeometry* to = m_pElements->GetGeomByName(toName);
    // Checked before anything is added, so an unknown name leaves the dimension array as it was.
    if (!from || !to)
        return;
    CDimension* nd = m_pDimensions->AddNewDimension(d->GetType());
    if (!nd)
        return;
    nd->set_ends(from, to);
    nd->GetExpression() = d->GetExpression();
    nd->SetOffset(d->GetOffset());
    nd->SetDisplayB(d->GetDisplayB());
    nd->SetTakeMeasure(d->GetTakeMeasure());
    if (nd->GetType() == OBJ_DIMCURVE) {
        auto* curve = static_cast<CDimCurve*>(nd);
        CElement* piece = m_pElements->GetElementByGeom(from);
        // The contour is the one that holds the first end. When that array is not a contour the
        // cast gives null, and the curve is left without a contour or contour id.
        auto* contour = piece ? dynamic_cast<CContour*>(piece->GeometryInElement(from)) : nullptr;
        curve->SetContour(contour);
        if (contour)
            curve->SetContourId(contour->GetID());
        curve->SetIndexs();
    }
    // A curve keeps its geometries' ids only once it knows its contour.
    nd->SetGeomIds();
}

void CAllData::ChangeBaseSize(CSizeT* size)
{
    // Compared by pointer: a separate size object with equal values still counts as a change.
    if (!size || size == m_sizes.GetBaseSize() || !m_pElements)
        return;
    // Lives until the function returns, so it spans both refreshes and the switch between them.
    CShowAllSizes shown(&m_sizes);
    // Every contour is graded afresh first: the places of the points between grade points
    // are worked out only by a refresh, and one unchanged since it was read has none yet.
    m_pElements->RefreshAllContours(1);
    m_sizes.SetBaseSize(size);
    m_pElements->ChangeBaseSize(size);
    // Marked after the switch, so the second refresh works on contours known to have changed.
    m_pElements->SetModified();
    m_pElements->RefreshAllContours(1);
}

void CAllData::DeleteGrading()
{
    for (int i = 0; m_pElements && i < m_pElements->GetSize(); ++i) {
        CElement* piece = m_pElements->GetAt(i);
        for (int j = 0; piece && j < piece->GetSize(); ++j) {
            CGeometryArray* a = piece->GetObj(j);
            for (int k = 0; a && k < a->GetSize(); ++k)
                if (CGeometry* g = a->GetGeometry(k))
                    g->DeleteGradeArray();
        }
    }
    // Reached even without pieces. The points' grade arrays are deleted before the sizes they are
    // graded by.
    m_sizes.DeleteAll();
    m_sizes.SetVisible(0);
}

void CAllData::DeleteSeams()
{
    for (int i = 0; m_pElements && i < m_pElements->GetSize(); ++i)
        if (CElement* piece = m_pElements->GetAt(i))
            piece->DeleteSeam();
    if (m_pElements)
        m_pElements->SetModified();
}

int CAllData::RemoveImageFile(CElement* piece, CImageFile* image)
{
    if (!m_pElements || !image)
        return 0;
    for (int i = 0; i < m_pElements->GetSize(); ++i) {
        CElement* other = m_pElements->GetAt(i);
        // A picture shown by another piece stays, and the given piece keeps its pointer too. If
        // two pieces share one, the call for the first returns 0 and changes nothing.
        if (other && other != piece && other->GetImage() == image)
            return 0;
    }
    // The piece must not keep a pointer to the picture about to be destroyed.
    if (piece && piece->GetImage() == image)
        piece->SetImage(nullptr);
    return m_images.Remove(image);
}

void CAllData::ClearLocateMode()
{
    for (int i = 0; m_pElements && i < m_pElements->GetSize(); ++i)
        if (CElement* piece = m_pElements->GetAt(i))
            piece->SetLocate(0);
}
