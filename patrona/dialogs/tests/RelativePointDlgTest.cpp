// The relative point dialog and its workers: offsets, moves along the contour, the paired
// distance fields and the states of the controls.

#include <cmath>

#include "patrona/commands/tests/PieceCommandTestEnv.h"
#include "patrona/dialogs/RelativePointDlg.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/testing/PieceBuilder.h"

namespace {

using platform::Dialog;
using Dlg = CRelativePointDlg;

// Plays the dialog without a screen: a test queues a handler that types into the controls, calls
// the worker that opens the dialog, and then checks the piece. SetUp rebuilds the same five-point
// contour for each test, so indices and coordinates can be written as literals. The handler has to
// be queued before the worker is called, because the worker runs the dialog modally and returns
// after it has ended. Texts and states the dialog shows are mostly copied into locals inside the
// handler and compared once the dialog is closed.
class RelativePointTest : public PieceCommandTest {
protected:
    void SetUp() override
    {
        PieceCommandTest::SetUp();
        // Points 0..4: (0,0) (0,10) (10,10) (20,10) (20,0); 1 and 3 are not grade points.
        piece = PieceBuilder({{0, 0}, {0, 10}, {10, 10}, {20, 10}, {20, 0}})
                    .AsNewPiece()
                    .Grade(1)
                    .GradeAt(1, 0)
                    .GradeAt(3, 0)
                    .Current()
                    .Add();
    }
    static void Answer(const std::function<void(Dialog&)>& play)
    {
        // The function is captured by value: the handler runs after Answer has returned, when the
        // temporary behind the reference is gone.
        platform::headless::PushDialogHandler([play](Dialog& d) {
            play(d);
            d.SendCommand(platform::IDOK);
        });
    }
    static void Type(Dialog& d, int id, const std::string& text)
    {
        d.SetDlgItemText(id, text);
        // The change is sent explicitly so that the dependent fields are recomputed before the
        // handler reads them.
        d.SendCommand(id, platform::EN_CHANGE);
    }
    Celement* piece = nullptr;
};

TEST_F(RelativePointTest, AnOffsetMovesThePointOrEverySelectedPoint)
{
    CContourPoint* p = piece->GetPointAt(2);
    Answer([](Dialog& d) {
        Type(d, Dlg::OffsetX, "1");
        Type(d, Dlg::OffsetY, "2");
    });
    EXPECT_EQ(EditPointPosition(p, 0, 0, nullptr, 0, 0), 1);
    // Point 2 starts at (10,10), so the offsets 1 and 2 take it to (11,12).
    EXPECT_EQ(p->GetX(), 11);
    EXPECT_EQ(p->GetY(), 12);
    // A null point below makes the selection the target. Both points lie on y = 0, so a distance
    // of 3 at 90 degrees lifts each to y = 3.
    for (int i : {0, 4})
        piece->GetPointAt(i)->SetSelected(1);
    Answer([](Dialog& d) {
        Type(d, Dlg::OffsetDistance, "3");
        Type(d, Dlg::OffsetAngle, "90");
    });
    EXPECT_EQ(EditPointPosition(nullptr, 0, 0, nullptr, 0, 0), 1);
    EXPECT_NEAR(piece->GetPointAt(0)->GetY(), 3, 1e-9);
    EXPECT_NEAR(piece->GetPointAt(4)->GetY(), 3, 1e-9);
}

TEST_F(RelativePointTest, PassingTheNextPointAlongTheContourRecreatesThePoint)
{
    CContourPoint* p = piece->GetPointAt(2);  // 10 from point 1 along the top edge
    CContourPoint* moved = nullptr;
    Answer([](Dialog& d) {
        // Without the grade pair the distances count from the neighbours, points 1 and 3.
        // CheckDlgButton sends no notification itself, so the command has to follow.
        d.CheckDlgButton(Dlg::GradePairCheck, 0);
        d.SendCommand(Dlg::GradePairCheck);
        Type(d, Dlg::FromEdit, "25");
    });
    EXPECT_EQ(EditPointPosition(p, 1, 1, &moved, 0, 0), 1);
    ASSERT_NE(moved, nullptr);
    // From point 1 at (0,10), 20 of the 25 reach (20,10) and the other 5 run down to (20,5). The
    // old corner slides to index 2 and the count stays 5. The new point comes back through moved;
    // p is not read again.
    EXPECT_EQ(moved->GetIndex(), 3);  // now after (20,10)
    EXPECT_NEAR(moved->GetX(), 20, 1e-9);
    EXPECT_NEAR(moved->GetY(), 5, 1e-9);
    EXPECT_EQ(piece->GetPointCount(), 5);
}

TEST_F(RelativePointTest, ThePairsOfDistancesMoveTogether)
{
    std::string neighbourFrom, neighbourTo, ratio, rest;
    platform::headless::PushDialogHandler([&](Dialog& d) {
        EXPECT_EQ(d.GetDlgItemText(Dlg::FromEdit), "20");  // grade points (0,0) .. (20,0)
        Type(d, Dlg::FromEdit, "22");
        // The way between the grade points is 40 long, 20 on each side of point 2, so 22 gives 22
        // / 40 = 0.550.
        ratio = d.GetDlgItemText(Dlg::RatioEdit);
        d.CheckDlgButton(Dlg::GradePairCheck, 0);
        d.SendCommand(Dlg::GradePairCheck);
        // The move by 2 carries over to the other pair: 10 + 2 = 12 from point 1, 20 - 12 = 8 to
        // point 3, and a rest of 8 / 20 = 0.400.
        neighbourFrom = d.GetDlgItemText(Dlg::FromEdit);
        neighbourTo = d.GetDlgItemText(Dlg::ToEdit);
        rest = d.GetDlgItemText(Dlg::RestEdit);
        d.SendCommand(platform::IDCANCEL);
    });
    EXPECT_EQ(EditPointPosition(piece->GetPointAt(2), 1, 0, nullptr, 1, 0), 0);
    EXPECT_EQ(ratio, "0.550");
    EXPECT_EQ(neighbourFrom, "12");
    EXPECT_EQ(neighbourTo, "8");
    EXPECT_EQ(rest, "0.400");
    EXPECT_EQ(piece->GetPointAt(2)->GetX(), 10);  // cancelled
}

TEST_F(RelativePointTest, AnOpenContoursEndOffersOnlyTheOffset)
{
    // Keeps the points alive while the contour is built from the raw pointers.
    std::vector<std::unique_ptr<CContourPoint>> owned;
    std::vector<const CContourPoint*> raw;
    for (auto [x, y] : {std::pair{2.0, 2.0}, {5.0, 5.0}, {8.0, 2.0}}) {
        owned.push_back(std::make_unique<CContourPoint>(x, y, 0, 0));
        owned.back()->SetSizeCount(Design().SizeCount);
        raw.push_back(owned.back().get());
    }
    CspContour made(raw, false, nullptr, 10001, 3, "inner");
    auto* contour = dynamic_cast<CspContour*>(piece->AddSpecial(&made, 0, 0, 0, 0));
    ASSERT_NE(contour, nullptr);
    EXPECT_EQ(EditInternalPointPosition(contour, 1, 0, 1, 0), 0);  // nothing selected
    contour->SetSelection(1);
    // Both start true, so the checks below fail if the handler never runs.
    bool alongEnabled = true, gradeEnabled = true;
    std::string from;
    Answer([&](Dialog& d) {
        alongEnabled = d.GetDlgItem(Dlg::AlongCheck)->IsWindowEnabled();
        gradeEnabled = d.GetDlgItem(Dlg::GradeCheck)->IsWindowEnabled();
        from = d.GetDlgItemText(Dlg::FromEdit);
        Type(d, Dlg::OffsetX, "1");
    });
    EXPECT_EQ(EditInternalPointPosition(contour, 1, 0, 1, 0), 1);
    EXPECT_FALSE(alongEnabled);
    EXPECT_FALSE(gradeEnabled);
    EXPECT_EQ(from, "");
    double x = 0, y = 0;
    // The offset of 1 takes the first point from x = 2 to x = 3.
    contour->GetPointXYAtSize(0, 0, &x, &y);
    EXPECT_EQ(x, 3);
}

TEST_F(RelativePointTest, RatiosOfTwoZeroDistancesShowZeroAndOne)
{
    RelativePointData data;
    data.alongContour = 1;
    data.initialAlong = 1;
    std::string ratio, rest;
    // The handler just reads and sends no command, so DoModal reports IDCANCEL. Dividing 0 by 0
    // would give no usable ratio; the pair still has to add up to 1.
    platform::headless::PushDialogHandler([&](Dialog& d) {
        ratio = d.GetDlgItemText(Dlg::RatioEdit);
        rest = d.GetDlgItemText(Dlg::RestEdit);
    });
    CRelativePointDlg dialog(data, nullptr);
    EXPECT_EQ(dialog.DoModal(), platform::IDCANCEL);
    EXPECT_EQ(ratio, "0.000");
    EXPECT_EQ(rest, "1.000");
}

}  // namespace
