#include "laymoralgo/core/NInstList.h"

#include <cmath>

namespace laymor {

void NInstList::Clear()
{
    for (NInst* i : insts_)
        delete i;
    insts_.clear();
}

int NInstList::Add(NInst* inst)
{
    insts_.push_back(inst);
    return Count() - 1;
}

void NInstList::Remove(NInst* inst)
{
    for (int i = Count() - 1; i >= 0; --i)
        if (insts_[i] == inst) {
            insts_.erase(insts_.begin() + i);
            return;
        }
}

std::vector<NInst*> NInstList::Release()
{
    std::vector<NInst*> out;
    out.swap(insts_);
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
        if (!(std::fabs(x->GetPlacedBox().minx - y->GetPlacedBox().minx) < 0.001) ||
            !(std::fabs(x->GetPlacedBox().miny - y->GetPlacedBox().miny) < 0.001))
            return false;
        if (x->GetOrient() != y->GetOrient())
            return false;
    }
    return true;
}

}  // namespace laymor
