/*
 * Carries out editor commands by walking the array and handing the work to each drawable piece,
 * filtered by its selected flag where the command works on a selection. Array order matters: index
 * 0 is drawn last, and searches stop at the lowest index that answers. The current and last-hit
 * pointers refer into the pieces without owning them, so the deleting methods clear them.
 * Dimensions and the id map are reached through m_pData, and those steps are skipped when it is
 * null.
 */
#include "renderix/drawables/ElementsCntrl.h"

#include "datrix/AllData.h"
#include "datrix/DimensionArray.h"
#include "parametrix/DCMEvaluate.h"
#include "renderix/devices/WorldDC.h"
#include "renderix/drawables/DrawHost.h"
#include "datrix/GradeVal.h"
#include "renderix/drawables/DrawLine.h"

// The base is built empty because a virtual call made during its constructor would not reach this
// class's CreateNewElement.
CElementsCntrl::CElementsCntrl(CElementArray* source) : CElementArray()
{
    // Copied here, not by the base, so that the copies are drawable pieces.
    if (source)
        CElementArray::operator=(*source);
}

CElementsCntrl& CElementsCntrl::operator=(CElementsCntrl& source)
{
    CElementArray::operator=(source);
    m_pDC = source.m_pDC;
    m_pLastHit = source.m_pLastHit;
    m_pCurrent = source.m_pCurrent;
    m_curveDraw = source.m_curveDraw;
    return *this;
}

CElement* CElementsCntrl::CreateNewElement(CElement* source)
{
    // GetEl casts without a check, so whatever enters the array must be a CDrawElem. Only the
    // CElement part of the source is assigned, since the source may be a plain data-model piece.
    auto* piece = new CDrawElem;
    if (source)
        piece->CElement::operator=(*source);
    return piece;
}

void CElementsCntrl::DeleteAll(int clear)
{
    // Both point into the pieces, so they are cleared before the base lets those go.
    m_pCurrent = nullptr;
    m_pLastHit = nullptr;
    CElementArray::DeleteAll(clear);
}

CLineArray* CElementsCntrl::CreateLineArray() { return new CDrawLineArray(); }

void CElementsCntrl::SetWorldDC(CQRWorldDC* dc)
{
    m_pDC = dc;
    for (int i = 0; i < GetSize(); ++i)
        if (CDrawElem* piece = GetEl(i))
            piece->SetDC(dc);
}

void CElementsCntrl::Draw(int gl)
{
    // The context is required for GL drawing too, although DrawGl is not given it, because the
    // draw bits are read from it.
    if (m_pDC == nullptr || !(m_pDC->GetDrawBits() & kDrawPieces))
        return;
    for (int i = GetSize() - 1; i >= 0; --i)
        if (CDrawElem* piece = GetEl(i)) {
            if (gl)
                piece->DrawGl();
            else
                piece->Draw(*m_pDC);
        }
}

void CElementsCntrl::Invalidate()
{
    for (int i = 0; i < GetSize(); ++i)
        if (CDrawElem* piece = GetEl(i); piece && piece->IsInvalid()) {
            // InvalidateWinRect takes no context, so the piece is handed the present one first.
            piece->SetDC(m_pDC);
            piece->InvalidateWinRect();
        }
}

void CElementsCntrl::InvalidateSelected()
{
    for (int i = 0; i < GetSize(); ++i)
        if (CDrawElem* piece = GetEl(i); piece && piece->GetSelected())
            piece->Invalidate();
    // This also covers pieces flagged earlier, selected or not, because Invalidate looks at the
    // flag alone.
    Invalidate();
}

int CElementsCntrl::SnapAnyPointToLine(CLine* line)
{
    // The lowest index that snaps wins and later pieces are not tried; when none snaps, the
    // previous last hit stays.
    for (int i = 0; i < GetSize(); ++i)
        if (CDrawElem* piece = GetEl(i); piece && piece->SnapAnyPointToLine(line)) {
            m_pLastHit = piece->GetSnappedPoint();
            return 1;
        }
    return 0;
}

void CElementsCntrl::SetCurrentElFirst()
{
    ResetIndexes();
    if (m_pCurrent == nullptr)
        return;
    int at = -1;
    for (int i = 0; i < GetSize() && at < 0; ++i)
        if (GetAt(i) == m_pCurrent)
            at = i;
    // Index 0 needs no move, and -1 means the current piece is not in the array. With A, B, C and
    // C current, at is 2 and the order becomes C, A, B.
    if (at <= 0)
        return;
    RemoveAt(at);
    InsertAt(0, m_pCurrent);
    ResetIndexes();
}

void CElementsCntrl::ClearSelection()
{
    for (int i = 0; i < GetSize(); ++i)
        if (CDrawElem* piece = GetEl(i))
            piece->SetSelected(0);
}

int CElementsCntrl::GetSelectedCount() const
{
    int n = 0;
    for (int i = 0; i < GetSize(); ++i)
        if (CDrawElem* piece = GetEl(i); piece && piece->GetSelected())
            ++n;
    return n;
}

CDrawElem* CElementsCntrl::GetFirstSel() const
{
    for (int i = 0; i < GetSize(); ++i)
        if (CDrawElem* piece = GetEl(i); piece && piece->GetSelected())
            return piece;
    return nullptr;
}

void CElementsCntrl::SelectAll()
{
    for (int i = 0; i < GetSize(); ++i)
        if (CDrawElem* piece = GetEl(i))
            piece->SetSelected(1);
}

void CElementsCntrl::LocateElements(CPointType& at, unsigned int flags)
{
    for (int i = 0; i < GetSize(); ++i)
        if (CDrawElem* piece = GetEl(i); piece && piece->GetSelected())
            piece->MoveTrns(at, flags);
}

void CElementsCntrl::DragElements(CPointType& delta)
{
    // During a drag SetAbsVals runs for each moved piece, and only when the document lists at
    // least one size.
    const bool graded = m_pData != nullptr && m_pData->GetSizeList()->GetSize() > 0;
    for (int i = 0; i < GetSize(); ++i)
        if (CDrawElem* piece = GetEl(i); piece && piece->GetSelected()) {
            piece->MoveElement(delta);
            if (graded)
                piece->SetAbsVals();
        }
}

void CElementsCntrl::MoveElements(int selectedOnly, CPointType& delta)
{
    for (int i = 0; i < GetSize(); ++i)
        if (CDrawElem* piece = GetEl(i); piece && (!selectedOnly || piece->GetSelected()))
            piece->MoveElement(delta);
    // Runs once for the whole array after the loop, whatever the size list holds and even if no
    // piece moved.
    SetAbsVals();
}

void CElementsCntrl::Rotate(double angle)
{
    CDimensionArray* dims = m_pData != nullptr ? m_pData->GetDimensionArray() : nullptr;
    for (int i = 0; i < GetSize(); ++i)
        if (CDrawElem* piece = GetEl(i); piece && piece->GetSelected()) {
            piece->Rotate(angle);
            // The dimensions are handled after the piece itself has turned, so RotateByElem meets
            // it in its new position.
            if (dims != nullptr)
                dims->RotateByElem(piece);
        }
    RefreshAllContours(1);
    if (m_pDC != nullptr)
        m_pDC->InvalidateRect(nullptr, false);
}

void CElementsCntrl::FlipHoriZontal()
{
    CDimensionArray* dims = m_pData != nullptr ? m_pData->GetDimensionArray() : nullptr;
    for (int i = 0; i < GetSize(); ++i)
        if (CDrawElem* piece = GetEl(i); piece && piece->GetSelected()) {
            piece->SetDC(m_pDC);
            piece->FlipHorizontal();
            // Comes after the flip, so that the piece works out its area from the mirrored
            // geometry.
            piece->InvalidateWinRect();
            if (dims != nullptr)
                dims->FlipByElem(piece);
        }
}

void CElementsCntrl::FlipVertical()
{
    CDimensionArray* dims = m_pData != nullptr ? m_pData->GetDimensionArray() : nullptr;
    for (int i = 0; i < GetSize(); ++i)
        if (CDrawElem* piece = GetEl(i); piece && piece->GetSelected()) {
            piece->SetDC(m_pDC);
            piece->FlipVertical();
            piece->InvalidateWinRect();
            if (dims != nullptr)
                dims->FlipByElem(piece);
        }
}

int CElementsCntrl::DeleteSelected(int keepValue)
{
    CDCMEvaluate* eval = CDrawHost::EvaluatorOf(m_pData);
    int deleted = 0;
    // The index stays put after a removal, because the next piece slides into the gap. With flags
    // 1, 0, 1 and keepValue 0, the first piece goes, the second is kept at index 0, and the third
    // goes from index 1. A keepValue of 1 instead deletes the unselected pieces.
    for (int i = 0; i < GetSize();) {
        CDrawElem* piece = GetEl(i);
        if (piece == nullptr || piece->GetSelected() == keepValue) {
            ++i;
            continue;
        }
        // Solver nodes and the map entry are found through the piece, so both go while it is still
        // alive; RemoveAt only unlists it, and the delete follows.
        if (eval != nullptr)
            eval->DeleteElementGnodes(piece);
        if (m_pData != nullptr)
            m_pData->RemoveElementFromMap(piece);
        RemoveAt(i);
        delete piece;
        deleted = 1;
    }
    ResetIndexes();
    // Cleared even when nothing was deleted, so callers must not count on a current piece after
    // this call.
    m_pCurrent = nullptr;
    m_pLastHit = nullptr;
    return deleted;
}

void CElementsCntrl::RemoveAxisLinesFromSelected()
{
    for (int i = 0; i < GetSize(); ++i)
        if (CDrawElem* piece = GetEl(i); piece && piece->GetSelected()) {
            piece->SetDataPtr(m_pData);
            piece->RemoveAxisLines();
        }
    if (m_pDC != nullptr)
        m_pDC->InvalidateRect(nullptr, true);
}

void CElementsCntrl::AddAxisLinesToSelected(int mode)
{
    CDimensionArray* dims = m_pData != nullptr ? m_pData->GetDimensionArray() : nullptr;
    // The first selected piece is passed 0 and each later one 1; the field has no meaning outside
    // this call.
    m_axisPass = 0;
    for (int i = 0; i < GetSize(); ++i)
        if (CDrawElem* piece = GetEl(i); piece && piece->GetSelected()) {
            piece->SetDataPtr(m_pData);
            piece->AddAxisLines(mode, dims, m_axisPass);
            m_axisPass = 1;
        }
    m_axisPass = 0;
    if (m_pDC != nullptr)
        m_pDC->InvalidateRect(nullptr, true);
}

void CElementsCntrl::SetCurveDraw(int curve)
{
    // The value is kept for GetCurveDraw, but the loop reaches only the parts that exist now.
    m_curveDraw = curve;
    for (int i = 0; i < GetSize(); ++i)
        if (CDrawElem* piece = GetEl(i); piece && piece->GetDrawObjects())
            for (int j = 0; j < piece->GetDrawObjects()->GetSize(); ++j)
                if (CDrawObject* part = piece->GetDrawObjects()->GetDrObj(j))
                    part->SetCurve(curve);
}

int CElementsCntrl::GetAngleByPoints(double& angle)
{
    for (int i = 0; i < GetSize(); ++i)
        if (CDrawElem* piece = GetEl(i); piece && piece->GetSelected() && piece->GetAngleByPoints(angle))
            return 1;
    return 0;
}
