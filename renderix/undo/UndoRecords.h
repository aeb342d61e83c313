#pragma once
// The records of the editing steps of a made-to-measure document. Each refers to the
// document's objects by their ids (looked up at every undo and redo) or keeps private
// copies, because the objects themselves may be deleted and made again in between.
#include <map>
#include <memory>
#include <vector>

#include "datrix/DimensionArray.h"
#include "datrix/PointType.h"
#include "datrix/Variable.h"
#include "renderix/undo/Undo.h"

class CAppData;
class CElement;

// Positions of every object of the document that reports one, before and after.
class CDCMAllUndo : public CUndo {
public:
    explicit CDCMAllUndo(CMgrPrm& prm);
    UNDO_TYPES GetUndoType() override { return UNDO_DCM_ALL; }
    int End(CQRObject*) override;
    void Undo() override { Restore(m_before); }
    void Redo() override { Restore(m_after); }
    size_t HeldBytes() const override { return (m_before.size() + m_after.size()) * 48; }

    void SaveInto(std::map<int, CPointType>& saved);
    void Restore(std::map<int, CPointType>& saved);
    std::map<int, CPointType> m_before, m_after;
};

class CSelectionUndo : public CUndo {
public:
    explicit CSelectionUndo(CMgrPrm& prm);
    std::vector<int> m_before, m_after;
};

class CSelectElementUndo : public CSelectionUndo {
public:
    explicit CSelectElementUndo(CMgrPrm& prm);
    UNDO_TYPES GetUndoType() override { return UNDO_SELECT_ELEMENT; }
    int End(CQRObject*) override;
    void Undo() override { Apply(m_before); }
    void Redo() override { Apply(m_after); }

private:
    std::vector<int> Selected() const;
    void Apply(const std::vector<int>& ids);
};

class CSelectDimUndo : public CSelectionUndo {
public:
    explicit CSelectDimUndo(CMgrPrm& prm);
    UNDO_TYPES GetUndoType() override { return UNDO_SELECT_DIM; }
    int End(CQRObject*) override;
    void Undo() override { Apply(m_before, m_currentBefore); }
    void Redo() override { Apply(m_after, m_currentAfter); }

private:
    std::vector<int> Selected() const;
    int CurrentId() const;
    void Apply(const std::vector<int>& indexes, int current);
    int m_currentBefore = -1;
    int m_currentAfter = -1;
};

class CMoveUndo : public CUndo {
public:
    explicit CMoveUndo(CMgrPrm& prm);
    virtual void Begin(CQRObject* point);
    int End(CQRObject* point) override;
    CPointType m_beforePoint, m_afterPoint;
};

class CMoveElementsUndo : public CMoveUndo {
public:
    explicit CMoveElementsUndo(CMgrPrm& prm);
    UNDO_TYPES GetUndoType() override { return UNDO_MOVE_ELEMENTS; }
    void Undo() override { MoveBy(m_beforePoint.x - m_afterPoint.x, m_beforePoint.y - m_afterPoint.y); }
    void Redo() override { MoveBy(m_afterPoint.x - m_beforePoint.x, m_afterPoint.y - m_beforePoint.y); }

private:
    void MoveBy(double dx, double dy);
    std::vector<int> m_ids;
};

class CRotateUndo : public CUndo {
public:
    CRotateUndo(CMgrPrm& prm, UNDO_TYPES type, double angle);
    UNDO_TYPES GetUndoType() override { return m_type; }
    void Undo() override;
    void Redo() override;

private:
    UNDO_TYPES m_type;
    double m_angle;
};

class CFlipUndo : public CUndo {
public:
    CFlipUndo(CMgrPrm& prm, UNDO_TYPES type);
    UNDO_TYPES GetUndoType() override { return m_type; }
    void Undo() override { Flip(); }
    void Redo() override { Flip(); }

private:
    void Flip();
    UNDO_TYPES m_type;
};

// The whole dimension array before and after a step that removes dimensions.
class CRemoveAllDimUndo : public CUndo {
public:
    explicit CRemoveAllDimUndo(CMgrPrm& prm);
    UNDO_TYPES GetUndoType() override { return UNDO_REMOVE_ALL_DIM; }
    int End(CQRObject*) override;
    void Undo() override;
    void Redo() override;
    size_t HeldBytes() const override;

private:
    void Put(const CDimensionArray& from, bool connect);
    std::vector<int> Ids() const;
    std::unique_ptr<CDimensionArray> m_before, m_after;
    std::vector<int> m_beforeIds;
};

// Dimension values and the positions they gave.
class CDCMUndo : public CUndo {
public:
    explicit CDCMUndo(CMgrPrm& prm);
    UNDO_TYPES GetUndoType() override { return UNDO_DCM; }
    int End(CQRObject*) override;
    void Undo() override { Put(*m_before, m_positions.m_before); }
    void Redo() override { Put(*m_after, m_positions.m_after); }

private:
    void Put(CDimensionArray& values, std::map<int, CPointType>& positions);
    CDCMAllUndo m_positions;
    std::unique_ptr<CDimensionArray> m_before, m_after;
};

class CSwitchGradePointUndo : public CSelectionUndo {
public:
    explicit CSwitchGradePointUndo(CMgrPrm& prm);
    UNDO_TYPES GetUndoType() override { return UNDO_SWITCH_GRADE_POINT; }
    void Undo() override { Toggle(); }
    void Redo() override { Toggle(); }

private:
    void Toggle();
    int m_pointId = -1;
};

// A dimension's expression text and length before and after.
class CEditUndo : public CUndo {
public:
    explicit CEditUndo(CMgrPrm& prm);
    UNDO_TYPES GetUndoType() override { return UNDO_EDIT; }
    int End(CQRObject*) override;
    void Undo() override { Put(m_textBefore, m_lengthBefore); }
    void Redo() override { Put(m_textAfter, m_lengthAfter); }

private:
    void Put(const CGenString& text, double length);
    int m_dimId = -1;
    CGenString m_textBefore, m_textAfter;
    double m_lengthBefore = 0.0, m_lengthAfter = 0.0;
};

// A variable's value before and after a change.
class CVarValChangeUndo : public CUndo {
public:
    explicit CVarValChangeUndo(CMgrPrm& prm);
    UNDO_TYPES GetUndoType() override { return UNDO_VAR_VAL_CHANGE; }
    int End(CQRObject*) override;
    void Undo() override { Put(m_first); }
    void Redo() override { Put(m_second); }

private:
    CVariable* Find() const;
    void Put(double value);
    CVariable m_variable;
    double m_first = 0.0;
    double m_second = 0.0;
};

// Copies of the selected pieces: swapped with the document's, or (add flag) put back
// after the step deleted them.
class CElementsEditUndo : public CUndo {
public:
    explicit CElementsEditUndo(CMgrPrm& prm);
    UNDO_TYPES GetUndoType() override { return UNDO_ELEMENTS_EDIT; }
    void Undo() override;
    void Redo() override;
    size_t HeldBytes() const override;

private:
    void Swap();
    void Reconnect();
    int m_add = 0;
    std::vector<std::unique_ptr<CElement>> m_copies;
};

// A complete copy of the document's data, swapped at every undo and redo.
class CAllDataUndo : public CUndo {
public:
    explicit CAllDataUndo(CMgrPrm& prm);
    ~CAllDataUndo() override;
    UNDO_TYPES GetUndoType() override { return UNDO_ALL_DATA; }
    void Undo() override { Swap(); }
    void Redo() override { Swap(); }
    size_t HeldBytes() const override { return m_bytes; }

private:
    void Swap();
    std::unique_ptr<CAppData> m_copy;
    size_t m_bytes = 0;
};
