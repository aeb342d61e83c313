#include "renderix/undo/UndoRecords.h"

#include <cmath>
#include <numbers>

#include "datrix/Dimension.h"
#include "datrix/GenFile.h"
#include "renderix/document/AppData.h"

namespace {

CElementsCntrl* Pieces(CAppData* doc) { return doc != nullptr ? doc->GetElements() : nullptr; }

CElement* PieceById(CAppData* doc, int id)
{
    return doc != nullptr ? dynamic_cast<CElement*>(doc->GetQRObjectById(id)) : nullptr;
}

}  // namespace

// ---- positions ----

CDCMAllUndo::CDCMAllUndo(CMgrPrm& prm)
{
    m_doc = prm.Doc();
    m_complete = 0;
    SaveInto(m_before);
}

void CDCMAllUndo::SaveInto(std::map<int, CPointType>& saved)
{
    saved.clear();
    if (m_doc == nullptr)
        return;
    CWordToPtrHtbl& map = m_doc->GetMap();
    POSITION at = map.GetStartPosition();
    while (at != nullptr) {
        int id = 0;
        void* value = nullptr;
        map.GetNextAssoc(at, id, value);
        CPointType p;
        if (auto* object = static_cast<CQRObject*>(value); object != nullptr && object->GetQRPosition(p))
            saved[id] = p;
    }
}

int CDCMAllUndo::End(CQRObject*)
{
    if (m_complete)
        return 0;
    SaveInto(m_after);
    m_complete = 1;
    return 1;
}

void CDCMAllUndo::Restore(std::map<int, CPointType>& saved)
{
    if (!m_complete || m_doc == nullptr)
        return;
    if (CDimensionArray* dims = m_doc->GetDimensionArray())
        dims->ConnectDimsToGeoms();
    for (auto& [id, p] : saved)
        if (CQRObject* object = m_doc->GetQRObjectById(id))
            object->SetQRPosition(p);
    if (CElementsCntrl* pieces = Pieces(m_doc)) {
        pieces->RefreshAllContours(1);
        pieces->SetModified();
    }
    m_doc->GetDCM().Invalidate();
}

// ---- selections ----

CSelectionUndo::CSelectionUndo(CMgrPrm& prm)
{
    m_doc = prm.Doc();
    m_complete = 0;
}

CSelectElementUndo::CSelectElementUndo(CMgrPrm& prm) : CSelectionUndo(prm) { m_before = Selected(); }

std::vector<int> CSelectElementUndo::Selected() const
{
    std::vector<int> ids;
    if (CElementsCntrl* pieces = Pieces(m_doc))
        for (int i = 0; i < pieces->GetSize(); ++i)
            if (CDrawElem* piece = pieces->GetEl(i); piece && piece->GetSelected())
                ids.push_back(piece->GetID());
    return ids;
}

int CSelectElementUndo::End(CQRObject*)
{
    if (m_complete)
        return 0;
    m_after = Selected();
    if (m_after == m_before)
        m_abort = 1;
    m_complete = 1;
    return 1;
}

void CSelectElementUndo::Apply(const std::vector<int>& ids)
{
    CElementsCntrl* pieces = Pieces(m_doc);
    if (pieces == nullptr)
        return;
    pieces->ClearSelection();
    for (int id : ids)
        if (auto* piece = dynamic_cast<CDrawElem*>(PieceById(m_doc, id)))
            piece->SetSelected(1);
}

CSelectDimUndo::CSelectDimUndo(CMgrPrm& prm) : CSelectionUndo(prm)
{
    m_before = Selected();
    m_currentBefore = CurrentId();
}

std::vector<int> CSelectDimUndo::Selected() const
{
    std::vector<int> indexes;
    if (CDimensionArray* dims = m_doc != nullptr ? m_doc->GetDimensionArray() : nullptr)
        for (int i = 0; i < dims->GetSize(); ++i)
            if (CDimension* d = dims->GetDimension(i); d && d->GetSelected())
                indexes.push_back(i);
    return indexes;
}

int CSelectDimUndo::CurrentId() const
{
    return m_doc != nullptr && m_doc->GetCurrentObject() != nullptr ? m_doc->GetCurrentObject()->GetID() : -1;
}

int CSelectDimUndo::End(CQRObject*)
{
    if (m_complete)
        return 0;
    m_after = Selected();
    m_currentAfter = CurrentId();
    if (m_after == m_before && m_currentAfter == m_currentBefore)
        m_abort = 1;
    m_complete = 1;
    return 1;
}

void CSelectDimUndo::Apply(const std::vector<int>& indexes, int current)
{
    CDrawDimArray* dims = m_doc != nullptr ? m_doc->GetDimensions() : nullptr;
    if (dims == nullptr)
        return;
    dims->ClearSelection();
    for (int i : indexes)
        if (i >= 0 && i < dims->GetSize())
            dims->GetDimension(i)->SetSelected(1);
    if (current != -1)
        m_doc->SetCurrentObject(m_doc->GetQRObjectById(current));
}

// ---- moves ----

CMoveUndo::CMoveUndo(CMgrPrm& prm)
{
    m_doc = prm.Doc();
    m_complete = 0;
}

void CMoveUndo::Begin(CQRObject* point)
{
    if (auto* p = dynamic_cast<CPointType*>(point))
        m_beforePoint = *p;
}

int CMoveUndo::End(CQRObject* point)
{
    if (m_complete)
        return 0;
    auto* p = dynamic_cast<CPointType*>(point);
    if (p == nullptr) {
        m_abort = 1;
        return 1;
    }
    m_afterPoint = *p;
    if (std::fabs(m_beforePoint.x - m_afterPoint.x) < 0.5 && std::fabs(m_beforePoint.y - m_afterPoint.y) < 0.5)
        m_abort = 1;
    else
        m_complete = 1;
    return 1;
}

CMoveElementsUndo::CMoveElementsUndo(CMgrPrm& prm) : CMoveUndo(prm)
{
    if (CElementsCntrl* pieces = Pieces(m_doc))
        for (int i = 0; i < pieces->GetSize(); ++i)
            if (CDrawElem* piece = pieces->GetEl(i); piece && piece->GetSelected())
                m_ids.push_back(piece->GetID());
    Begin(prm.m_prm.m_point);
}

void CMoveElementsUndo::MoveBy(double dx, double dy)
{
    for (int id : m_ids)
        if (CElement* piece = PieceById(m_doc, id)) {
            CPointType d(dx, dy, 0.0);
            piece->MoveElement(d);
            piece->SetAbsVals();
        }
    if (m_doc != nullptr)
        m_doc->GetDCM().Invalidate();
}

CRotateUndo::CRotateUndo(CMgrPrm& prm, UNDO_TYPES type, double angle) : m_type(type), m_angle(angle)
{
    m_doc = prm.Doc();
}

void CRotateUndo::Undo()
{
    if (CElementsCntrl* pieces = Pieces(m_doc))
        pieces->Rotate(m_angle);
}

void CRotateUndo::Redo()
{
    if (CElementsCntrl* pieces = Pieces(m_doc))
        pieces->Rotate(-m_angle);
}

CFlipUndo::CFlipUndo(CMgrPrm& prm, UNDO_TYPES type) : m_type(type) { m_doc = prm.Doc(); }

void CFlipUndo::Flip()
{
    CElementsCntrl* pieces = Pieces(m_doc);
    if (pieces == nullptr)
        return;
    if (m_type == UNDO_FLIP_VERTICAL)
        pieces->FlipVertical();
    else
        pieces->FlipHoriZontal();
}

// ---- dimensions ----

CRemoveAllDimUndo::CRemoveAllDimUndo(CMgrPrm& prm)
{
    m_doc = prm.Doc();
    m_complete = 0;
    if (m_doc != nullptr && m_doc->GetDimensionArray() != nullptr) {
        m_before = std::make_unique<CDimensionArray>(*m_doc->GetDimensionArray());
        m_beforeIds = Ids();
    }
}

std::vector<int> CRemoveAllDimUndo::Ids() const
{
    std::vector<int> ids;
    if (CDimensionArray* dims = m_doc->GetDimensionArray())
        for (int i = 0; i < dims->GetSize(); ++i)
            if (CDimension* d = dims->GetDimension(i))
                ids.push_back(d->GetID());
    return ids;
}

int CRemoveAllDimUndo::End(CQRObject*)
{
    if (m_complete)
        return 0;
    if (m_before == nullptr || Ids() == m_beforeIds) {
        m_abort = 1;
        return 1;
    }
    m_after = std::make_unique<CDimensionArray>(*m_doc->GetDimensionArray());
    m_complete = 1;
    return 1;
}

void CRemoveAllDimUndo::Put(const CDimensionArray& from, bool connect)
{
    CDrawDimArray* dims = m_doc->GetDimensions();
    if (dims == nullptr)
        return;
    // The solver's nodes name the dimensions about to go.
    m_doc->GetDCM().DeleteGnodes();
    for (int i = 0; i < dims->GetSize(); ++i)
        if (CDimension* d = dims->GetDimension(i))
            m_doc->RemoveQRObjectFromMap(d);
    dims->CDimensionArray::operator=(from);
    dims->SetDataPtr(m_doc);
    dims->SetWorldDC(m_doc->GetWorldDC());
    dims->SetAllIDs();
    if (connect)
        dims->ConnectDimsToGeoms();
    m_doc->GetDCM().Invalidate();
    m_doc->UpdateDimensionGrid();
}

void CRemoveAllDimUndo::Undo()
{
    if (m_before != nullptr)
        Put(*m_before, true);
}

void CRemoveAllDimUndo::Redo()
{
    if (m_after != nullptr)
        Put(*m_after, GetNextP() == nullptr);
}

size_t CRemoveAllDimUndo::HeldBytes() const
{
    const size_t n = (m_before ? m_before->GetSize() : 0) + (m_after ? m_after->GetSize() : 0);
    return n * sizeof(CDimension);
}

CDCMUndo::CDCMUndo(CMgrPrm& prm) : m_positions(prm)
{
    m_doc = prm.Doc();
    m_complete = 0;
    if (m_doc != nullptr && m_doc->GetDimensionArray() != nullptr)
        m_before = std::make_unique<CDimensionArray>(*m_doc->GetDimensionArray());
}

int CDCMUndo::End(CQRObject* point)
{
    if (m_complete)
        return 0;
    m_positions.End(point);
    if (m_doc != nullptr && m_doc->GetDimensionArray() != nullptr)
        m_after = std::make_unique<CDimensionArray>(*m_doc->GetDimensionArray());
    if (m_before == nullptr || m_after == nullptr)
        m_abort = 1;
    m_complete = 1;
    return 1;
}

void CDCMUndo::Put(CDimensionArray& values, std::map<int, CPointType>& positions)
{
    if (m_doc == nullptr || m_doc->GetDimensionArray() == nullptr)
        return;
    m_doc->GetDimensionArray()->CopyVals(values);
    m_positions.Restore(positions);
    m_doc->UpdateDimensionGrid();
}

CSwitchGradePointUndo::CSwitchGradePointUndo(CMgrPrm& prm) : CSelectionUndo(prm)
{
    m_complete = 1;
    if (prm.m_prm.m_point != nullptr)
        m_pointId = prm.m_prm.m_point->GetID();
}

void CSwitchGradePointUndo::Toggle()
{
    if (m_doc == nullptr)
        return;
    if (auto* point = dynamic_cast<CPointInfo*>(m_doc->GetQRObjectById(m_pointId)))
        point->SetGrade(point->GetGradeOff() ? 0 : 1);
}

CEditUndo::CEditUndo(CMgrPrm& prm)
{
    m_doc = prm.Doc();
    m_complete = 0;
    if (CDimension* d = prm.m_prm.m_dim) {
        m_dimId = d->GetID();
        m_textBefore = d->GetVarName();
        m_lengthBefore = d->GetDimLength();
    } else {
        m_abort = 1;
    }
}

int CEditUndo::End(CQRObject*)
{
    if (m_complete)
        return 0;
    auto* d = m_doc != nullptr ? dynamic_cast<CDimension*>(m_doc->GetQRObjectById(m_dimId)) : nullptr;
    if (d == nullptr) {
        m_abort = 1;
        return 1;
    }
    m_textAfter = d->GetVarName();
    m_lengthAfter = d->GetDimLength();
    const bool same = (m_textAfter.IsEmpty() && m_textBefore.IsEmpty()) ||
                      (!m_textAfter.IsEmpty() && !m_textBefore.IsEmpty() &&
                       std::string(static_cast<char*>(m_textAfter)) == std::string(static_cast<char*>(m_textBefore)));
    if (same)
        m_abort = 1;
    m_complete = 1;
    return 1;
}

void CEditUndo::Put(const CGenString& text, double length)
{
    auto* d = m_doc != nullptr ? dynamic_cast<CDimension*>(m_doc->GetQRObjectById(m_dimId)) : nullptr;
    if (d == nullptr)
        return;
    m_doc->GetDCM().DimExpressionChange(d, text, length);
    m_doc->UpdateDimensionGrid();
}

CVarValChangeUndo::CVarValChangeUndo(CMgrPrm& prm)
{
    m_doc = prm.Doc();
    m_complete = 0;
    if (CVariable* v = prm.m_prm.m_variable) {
        m_variable = *v;
        m_first = m_second = v->GetValue();
    } else {
        m_abort = 1;
    }
}

CVariable* CVarValChangeUndo::Find() const
{
    CDimensionArray* dims = m_doc != nullptr ? m_doc->GetDimensionArray() : nullptr;
    return dims != nullptr ? dims->GetVariableArray()->Find(m_variable.GetName()) : nullptr;
}

int CVarValChangeUndo::End(CQRObject*)
{
    if (m_complete)
        return 0;
    // The value after the change is the one a redo gives back.
    if (CVariable* v = Find())
        m_second = v->GetValue();
    m_complete = 1;
    return 1;
}

void CVarValChangeUndo::Put(double value)
{
    CVariable* v = Find();
    if (v == nullptr)
        return;
    v->SetValue(value);
    m_doc->GetDimensionArray()->VariableValChanged();
    CDCMEvaluate& eval = m_doc->GetDCM();
    eval.Invalidate();
    eval.Evaluate();
    if (CDimGridLink* grid = m_doc->GetGrid())
        grid->UpdateVarData(v);
}

// ---- pieces ----

CElementsEditUndo::CElementsEditUndo(CMgrPrm& prm)
{
    m_doc = prm.Doc();
    m_add = prm.m_prm.GetAdd();
    CElementsCntrl* pieces = Pieces(m_doc);
    if (pieces != nullptr)
        for (int i = 0; i < pieces->GetSize(); ++i)
            if (CDrawElem* piece = pieces->GetEl(i); piece && piece->GetSelected()) {
                auto copy = std::make_unique<CDrawElem>();
                copy->CElement::operator=(*piece);
                copy->SetIndex(i);
                m_copies.push_back(std::move(copy));
            }
    if (m_copies.empty())
        m_abort = 1;
}

size_t CElementsEditUndo::HeldBytes() const
{
    size_t n = 0;
    for (const auto& copy : m_copies) {
        CGenFileMem mem(4096);
        copy->Store(mem);
        n += mem.GetLength();
    }
    return n;
}

void CElementsEditUndo::Swap()
{
    CElementsCntrl* pieces = Pieces(m_doc);
    if (pieces == nullptr)
        return;
    CDCMEvaluate& eval = m_doc->GetDCM();
    for (auto& saved : m_copies) {
        CElement* piece = PieceById(m_doc, saved->GetID());
        if (piece == nullptr)
            continue;
        CDrawElem held;
        held.CElement::operator=(*saved);
        m_doc->RemoveElementFromMap(piece);
        eval.DeleteElementGnodes(piece);
        saved->CElement::operator=(*piece);
        piece->CElement::operator=(held);
        piece->SetDataPtr(m_doc);
        m_doc->AddElementToMap(piece);
        piece->ConnectDarts();
        piece->ConnectSegments();
    }
    eval.Invalidate();
}

void CElementsEditUndo::Reconnect()
{
    if (GetNextP() == nullptr && m_doc->GetDimensionArray() != nullptr)
        m_doc->GetDimensionArray()->ConnectDimsToGeoms();
    m_doc->GetDCM().Invalidate();
    if (CElementsCntrl* pieces = Pieces(m_doc))
        pieces->RefreshAllContours(1);
}

void CElementsEditUndo::Undo()
{
    CElementsCntrl* pieces = Pieces(m_doc);
    if (pieces == nullptr)
        return;
    if (m_add) {
        for (auto& saved : m_copies) {
            const int at = saved->GetIndex();
            CElement* back = at >= 0 && at < pieces->GetSize() ? pieces->InsertElem(at, saved.get())
                                                               : pieces->AddElem(saved.get());
            if (back != nullptr)
                back->ConnectSegments();
        }
        pieces->ResetIndexes();
        if (m_doc->GetStitches() != nullptr)
            m_doc->GetStitches()->ConvIdToPtr();
    } else {
        Swap();
    }
    Reconnect();
}

void CElementsEditUndo::Redo()
{
    CElementsCntrl* pieces = Pieces(m_doc);
    if (pieces == nullptr)
        return;
    if (m_add) {
        pieces->DeleteSelected(0);
        if (CDimensionArray* dims = m_doc->GetDimensionArray()) {
            dims->SetGeomIDs();
            dims->RemoveDimensionsNotConnected();
        }
    } else {
        Swap();
    }
    Reconnect();
}

CAllDataUndo::CAllDataUndo(CMgrPrm& prm)
{
    m_doc = prm.Doc();
    if (m_doc == nullptr) {
        m_abort = 1;
        return;
    }
    m_copy = std::make_unique<CAppData>(m_doc);
    m_bytes = m_copy->StreamBytes().size();
}

CAllDataUndo::~CAllDataUndo() = default;

void CAllDataUndo::Swap()
{
    if (m_doc == nullptr || m_copy == nullptr)
        return;
    auto now = std::make_unique<CAppData>(m_doc);
    m_doc->TakeData(m_copy.get());
    m_copy = std::move(now);
}

// ---- the factory ----

CUndo* CUndoMgr::CreateRecord(UNDO_TYPES type)
{
    switch (type) {
    case UNDO_SELECT_ELEMENT: return new CSelectElementUndo(m_prm);
    case UNDO_SELECT_DIM: return new CSelectDimUndo(m_prm);
    case UNDO_MOVE_ELEMENTS: return new CMoveElementsUndo(m_prm);
    case UNDO_ROTATE_LEFT: return new CRotateUndo(m_prm, type, -std::numbers::pi / 2);
    case UNDO_ROTATE_RIGHT: return new CRotateUndo(m_prm, type, std::numbers::pi / 2);
    case UNDO_FLIP_VERTICAL:
    case UNDO_FLIP_HORIZONTAL: return new CFlipUndo(m_prm, type);
    case UNDO_REMOVE_ALL_DIM: return new CRemoveAllDimUndo(m_prm);
    case UNDO_DCM: return new CDCMUndo(m_prm);
    case UNDO_SWITCH_GRADE_POINT: return new CSwitchGradePointUndo(m_prm);
    case UNDO_EDIT: return new CEditUndo(m_prm);
    case UNDO_DCM_ALL: return new CDCMAllUndo(m_prm);
    case UNDO_VAR_VAL_CHANGE: return new CVarValChangeUndo(m_prm);
    case UNDO_ELEMENTS_EDIT: return new CElementsEditUndo(m_prm);
    case UNDO_ALL_DATA: return new CAllDataUndo(m_prm);
    default: return nullptr;
    }
}
