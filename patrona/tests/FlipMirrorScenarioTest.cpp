// A pattern maker turns the sample's front over and back (Pieces > Flip upside down, then
// the Construction bar's button; Flip left to right from the menu and the bar), unfolds
// the front about its centre-front line picked with the mouse (Pieces > Mirror piece), and
// brings the graded sleeve's sizes onto the line of its underarm seam (Grading > Align
// sizes on a line). Each change is judged on the board's pixels and in the file saved
// and read back.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "patrona/designfile/DesignFile.h"
#include "patrona/designfile/SampleDesign.h"
#include "patrona/geomops/MirrorPiece.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/EqualSegments.h"
#include "patrona/piece/PlaneGeometry.h"
#include "patrona/testing/PieceBuilder.h"
#include "patrona/testing/ProgramTest.h"
#include "platform/qt/QtBackend.h"

namespace {

class ProgramScenarioFlipMirror : public ProgramScreenTest {
protected:
    // Design files hold positions as single-precision numbers.
    static constexpr double kFileTolerance = 1e-4;
    static Celement& Piece(int index) { return *Design().PieceArray->GetAt(index); }
    void ClickPoint(const Celement& piece, int i, unsigned flags = 0)
    {
        const Cpoint_type p = BasePosition(*piece.GetPointAt(i));
        Click(p.x, p.y, flags);
    }
    // Every point at every size, in outline order.
    static std::vector<Cpoint_type> Places(const Celement& piece)
    {
        std::vector<Cpoint_type> out;
        for (int s = 0; s < Design().SizeCount; ++s)
            for (int i = 0; i < piece.GetPointCount(); ++i)
                out.push_back(PositionAt(*piece.GetPointAt(i), s));
        return out;
    }
    static double MaxGap(const std::vector<Cpoint_type>& a, const std::vector<Cpoint_type>& b)
    {
        if (a.size() != b.size())
            return 1e9;
        double gap = 0.0;
        for (size_t i = 0; i < a.size(); ++i)
            gap = std::max(gap, Distance(a[i], b[i]));
        return gap;
    }
    // The box of a size's points.
    static void Box(const Celement& piece, int size, double& x0, double& y0, double& x1, double& y1)
    {
        x0 = y0 = 1e30;
        x1 = y1 = -1e30;
        for (int i = 0; i < piece.GetPointCount(); ++i) {
            const Cpoint_type p = PositionAt(*piece.GetPointAt(i), size);
            x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
        }
    }
    // In every size, each point's mirror image across the vertical line through the middle
    // of the size's box is a point of the piece too: how far the worst one misses.
    static double SymmetryMiss(const Celement& piece)
    {
        double miss = 0.0;
        for (int s = 0; s < Design().SizeCount; ++s) {
            double x0, y0, x1, y1;
            Box(piece, s, x0, y0, x1, y1);
            for (int i = 0; i < piece.GetPointCount(); ++i) {
                const Cpoint_type p = PositionAt(*piece.GetPointAt(i), s);
                const Cpoint_type m(x0 + x1 - p.x, p.y);
                double nearest = 1e30;
                for (int j = 0; j < piece.GetPointCount(); ++j)
                    nearest = std::min(nearest, Distance(PositionAt(*piece.GetPointAt(j), s), m));
                miss = std::max(miss, nearest);
            }
        }
        return miss;
    }
    static std::vector<double> Areas(Celement& piece)
    {
        std::vector<double> areas;
        for (int s = 0; s < Design().SizeCount; ++s)
            areas.push_back(piece.GetArea(s));
        return areas;
    }
    // The lengths of the outline's sides in one size.
    static std::vector<double> Sides(const Celement& piece, int size)
    {
        std::vector<double> out;
        for (int i = 0; i < piece.GetPointCount(); ++i)
            out.push_back(
                DistanceAtSize(*piece.GetPointAt(i), *piece.GetNextPoint(piece.GetPointAt(i)), size));
        return out;
    }
    // The piece's box at the base size, curves included.
    static void Extents(Celement& piece, double& x0, double& y0, double& x1, double& y1)
    {
        piece.GetExtents(0, x0, y0, x1, y1, 0, 0, 0, 0);
    }
    // Each base-size point of the original, turned upside down about the middle of the
    // original's box (y0..y1), is a point of the piece.
    static void ExpectUpsideDown(const Celement& piece, const std::vector<Cpoint_type>& original, double y0,
                                 double y1, double tolerance)
    {
        const int n = piece.GetPointCount();
        ASSERT_EQ(static_cast<int>(original.size()), n * Design().SizeCount);
        const int base = Design().BaseSizeIndex;
        for (int i = 0; i < n; ++i) {
            const Cpoint_type was = original[static_cast<size_t>(base * n + i)];
            const Cpoint_type flipped(was.x, y0 + y1 - was.y);
            double nearest = 1e30;
            for (int j = 0; j < n; ++j)
                nearest = std::min(nearest, Distance(BasePosition(*piece.GetPointAt(j)), flipped));
            EXPECT_LT(nearest, tolerance) << "point " << i << " turned upside down in place";
        }
    }
};

TEST_F(ProgramScenarioFlipMirror, APieceIsFlippedUnfoldedAboutItsCentreFrontAndItsSizesAligned)
{
    DrawSizesInBlack({"S", "M", "L"});
    Start(SamplePath());
    ClickCell(0);
    ASSERT_TRUE(Choose({"View", "Fit all pieces"}));
    ASSERT_EQ(Piece(0).GetName(), "Front");
    ASSERT_EQ(Design().SizeCount, 3);
    const std::vector<Cpoint_type> front = Places(Piece(0));
    double x0, y0, x1, y1;
    Extents(Piece(0), x0, y0, x1, y1);
    const platform::Bitmap upright = GrabBoard();

    // Flip upside down from the menu: the front turns over inside its own box.
    ASSERT_TRUE(Choose({"Pieces", "Flip upside down"}));
    ExpectUpsideDown(Piece(0), front, y0, y1, 1e-9);
    {
        double nx0, ny0, nx1, ny1;
        Extents(Piece(0), nx0, ny0, nx1, ny1);
        EXPECT_NEAR(nx0, x0, 1e-6);
        EXPECT_NEAR(ny0, y0, 1e-6);
        EXPECT_NEAR(nx1, x1, 1e-6);
        EXPECT_NEAR(ny1, y1, 1e-6);
    }
    EXPECT_EQ(UndoItem(), "&Undo Flip upside down");
    const platform::Bitmap flipped = GrabBoard();
    EXPECT_GT(ChangedPixels(upright, flipped), 200) << "the front shows upside down";
    Shot("flip-upside-down");
    const std::string flippedFile = env.Path("flipped.dsn");
    ASSERT_TRUE(SaveAs(flippedFile));
    // The bar's button flips it back: twice turned over is the front as it was.
    ASSERT_TRUE(Press(8226));
    EXPECT_LT(MaxGap(Places(Piece(0)), front), 1e-9);
    EXPECT_LT(ChangedPixels(upright, GrabBoard()), ChangedPixels(upright, flipped) / 10);
    // Left to right, from the menu and then the bar: the same.
    ASSERT_TRUE(Choose({"Pieces", "Flip left to right"}));
    EXPECT_EQ(UndoItem(), "&Undo Flip left to right");
    EXPECT_GT(MaxGap(Places(Piece(0)), front), 1.0);
    ASSERT_TRUE(Press(8225));
    EXPECT_LT(MaxGap(Places(Piece(0)), front), 1e-9);

    // Unfolding: the centre-front line (points 1 and 2) picked with the select tool, the
    // range from one to the other; the new piece is the front and its mirror image.
    ASSERT_TRUE(Choose({"Tools", "Select"}));
    ClickPoint(Piece(0), 0);
    ClickPoint(Piece(0), 1, platform::MK_SHIFT);
    ASSERT_TRUE(Piece(0).GetPointAt(0)->IsSelected());
    ASSERT_TRUE(Piece(0).GetPointAt(1)->IsSelected());
    ASSERT_TRUE(main->QueryCommand(8229).enabled);
    const std::vector<double> halfAreas = Areas(Piece(0));
    const int count = Design().PieceArray->GetCount(1);
    const platform::Bitmap half = GrabBoard();
    ASSERT_TRUE(Choose({"Pieces", "Mirror piece"}));
    ASSERT_EQ(Design().PieceArray->GetCount(1), count + 1);
    EXPECT_EQ(Design().CurrentPieceIndex, count);
    Celement& whole = Piece(count);
    EXPECT_LT(SymmetryMiss(whole), 1e-6);
    for (int s = 0; s < Design().SizeCount; ++s)
        EXPECT_NEAR(whole.GetArea(s), 2.0 * halfAreas[static_cast<size_t>(s)],
                    1e-3 * halfAreas[static_cast<size_t>(s)])
            << "size " << s;
    EXPECT_EQ(UndoItem(), "&Undo Mirror piece");
    EXPECT_GT(InkPixels(GrabBoard()), InkPixels(half) + 200) << "the whole front shows on the board";
    Shot("mirror-piece");
    const int wholePoints = whole.GetPointCount();
    const std::string mirroredFile = env.Path("mirrored.dsn");
    ASSERT_TRUE(SaveAs(mirroredFile));

    // Align sizes on a line: the sleeve's sizes lean against each other along its first
    // side; after the command they all lie on the base size's line through its two ends.
    ClickCell(2);
    ASSERT_EQ(Piece(2).GetName(), "Sleeve");
    ASSERT_TRUE(Choose({"Tools", "Select"}));
    ClickPoint(Piece(2), 0);
    ClickPoint(Piece(2), 1, platform::MK_SHIFT);
    CContourPoint* p = Piece(2).GetPointAt(0);
    CContourPoint* q = Piece(2).GetPointAt(1);
    ASSERT_TRUE(p->IsSelected());
    ASSERT_TRUE(q->IsSelected());
    ASSERT_EQ(SizesAlignedOnLine(p, q), 0);
    const std::vector<double> small = Sides(Piece(2), 0), large = Sides(Piece(2), 2);
    const platform::Bitmap leaning = GrabBoard();
    const std::string beforeAlign = UndoItem();
    ASSERT_TRUE(main->QueryCommand(790).enabled);
    ASSERT_TRUE(Choose({"Grading", "Align sizes on a line"}));
    EXPECT_EQ(UndoItem(), "&Undo Align sizes on a line");
    EXPECT_EQ(SizesAlignedOnLine(Piece(2).GetPointAt(0), Piece(2).GetPointAt(1)), 1);
    for (size_t i = 0; i < small.size(); ++i) {
        EXPECT_NEAR(Sides(Piece(2), 0)[i], small[i], 1e-9) << i;
        EXPECT_NEAR(Sides(Piece(2), 2)[i], large[i], 1e-9) << i;
    }
    EXPECT_GT(ChangedPixels(leaning, GrabBoard()), 50) << "the sizes of the sleeve move";
    Shot("align-sizes");
    // Once aligned there is nothing left to do: no second step.
    ASSERT_TRUE(Choose({"Grading", "Align sizes on a line"}));
    EXPECT_EQ(UndoItem(), "&Undo Align sizes on a line");
    ASSERT_TRUE(Choose({"Edit", "&Undo Align sizes on a line"}));
    EXPECT_EQ(UndoItem(), beforeAlign);
    EXPECT_EQ(SizesAlignedOnLine(Piece(2).GetPointAt(0), Piece(2).GetPointAt(1)), 0);
    ASSERT_TRUE(Choose({"Edit", "&Redo Align sizes on a line"}));
    const std::string alignedFile = env.Path("aligned.dsn");
    ASSERT_TRUE(SaveAs(alignedFile));

    // The files hold each change.
    ASSERT_TRUE(Open(flippedFile));
    ExpectUpsideDown(Piece(0), front, y0, y1, kFileTolerance);
    ASSERT_TRUE(Open(mirroredFile));
    ASSERT_EQ(Design().PieceArray->GetCount(1), count + 1);
    Celement& reread = Piece(count);
    EXPECT_EQ(reread.GetPointCount(), wholePoints);
    EXPECT_LT(SymmetryMiss(reread), kFileTolerance);
    for (int s = 0; s < Design().SizeCount; ++s)
        EXPECT_NEAR(reread.GetArea(s), 2.0 * halfAreas[static_cast<size_t>(s)],
                    1e-3 * halfAreas[static_cast<size_t>(s)]);
    ASSERT_NE(EqualSegmentSets(), nullptr);
    EXPECT_EQ(EqualSegmentSets()->Name, "Mirror");
    // Both halves are drawn: the board shows ink at every point of the reread piece.
    ASSERT_TRUE(Choose({"View", "Fit all pieces"}));
    {
        const platform::Bitmap board = GrabBoard();
        for (int i = 0; i < reread.GetPointCount(); ++i) {
            const Cpoint_type w = BasePosition(*reread.GetPointAt(i));
            EXPECT_GT(InkNear(board, At(w.x, w.y), 2), 0) << "point " << i;
        }
    }
    ASSERT_TRUE(Open(alignedFile));
    EXPECT_EQ(SizesAlignedOnLine(Piece(2).GetPointAt(0), Piece(2).GetPointAt(1)), 1);
    EXPECT_NEAR(Sides(Piece(2), 0)[0], small[0], kFileTolerance);
}

// Pieces > Mirror piece on a line it cannot mirror across says why, names the size, and
// makes nothing; the piece, the design's pieces and the Edit menu stay as they were: a
// collar stand whose short centre-back edge grades away to nothing in size S (its two
// ends lie on each other there), and the front across its side seam (the hem's corner
// reaches over that line, so the mirror image would overlap the front).
TEST_F(ProgramScenarioFlipMirror, AMirrorLineThePieceCannotBeMirroredAcrossIsRefusedByName)
{
    BuildSampleDesign();
    PieceBuilder().Box(60, 0, 80, 1).At(1, 0, 60, 0).Name("Stand").Grade(1).SyncSizes().Add();
    const std::string path = env.Path("stand.dsn");
    ASSERT_EQ(SaveDesignFile(path, SaveScopeDesign, 0, 1), 1);
    Start(path);
    const int count = Design().PieceArray->GetCount(1);
    const struct {
        std::string piece;
        int a, b;
        std::string said;
    } cases[] = {
        {"Stand", 0, 1, "lie on each other in size S"},
        {"Front", 3, 4, "lies on both sides of the mirror line in size S"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.piece);
        Celement* piece = PieceNamed(c.piece);
        ASSERT_NE(piece, nullptr);
        const int index = Design().PieceArray->IndexOf(piece);
        ClickCell(GetGroupOrdinal(index));
        ASSERT_TRUE(Choose({"View", "Fit all pieces"}));
        ASSERT_TRUE(Choose({"Tools", "Select"}));
        ClickPoint(Piece(index), c.a);
        ClickPoint(Piece(index), c.b, platform::MK_SHIFT);
        ASSERT_TRUE(main->QueryCommand(8229).enabled);
        const std::vector<Cpoint_type> before = Places(Piece(index));
        const std::string undo = UndoItem();
        AnswerMessageBox(platform::IDOK);
        ASSERT_TRUE(Choose({"Pieces", "Mirror piece"}));
        EXPECT_NE(platform::qt::AnsweredMessageBoxText().find(c.said), std::string::npos)
            << platform::qt::AnsweredMessageBoxText();
        EXPECT_EQ(Design().PieceArray->GetCount(1), count) << "no piece is made";
        EXPECT_LT(MaxGap(Places(Piece(index)), before), 1e-9);
        EXPECT_EQ(UndoItem(), undo);
    }
}

}  // namespace
