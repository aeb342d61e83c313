/*
 * Holds instances by pointer and deletes them on Clear, while Remove and Release pass them back to
 * the caller undeleted. An instance must therefore be in one owning list at a time.
 */
#include "laymoralgo/core/NInstList.h"

#include <cmath>

void NInstList::Clear()
{
    for (NInst* i : m_insts)
        delete i;
    m_insts.clear();
}

int NInstList::Add(NInst* inst)
{
    m_insts.push_back(inst);
    return Count() - 1;
}

void NInstList::Remove(NInst* inst)
{
    // An instance that is not in the list leaves it unchanged.
    for (int i = Count() - 1; i >= 0; --i)
        if (m_insts[i] == inst) {
            m_insts.erase(m_insts.begin() + i);
            return;
        }
}

std::vector<NInst*> NInstList::Release()
{
    std::vector<NInst*> out;
    out.swap(m_insts);
    return out;
}

bool SameLayout(const NInstList& a, const NInstList& b)
{
    if (a.Count() != b.Count())
        return false;
    for (int i = 0; i < a.Count(); ++i) {
        const NInst* x = a.Get(i);
        const NInst* y = b.Get(i);
        if (x->GetComponent() != y->GetComponent())
            return false;
        // Written as a negated comparison so that a corner that is not a number counts as
        // different.
        if (!(std::fabs(x->GetPlacedBox().minx - y->GetPlacedBox().minx) < 0.001) ||
            !(std::fabs(x->GetPlacedBox().miny - y->GetPlacedBox().miny) < 0.001))
            return false;
        if (x->GetOrient() != y->GetOrient())
            return false;
    }
    return true;
}
