#pragma once
// A stand-in internal element with two graded positions, for the grading tests.

#include <vector>

#include "patrona/grading/PointPosition.h"
#include "patrona/testing/StubSpecial.h"

// A special with two graded positions; only the second counts as selected. The kind
// makes it stand in for a line, a base line and the like.
class TwoPointSpecial : public StubSpecial {
public:
    explicit TwoPointSpecial(CListNode* before, int kind = SpecialKindLine) : StubSpecial(before, 10001, kind)
    {}
    Cspecial_list* Clone(int) const override { return new TwoPointSpecial(*this); }
    int CollectPositions(std::vector<CPointPosition*>& out, int onlySelected) override
    {
        if (!onlySelected)
            out.push_back(&a);
        out.push_back(&b);
        return onlySelected ? 1 : 2;
    }

    CPointPosition a, b;
};
