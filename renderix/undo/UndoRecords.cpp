#include "renderix/undo/UndoRecords.h"

#include <cmath>
#include <numbers>

#include "datrix/Dimension.h"
#include "datrix/Line.h"
#include "renderix/document/AppData.h"

namespace {

CElementsCntrl* Pieces(CAppData* doc) { return doc != nullptr ? doc->GetElements() : nullptr; }

}  // namespace

// ---- the state ----

CStateUndo::CStateUndo(CMgrPrm& prm)
{
    m_doc = prm.Doc();
    if (m_doc == nullptr) {
        m_abort = 1;
        return;
    }
    m_state = m_doc->StateNow();
    m_selection = TakeSelection();
}

CStateUndo::Selection CStateUndo::TakeSelection() const
{
    Selection s;
    if (CElementsCntrl* pieces = Pieces(m_doc))
        for (int i = 0; i < pieces->GetSize(); ++i) {
            CDrawElem* piece = pieces->GetEl(i);
            if (piece == nullptr)
                continue;
            if (piece->GetSelected())
                s.ids.push_back(piece->GetID());
            for (int j = 0; j < piece->GetSize(); ++j)
                if (CGeometryArray* a = piece->GetObj(j))
                    for (int k = 0; k < a->GetSize(); ++k)
                        if (CGeometry* g = a->GetGeometry(k); g && g->GetSelected())
                            s.ids.push_back(g->GetID());
        }
    if (CDimensionArray* dims = m_doc != nullptr ? m_doc->GetDimensionArray() : nullptr)
        for (int i = 0; i < dims->GetSize(); ++i)
            if (CDimension* d = dims->GetDimension(i)) {
                if (d->GetSelected())
                    s.ids.push_back(d->GetID());
                s.values.emplace_back(d->GetID(), d->GetExpression().GetValue());
            }
    if (m_doc != nullptr && m_doc->GetCurrentObject() != nullptr)
        s.current = m_doc->GetCurrentObject()->GetID();
    return s;
}

void CStateUndo::PutSelection(const Selection& s)
{
    for (int id : s.ids) {
        CQRObject* object = m_doc->GetQRObjectById(id);
        if (auto* piece = dynamic_cast<CDrawElem*>(object))
            piece->SetSelected(1);
        else if (auto* d = dynamic_cast<CDimension*>(object))
            d->SetSelected(1);
        else if (auto* g = dynamic_cast<CGeometry*>(object))
            g->SetSelected(1);
    }
    if (s.current != -1)
        m_doc->SetCurrentObject(m_doc->GetQRObjectById(s.current));
    for (const auto& [id, value] : s.values)
        if (auto* d = dynamic_cast<CDimension*>(m_doc->GetQRObjectById(id)))
            d->GetExpression().SetNewVal(value);
}

void CStateUndo::Swap()
{
    if (m_doc == nullptr || m_state.empty())
        return;
    CAppData::State now = m_doc->StateNow();
    Selection selected = TakeSelection();
    m_doc->PutState(m_state);
    PutSelection(m_selection);
    m_state = std::move(now);
    m_selection = std::move(selected);
}

// ---- selections ----

CSelectionUndo::CSelectionUndo(CMgrPrm& prm) : CStateUndo(prm) { m_complete = 0; }

int CSelectionUndo::End(CQRObject*)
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

// ---- moves ----

CMoveUndo::CMoveUndo(CMgrPrm& prm) : CStateUndo(prm) { m_complete = 0; }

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
    if (std::fabs(m_beforePoint.x - m_afterPoint.x) < 0.5 &&
        std::fabs(m_beforePoint.y - m_afterPoint.y) < 0.5)
        m_abort = 1;
    else
        m_complete = 1;
    return 1;
}

CMoveElementsUndo::CMoveElementsUndo(CMgrPrm& prm) : CMoveUndo(prm) { Begin(prm.m_prm.m_point); }

CMoveLineUndo::CMoveLineUndo(CMgrPrm& prm) : CMoveUndo(prm)
{
    if (CLine* line = prm.m_prm.m_line) {
        m_lineId = line->GetID();
        m_beforePoint = line->GetBasePoint();
        m_direction = line->GetDirection();
    } else {
        m_abort = 1;
    }
}

int CMoveLineUndo::End(CQRObject*)
{
    if (m_complete)
        return 0;
    auto* line = m_doc != nullptr ? dynamic_cast<CLine*>(m_doc->GetQRObjectById(m_lineId)) : nullptr;
    if (line == nullptr) {
        m_abort = 1;
        return 1;
    }
    CMoveUndo::End(&line->GetBasePoint());
    // A turn about the base point is a step of its own.
    const CPointType& direction = line->GetDirection();
    if (m_abort && (std::fabs(direction.x - m_direction.x) > 0.00001 ||
                    std::fabs(direction.y - m_direction.y) > 0.00001))
        m_abort = 0;
    m_complete = 1;
    return 1;
}

CMovePointUndo::CMovePointUndo(CMgrPrm& prm) : CMoveUndo(prm)
{
    if (CPointType* point = prm.m_prm.m_point) {
        m_pointId = point->GetID();
        Begin(point);
    } else {
        m_abort = 1;
    }
}

int CMovePointUndo::End(CQRObject*)
{
    if (m_complete)
        return 0;
    auto* point = m_doc != nullptr ? dynamic_cast<CPointType*>(m_doc->GetQRObjectById(m_pointId)) : nullptr;
    if (point == nullptr) {
        m_abort = 1;
        return 1;
    }
    const int ended = CMoveUndo::End(point);
    if (!m_abort)
        m_complete = 1;
    return ended;
}

CAddRemoveUndo::CAddRemoveUndo(CMgrPrm& prm, UNDO_TYPES type) : CStateUndo(prm), m_type(type)
{
    if (m_doc == nullptr)
        return;
    CDimensionArray* dims = m_doc->GetDimensionArray();
    const CUndoPrm& p = prm.m_prm;
    auto anyDims = [dims](auto&& keep) {
        for (int i = 0; dims != nullptr && i < dims->GetSize(); ++i)
            if (CDimension* d = dims->GetDimension(i); d && keep(d))
                return true;
        return false;
    };
    bool nothing = false;
    switch (type) {
    case UNDO_REMOVE_ELEMENTS:
        nothing = Pieces(m_doc) == nullptr || Pieces(m_doc)->GetSelectedCount() == 0;
        break;
    case UNDO_EDIT_PASTE: {
        // Recorded after the paste: the state before is the one the paste kept.
        nothing = Pieces(m_doc) == nullptr || Pieces(m_doc)->GetSelectedCount() == 0;
        CAppData::State before = m_doc->TakeStateBeforePaste();
        if (!before.empty())
            m_state = std::move(before);
        break;
    }
    case UNDO_DIMENSION: {
        // Recorded once the dimensions are added: the state before is the document without them.
        std::vector<CDimension*> added;
        if (p.m_dim != nullptr)
            added.push_back(p.m_dim);
        else
            for (long i = dims != nullptr ? dims->GetSize() - p.m_value : 0;
                 p.m_value > 0 && i >= 0 && i < dims->GetSize(); ++i)
                added.push_back(dims->GetDimension(static_cast<int>(i)));
        nothing = added.empty() || dims == nullptr;
        if (!nothing) {
            std::vector<int> at;
            for (CDimension* d : added)
                for (int i = 0; i < dims->GetSize(); ++i)
                    if (dims->GetDimension(i) == d) {
                        at.push_back(i);
                        dims->RemoveAt(i);
                        break;
                    }
            m_state = m_doc->StateNow();
            for (size_t k = at.size(); k-- > 0;)
                dims->InsertAt(at[k], added[k]);
            dims->ResetIndexes();
        }
        break;
    }
    case UNDO_REMOVE_DIMENSION:
        nothing = p.m_line != nullptr ? !anyDims([&p](CDimension* d) {
            return d->GetDimType() == 6 && (d->GetFirstGeom() == p.m_line || d->GetSecondGeom() == p.m_line);
        })
                                      : !anyDims([](CDimension* d) { return d->GetSelected() != 0; });
        break;
    case UNDO_REMOVE_NOT_CONNECTED_DIM:
        nothing = !anyDims([this](CDimension* d) {
            return !m_doc->GetQRObjectById(d->GetFirstGeomId()) ||
                   !m_doc->GetQRObjectById(d->GetSecondGeomId());
        });
        break;
    default: break;
    }
    if (nothing)
        m_abort = 1;
}

CRotateUndo::CRotateUndo(CMgrPrm& prm, UNDO_TYPES type, double angle)
    : CStateUndo(prm), m_type(type), m_angle(angle)
{}

CFlipUndo::CFlipUndo(CMgrPrm& prm, UNDO_TYPES type) : CStateUndo(prm), m_type(type) {}

// ---- dimensions ----

CRemoveAllDimUndo::CRemoveAllDimUndo(CMgrPrm& prm) : CStateUndo(prm)
{
    m_complete = 0;
    if (m_doc != nullptr)
        m_beforeIds = Ids();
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
    if (m_doc == nullptr || Ids() == m_beforeIds)
        m_abort = 1;
    m_complete = 1;
    return 1;
}

CDCMAllUndo::CDCMAllUndo(CMgrPrm& prm, UNDO_TYPES type) : CStateUndo(prm), m_type(type) {}

CSwitchGradePointUndo::CSwitchGradePointUndo(CMgrPrm& prm) : CStateUndo(prm)
{
    // The caller switches the point before it records the step: the state before is the
    // point switched back.
    if (auto* point = dynamic_cast<CPointInfo*>(prm.m_prm.m_point); point != nullptr && m_doc != nullptr) {
        point->SetGrade(point->GetGradeOff() ? 0 : 1);
        m_state = m_doc->StateNow();
        m_selection = TakeSelection();
        point->SetGrade(point->GetGradeOff() ? 0 : 1);
    } else {
        m_abort = 1;
    }
}

CEditUndo::CEditUndo(CMgrPrm& prm) : CStateUndo(prm)
{
    m_complete = 0;
    if (CDimension* d = prm.m_prm.m_dim) {
        m_dimId = d->GetID();
        const CGenString text = d->GetVarName();
        m_textBefore = text.IsEmpty() ? std::string() : std::string(static_cast<char*>(text));
    } else {
        m_abort = 1;
    }
}

int CEditUndo::End(CQRObject*)
{
    if (m_complete)
        return 0;
    auto* d = m_doc != nullptr ? dynamic_cast<CDimension*>(m_doc->GetQRObjectById(m_dimId)) : nullptr;
    const CGenString text = d != nullptr ? d->GetVarName() : CGenString();
    const std::string after = text.IsEmpty() ? std::string() : std::string(static_cast<char*>(text));
    if (d == nullptr || after == m_textBefore)
        m_abort = 1;
    m_complete = 1;
    return 1;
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
    if (CDimGridView* grid = m_doc->GetGrid())
        grid->UpdateVarData(v, 0);
}

// ---- pieces ----

CElementsEditUndo::CElementsEditUndo(CMgrPrm& prm) : CStateUndo(prm)
{
    m_add = prm.m_prm.GetAdd();
    CElementsCntrl* pieces = Pieces(m_doc);
    if (pieces == nullptr || pieces->GetSelectedCount() == 0)
        m_abort = 1;
}

// ---- the factory ----

CUndo* CUndoMgr::CreateRecord(UNDO_TYPES type)
{
    switch (type) {
    case UNDO_SELECT_ELEMENT: return new CSelectElementUndo(m_prm);
    case UNDO_SELECT_DIM: return new CSelectDimUndo(m_prm);
    case UNDO_MOVE_ELEMENTS: return new CMoveElementsUndo(m_prm);
    case UNDO_MOVE_LINE: return new CMoveLineUndo(m_prm);
    case UNDO_MOVE_POINT: return new CMovePointUndo(m_prm);
    case UNDO_MOVE_DIM: return new CMoveDimUndo(m_prm);
    case UNDO_REMOVE_ELEMENTS:
    case UNDO_DIMENSION:
    case UNDO_REMOVE_DIMENSION:
    case UNDO_AXIS_LINE:
    case UNDO_REMOVE_AXIS_LINE:
    case UNDO_REMOVE_NOT_CONNECTED_DIM:
    case UNDO_DRAG_OUT_LINE:
    case UNDO_LINE:
    case UNDO_SWITCH_FIXED_GEOM:
    case UNDO_ADD_POINT:
    case UNDO_ELEMENT_EDIT:
    case UNDO_EDIT_PASTE: return new CAddRemoveUndo(m_prm, type);
    case UNDO_ROTATE_LEFT: return new CRotateUndo(m_prm, type, -std::numbers::pi / 2);
    case UNDO_ROTATE_RIGHT: return new CRotateUndo(m_prm, type, std::numbers::pi / 2);
    case UNDO_FLIP_VERTICAL:
    case UNDO_FLIP_HORIZONTAL: return new CFlipUndo(m_prm, type);
    case UNDO_REMOVE_ALL_DIM: return new CRemoveAllDimUndo(m_prm);
    case UNDO_DCM:
    case UNDO_DCM_ALL: return new CDCMAllUndo(m_prm, type);
    case UNDO_SWITCH_GRADE_POINT: return new CSwitchGradePointUndo(m_prm);
    case UNDO_EDIT: return new CEditUndo(m_prm);
    case UNDO_VAR_VAL_CHANGE: return new CVarValChangeUndo(m_prm);
    case UNDO_ELEMENTS_EDIT: return new CElementsEditUndo(m_prm);
    case UNDO_ALL_DATA: return new CAllDataUndo(m_prm);
    default: return nullptr;
    }
}
