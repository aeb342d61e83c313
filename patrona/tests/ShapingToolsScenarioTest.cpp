// A pattern maker shapes the sample's pieces with the board's mouse tools and judges the
// outlines they leave: Tools > Points > Trace segments along the front's own edges gives a
// copy of the front with the clicked points on it, each point, notch and internal element
// once.
#include <string>
#include <vector>

#include "patrona/piece/ContourPoint.h"
#include "patrona/testing/ProgramTest.h"

namespace {

class ProgramScenarioShapingTools : public ProgramScreenTest {
protected:
    static Celement& Piece(int index) { return *Design().PieceArray->GetAt(index); }
    void StartOn(int cell)
    {
        Start(SamplePath());
        ClickCell(cell);
        ASSERT_TRUE(Choose({"View", "Fit all pieces"}));
        ASSERT_EQ(GetCurrentPieceIndex(), cell);
    }
    static int Notches(const Celement& piece)
    {
        int n = 0;
        for (int i = 0; i < piece.GetPointCount(); ++i)
            n += piece.GetPointAt(i)->GetNotches().GetSize();
        return n;
    }
    static std::vector<int> InternalKinds(const Celement& piece)
    {
        std::vector<int> kinds;
        for (const Cspecial_list* e = piece.GetFirstSpecial(); e; e = e->GetNextSpecial())
            kinds.push_back(e->GetSpecialKind());
        return kinds;
    }
    // Neighbouring outline points at one place, over every size.
    static int DoubledPoints(const Celement& piece)
    {
        int doubled = 0;
        for (int s = 0; s < Design().SizeCount; ++s)
            for (int i = 0; i < piece.GetPointCount(); ++i)
                doubled += DistanceAtSize(*piece.GetPointAt(i), *piece.GetNextPoint(piece.GetPointAt(i)), s) <
                           Design().Tolerance;
        return doubled;
    }
};

TEST_F(ProgramScenarioShapingTools, TracingAlongAPiecesOwnEdgesCopiesItsOutlineOnce)
{
    StartOn(0);
    const int pieces = Design().PieceArray->GetCount(1);
    const int points = Piece(0).GetPointCount();
    ASSERT_EQ(Notches(Piece(0)), 2);
    const std::vector<int> kinds = InternalKinds(Piece(0));
    ASSERT_EQ(kinds.size(), 3u);

    // On the centre front, the side seam and the neckline between their points, then on
    // the empty board to finish.
    ASSERT_TRUE(Choose({"Tools", "Points", "Trace segments"}));
    Click(0, 30);
    Click(24.5, 41);
    Click(12, 60);
    const WorldPoint off = OnBoard(0.98, 0.98);
    Click(off.x, off.y);
    ASSERT_EQ(Design().PieceArray->GetCount(1), pieces + 1);
    EXPECT_EQ(UndoItem(), "&Undo Trace segments");

    Celement* traced = nullptr;
    for (int i = 0; i < Design().PieceArray->GetCount(1); ++i)
        if (i != 0 && Piece(i).GetName() == "Front")
            traced = &Piece(i);
    ASSERT_NE(traced, nullptr);
    EXPECT_EQ(traced->GetPointCount(), points + 3) << "the front's points and the three clicked";
    EXPECT_EQ(DoubledPoints(*traced), 0);
    EXPECT_EQ(Notches(*traced), 2);
    EXPECT_EQ(InternalKinds(*traced), kinds);
    for (int s = 0; s < Design().SizeCount; ++s)
        EXPECT_NEAR(traced->GetArea(s), Piece(0).GetArea(s), 0.002 * Piece(0).GetArea(s)) << "size " << s;
    EXPECT_EQ(Piece(0).GetPointCount(), points) << "the front keeps its outline";

    // Saved and read back, the new piece is as it was made.
    const std::string path = env.Path("traced.dsn");
    ASSERT_TRUE(SaveAs(path));
    ASSERT_TRUE(Open(path));
    ASSERT_EQ(Design().PieceArray->GetCount(1), pieces + 1);
    int reread = 0;
    for (int i = 1; i < Design().PieceArray->GetCount(1); ++i)
        if (Piece(i).GetName() == "Front") {
            ++reread;
            EXPECT_EQ(Piece(i).GetPointCount(), points + 3);
            EXPECT_EQ(DoubledPoints(Piece(i)), 0);
            EXPECT_EQ(Notches(Piece(i)), 2);
        }
    EXPECT_EQ(reread, 1);
}

}  // namespace
