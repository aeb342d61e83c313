#pragma once
// An owning list of placed instances: snapshots of the world and scratch lists.

#include "laymoralgo/core/NInst.h"

#include <vector>

class NInstList {
public:
    NInstList() = default;
    NInstList(const NInstList&) = delete;
    NInstList& operator=(const NInstList&) = delete;
    ~NInstList() { Clear(); }

    // Deletes every instance held.
    void Clear();
    int Add(NInst* inst);
    NInst* Get(int i) const { return m_insts[i]; }
    int Count() const { return static_cast<int>(m_insts.size()); }
    // Takes the last entry equal to inst out of the list without deleting it.
    void Remove(NInst* inst);
    // Hands the entries over without deleting them; the list is empty afterwards.
    std::vector<NInst*> Release();

private:
    std::vector<NInst*> m_insts;
};

// Same components, box corners within 0.001 and orientation codes, index by index.
bool SameLayout(const NInstList& a, const NInstList& b);
