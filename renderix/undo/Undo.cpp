/*
 * Keeps a document's undo records in one list, oldest first, with m_current on the last record in
 * effect, or null when all are undone. AddUndo makes and pushes records, EndUndo lets them finish
 * and removes those that withdrew, and Undo and Redo walk a group through its prev and next links
 * while moving m_current along. A push first sets aside the records above m_current; they come
 * back if the new step leaves nothing, and are deleted otherwise. A record's stack index must
 * equal its place in the list, so removals below others are followed by ResetIndexs.
 */
#include "renderix/undo/Undo.h"

#include <algorithm>

#include "datrix/PointType.h"
#include "platform/beep.h"
#include "renderix/document/AppData.h"

// Null when the data is not a CAppData; Undo and Redo then skip the re-seaming.
CAppData* CMgrPrm::Doc() const { return dynamic_cast<CAppData*>(m_pData); }

CUndo::CUndo(int abort, CUndo*, CUndo*) : m_abort(abort) {}

// ---- the stack ----

void CUndoStack::Forget(const CUndo* r)
{
    // The redo steps hang on this record, and the pointer to it is about to go stale.
    if (m_holdsSetAside && r == m_setAsideAfter)
        DropSetAside();
}

// Leaves m_current and the indexes of later records as they are; the caller must put both right.
void CUndoStack::DeleteAt(int i)
{
    CUndo* r = m_records[static_cast<size_t>(i)];
    Forget(r);
    delete r;
    m_records.erase(m_records.begin() + i);
}

void CUndoStack::SetAsideRedoBranch()
{
    const auto at = std::find(m_records.begin(), m_records.end(), m_current);
    // First record to set aside. With A B C D and B current, C and D go; with no current record,
    // the whole list goes.
    const auto keep = m_current == nullptr || at == m_records.end() ? m_records.begin() : at + 1;
    // Also the way out when Push calls this right after PushCurrent: m_current is then the top,
    // and the steps already set aside stay untouched.
    if (keep == m_records.end())
        return;
    DropSetAside();
    m_setAside.assign(keep, m_records.end());
    m_records.erase(keep, m_records.end());
    m_holdsSetAside = true;
    m_setAsideAfter = Top();
    m_setAsideAfterNext = nullptr;
    if (m_setAsideAfter != nullptr) {
        m_setAsideAfterNext = m_setAsideAfter->GetNextP();
        // The link is cut so that the group ends here unless the new record is joined to it; the
        // old link is kept for SettleSetAside.
        m_setAsideAfter->SetNextP(nullptr);
    }
    m_current = m_setAsideAfter;
}

void CUndoStack::SettleSetAside()
{
    if (!m_holdsSetAside)
        return;
    // Anything else on top, or another current record, means the new step stands and the old redo
    // steps no longer fit.
    if (m_current != m_setAsideAfter || Top() != m_setAsideAfter) {
        DropSetAside();
        return;
    }
    if (m_setAsideAfter != nullptr)
        m_setAsideAfter->SetNextP(m_setAsideAfterNext);
    m_records.insert(m_records.end(), m_setAside.begin(), m_setAside.end());
    m_setAside.clear();
    m_holdsSetAside = false;
    m_setAsideAfter = m_setAsideAfterNext = nullptr;
    // The limit in Push may have dropped older records meanwhile, which moves the places down.
    ResetIndexs();
}

void CUndoStack::DropSetAside()
{
    std::vector<CUndo*> aside;
    // The members are emptied before the first delete, so the stack no longer refers to records
    // being destroyed.
    aside.swap(m_setAside);
    m_holdsSetAside = false;
    m_setAsideAfter = m_setAsideAfterNext = nullptr;
    for (CUndo* r : aside)
        delete r;
}

bool CUndoStack::InOldestGroup(const CUndo* r) const
{
    for (CUndo* g = m_records.empty() ? nullptr : m_records.front(); g != nullptr; g = g->GetNextP())
        if (g == r)
            return true;
    return false;
}

// Takes ownership of r. A group link to the previous record must be made before the call, since
// the limit looks at it.
CUndo* CUndoStack::Push(CUndo* r)
{
    SetAsideRedoBranch();
    m_records.push_back(r);
    r->SetStackIndex(GetUpperBound());
    m_current = r;
    // At 50 records one group leaves: if the oldest has 3, 47 remain. If the chain from the first
    // record reaches r, the stack is one group and nothing is dropped.
    if (GetSize() >= kLimit && !InOldestGroup(r)) {
        // The oldest group leaves whole; the group of the record pushed stays, however long.
        CUndo* next = m_records.front()->GetNextP();
        DeleteAt(0);
        // The next link is read before its record is deleted, and the loop stops where the chain
        // ends.
        while (next != nullptr && !m_records.empty() && m_records.front() == next) {
            next = next->GetNextP();
            DeleteAt(0);
        }
        if (!m_records.empty())
            m_records.front()->SetPrevP(nullptr);
        if (m_records.empty())
            m_current = nullptr;
        ResetIndexs();
    }
    return r;
}

// Ownership passes to the caller, and index -1 marks the record as off the stack.
CUndo* CUndoStack::Pop()
{
    if (m_records.empty())
        return nullptr;
    CUndo* r = m_records.back();
    Forget(r);
    m_records.pop_back();
    r->SetStackIndex(-1);
    m_current = Top();
    return r;
}

int CUndoStack::IncreaseCurrentIndex()
{
    if (m_records.empty())
        return 0;
    // Null stands before the first record, so the first redo lands on the front.
    if (m_current == nullptr) {
        m_current = m_records.front();
        return 1;
    }
    const int i = m_current->GetStackIndex();
    if (i >= GetUpperBound())
        return 0;
    m_current = m_records[static_cast<size_t>(i + 1)];
    return 1;
}

int CUndoStack::DecreaseCurrentIndex()
{
    if (m_current == nullptr || m_current->GetStackIndex() <= 0) {
        // Stepping down from the first record gives null, the state in which the whole stack is
        // undone.
        m_current = nullptr;
        return 0;
    }
    m_current = m_records[static_cast<size_t>(m_current->GetStackIndex() - 1)];
    return 1;
}

int CUndoStack::IsRedoAvailable() const
{
    if (m_records.empty())
        return 0;
    return m_current == nullptr || m_current->GetStackIndex() < GetUpperBound();
}

void CUndoStack::Clear()
{
    DropSetAside();
    for (CUndo* r : m_records)
        delete r;
    m_records.clear();
    m_current = nullptr;
}

void CUndoStack::ClearFrom(int index)
{
    if (index < 0 || index > GetUpperBound())
        return;
    // Taken from the top down, so the indexes of the records that stay remain right.
    while (GetUpperBound() >= index)
        DeleteAt(GetUpperBound());
    m_current = Top();
}

void CUndoStack::Remove(CUndo* r)
{
    const int i = r->GetStackIndex();
    // The index is checked against the list, so a record that is not on this stack is left alone
    // and not deleted.
    if (i < 0 || i > GetUpperBound() || m_records[static_cast<size_t>(i)] != r)
        return;
    Forget(r);
    m_records.erase(m_records.begin() + i);
    if (!m_records.empty() && m_current == r)
        m_current = Top();
    // The records either side of it in its group stay one group.
    CUndo* next = r->GetNextP();
    CUndo* prev = r->GetPrevP();
    if (next != nullptr)
        next->SetPrevP(prev);
    if (prev != nullptr)
        prev->SetNextP(next);
    delete r;
    ResetIndexs();
    if (m_records.empty())
        m_current = nullptr;
}

void CUndoStack::End(CQRObject* point)
{
    // Reaches older steps too, so a record must bear being ended again when later steps end.
    for (int i = GetUpperBound(); i >= 0; --i)
        m_records[static_cast<size_t>(i)]->End(point);
}

void CUndoStack::ResetIndexs()
{
    for (size_t i = 0; i < m_records.size(); ++i)
        m_records[i]->SetStackIndex(static_cast<int>(i));
}

// ---- the manager ----

void CUndoMgr::SetDataPtr(CAllData* doc)
{
    CQRObject::SetDataPtr(doc);
    m_prm.SetDataPtr(doc);
}

CUndo* CUndoMgr::AddUndo(CUndoPrm& prm)
{
    m_prm.SetPrm(prm);
    const UNDO_TYPES type = prm.m_type;
    if (type == UNDO_ELEMENTS_EDIT) {
        // Two records form one step here. The first starts a group and the second joins it,
        // whatever the caller asked for. Undo takes the newest first, so the pieces are put back
        // before the dimensions.
        m_prm.m_prm.m_connect = 0;
        m_pending = CreateRecord(UNDO_REMOVE_ALL_DIM);
        PushCurrent();
        m_prm.m_prm.m_connect = 1;
        m_pending = CreateRecord(UNDO_ELEMENTS_EDIT);
        PushCurrent();
        return m_pending;
    }
    if (type >= UNDO_SELECT_ELEMENT && type <= UNDO_ALL_DATA && type != UNDO_NO_RECORD &&
        type != UNDO_TEXTURE) {
        m_pending = CreateRecord(type);
        if (m_pending == nullptr) {
            // The factory has no record for this type; the top record stands in, or null on an
            // empty stack.
            m_pending = m_stack.Top();
            return m_pending;
        }
        PushCurrent();
        return m_pending;
    }
    m_pending = m_stack.Top();
    return nullptr;
}

void CUndoMgr::PushCurrent()
{
    if (m_pending != nullptr && !m_pending->GetAbort()) {
        // A record joined to the step before joins the current step, not one Redo offers.
        m_stack.SetAsideRedoBranch();
        if (m_prm.m_prm.GetConnect())
            ConnectTransparentUndo();
        m_stack.Push(m_pending);
        return;
    }
    // The record found nothing to keep when it was made, so it is deleted without reaching the
    // stack.
    delete m_pending;
    m_pending = m_stack.Top();
}

void CUndoMgr::ConnectTransparentUndo()
{
    CUndo* top = m_stack.Top();
    if (m_pending == nullptr || m_pending->GetAbort() || top == nullptr || top == m_pending)
        return;
    // Linked both ways: Undo follows prev and Redo follows next. This runs before the push, while
    // the top is still the predecessor.
    m_pending->SetPrevP(top);
    top->SetNextP(m_pending);
}

int CUndoMgr::EndUndo(CPointType* point)
{
    int result = m_pending != nullptr ? 1 : 0;
    // Records decide here whether to withdraw, so this must precede the search for aborted ones.
    m_stack.End(point);
    CUndo* r = m_pending;
    while (r != nullptr) {
        // Read first, because Remove deletes r.
        CUndo* prev = r->GetPrevP();
        if (r->GetAbort()) {
            m_stack.Remove(r);
            // One withdrawn record is enough for the step to report 0, even if others of its group
            // stay.
            result = 0;
            if (m_stack.Top() == nullptr)
                break;
            m_stack.Top()->SetNextP(nullptr);
        }
        r = prev;
    }
    m_pending = m_stack.Top();
    // A step whose records all withdrew leaves what Redo offered before it.
    m_stack.SettleSetAside();
    return result;
}

void CUndoMgr::AbortUndo()
{
    // Meant for the time between AddUndo and EndUndo: after a finished step m_pending is that
    // step's newest record, and it would be withdrawn.
    if (m_pending != nullptr)
        m_pending->SetAbort(1);
    EndUndo(nullptr);
}

void CUndoMgr::Undo()
{
    m_stack.SettleSetAside();
    CUndo* current = m_stack.GetCurrent();
    if (current == nullptr) {
        platform::Beep();
        return;
    }
    // The whole group is checked before anything is changed, so a step is undone entirely or not
    // at all.
    for (CUndo* r = current; r != nullptr; r = r->GetPrevP())
        if (!r->IsComplete())
            return;
    current->Undo();
    m_stack.DecreaseCurrentIndex();
    // With A and the group B-C, C is undone, then B, and m_current ends on A. It moves once a
    // record, so a group must lie together in the list.
    for (CUndo* r = current->GetPrevP(); r != nullptr; r = r->GetPrevP()) {
        r->Undo();
        m_stack.DecreaseCurrentIndex();
    }
    if (CAppData* doc = m_prm.Doc())
        doc->ReSeam();
}

void CUndoMgr::Redo()
{
    m_stack.SettleSetAside();
    if (!m_stack.IsRedoAvailable()) {
        platform::Beep();
        return;
    }
    // m_current is the last record in effect, so it moves up before the redo. From A it goes to B,
    // then along the next link to C, oldest first.
    m_stack.IncreaseCurrentIndex();
    CUndo* r = m_stack.GetCurrent();
    r->Redo();
    for (r = r->GetNextP(); r != nullptr; r = r->GetNextP()) {
        m_stack.IncreaseCurrentIndex();
        r->Redo();
    }
    // Done once after the whole group, not between its records.
    if (CAppData* doc = m_prm.Doc())
        doc->ReSeam();
}
