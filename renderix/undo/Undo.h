#pragma once
// The undo framework of a made-to-measure document: a caller describes the coming change
// in a CUndoPrm, the manager makes the record of its type (its constructor saves the
// state before), the caller changes the document and ends the step (records that need
// the state after take it then; records that found nothing withdraw themselves).
// Records of one user step are chained into a group undone and redone as one.
#include <memory>
#include <vector>

#include "datrix/QRObject.h"

class CAllData;
class CAppData;
class CDimension;
class CElement;
class CLine;
class CPointType;
class CVariable;

enum UNDO_TYPES : int {
    UNDO_NONE = 0,
    UNDO_SELECT_ELEMENT = 1,
    UNDO_SELECT_DIM = 2,
    UNDO_MOVE_ELEMENTS = 3,
    UNDO_ROTATE_LEFT = 4,
    UNDO_ROTATE_RIGHT = 5,
    UNDO_FLIP_VERTICAL = 6,
    UNDO_FLIP_HORIZONTAL = 7,
    UNDO_MOVE_LINE = 8,
    UNDO_REMOVE_ELEMENTS = 9,
    UNDO_DIMENSION = 10,
    UNDO_MOVE_DIM = 11,
    UNDO_REMOVE_DIMENSION = 12,
    UNDO_AXIS_LINE = 13,
    UNDO_REMOVE_AXIS_LINE = 14,
    UNDO_REMOVE_ALL_DIM = 15,
    UNDO_REMOVE_NOT_CONNECTED_DIM = 16,
    UNDO_DCM = 17,
    UNDO_DRAG_OUT_LINE = 18,
    UNDO_LINE = 19,
    UNDO_SWITCH_GRADE_POINT = 20,
    UNDO_EDIT = 21,
    UNDO_DCM_ALL = 22,
    UNDO_SWITCH_FIXED_GEOM = 23,
    UNDO_VAR_VAL_CHANGE = 24,
    UNDO_MOVE_POINT = 25,
    UNDO_ADD_POINT = 26,
    UNDO_NO_RECORD = 27,
    UNDO_ELEMENT_EDIT = 28,
    UNDO_EDIT_PASTE = 29,
    UNDO_ELEMENTS_EDIT = 30,
    UNDO_TEXTURE = 31,
    UNDO_ALL_DATA = 32,
};

// The description of a coming change. Fields a constructor does not name are 0.
class CUndoPrm : public CQRObject {
public:
    CUndoPrm() = default;
    explicit CUndoPrm(UNDO_TYPES type) : m_type(type) {}
    CUndoPrm(UNDO_TYPES type, int connect) : m_type(type), m_connect(connect) {}
    CUndoPrm(UNDO_TYPES type, int swap, int connect) : m_type(type), m_connect(connect), m_swap(swap) {}
    CUndoPrm(UNDO_TYPES type, CPointType* point, int connect)
        : m_type(type), m_point(point), m_connect(connect)
    {}
    CUndoPrm(UNDO_TYPES type, CLine* line, int connect) : m_type(type), m_line(line), m_connect(connect) {}
    CUndoPrm(UNDO_TYPES type, CDimension* dim, int connect) : m_type(type), m_dim(dim), m_connect(connect) {}
    CUndoPrm(UNDO_TYPES type, CElement* piece, int connect) : m_type(type), m_piece(piece), m_connect(connect)
    {}
    CUndoPrm(UNDO_TYPES type, CLine* line, CElement* piece, int connect)
        : m_type(type), m_line(line), m_piece(piece), m_connect(connect)
    {}
    CUndoPrm(UNDO_TYPES type, long value, int connect) : m_type(type), m_value(value), m_connect(connect) {}
    CUndoPrm(UNDO_TYPES type, CElement* piece, long value, int connect)
        : m_type(type), m_piece(piece), m_value(value), m_connect(connect)
    {}
    CUndoPrm(UNDO_TYPES type, CVariable* variable, int connect)
        : m_type(type), m_variable(variable), m_connect(connect)
    {}
    CUndoPrm(UNDO_TYPES type, CPointType* point, long value, int connect)
        : m_type(type), m_point(point), m_value(value), m_connect(connect)
    {}
    CUndoPrm(UNDO_TYPES type, CQRObject* object, int connect, int add)
        : m_type(type), m_value(-1), m_connect(connect), m_add(add), m_object(object)
    {}

    int GetConnect() const { return m_connect; }
    int GetSwap() const { return m_swap; }
    int GetAdd() const { return m_add; }
    CQRObject* GetQRObject() const { return m_object; }

    UNDO_TYPES m_type = UNDO_NONE;
    CPointType* m_point = nullptr;
    CLine* m_line = nullptr;
    CDimension* m_dim = nullptr;
    CElement* m_piece = nullptr;
    CVariable* m_variable = nullptr;
    long m_value = 0;
    int m_connect = 0;
    int m_swap = 0;
    int m_add = 0;
    CQRObject* m_object = nullptr;
};

// The manager's working copy of the parameters, with the document as its data pointer.
class CMgrPrm : public CQRObject {
public:
    CMgrPrm() = default;
    explicit CMgrPrm(CAllData* doc) { m_pData = doc; }
    void SetPrm(const CUndoPrm& prm) { m_prm = prm; }
    CAppData* Doc() const;

    CUndoPrm m_prm;
};

// The base of all records.
class CUndo : public CQRObject {
public:
    explicit CUndo(int abort = 0, CUndo* next = nullptr, CUndo* prev = nullptr);
    ~CUndo() override = default;

    virtual void SetNextP(CUndo* r) { m_next = r; }
    virtual CUndo* GetNextP() { return m_next; }
    virtual void SetPrevP(CUndo* r) { m_prev = r; }
    virtual CUndo* GetPrevP() { return m_prev; }
    // The record's code (GetType stays the object model's).
    virtual UNDO_TYPES GetUndoType() = 0;
    virtual int GetAbort() { return m_abort; }
    virtual void SetAbort(int abort) { m_abort = abort; }
    virtual void Undo() = 0;
    virtual void Redo() = 0;
    virtual int End(CQRObject*) { return 0; }

    int IsComplete() const { return m_complete; }
    int GetStackIndex() const { return m_stackIndex; }
    void SetStackIndex(int i) { m_stackIndex = i; }
    CAppData* GetDocument() const { return m_doc; }
    // Bytes the record keeps beside its own object (copies, lists), for the stack's measure.
    virtual size_t HeldBytes() const { return 0; }

protected:
    int m_complete = 1;
    int m_stackIndex = -1;
    CAppData* m_doc = nullptr;
    int m_abort = 0;
    CUndo* m_next = nullptr;
    CUndo* m_prev = nullptr;
};

class CUndoStack {
public:
    static constexpr int kLimit = 50;

    CUndoStack() = default;
    CUndoStack(const CUndoStack&) = delete;
    CUndoStack& operator=(const CUndoStack&) = delete;
    ~CUndoStack() { Clear(); }

    CUndo* Push(CUndo* r);
    CUndo* Pop();
    CUndo* Top() const { return m_records.empty() ? nullptr : m_records.back(); }
    CUndo* GetCurrent() const { return m_current; }
    int IncreaseCurrentIndex();
    int DecreaseCurrentIndex();
    int IsUndoAvailable() const { return !m_records.empty() && m_current != nullptr; }
    int IsRedoAvailable() const;
    void Clear();
    void ClearFrom(int index);
    void Remove(CUndo* r);
    void End(CQRObject* point);
    void ResetIndexs();
    int GetUpperBound() const { return static_cast<int>(m_records.size()) - 1; }
    int GetSize() const { return static_cast<int>(m_records.size()); }
    CUndo* GetAt(int i) const { return m_records[static_cast<size_t>(i)]; }
    // Before a push: the records above the current one (the steps Redo offers) leave the
    // stack and are set aside until the step pushed shows whether it stands.
    void SetAsideRedoBranch();
    // After a step: when every record pushed since the redo steps were set aside has been
    // withdrawn (the stack is as it was then), they are given back; otherwise deleted.
    void SettleSetAside();
    void DropSetAside();

private:
    void DeleteAt(int i);
    // Whether r is a record of the oldest group (the records chained from the first one).
    bool InOldestGroup(const CUndo* r) const;
    // A record leaves the stack: the redo steps set aside above it cannot come back.
    void Forget(const CUndo* r);

    CUndo* m_current = nullptr;
    std::vector<CUndo*> m_records;  // owned, oldest first
    // The redo steps set aside (owned, oldest first), the record they followed (null: every
    // record was undone) and that record's link to the next one then.
    std::vector<CUndo*> m_setAside;
    bool m_holdsSetAside = false;
    CUndo* m_setAsideAfter = nullptr;
    CUndo* m_setAsideAfterNext = nullptr;
};

class CUndoMgr : public CQRObject {
public:
    CUndoMgr() = default;
    CUndoMgr(const CUndoMgr&) = delete;
    CUndoMgr& operator=(const CUndoMgr&) = delete;

    void SetDataPtr(CAllData* doc) override;
    CUndo* AddUndo(CUndoPrm& prm);
    int EndUndo(CPointType* point);
    void AbortUndo();
    void Undo();
    void Redo();
    int IsUndoAvailable() const { return m_stack.IsUndoAvailable(); }
    int IsRedoAvailable() const { return m_stack.IsRedoAvailable(); }
    void PushCurrent();
    void ConnectTransparentUndo();
    CUndo* GetPending() const { return m_pending; }
    CUndoStack& GetStack() { return m_stack; }
    // Drops every record (a new document).
    void Clear()
    {
        m_stack.Clear();
        m_pending = nullptr;
    }

    // One factory per record class; null when the type has no record here.
    CUndo* CreateRecord(UNDO_TYPES type);

private:
    CUndo* m_pending = nullptr;
    CUndoStack m_stack;
    CMgrPrm m_prm;
};
