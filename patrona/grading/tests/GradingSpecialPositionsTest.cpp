// Positions of internal objects in the graded position list.
#include <memory>

#include "GradingTestEnv.h"
#include "patrona/grading/PositionList.h"
#include "patrona/internals/SpecialList.h"
#include "patrona/piece/Element.h"

namespace {
// A special with two graded positions; only the second counts as selected.
class TwoPointSpecial : public Cspecial_list {
public:
    explicit TwoPointSpecial(CListNode* before) : Cspecial_list(before, 10001, "", -1, "") {}
    int GetSpecialKind() const override { return 2; }
    void Draw(Celement*, CViewTransform&, int, int, int) override {}
    void DrawOutput(Celement*, platform::DC&, int, int, int) override {}
    void ExportToBlock(CExportBlock&, double, double, const char*, int, int) override {}
    void CopySizeGrading(int, int) override {}
    void Flip(int, int, int, int, int) override {}
    void Scale(double, double, int) override {}
    void SetSizeCount(int) override {}
    Cspecial_list* Clone(int) const override { return nullptr; }
    void AddSizes(int) override {}
    void Mirror(int, double, double) override {}
    Cpoint_type GetPointPosition(Cpoint_type& out, int, int) const override { return out; }
    void CopyGradingFrom(const Cspecial_list&, int, int) override {}
    void CopyGradingFrom(const Cspecial_list&) override {}
    void InsertSizes(int, int) override {}
    void Move(double, double, int, int) override {}
    CContourPath* CreateOutline(int) override { return nullptr; }
    void GetScreenRect(CViewTransform&, platform::Rect& r, int) override { r = {}; }
    void GetCanvasRect(platform::Rect& r, int) override { r = {}; }
    void GetExtents(int, double&, double&, double&, double&) override {}
    void Rotate(double, double, double, int, int, int, int) override {}
    Cpoint_type HitTestPoint(Cpoint_type& out, int, const Cpoint_type&, int&) override { return out; }
    Cpoint_type GetAnchor(Cpoint_type& out, int, int) const override { return out; }
    void ReorderSizes(const std::vector<int>&) override {}
    void PasteGrading(const CPointPosition&, int, int, int) override {}
    void ReverseDirection() override {}
    int GetSizeCount() const override { return 1; }
    void Save(FILE*, int, int, int) override {}
    void SavePosition(FILE*) override {}
    int LoadPosition(FILE*) override { return 0; }
    void DeleteSize(int) override {}
    double DistanceTo(double, double, int) const override { return 0.0; }
    int IsGradable() const override { return 1; }
    int CollectPositions(std::vector<CPointPosition*>& out, int onlySelected) override
    {
        if (!onlySelected)
            out.push_back(&a);
        out.push_back(&b);
        return onlySelected ? 1 : 2;
    }
    void ShiftPerSize(const double*, const double*, const double*, const double*) override {}
    void RotatePerSize(const double*, const double*, const double*, const double*, const double*,
                       const double*) override
    {}

    CPointPosition a, b;
};
}  // namespace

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
    const std::vector<int> places = {0, 0, 1, 0, 1};
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(list.GetPositions()[i], want[i]) << i;
        EXPECT_EQ(list.GetIndices()[i], places[i]) << i;
    }
    EXPECT_EQ(list.GetOwners()[1], static_cast<void*>(static_cast<Cspecial_list*>(first)));

    // Selected only: no point selection, yet the specials' selected positions come.
    CPositionList sel;
    EXPECT_EQ(CollectPiecePositions(sel, 0, 1, &piece), 1);
    ASSERT_EQ(sel.GetCount(), 2);
    EXPECT_EQ(sel.GetPositions()[0], &first->b);
    EXPECT_EQ(sel.GetIndices()[0], 0);

    CPositionList graded;
    CollectPiecePositions(graded, 1, 0, &piece);
    EXPECT_EQ(graded.GetCount(), 4);
}
