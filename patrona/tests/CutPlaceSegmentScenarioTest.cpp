// A pattern maker drafts an internal contour across the sample's front from one outline
// point to another, chooses Tools > Pieces > Cut piece, clicks the contour and answers the
// grading question: the front becomes two pieces, on the board and in the saved file, and
// Undo brings the one piece back. Then a stretch of outline in the segment buffer is laid
// into a piece between two clicks with Internals > Place segment. Judged by the pieces
// of the reopened file and by the board's pixels.
#include <cmath>
#include <string>

#include "patrona/geomops/SegmentBuffer.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/testing/ChordInside.h"
#include "patrona/testing/ProgramTest.h"

namespace {

class ProgramScenarioCutAndPlaceSegment : public ProgramScreenTest {
protected:
    static int Pieces() { return Design().PieceArray->GetCount(1); }
    static Celement& Current() { return *Design().PieceArray->GetAt(Design().CurrentPieceIndex); }
    static Cpoint_type Mid(const Cpoint_type& a, const Cpoint_type& b)
    {
        return Cpoint_type((a.x + b.x) / 2, (a.y + b.y) / 2);
    }
    static int Contours(Celement& piece)
    {
        int n = 0;
        for (Cspecial_list* s = piece.GetFirstSpecial(); s; s = s->GetNextSpecial())
            n += dynamic_cast<CspContour*>(s) != nullptr;
        return n;
    }
};

TEST_F(ProgramScenarioCutAndPlaceSegment, APieceIsCutAlongItsContourAndASegmentIsPlacedBetweenTwoClicks)
{
    Start(SamplePath());
    ClickCell(0);
    ASSERT_TRUE(Choose({"View", "Fit all pieces"}));
    const int before = Pieces();
    Celement& front = Current();
    const std::string name = front.GetName();
    const int outline = front.GetPointCount();
    Cpoint_type a, b;
    ASSERT_TRUE(FindChordInside(front, a, b)) << "the front has a chord inside it";

    // The internal contour drafted from outline point to outline point, finished with
    // the right double click.
    SwitchOffCoordinateEntry();
    ASSERT_TRUE(Choose({"Tools", "Draft"}));
    Click(a.x, a.y);
    Click(b.x, b.y);
    RightDoubleClick(b.x, b.y);
    ASSERT_EQ(Contours(front), 1) << "the draft became an internal contour";
    const platform::Bitmap drafted = GrabBoard();
    Shot("cut-drafted");

    // The cut: the contour clicked a quarter along (its middle may lie on the grain line),
    // the graded ends graded along it.
    ASSERT_TRUE(Choose({"Tools", "Pieces", "Cut piece"}));
    AnswerMessageBox(platform::IDYES);
    // The seam at the new edges as the cut proposes it.
    AnswerDialog([](platform::Dialog& d) { d.SendCommand(platform::IDOK); });
    const Cpoint_type quarter = Mid(a, Mid(a, b));
    Click(quarter.x, quarter.y);
    EXPECT_EQ(platform::qt::AnsweredMessageBoxText(), platform::ResText(58400));
    ASSERT_EQ(Pieces(), before + 1);
    const platform::Bitmap cut = GrabBoard();
    EXPECT_GT(ChangedPixels(drafted, cut), 20) << "the contour became the two pieces' edges";
    Shot("cut-done");

    // Saved, the two parts come back from the file.
    const std::string path = env.Path("cut.dsn");
    ASSERT_TRUE(SaveAs(path));

    // Undo by the Edit menu: the front is whole again, its contour back.
    ASSERT_TRUE(Choose({"Edit", "&Undo Cut piece"}));
    ASSERT_EQ(Pieces(), before);
    Celement* whole = nullptr;
    for (int i = 0; i < Pieces(); ++i)
        if (Design().PieceArray->GetAt(i)->GetName() == name)
            whole = Design().PieceArray->GetAt(i);
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(whole->GetPointCount(), outline);
    EXPECT_EQ(Contours(*whole), 1);

    if (Design().DocumentModified)
        AnswerMessageBox(platform::IDNO);  // the whole front is not kept
    ASSERT_TRUE(Open(path));
    ASSERT_EQ(Pieces(), before + 1);
    int parts = 0, partPoints = 0;
    for (int i = 0; i < Pieces(); ++i) {
        Celement* p = Design().PieceArray->GetAt(i);
        if (p->GetName().rfind(name, 0) != 0)
            continue;
        ++parts;
        partPoints += p->GetPointCount();
        EXPECT_EQ(Contours(*p), 0) << p->GetName();
    }
    EXPECT_EQ(parts, 2);
    EXPECT_EQ(partPoints, outline + 2);

    // A stretch of a piece's outline in the segment buffer, placed into the current
    // piece between two clicks inside it.
    ClickCell(0);
    ASSERT_TRUE(Choose({"View", "Fit all pieces"}));
    Celement& target = Current();
    ASSERT_GE(target.GetPointCount(), 3);
    CopyContourSegment(target, target.GetPointAt(0), target.GetPointAt(2));
    ASSERT_TRUE(FindChordInside(target, a, b));
    const Cpoint_type p1 = Mid(a, Mid(a, b)), p2 = Mid(Mid(a, b), b);
    const int contours = Contours(target);
    const platform::Bitmap plain = GrabBoard();
    ASSERT_TRUE(Choose({"Internals", "Place segment"}));
    Click(p1.x, p1.y);
    Click(p2.x, p2.y);
    ASSERT_EQ(Contours(target), contours + 1);
    CspContour* placed = nullptr;
    for (Cspecial_list* s = target.GetFirstSpecial(); s; s = s->GetNextSpecial())
        if (auto* c = dynamic_cast<CspContour*>(s))
            placed = c;
    ASSERT_NE(placed, nullptr);
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    placed->GetPointBaseXY(0, &x0, &y0);
    placed->GetPointBaseXY(placed->GetPointCount() - 1, &x1, &y1);
    EXPECT_NEAR(std::hypot(x1 - x0, y1 - y0), std::hypot(p2.x - p1.x, p2.y - p1.y), 0.5)
        << "the chord spans the clicks";
    EXPECT_GT(ChangedPixels(plain, GrabBoard()), 20) << "the placed contour shows";
    Shot("segment-placed");
    ASSERT_TRUE(Choose({"Edit", "&Undo Internal contour"}));
    EXPECT_EQ(Contours(Current()), contours) << "undo puts back the piece as it was (a new object)";
    ClearContourSegment();
}

}  // namespace
