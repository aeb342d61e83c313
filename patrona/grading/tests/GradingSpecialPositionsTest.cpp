// Positions of internal objects in the graded position list.
#include <memory>

#include "GradingTestEnv.h"
#include "TwoPointSpecial.h"
#include "patrona/grading/PositionList.h"
#include "patrona/internals/SpecialList.h"
#include "patrona/piece/Element.h"

using GradingSpecialPositions = GradingTestBase;

TEST_F(GradingSpecialPositions, SpecialsFollowPointsInChainOrder)
{
    Celement piece;
    piece.AppendNewPoint(0, 0);
    auto* second = new TwoPointSpecial(nullptr);
    auto* first = new TwoPointSpecial(second);  // linked in front of `second`
    piece.SetSpecialChain(first);
    first->a.SetGradePoint(0);

    CPositionList list;
    EXPECT_EQ(CollectPiecePositions(list, 0, 0, &piece), 1);
    ASSERT_EQ(list.GetCount(), 5);
    const std::vector<CPointPosition*> want = {piece.GetPointAt(0), &first->a, &first->b, &second->a,
                                               &second->b};
    // The index restarts at 0 in each special, so it identifies a position only together with its
    // owner.
    const std::vector<int> places = {0, 0, 1, 0, 1};
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(list.GetPositions()[i], want[i]) << i;
        EXPECT_EQ(list.GetIndices()[i], places[i]) << i;
    }
    // Owners are compared as raw addresses, and a base part may lie at another address than the
    // whole object, so the cast goes through Cspecial_list first.
    EXPECT_EQ(list.GetOwners()[1], static_cast<void*>(static_cast<Cspecial_list*>(first)));

    // Selected only: no point selection, yet the specials' selected positions come.
    CPositionList sel;
    EXPECT_EQ(CollectPiecePositions(sel, 0, 1, &piece), 1);
    ASSERT_EQ(sel.GetCount(), 2);
    EXPECT_EQ(sel.GetPositions()[0], &first->b);
    // In the full list first->b has index 1; here it is 0, because the index counts within the
    // selected positions.
    EXPECT_EQ(sel.GetIndices()[0], 0);

    CPositionList graded;
    // first->a is not a grade point, so 5 positions become 4.
    CollectPiecePositions(graded, 1, 0, &piece);
    EXPECT_EQ(graded.GetCount(), 4);
}
