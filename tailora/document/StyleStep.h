// One undo step of the whole style around an edit that no record of its own describes: a
// stitch's name, description or switches, a stitch taken away, a segment picked into a
// stitch, the drape parameters. The record holds the style as it stood before the edit, so
// Undo takes back that edit alone (an edit without a step went back with the step before it).
// Made only once the edit is sure to change the style: a step for nothing would be one that
// Undo takes to no effect (a step dropped gives back the steps waiting to be redone).
#pragma once

#include "renderix/document/AppData.h"
#include "renderix/undo/Undo.h"

namespace tailora {

class CStyleStep {
public:
    explicit CStyleStep(CAppData& data) : m_data(data)
    {
        CUndoPrm whole(UNDO_ALL_DATA);
        m_data.GetUndo().AddUndo(whole);
    }
    ~CStyleStep()
    {
        if (!m_dropped)
            m_data.GetUndo().EndUndo(nullptr);
    }
    CStyleStep(const CStyleStep&) = delete;
    CStyleStep& operator=(const CStyleStep&) = delete;
    // The edit could not be made after all: the step goes.
    void Drop()
    {
        if (!m_dropped)
            m_data.GetUndo().AbortUndo();
        m_dropped = true;
    }

private:
    CAppData& m_data;
    bool m_dropped = false;
};

}  // namespace tailora
