// Two pieces of the sample put together with Pieces > Join as a pattern maker does it: a
// press inside the front near its side, a press inside the back across their facing edges,
// the options answered. Aligned only, the back turns onto the front's edge and both stay;
// taken back by one Undo, then merged, the two become one outline. Judged by the saved
// design read back and by the board's pixels; a refused press shows its prompt and
// changes nothing.
#include <cmath>
#include <string>
#include <vector>

#include "patrona/canvas/ToolDispatch.h"
#include "patrona/edittools/JoinTool.h"
#include "misc/Point.h"
#include "patrona/testing/ProgramTest.h"
#include "platform/resources.h"

namespace {

class ProgramScenarioJoin : public ProgramScreenTest {
protected:
    static Celement& Piece(int index) { return *Design().PieceArray->GetAt(index); }
    // The outline's corners at the base size, in contour order.
    static std::vector<std::pair<double, double>> Corners(const Celement& piece)
    {
        std::vector<std::pair<double, double>> out;
        for (int i = 0; i < piece.GetPointCount(); ++i)
            out.emplace_back(piece.GetPointAt(i)->GetX(), piece.GetPointAt(i)->GetY());
        return out;
    }
    // The area the corners enclose (the curves' own bulges left out).
    static double CornerArea(const Celement& piece)
    {
        std::vector<double> xs, ys;
        for (const auto& [x, y] : Corners(piece)) {
            xs.push_back(x);
            ys.push_back(y);
        }
        return std::abs(tfPolArea(int(xs.size()), xs.data(), ys.data()));
    }
    // The board's pixels with the mouse resting on an empty place (no hover highlight).
    platform::Bitmap Board()
    {
        Mouse(platform::MouseEvent::Move, 45.0, 90.0);
        return GrabBoard();
    }
    std::string Prompt() const { return main->GetPaneText(1); }
    // The options dialog answered with its two boxes as given.
    void AnswerOptions(bool removeSeam, bool alignOnly, bool ok = true)
    {
        AnswerDialog([=](platform::Dialog& d) {
            // Both boxes are checked when the dialog opens.
            EXPECT_EQ(d.IsDlgButtonChecked(CJoinOptionsDlg::RemoveSeamBox), platform::BST_CHECKED);
            EXPECT_EQ(d.IsDlgButtonChecked(CJoinOptionsDlg::AlignOnlyBox), platform::BST_CHECKED);
            // A person's click on a box: its check changes, then the dialog hears of it.
            for (const auto& [box, keep] : {std::pair{int(CJoinOptionsDlg::RemoveSeamBox), removeSeam},
                                            std::pair{int(CJoinOptionsDlg::AlignOnlyBox), alignOnly}})
                if (!keep) {
                    d.CheckDlgButton(box, platform::BST_UNCHECKED);
                    d.SendCommand(box);
                }
            d.SendCommand(ok ? platform::IDOK : platform::IDCANCEL);
        });
    }
    static void ExpectNear(const std::vector<std::pair<double, double>>& actual,
                           const std::vector<std::pair<double, double>>& expected)
    {
        ASSERT_EQ(actual.size(), expected.size());
        for (size_t i = 0; i < actual.size(); ++i) {
            EXPECT_NEAR(actual[i].first, expected[i].first, 1e-4) << i;
            EXPECT_NEAR(actual[i].second, expected[i].second, 1e-4) << i;
        }
    }
    // A saved design read back.
    void Reopen(const std::string& name, int pieces)
    {
        ASSERT_TRUE(Open(env.Path(name)));
        ASSERT_EQ(Design().PieceArray->GetCount(1), pieces);
    }
};

TEST_F(ProgramScenarioJoin, TwoPiecesAreAlignedThenMergedEachInOneUndoStep)
{
    Start(SamplePath());
    ClickCell(0);
    ClickCell(1);
    ASSERT_TRUE(Choose({"View", "Fit all pieces"}));
    ASSERT_EQ(Design().PieceArray->GetCount(1), 4);
    ASSERT_TRUE(Piece(0).IsOnBoard());
    ASSERT_TRUE(Piece(1).IsOnBoard());
    // The front (0, 0)-(25, 60) with its side seam from (24, 60) to (25, 22), 26 wide in
    // its largest size; the back put down to its right, its fold 62 long from (bx, by)
    // upwards.
    const auto front = Corners(Piece(0));
    const auto back = Corners(Piece(1));
    ASSERT_EQ(front.size(), 7u);
    ASSERT_EQ(back.size(), 7u);
    const double bx = back[0].first, by = back[0].second;
    ASSERT_GT(bx, 29.0);
    ASSERT_NEAR(back[1].first, bx, 1e-9);
    ASSERT_NEAR(back[1].second - by, 62.0, 1e-9);
    const double frontArea = CornerArea(Piece(0)), backArea = CornerArea(Piece(1));
    const std::string untouched = UndoItem();

    ASSERT_TRUE(Choose({"Tools", "Pieces", "Join"}));
    EXPECT_EQ(ToolModeState().ToolMode, ToolModeJoin);
    EXPECT_EQ(Prompt(), platform::ResText(28777));
    // Refused presses: between the pieces, then the second press on the first piece again.
    Click((26.0 + bx) / 2.0, 40.0);
    EXPECT_EQ(Prompt(), platform::ResText(60303));
    EXPECT_EQ(ToolModeState().ToolSubState, 0);
    Click(20.0, 40.0);
    EXPECT_EQ(Prompt(), platform::ResText(60304));
    EXPECT_EQ(ToolModeState().ToolSubState, JoinFirstPicked);
    Click(10.0, 30.0);
    EXPECT_EQ(Prompt(), platform::ResText(60307));
    EXPECT_EQ(ToolModeState().ToolSubState, 0);
    EXPECT_EQ(UndoItem(), untouched);
    EXPECT_EQ(Corners(Piece(1)), back);
    // The front, current since the first press, as the board shows it before any join.
    EXPECT_EQ(GetCurrentPieceIndex(), 0);
    const platform::Bitmap placed = Board();
    // Cancel in the options changes nothing either.
    Click(20.0, 40.0);
    AnswerOptions(true, true, false);
    Click(bx + 4, 40.0);
    EXPECT_EQ(UndoItem(), untouched);
    EXPECT_EQ(Corners(Piece(1)), back);
    EXPECT_EQ(ChangedPixels(placed, Board()), 0);

    // Aligned only (the options as they open): the line y = 40 crosses the front's side
    // seam and the back's fold; the fold now starts at (25, 22) and runs up along the side
    // seam's line, away from the front.
    Click(20.0, 40.0);
    AnswerOptions(true, true);
    Click(bx + 4, 40.0);
    EXPECT_EQ(Prompt(), platform::ResText(60305));
    EXPECT_EQ(ToolModeState().ToolSubState, 0);
    EXPECT_EQ(UndoItem(), "&Undo Join");
    ASSERT_EQ(Design().PieceArray->GetCount(1), 4);
    EXPECT_EQ(Corners(Piece(0)), front);
    const auto aligned = Corners(Piece(1));
    ASSERT_EQ(aligned.size(), 7u);
    EXPECT_NEAR(aligned[0].first, 25.0, 1e-6);
    EXPECT_NEAR(aligned[0].second, 22.0, 1e-6);
    const double ux = (24.0 - 25.0) / std::hypot(1.0, 38.0), uy = 38.0 / std::hypot(1.0, 38.0);
    EXPECT_NEAR(aligned[1].first, 25.0 + 62.0 * ux, 1e-6);
    EXPECT_NEAR(aligned[1].second, 22.0 + 62.0 * uy, 1e-6);
    // The rest of the back lies on the far side of that line from the front.
    for (size_t i = 2; i < aligned.size(); ++i)
        EXPECT_GT((aligned[i].first - 25.0) * uy - (aligned[i].second - 22.0) * ux, 1.0) << i;
    EXPECT_NEAR(CornerArea(Piece(1)), backArea, 1e-6);
    const platform::Bitmap afterAlign = Board();
    EXPECT_GT(ChangedPixels(placed, afterAlign), 200) << "the back is drawn in its new place";
    Shot("join-aligned");
    ASSERT_TRUE(SaveAs(env.Path("aligned.dsn")));

    // One Undo brings the back back where it was.
    ASSERT_TRUE(Choose({"Edit", "&Undo Join"}));
    EXPECT_EQ(Corners(Piece(1)), back);
    EXPECT_EQ(UndoItem(), untouched);
    EXPECT_EQ(ChangedPixels(placed, Board()), 0);

    // Merged: one outline of 13 corners (the back's far end of the fold lies on the front's
    // first corner and went), the two areas together.
    Click(20.0, 40.0);
    AnswerOptions(true, false);
    Click(bx + 4, 40.0);
    EXPECT_EQ(Prompt(), platform::ResText(60306));
    EXPECT_EQ(UndoItem(), "&Undo Join");
    ASSERT_EQ(Design().PieceArray->GetCount(1), 3);
    Celement& merged = Piece(0);
    EXPECT_EQ(GetCurrentPiece(), &merged);
    EXPECT_EQ(merged.GetName(), "Front");
    EXPECT_EQ(Piece(1).GetName(), "Sleeve");
    const auto joined = Corners(merged);
    EXPECT_EQ(joined.size(), 13u);
    EXPECT_NEAR(CornerArea(merged), frontArea + backArea, 1e-6);
    const double t = Design().Tolerance;
    for (size_t i = 0; i < joined.size(); ++i) {
        const auto& p = joined[i];
        const auto& q = joined[(i + 1) % joined.size()];
        EXPECT_GE(std::hypot(p.first - q.first, p.second - q.second), 2 * t) << i;
    }
    const platform::Bitmap afterMerge = Board();
    EXPECT_GT(ChangedPixels(placed, afterMerge), 200);
    EXPECT_GT(ChangedPixels(afterAlign, afterMerge), 0) << "the shared edge is no longer drawn";
    Shot("join-merged");
    ASSERT_TRUE(SaveAs(env.Path("merged.dsn")));

    // One Undo gives both pieces back.
    ASSERT_TRUE(Choose({"Edit", "&Undo Join"}));
    ASSERT_EQ(Design().PieceArray->GetCount(1), 4);
    EXPECT_EQ(Corners(Piece(0)), front);
    EXPECT_EQ(Corners(Piece(1)), back);
    // The back came back as the current piece; with the front picked again the board is
    // as it was.
    ASSERT_TRUE(Choose({"Tools", "Select"}));
    Click(10.0, 20.0);
    EXPECT_EQ(GetCurrentPieceIndex(), 0);
    EXPECT_EQ(ChangedPixels(placed, Board()), 0);
    ASSERT_TRUE(SaveAs(env.Path("restored.dsn")));

    // The files hold what the board showed (their reals are 4-byte floats).
    Reopen("aligned.dsn", 4);
    ExpectNear(Corners(Piece(1)), aligned);
    Reopen("merged.dsn", 3);
    ExpectNear(Corners(Piece(0)), joined);
}

}  // namespace
