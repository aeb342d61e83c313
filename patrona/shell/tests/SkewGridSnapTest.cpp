// In the running program a piece whose group is rebuilt after an edit keeps its place on
// the skewed snap grid: its first point goes back to the offset it keeps there.
#include <cmath>
#include <numbers>

#include "patrona/piece/PieceArray.h"
#include "patrona/piece/PlacementGroups.h"
#include "patrona/testing/ProgramTest.h"

namespace {

class SkewGridSnapTest : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        Start(SamplePath());
        index = 0;
        piece = Design().PieceArray->GetAt(index);
        ASSERT_NE(piece, nullptr);
    }
    Cpoint_type First() const { return {piece->GetFirstPoint()->GetX(), piece->GetFirstPoint()->GetY()}; }

    int index = 0;
    Celement* piece = nullptr;
};

TEST_F(SkewGridSnapTest, ARebuiltPieceReturnsToItsKeptOffsetOnTheSkewedGrid)
{
    // x lines tilted by 30 degrees every 2 cm; the piece keeps u = 0.5.
    *GetGridSettings() = {2.0, 0.0, std::numbers::pi / 6, 0.0, GridXOn};
    ASSERT_TRUE(IsSnapGridActive());
    piece->GetPlacement().flags = 1;
    piece->GetPlacement().offsetX = 0.5;
    piece->Move(0.7, 0.0, 0);
    const Cpoint_type before = First();
    ASSERT_GT(std::fabs(GridResidue(before).x - 0.5), 0.1) << "off its place to begin with";

    RebuildPieceGroup(index, 0);
    const Cpoint_type after = First();
    EXPECT_NEAR(GridResidue(after).x, 0.5, 1e-6);
    // The shortest way along the other family (here horizontal): y stays, x moves less
    // than half a period.
    EXPECT_NEAR(after.y, before.y, 1e-9);
    EXPECT_LE(std::fabs(after.x - before.x), 1.0 + 1e-9);
}

TEST_F(SkewGridSnapTest, WithoutAnActiveGridARebuiltPieceStaysWhereItIs)
{
    *GetGridSettings() = {2.0, 0.0, std::numbers::pi / 6, 0.0, 0};
    piece->GetPlacement().flags = 1;
    piece->GetPlacement().offsetX = 0.5;
    piece->Move(0.7, 0.0, 0);
    const Cpoint_type before = First();
    RebuildPieceGroup(index, 0);
    EXPECT_DOUBLE_EQ(First().x, before.x);
    EXPECT_DOUBLE_EQ(First().y, before.y);
}

}  // namespace
