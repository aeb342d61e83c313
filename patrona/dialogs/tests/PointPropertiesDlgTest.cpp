// The point properties dialog: what it collects of the selected points, how its seam
// controls follow each other, and what Apply writes into the points.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "patrona/dialogs/PointPropertiesDlg.h"
#include "patrona/grading/LengthUnits.h"
#include "patrona/grading/PointSelection.h"
#include "patrona/designfile/UndoManager.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/testing/PatronaTest.h"
#include "patrona/testing/PieceBuilder.h"
#include "platform/headless.h"

namespace {

// Exercises the point properties dialog at three levels: the text and list-item helpers,
// CollectPointProperties and SelectedContourPoints on their own, and the whole dialog run
// headless. A dialog test selects points, passes its steps to Run, and then reads the points, the
// collected messages and the undo manager to see what OK wrote. The contour tests build on the
// same piece and add an internal contour whose selection goes before the piece's own. Point
// indices count from 0, while a contour's selection and range numbers count from 1, so selection 2
// is index 1.
TEST(PointPropertyTexts, CornerAnglesLoseTrailingZeros)
{
    // One decimal is kept and a ".0" dropped: 179.96 rounds to 180.0 and shows as "180", 7.04
    // rounds to 7.0 and shows as "7".
    const struct {
        double degrees;
        const char* text;
    } cases[] = {{90.0, "90"}, {12.5, "12.5"}, {0.0, "0"}, {-135.0, "-135"}, {179.96, "180"}, {7.04, "7"}};
    for (const auto& c : cases)
        EXPECT_EQ(FormatCornerAngle(c.degrees), c.text) << c.degrees;
}

TEST(PointPropertyTexts, CornerKindsMapBetweenCodesAndListItems)
{
    // The two lists group the same codes differently, and the mapping loses detail: 104 and 105
    // share item 2 of the one-side list, while 101 falls on item 0 of the other list, which maps
    // back to 100.
    const struct {
        int code, both, oneSide;
    } cases[] = {{100, 0, 0}, {101, 0, 1}, {102, 0, 2}, {103, 1, 0}, {104, 4, 2},
                 {105, 5, 2}, {106, 2, 1}, {107, 3, 1}, {108, 6, 0}, {109, 7, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(ItemOfCornerCode(CornerListBoth, c.code), c.both) << c.code;
        EXPECT_EQ(ItemOfCornerCode(CornerListOneSide, c.code), c.oneSide) << c.code;
    }
    // Indexed by list item; the items do not follow the numeric order of the codes, so item 2 is
    // 106 and item 4 is 104.
    const int bothCodes[] = {100, 103, 106, 107, 104, 105, 108, 109};
    for (int item = 0; item < 8; ++item)
        EXPECT_EQ(CornerCodeOfItem(CornerListBoth, item), bothCodes[item]);
    EXPECT_EQ(CornerCodeOfItem(CornerListOneSide, 2), 102);
    // No selection (-1) gives code 0, and code 0 gives no selection, so "nothing chosen" survives
    // in both directions.
    EXPECT_EQ(CornerCodeOfItem(CornerListOneSide, -1), 0);
    EXPECT_EQ(ItemOfCornerCode(CornerListBoth, 0), -1);
}

class PointPropertiesDlgTest : public PatronaTest {
protected:
    void SetUp() override
    {
        PatronaTest::SetUp();
        Design().SizeCount = 2;
        piece = PieceBuilder({{0, 0}, {10, 0}, {10, 10}, {0, 10}}).Seam(1.0).Corner(100).Current().Add();
        // Moves the corner from (10, 10) to (15, 10) in the second size, so the two sizes have
        // different angles there.
        piece->GetPointAt(2)->SetDX(1, 5.0);  // wider in size 1
        piece->SetSeamSide(1);
        ModelHooks().AppMessageBox = [this](const std::string& text, int) {
            messages.push_back(text);
            return 1;
        };
    }
    // Adds to the selection; points selected earlier stay selected.
    void Select(std::initializer_list<int> indices)
    {
        for (int i : indices)
            piece->GetPointAt(i)->SetSelected(1);
    }
    // Runs the dialog with the steps given.
    void Run(const std::function<void(CPointPropertiesDlg&)>& steps)
    {
        CPointPropertiesDlg dlg;
        // The handler is queued before DoModal, which runs it. Steps that leave the dialog open,
        // such as a refused OK, are followed by Cancel so that DoModal can return.
        platform::headless::PushDialogHandler([&](platform::Dialog& d) {
            steps(static_cast<CPointPropertiesDlg&>(d));
            if (!d.ModalEnded())
                d.SendCommand(platform::IDCANCEL);
        });
        dlg.DoModal();
    }

    Celement* piece = nullptr;
    std::vector<std::string> messages;
};

TEST_F(PointPropertiesDlgTest, DifferingGradeFlagsOpenIndeterminateAndStayAsTheyAre)
{
    piece->GetPointAt(1)->SetGradePoint(0);
    Select({0, 1});
    CPointSeamValues values;
    const int flags = CollectPointProperties(*piece, values);
    // Both grade flags are set together when the selected points differ; that pair is what the
    // three-state box shows as indeterminate.
    EXPECT_EQ(flags & (PointHasGrade | PointHasNoGrade | PointSeveral),
              PointHasGrade | PointHasNoGrade | PointSeveral);
    Run([&](CPointPropertiesDlg& d) {
        EXPECT_EQ(d.IsDlgButtonChecked(CPointPropertiesDlg::GradeCheck), platform::BST_INDETERMINATE);
        EXPECT_FALSE(d.GetDlgItem(CPointPropertiesDlg::NameBox)->IsWindowEnabled());
        EXPECT_FALSE(d.GetDlgItem(CPointPropertiesDlg::SeamWidth)->IsWindowEnabled());
        EXPECT_FALSE(d.GetDlgItem(CPointPropertiesDlg::AngleList)->IsWindowEnabled());
        d.SendCommand(platform::IDOK);
    });
    EXPECT_EQ(piece->GetPointAt(0)->IsGradePoint(), 1);
    EXPECT_EQ(piece->GetPointAt(1)->IsGradePoint(), 0);
}

TEST_F(PointPropertiesDlgTest, TheAnglesOfEverySizeAreListed)
{
    Select({2});
    Run([&](CPointPropertiesDlg& d) {
        const platform::Window* angles = d.GetDlgItem(CPointPropertiesDlg::AngleList);
        // A failed ASSERT leaves the steps, not the test, and Run still cancels the dialog; it
        // keeps the item reads below from going past the list.
        ASSERT_EQ(angles->GetCount(), 2);
        EXPECT_EQ(angles->GetItemText(0), "-90");    // counter-clockwise outline: from before to after
        // From (15, 10) the point before lies at -116.6 degrees and the point after at 180; the
        // difference of 296.6 is brought into range as -63.4.
        EXPECT_EQ(angles->GetItemText(1), "-63.4");  // the point 5 cm further out
        EXPECT_EQ(angles->GetCurSel(), 0);
    });
}

TEST_F(PointPropertiesDlgTest, ASeamWidthOfZeroOffersTheOneSideKinds)
{
    piece->GetPointAt(1)->SetSeamWidth(0.0);
    Select({1});
    Run([&](CPointPropertiesDlg& d) {
        EXPECT_TRUE(d.GetDlgItem(CPointPropertiesDlg::OneSideList)->IsWindowEnabled());
        EXPECT_FALSE(d.GetDlgItem(CPointPropertiesDlg::BothList)->IsWindowEnabled());
        d.SetDlgItemText(CPointPropertiesDlg::SeamWidth, FormatLength(1.0));
        // The text and its change notification go together, as when a user types; the lists are
        // expected to swap without OK being pressed.
        d.SendCommand(CPointPropertiesDlg::SeamWidth, platform::EN_CHANGE);
        EXPECT_FALSE(d.GetDlgItem(CPointPropertiesDlg::OneSideList)->IsWindowEnabled());
        EXPECT_TRUE(d.GetDlgItem(CPointPropertiesDlg::BothList)->IsWindowEnabled());
        EXPECT_EQ(d.GetDlgItem(CPointPropertiesDlg::BothList)->GetCurSel(), 0);
    });
}

TEST_F(PointPropertiesDlgTest, OnlyTheBsCornerKeepsItsParameter)
{
    const struct {
        int item;
        int code;
        double param;
    } cases[] = {{6, 108, 0.5}, {2, 106, 0.0}};
    // The point is reset to 108 with 0.5 for each case, since the case before may have overwritten
    // both. Item 6 is 108 again and keeps 0.5; item 2 is 106 and the parameter becomes 0. The
    // spaces around the name are trimmed on the way in.
    for (const auto& c : cases) {
        CContourPoint* p = piece->GetPointAt(1);
        p->SetCornerCode(108);
        p->SetCornerParam(0.5);
        Select({1});
        Run([&](CPointPropertiesDlg& d) {
            EXPECT_EQ(d.GetDlgItem(CPointPropertiesDlg::BothList)->GetCurSel(), 6);
            EXPECT_TRUE(d.GetDlgItem(CPointPropertiesDlg::CornerParam)->IsWindowEnabled());
            d.GetDlgItem(CPointPropertiesDlg::BothList)->SetCurSel(c.item);
            d.SendCommand(CPointPropertiesDlg::BothList, platform::LBN_SELCHANGE);
            d.SetDlgItemText(CPointPropertiesDlg::NameBox, "  Waist ");
            d.SendCommand(platform::IDOK);
        });
        EXPECT_EQ(p->GetCornerCode(), c.code);
        EXPECT_DOUBLE_EQ(p->GetCornerParam(), c.param);
        EXPECT_DOUBLE_EQ(p->GetSeamWidth(), 1.0);
        EXPECT_EQ(p->GetName(), "Waist");
    }
}

TEST_F(PointPropertiesDlgTest, AWidthOnTheWrongSideIsRefused)
{
    Select({1});
    Run([&](CPointPropertiesDlg& d) {
        // The piece has seam side 1 and positive widths, so -1 lies on the other side. The refusal
        // gives one message, keeps the dialog open and leaves neither a changed width nor an undo
        // step.
        d.SetDlgItemText(CPointPropertiesDlg::SeamWidth, FormatLength(-1.0));
        d.SendCommand(platform::IDOK);
        EXPECT_FALSE(d.ModalEnded());
    });
    EXPECT_EQ(messages.size(), 1u);
    EXPECT_DOUBLE_EQ(piece->GetPointAt(1)->GetSeamWidth(), 1.0);
    EXPECT_EQ(GetUndoManager()->CanUndo(), 0);
}

// An internal contour on the piece: a square 2..8 (closed) or its first three corners
// (open); point 2 a curve point.
class PointPropertiesContourTest : public PointPropertiesDlgTest {
protected:
    CspContour* AddContour(bool closed)
    {
        // Owns the points while the contour is built; `raw` merely lists them in the form the
        // constructor takes.
        std::vector<std::unique_ptr<CContourPoint>> owned;
        std::vector<const CContourPoint*> raw;
        for (auto [x, y] : {std::pair{2.0, 2.0}, {8.0, 2.0}, {8.0, 8.0}, {2.0, 8.0}}) {
            if (!closed && raw.size() == 3)
                break;
            owned.push_back(std::make_unique<CContourPoint>(x, y, 0, 0));
            owned.back()->SetSizeCount(Design().SizeCount);
            raw.push_back(owned.back().get());
        }
        CspContour made(raw, closed, nullptr, 10001, 3, "inner");
        // The tests go on with the contour AddSpecial returns, since `made` ends with this
        // function.
        auto* contour = dynamic_cast<CspContour*>(piece->AddSpecial(&made, 0, 0, 0, 0));
        contour->SetCurvePoint(1, true);
        return contour;
    }
};

TEST_F(PointPropertiesContourTest, SelectedPointsOfPointAndRange)
{
    CspContour* closed = AddContour(true);
    // A selection of -1 here means "use the range". On the closed contour, 3 to 1 runs over the
    // end and gives indices 2, 3, 0, and 2 to 2 is the full round starting at index 1, not a
    // single point. Numbers that name no point, -2 and 9, give an empty list.
    const struct {
        int selection, first, last;
        std::vector<int> points;
    } cases[] = {
        {2, 0, 0, {1}}, {-1, 3, 1, {2, 3, 0}}, {-1, 2, 2, {1, 2, 3, 0}}, {-2, 0, 0, {}}, {9, 0, 0, {}},
    };
    for (const auto& c : cases) {
        if (c.selection == -1)
            closed->SelectRange(c.first, c.last);
        else
            closed->SetSelection(c.selection, false);
        EXPECT_EQ(SelectedContourPoints(*closed), c.points) << c.selection << " " << c.first;
    }
}

TEST_F(PointPropertiesContourTest, APointOfAContourShowsNoSeamAndTakesNameAndFlags)
{
    Select({1});  // a piece point too: the contour's selection is shown
    CspContour* contour = AddContour(true);
    contour->SetSelection(2, false);
    CPointSeamValues values;
    // PointMarked is masked out, so the comparison does not depend on it. No seam flag may appear,
    // although a piece point with a seam is selected too.
    EXPECT_EQ(CollectPointProperties(*piece, values) & ~PointMarked,
              PointOnInternalContour | PointHasGrade | PointHasCurve);
    contour->SetCurvePoint(1, false);
    Run([&](CPointPropertiesDlg& d) {
        EXPECT_FALSE(d.GetDlgItem(CPointPropertiesDlg::SeamCheck)->IsWindowEnabled());
        EXPECT_FALSE(d.GetDlgItem(CPointPropertiesDlg::SeamWidth)->IsWindowEnabled());
        EXPECT_TRUE(d.GetDlgItem(CPointPropertiesDlg::NameBox)->IsWindowEnabled());
        EXPECT_EQ(d.GetDlgItem(CPointPropertiesDlg::AngleList)->GetItemText(0), "-90");
        d.CheckDlgButton(CPointPropertiesDlg::GradeCheck, platform::BST_UNCHECKED);
        d.SetDlgItemText(CPointPropertiesDlg::NameBox, " Pocket ");
        d.SendCommand(platform::IDOK);
    });
    EXPECT_EQ(contour->GetPointAt(1)->GetName(), "Pocket");
    EXPECT_EQ(contour->GetPointAt(1)->IsGradePoint(), 0);
    // The piece point with the same index is selected as well, and must not receive the name meant
    // for the contour.
    EXPECT_EQ(piece->GetPointAt(1)->GetName(), "");
    EXPECT_EQ(GetUndoManager()->CanUndo(), 1);
    // Apply must close its undo step, or later changes would join it.
    EXPECT_FALSE(GetUndoManager()->IsStepOpen());
}

TEST_F(PointPropertiesContourTest, AnOpenContoursEndKeepsItsFlagsAndTheRangeSkipsIt)
{
    CspContour* contour = AddContour(false);
    // Selection 1 is the first end of the open contour. It has a neighbour on one side only, and
    // its angle is shown as 180.
    contour->SetSelection(1, false);
    Run([&](CPointPropertiesDlg& d) {
        EXPECT_EQ(d.GetDlgItem(CPointPropertiesDlg::AngleList)->GetItemText(0), "180");
        d.CheckDlgButton(CPointPropertiesDlg::GradeCheck, platform::BST_UNCHECKED);
        d.SendCommand(platform::IDOK);
    });
    EXPECT_EQ(contour->GetPointAt(0)->IsGradePoint(), 1);
    EXPECT_EQ(GetUndoManager()->CanUndo(), 0);  // nothing changed

    // Covers all three points: the ends at indices 0 and 2, which stay grade points, and the
    // middle one, which loses its flag. The middle one alone is a curve point, hence the
    // indeterminate box.
    contour->SelectRange(1, 3);
    Run([&](CPointPropertiesDlg& d) {
        EXPECT_EQ(d.IsDlgButtonChecked(CPointPropertiesDlg::CurveCheck), platform::BST_INDETERMINATE);
        EXPECT_FALSE(d.GetDlgItem(CPointPropertiesDlg::NameBox)->IsWindowEnabled());
        EXPECT_FALSE(d.GetDlgItem(CPointPropertiesDlg::AngleList)->IsWindowEnabled());
        d.CheckDlgButton(CPointPropertiesDlg::GradeCheck, platform::BST_UNCHECKED);
        d.SendCommand(platform::IDOK);  // the curve flags left as they are
    });
    EXPECT_EQ(contour->GetPointAt(0)->IsGradePoint(), 1);
    EXPECT_EQ(contour->GetPointAt(1)->IsGradePoint(), 0);
    EXPECT_EQ(contour->GetPointAt(2)->IsGradePoint(), 1);
    EXPECT_EQ(contour->GetPointAt(1)->IsCurvePoint(), 1);
    EXPECT_EQ(GetUndoManager()->CanUndo(), 1);
}

}  // namespace
