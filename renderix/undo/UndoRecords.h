#pragma once
// The records of the editing steps of a made-to-measure document. Each saves what its
// step tells it to and withdraws itself when the step changed nothing of that; what it
// puts back at undo and redo is the document's exact state, kept as one object stream
// that the record swaps with the document's: a turn or a mirror undone by its inverse,
// or geometry put back by the solver, would leave coordinates a rounding away from
// where they were.
#include <string>
#include <vector>

#include "datrix/PointType.h"
#include "datrix/Variable.h"
#include "renderix/document/AppData.h"
#include "renderix/undo/Undo.h"

// One stream of the document: the state before the step until the step is undone, the
// state after it until it is redone.
class CStateUndo : public CUndo {
public:
    explicit CStateUndo(CMgrPrm& prm);
    void Undo() override { Swap(); }
    void Redo() override { Swap(); }
    size_t HeldBytes() const override { return m_state.bytes.size(); }

protected:
    // What the stream does not give back as it was: the selection, and the dimensions'
    // values, which a reading measures afresh from the geometry.
    struct Selection {
        std::vector<int> ids;
        int current = -1;
        std::vector<std::pair<int, double>> values;
    };
    Selection TakeSelection() const;
    void PutSelection(const Selection& s);
    void Swap();
    CAppData::State m_state;
    Selection m_selection;
};

// Ids (pieces) or indexes (dimensions) before and after, to tell whether anything changed.
class CSelectionUndo : public CStateUndo {
public:
    explicit CSelectionUndo(CMgrPrm& prm);
    int End(CQRObject*) override;

protected:
    virtual std::vector<int> Selected() const = 0;
    virtual int CurrentId() const { return -1; }
    std::vector<int> m_before, m_after;
    int m_currentBefore = -1;
    int m_currentAfter = -1;
};

class CSelectElementUndo : public CSelectionUndo {
public:
    explicit CSelectElementUndo(CMgrPrm& prm);
    UNDO_TYPES GetUndoType() override { return UNDO_SELECT_ELEMENT; }

private:
    std::vector<int> Selected() const override;
};

class CSelectDimUndo : public CSelectionUndo {
public:
    explicit CSelectDimUndo(CMgrPrm& prm);
    UNDO_TYPES GetUndoType() override { return UNDO_SELECT_DIM; }

private:
    std::vector<int> Selected() const override;
    int CurrentId() const override;
};

// A drag from a start point: withdrawn when it ended less than half a centimetre away.
class CMoveUndo : public CStateUndo {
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
};

// A line dragged: withdrawn when its base point moved less than half a centimetre and its
// direction did not turn.
class CMoveLineUndo : public CMoveUndo {
public:
    explicit CMoveLineUndo(CMgrPrm& prm);
    UNDO_TYPES GetUndoType() override { return UNDO_MOVE_LINE; }
    int End(CQRObject* point) override;

private:
    int m_lineId = -1;
    CPointType m_direction;
};

// A point dragged: withdrawn when it moved less than half a centimetre or is gone.
class CMovePointUndo : public CMoveUndo {
public:
    explicit CMovePointUndo(CMgrPrm& prm);
    UNDO_TYPES GetUndoType() override { return UNDO_MOVE_POINT; }
    int End(CQRObject* point) override;

private:
    int m_pointId = -1;
};

// A dimension's place dragged: complete when the drag ends.
class CMoveDimUndo : public CStateUndo {
public:
    explicit CMoveDimUndo(CMgrPrm& prm) : CStateUndo(prm) { m_complete = 0; }
    UNDO_TYPES GetUndoType() override { return UNDO_MOVE_DIM; }
    int End(CQRObject*) override
    {
        if (m_complete)
            return 0;
        m_complete = 1;
        return 1;
    }
};

// The steps that add or remove objects: each withdrawn at once when it finds nothing to
// save (no selected piece, no dimension to add or remove, every dimension connected).
class CAddRemoveUndo : public CStateUndo {
public:
    CAddRemoveUndo(CMgrPrm& prm, UNDO_TYPES type);
    UNDO_TYPES GetUndoType() override { return m_type; }

private:
    UNDO_TYPES m_type;
};

// Turns of the selected pieces by a quarter (the angle an undo turns them by).
class CRotateUndo : public CStateUndo {
public:
    CRotateUndo(CMgrPrm& prm, UNDO_TYPES type, double angle);
    UNDO_TYPES GetUndoType() override { return m_type; }
    double GetAngle() const { return m_angle; }

private:
    UNDO_TYPES m_type;
    double m_angle;
};

class CFlipUndo : public CStateUndo {
public:
    CFlipUndo(CMgrPrm& prm, UNDO_TYPES type);
    UNDO_TYPES GetUndoType() override { return m_type; }

private:
    UNDO_TYPES m_type;
};

// Withdrawn when no dimension went during the step.
class CRemoveAllDimUndo : public CStateUndo {
public:
    explicit CRemoveAllDimUndo(CMgrPrm& prm);
    UNDO_TYPES GetUndoType() override { return UNDO_REMOVE_ALL_DIM; }
    int End(CQRObject*) override;

private:
    std::vector<int> Ids() const;
    std::vector<int> m_beforeIds;
};

// A solve: dimension values and the positions they gave (22 all positions, 17 with the values).
class CDCMAllUndo : public CStateUndo {
public:
    CDCMAllUndo(CMgrPrm& prm, UNDO_TYPES type);
    UNDO_TYPES GetUndoType() override { return m_type; }

private:
    UNDO_TYPES m_type;
};

class CSwitchGradePointUndo : public CStateUndo {
public:
    explicit CSwitchGradePointUndo(CMgrPrm& prm);
    UNDO_TYPES GetUndoType() override { return UNDO_SWITCH_GRADE_POINT; }
};

// A dimension's expression text: withdrawn when the text did not change.
class CEditUndo : public CStateUndo {
public:
    explicit CEditUndo(CMgrPrm& prm);
    UNDO_TYPES GetUndoType() override { return UNDO_EDIT; }
    int End(CQRObject*) override;

private:
    int m_dimId = -1;
    std::string m_textBefore;
};

// A variable's value before (first) and after (second) a change, the value given back
// at undo and at redo.
class CVarValChangeUndo : public CUndo {
public:
    explicit CVarValChangeUndo(CMgrPrm& prm);
    UNDO_TYPES GetUndoType() override { return UNDO_VAR_VAL_CHANGE; }
    int End(CQRObject*) override;
    void Undo() override { Put(m_first); }
    void Redo() override { Put(m_second); }
    double GetFirst() const { return m_first; }
    double GetSecond() const { return m_second; }

private:
    CVariable* Find() const;
    void Put(double value);
    CVariable m_variable;
    double m_first = 0.0;
    double m_second = 0.0;
};

// The selected pieces edited (or, with the add flag, deleted) in a step: withdrawn when
// none is selected.
class CElementsEditUndo : public CStateUndo {
public:
    explicit CElementsEditUndo(CMgrPrm& prm);
    UNDO_TYPES GetUndoType() override { return UNDO_ELEMENTS_EDIT; }
    int GetAdd() const { return m_add; }

private:
    int m_add = 0;
};

// The whole document, swapped at every undo and redo.
class CAllDataUndo : public CStateUndo {
public:
    explicit CAllDataUndo(CMgrPrm& prm) : CStateUndo(prm) {}
    UNDO_TYPES GetUndoType() override { return UNDO_ALL_DATA; }
};
