#pragma once
// Control ids for child windows that a control creates at run time (the scroll bar of a
// spin edit): drawn from a small fixed range that no dialog template uses, and given
// back when the child goes.

class CCtrlIdPool {
public:
    enum : int { FirstId = 1726, IdCount = 21 };
    CCtrlIdPool();
    virtual ~CCtrlIdPool() = default;
    // The lowest free id of the range, marked in use; 0 when all are taken.
    int Allocate();
    // Gives the id back; ids outside the range are ignored.
    void Release(int id);
};

// All ids free again (the program's state reset).
void ResetCtrlIdPool();
