// A pattern maker scales the sample's front from Pieces > Scale...: the new size fields
// follow the percentage typed, a shrink OK refuses shows no size at all, and the piece is
// scaled by the percentage finally taken. A graded front's internal elements follow its
// outline in every size, with its grading scaled or kept.
#include <string>
#include <vector>

#include "patrona/dialogs/ScalePartDlg.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/internals/InternalLine.h"
#include "patrona/internals/SinglePointSpecial.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/testing/GradedJacket.h"
#include "patrona/testing/ProgramTest.h"

namespace {

class ProgramScenarioScalePieces : public ProgramScreenTest {
protected:
    void ScaleJacketFront(bool withGrading);
};

TEST_F(ProgramScenarioScalePieces, ARefusedShrinkShowsNoNewSizeAndTheTakenOneScales)
{
    Start(SamplePath());
    ClickCell(0);
    ASSERT_EQ(GetCurrentPieceIndex(), 0);
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    Design().PieceArray->GetAt(0)->GetSizePath(Design().BaseSizeIndex)->GetBounds(x0, y0, x1, y1);
    const double width = x1 - x0;
    ASSERT_GT(width, 1.0);

    std::string shown[3], change[3];
    bool refused = false;
    AnswerDialog([&](platform::Dialog& d) {
        const char* typed[] = {"10", "-100", "-150"};
        for (int i = 0; i < 3; ++i) {
            d.SetDlgItemText(CScalePartDlg::PercentX, typed[i]);
            d.SendCommand(CScalePartDlg::PercentX, platform::EN_CHANGE);
            shown[i] = d.GetDlgItemText(CScalePartDlg::NewWidth);
            change[i] = d.GetDlgItemText(CScalePartDlg::ChangeWidth);
        }
        d.SendCommand(platform::IDOK);
        refused = !d.ModalEnded();
        d.SetDlgItemText(CScalePartDlg::PercentX, "-50");
        d.SendCommand(CScalePartDlg::PercentX, platform::EN_CHANGE);
        d.SendCommand(platform::IDOK);
    });
    ASSERT_TRUE(Choose({"P&ieces", "&Scale..."}));
    EXPECT_NEAR(std::stod(shown[0]), 1.1 * width, 0.01) << shown[0];
    EXPECT_NEAR(std::stod(change[0]), 0.1 * width, 0.01) << change[0];
    for (int i = 1; i < 3; ++i) {
        EXPECT_EQ(shown[i], "") << "a shrink of 100 % or more gives no size";
        EXPECT_EQ(change[i], "");
    }
    EXPECT_TRUE(refused);
    Design().PieceArray->GetAt(0)->GetSizePath(Design().BaseSizeIndex)->GetBounds(x0, y0, x1, y1);
    EXPECT_NEAR(x1 - x0, 0.5 * width, 0.01);
}

// Every graded place of the piece's internal elements, size by size.
std::vector<std::vector<Cpoint_type>> InternalPlaces(Celement& piece)
{
    std::vector<std::vector<Cpoint_type>> places;
    for (Cspecial_list* s = piece.GetFirstSpecial(); s; s = s->GetNextSpecial()) {
        std::vector<CPointPosition*> positions;
        s->CollectPositions(positions, 0);
        for (const CPointPosition* p : positions) {
            places.emplace_back();
            for (int size = 0; size < Design().SizeCount; ++size)
                places.back().emplace_back(p->GetXAtSize(size), p->GetYAtSize(size));
        }
    }
    return places;
}

// The jacket's front scaled 50 % across and 20 % up, its grading scaled too or kept: every
// internal element's place in every size is scaled as an outline point there is, its step
// from the base size scaled with the grading or kept without it, and so it is in the saved
// design read back. The drill hole, the line's far end and a corner of the cut-out are
// graded; without grading kept, the cut-out stood unscaled in every size but the base, and
// with grading scaled, the drill hole's steps stayed as they were while the outline's grew.
void ProgramScenarioScalePieces::ScaleJacketFront(bool withGrading)
{
    gradedjacket::Build();
    Celement* built = Design().PieceArray->GetAt(0);
    for (Cspecial_list* s = built->GetFirstSpecial(); s; s = s->GetNextSpecial()) {
        CPointPosition* graded = nullptr;
        if (auto* point = dynamic_cast<CspSinglePoint*>(s); point && s->GetCode() == gradedjacket::DrillCode)
            graded = &point->Position();
        else if (auto* line = dynamic_cast<CspLine*>(s);
                 line && s->GetCode() == gradedjacket::InternalLineCode)
            graded = &line->End(2);
        else if (auto* inner = dynamic_cast<CspContour*>(s);
                 inner && s->GetCode() == gradedjacket::CutOutCode)
            graded = inner->GetPointAt(2);
        for (int size = 0; graded && size < Design().SizeCount; ++size) {
            graded->SetDX(size, 0.4 * (size - Design().BaseSizeIndex));
            graded->SetDY(size, 0.3 * (size - Design().BaseSizeIndex));
        }
    }
    const std::string path = env.Path(withGrading ? "scaled-graded.dsn" : "scaled-kept.dsn");
    ASSERT_TRUE(SaveBuiltDesign(path));
    ResetPatronaState();
    Start(path);
    ClickCell(0);
    ASSERT_EQ(GetCurrentPieceIndex(), 0);
    Celement* front = Design().PieceArray->GetAt(0);
    const int base = Design().BaseSizeIndex;
    const std::vector<std::vector<Cpoint_type>> before = InternalPlaces(*front);
    ASSERT_GE(before.size(), 8u);
    bool graded = false;
    for (const auto& place : before)
        graded = graded || place[0].x != place[size_t(base)].x;
    ASSERT_TRUE(graded);
    const CContourPoint* corner = front->GetPointAt(2);
    const Cpoint_type cornerBase(corner->GetX(), corner->GetY()),
        cornerFirst(corner->GetXAtSize(0), corner->GetYAtSize(0));

    AnswerDialog([withGrading](platform::Dialog& d) {
        d.CheckDlgButton(CScalePartDlg::ChoiceCurrent, platform::BST_CHECKED);
        d.SendCommand(CScalePartDlg::ChoiceCurrent);
        d.CheckDlgButton(CScalePartDlg::WithGrading,
                         withGrading ? platform::BST_CHECKED : platform::BST_UNCHECKED);
        d.SetDlgItemText(CScalePartDlg::PercentX, "50");
        d.SendCommand(CScalePartDlg::PercentX, platform::EN_CHANGE);
        d.SetDlgItemText(CScalePartDlg::PercentY, "20");
        d.SendCommand(CScalePartDlg::PercentY, platform::EN_CHANGE);
        d.SendCommand(platform::IDOK);
    });
    ASSERT_TRUE(Choose({"P&ieces", "&Scale..."}));
    // Where a place of the old piece goes: the outline's own corner tells the piece's
    // shift after the scale.
    const double fx = 1.5, fy = 1.2, gx = withGrading ? fx : 1.0, gy = withGrading ? fy : 1.0;
    auto scaled = [&](const Cpoint_type& atBase, const Cpoint_type& atSize) {
        return Cpoint_type(fx * atBase.x + gx * (atSize.x - atBase.x),
                           fy * atBase.y + gy * (atSize.y - atBase.y));
    };
    const Cpoint_type cornerNow(front->GetPointAt(2)->GetXAtSize(0), front->GetPointAt(2)->GetYAtSize(0));
    const Cpoint_type cornerWas = scaled(cornerBase, cornerFirst);
    const double shiftX = cornerNow.x - cornerWas.x, shiftY = cornerNow.y - cornerWas.y;
    auto judge = [&](const std::vector<std::vector<Cpoint_type>>& now, const char* when) {
        ASSERT_EQ(now.size(), before.size()) << when;
        for (size_t i = 0; i < before.size(); ++i)
            for (int size = 0; size < Design().SizeCount; ++size) {
                const Cpoint_type want = scaled(before[i][size_t(base)], before[i][size_t(size)]);
                EXPECT_NEAR(now[i][size_t(size)].x, want.x + shiftX, 1e-4)
                    << when << ": place " << i << ", size " << size;
                EXPECT_NEAR(now[i][size_t(size)].y, want.y + shiftY, 1e-4)
                    << when << ": place " << i << ", size " << size;
            }
    };
    judge(InternalPlaces(*front), "on the board");
    const std::string saved = env.Path(withGrading ? "after-graded.dsn" : "after-kept.dsn");
    ASSERT_TRUE(SaveAs(saved));
    ASSERT_TRUE(NewEmptyDesign());
    ASSERT_TRUE(Open(saved));
    ASSERT_GE(Design().PieceArray->GetCount(1), 1);
    judge(InternalPlaces(*Design().PieceArray->GetAt(0)), "read back");
}

TEST_F(ProgramScenarioScalePieces, InternalElementsFollowTheOutlineWithGradingKept)
{
    ScaleJacketFront(false);
}

TEST_F(ProgramScenarioScalePieces, InternalElementsFollowTheOutlineWithGradingScaled)
{
    ScaleJacketFront(true);
}

}  // namespace
