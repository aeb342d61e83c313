// The selected points of a contour as one run round the ring.

#include <gtest/gtest.h>

#include <vector>

#include "patrona/geomops/SelectedRun.h"
#include "patrona/piece/tests/PieceTestEnv.h"

namespace {

class SelectedRunTest : public PieceModelFixture {
protected:
    // A ten-point ring with the given points selected and the others' grade flags.
    static std::unique_ptr<Celement> Ring(const std::vector<int>& selected,
                                          const std::vector<int>& nonGrade = {})
    {
        Points pts;
        for (int i = 0; i < 10; ++i)
            pts.emplace_back(i, i % 2);
        auto piece = MakePiece(pts);
        for (int i = 0; i < 10; ++i)
            piece->GetPointAt(i)->SetGradePoint(1);
        for (int i : nonGrade)
            piece->GetPointAt(i)->SetGradePoint(0);
        for (int i : selected)
            piece->GetPointAt(i)->SetSelected(1);
        return piece;
    }
    static int Index(const CContourPoint* p) { return p ? p->GetIndex() : -1; }
};

TEST_F(SelectedRunTest, Cases)
{
    struct Case {
        const char* name;
        std::vector<int> selected;
        std::vector<int> nonGrade;
        int gradeOnly;
        int oneRun;
        int start;
        int gradeStart;
    };
    const Case cases[] = {
        {"over the closing point", {8, 9, 0, 1}, {}, 0, 1, 8, 8},
        {"two runs", {2, 5}, {}, 0, 0, -1, 2},
        {"every point", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {}, 0, 1, 0, 0},
        {"none", {}, {}, 0, 0, -1, -1},
        {"plain run", {3, 4, 5}, {}, 0, 1, 3, 3},
        // Non-grade points, selected or not, neither break nor split a grade-only run.
        {"grade only", {2, 4, 5}, {3, 6}, 1, 1, 2, 2},
        {"grade only, gap of grade point", {2, 4}, {}, 1, 0, -1, 2},
        // Over the closing point with a non-grade first point of the run: the grade start
        // is the first grade point after the last unselected point.
        {"non-grade run start", {8, 9, 0}, {8}, 0, 1, 8, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto piece = Ring(c.selected, c.nonGrade);
        EXPECT_EQ(IsSelectionOneRun(*piece, c.gradeOnly), c.oneRun);
        EXPECT_EQ(Index(GetSelectedRunStart(*piece, c.gradeOnly)), c.start);
        EXPECT_EQ(Index(GetSelectedRunGradeStart(*piece, c.gradeOnly)), c.gradeStart);
    }
}

}  // namespace
