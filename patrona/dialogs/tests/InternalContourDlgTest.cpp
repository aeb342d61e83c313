// The internal contour properties: the code digits the radios set, the dialog's opening
// states, and what applying does to the contour and its piece.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "patrona/designfile/UndoManager.h"
#include "patrona/dialogs/InternalContourDlg.h"
#include "patrona/grading/LengthUnits.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/testing/PatronaTest.h"
#include "patrona/testing/PieceBuilder.h"
#include "platform/headless.h"
#include "platform/profile.h"

namespace {

TEST(InternalContourCode, RadiosSetTheTypeAndPassDigits)
{
    // withType is the code after CodeWithElementType with digit, withPass the code after
    // CodeWithOutputPass with pass. The type is the last digit and the pass the first, and the
    // three between become zero. So 12345 with type 0 gives 10000, and with pass 1 it gives 10005.
    // A leading 2 is neither pass, so 20005 with type 6 gives 10006.
    const struct {
        int code, digit, pass, withType, withPass;
    } cases[] = {
        {30001, 8, 1, 30008, 10001}, {30008, 8, 1, 30008, 10008},
        {10001, 9, 3, 10009, 30001}, {20005, 6, 3, 10006, 30005},  // another pass counts as pass 1
        {12345, 0, 1, 10000, 10005},                               // the other digits go
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CodeWithElementType(c.code, c.digit), c.withType) << c.code;
        EXPECT_EQ(CodeWithOutputPass(c.code, c.pass), c.withPass) << c.code;
    }
}

class InternalContourDlgTest : public PatronaTest {
protected:
    // The base class must set up first, since the piece is added to the design it prepares. The
    // piece is a square with sides of 50, large enough to hold the contours the tests add.
    void SetUp() override
    {
        PatronaTest::SetUp();
        piece = PieceBuilder({{0, 0}, {50, 0}, {50, 50}, {0, 50}}).Add();
    }
    // A contour through the points (counter-clockwise as given), added to the piece.
    CspContour* AddContour(std::initializer_list<std::pair<double, double>> points, bool closed)
    {
        // The owning vector keeps the points alive while the contour is built from the raw
        // pointers.
        std::vector<std::unique_ptr<CContourPoint>> owned;
        std::vector<const CContourPoint*> raw;
        for (auto [x, y] : points) {
            owned.push_back(std::make_unique<CContourPoint>(x, y, 0, 0));
            // Points take the design's size count at this moment, so a test that needs more sizes
            // must set SizeCount before it calls AddContour.
            owned.back()->SetSizeCount(Design().SizeCount);
            raw.push_back(owned.back().get());
        }
        // This contour ends with the function, so tests work with the pointer AddSpecial returns.
        // The cast yields null if that is no contour, which is why callers assert on the result
        // first.
        CspContour made(raw, closed, nullptr, 10001, 3, "inner");
        return dynamic_cast<CspContour*>(piece->AddSpecial(&made, 0, 0, 0, 0));
    }
    // Collects the contours in list order and skips internal elements of other kinds. It reads the
    // piece from the design's first slot at every call, so it stays valid after an undo when the
    // piece member may not.
    std::vector<CspContour*> Contours() const
    {
        std::vector<CspContour*> out;
        // Undo puts a rebuilt piece in the slot.
        for (Cspecial_list* s = Design().PieceArray->GetAt(0)->GetFirstSpecial(); s; s = s->GetNextSpecial())
            if (auto* c = dynamic_cast<CspContour*>(s))
                out.push_back(c);
        return out;
    }

    Celement* piece = nullptr;
};

TEST_F(InternalContourDlgTest, OpeningShowsTheCodeAndWhatMayChange)
{
    // typeRadio is the id of the one type radio that must be checked, or 0 for none; pass1 and
    // pass3 are the check states of the pass radios. The last two fields tell whether the closed
    // box and OK are enabled.
    const struct {
        int code, points, closed;
        bool templatePiece;
        int typeRadio, pass1, pass3;
        bool closedEnabled, okEnabled;
    } cases[] = {
        {30008, 4, 1, false, 21990, 0, 1, true, true},
        {20005, 4, 0, false, 0, 0, 0, true, true},       // no radio for either digit
        {10001, 2, 0, false, 21988, 1, 0, false, true},  // two points cannot close
        {10009, 4, 1, true, 21992, 1, 0, false, false},  // the template piece
    };
    for (const auto& c : cases) {
        CInternalContourValues values;
        values.code = c.code;
        values.closed = c.closed;
        CInternalContourDlg dlg(nullptr, c.points, values, c.templatePiece);
        platform::headless::PushDialogHandler([&](platform::Dialog& d) {
            // Going through every type radio also shows that the others are clear. Code 30008 must
            // check 21990 and nothing else, while 20005 must leave them all clear.
            for (int id : CInternalContourDlg::TypeRadios)
                EXPECT_EQ(d.IsDlgButtonChecked(id), id == c.typeRadio ? 1 : 0) << c.code << " " << id;
            EXPECT_EQ(d.IsDlgButtonChecked(CInternalContourDlg::Pass1Radio), c.pass1) << c.code;
            EXPECT_EQ(d.IsDlgButtonChecked(CInternalContourDlg::Pass3Radio), c.pass3) << c.code;
            EXPECT_EQ(d.GetDlgItem(CInternalContourDlg::ClosedCheck)->IsWindowEnabled(), c.closedEnabled)
                << c.code;
            EXPECT_EQ(d.GetDlgItem(platform::IDOK)->IsWindowEnabled(), c.okEnabled) << c.code;
            d.SendCommand(platform::IDCANCEL);
        });
        EXPECT_EQ(dlg.DoModal(), platform::IDCANCEL);
        // After a cancel the code reads -1, although the dialog was opened with a real one, so a
        // caller can tell that there is nothing to apply.
        EXPECT_EQ(dlg.Values().code, -1);
    }
}

TEST_F(InternalContourDlgTest, OkAppliesCodeNameCopiesAsOneStep)
{
    CspContour* contour = AddContour({{10, 10}, {20, 10}, {20, 20}}, false);
    ASSERT_NE(contour, nullptr);
    CInternalContourDlg dlg(nullptr, 3, InternalContourValuesOf(*contour), false);
    // Stands in for the question about copies. The count includes the contour itself, so 3 adds
    // two, and the offset is the step from one to the next.
    dlg.askCopies = [](int& count, Cpoint_type& offset) {
        count = 3;
        offset = {2.0, 0.0};
        return true;
    };
    platform::headless::PushDialogHandler([&](platform::Dialog& d) {
        d.SendCommand(CInternalContourDlg::TypeRadios[2]);  // type 8
        d.SendCommand(CInternalContourDlg::Pass3Radio);
        d.SendCommand(CInternalContourDlg::CopiesButton);
        // The blanks around the name and the layer number are deliberate: they must be dropped,
        // giving "pocket" and 7.
        d.SetDlgItemText(CInternalContourDlg::NameEdit, "  pocket ");
        d.SetDlgItemText(CInternalContourDlg::LayerCombo, " 7 ");
        d.SendCommand(platform::IDOK);
    });
    ASSERT_EQ(dlg.DoModal(), platform::IDOK);
    EXPECT_EQ(dlg.Values().code, 30008);
    EXPECT_EQ(dlg.Values().layer, 7);
    ApplyInternalContourProperties(*piece, *contour, dlg.Values());
    const std::vector<CspContour*> all = Contours();
    ASSERT_EQ(all.size(), 3u);  // two further copies
    EXPECT_EQ(all[0]->GetName(), "pocket");
    EXPECT_EQ(all[0]->GetCode(), 30008);
    EXPECT_EQ(all[0]->GetLayer(), 7);
    // The first point lies at x = 10, so with a step of 2 the copies start at 10 + 2 = 12 and 10 +
    // 4 = 14.
    EXPECT_NEAR(all[1]->GetPointAtSize(0, 0).x, 12.0, 1e-9);
    EXPECT_NEAR(all[2]->GetPointAtSize(0, 0).x, 14.0, 1e-9);
    // Applying also makes the code the current internal line mode and writes it to the profile, so
    // both must agree with the contour.
    EXPECT_EQ(InternalModes().InternalLineMode, 30008);
    EXPECT_EQ(platform::GetProfileInt(platform::kVelmoraIni, "Patrona", "InternalLineMode", 0), 30008);
    // A single undo has to take back both copies, which shows that the whole change was recorded
    // as one step.
    GetUndoManager()->Undo();
    EXPECT_EQ(Contours().size(), 1u);
}

TEST_F(InternalContourDlgTest, OpeningAClosedContourStartsAtTheSelectedPoint)
{
    CspContour* contour = AddContour({{10, 10}, {10, 20}, {20, 20}, {20, 10}, {15, 5}}, true);
    ASSERT_NE(contour, nullptr);
    // Selections count from 1, so 4 is the point (20, 10), while GetPointAtSize below counts from
    // 0.
    contour->SetSelection(4);
    CInternalContourValues values = InternalContourValuesOf(*contour);
    values.closed = 0;
    ApplyInternalContourProperties(*piece, *contour, values);
    CspContour* opened = Contours()[0];
    EXPECT_FALSE(opened->IsClosed());
    // The selection follows its point: the old point 4 is now the first, so the selection becomes
    // 1. That point must also be a grade point, being an end of the open line.
    EXPECT_EQ(opened->GetSelection(), 1);
    EXPECT_NEAR(opened->GetPointAtSize(0, 0).x, 20.0, 1e-9);  // the old point 4
    EXPECT_NEAR(opened->GetPointAtSize(0, 0).y, 10.0, 1e-9);
    EXPECT_EQ(opened->IsGradePoint(0), 1);

    // Closed again, a counter-clockwise run is turned clockwise.
    CspContour* ccw = AddContour({{30, 10}, {40, 10}, {40, 20}}, false);
    // The opened contour keeps its place at the front of the list, so this second one is found at
    // index 1. It runs right and then up, which is counter-clockwise, and closing must reverse it.
    values = InternalContourValuesOf(*ccw);
    values.closed = 1;
    ApplyInternalContourProperties(*piece, *ccw, values);
    EXPECT_TRUE(Contours()[1]->IsClosed());
    EXPECT_TRUE(Contours()[1]->Contour().IsClockwise());
}

}  // namespace

namespace {

class OffsetCopyTest : public InternalContourDlgTest {};

TEST_F(OffsetCopyTest, TheRunComesFromTheSelection)
{
    CspContour* closed = AddContour({{0, 0}, {0, 10}, {10, 10}, {10, 0}}, true);
    CspContour* open = AddContour({{20, 0}, {20, 10}, {30, 10}}, false);
    // Selection 0 means nothing and gives no run; -2 means the whole contour; a positive number is
    // a point counted from 1. On a closed contour the whole gives 1 to 1, and a single point gives
    // itself at both ends. An open contour gives its full length, 1 to 3, in either case.
    const struct {
        bool useOpen;
        int selection;
        bool found;
        int first, last;
    } cases[] = {
        {false, 0, false, 0, 0}, {false, -2, true, 1, 1}, {false, 3, true, 3, 3},
        {true, -2, true, 1, 3},  {true, 2, true, 1, 3},
    };
    for (const auto& c : cases) {
        CspContour* contour = c.useOpen ? open : closed;
        // The selection is set again for every row because a run that is found leaves it at -1.
        contour->SetSelection(c.selection);
        int first = 0, last = 0;
        EXPECT_EQ(OffsetCopyRun(*contour, first, last), c.found) << c.selection;
        if (c.found) {
            EXPECT_EQ(first, c.first) << c.selection;
            EXPECT_EQ(last, c.last) << c.selection;
            EXPECT_EQ(contour->GetSelection(), -1);
        }
    }
}

TEST_F(OffsetCopyTest, AClosedSquareCopiesToTheCrossingsOfItsMovedSides)
{
    CspContour* square = AddContour({{0, 0}, {0, 10}, {10, 10}, {10, 0}}, true);
    // Equal first and last points mean once round the closed contour. A positive distance lies to
    // the left of travel, which is outside a clockwise square, so -1 moves the sides inward.
    CspContour* copy = OffsetCopyInternalContour(*square, *piece, 1, 1, -1.0, 0);
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->IsClosed());
    ASSERT_EQ(copy->GetPointCount(), 4);
    std::vector<std::pair<double, double>> corners;
    for (int i = 0; i < 4; ++i)
        corners.emplace_back(copy->GetPointAtSize(i, 0).x, copy->GetPointAtSize(i, 0).y);
    // The sides at 0 and 10 move to 1 and 9. Each corner is compared with both values, so the test
    // does not depend on which corner the copy starts from.
    for (auto [x, y] : corners) {
        EXPECT_TRUE(std::abs(x - 1.0) < 1e-6 || std::abs(x - 9.0) < 1e-6) << x;
        EXPECT_TRUE(std::abs(y - 1.0) < 1e-6 || std::abs(y - 9.0) < 1e-6) << y;
    }
    // A run of three points gives an open polyline of three points.
    CspContour* run = OffsetCopyInternalContour(*square, *piece, 1, 3, -1.0, 0);
    ASSERT_NE(run, nullptr);
    EXPECT_FALSE(run->IsClosed());
    EXPECT_EQ(run->GetPointCount(), 3);
    EXPECT_EQ(run->IsGradePoint(0), 1);
    EXPECT_EQ(run->IsGradePoint(2), 1);
}

TEST_F(OffsetCopyTest, AllSizesCarryTheGradingOfTheSourceGradePoints)
{
    // Must come before AddContour, which gives the points as many sizes as the design has then.
    Design().SizeCount = 2;
    CspContour* line = AddContour({{0, 0}, {10, 0}, {20, 0}, {30, 0}}, false);
    // Index 1 stops being a grade point, so the copy has to match the gradings by point and must
    // not shift them: the 2.0 set at index 2 is expected at index 2 again.
    line->SetGradePoint(1, false);
    line->GetPointAt(0)->SetDX(1, 0.5);
    line->GetPointAt(2)->SetDX(1, 2.0);
    line->GetPointAt(3)->SetDY(1, 3.0);
    // The run 1 to 4 counts from 1, while GetPointAt counts from 0. The last argument asks for all
    // sizes.
    CspContour* copy = OffsetCopyInternalContour(*line, *piece, 1, 4, 1.0, 1);
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(copy->GetPointCount(), 4);
    EXPECT_DOUBLE_EQ(copy->GetPointAt(0)->GetDX(1), 0.5);
    EXPECT_DOUBLE_EQ(copy->GetPointAt(2)->GetDX(1), 2.0);  // the second point is not a grade point
    EXPECT_DOUBLE_EQ(copy->GetPointAt(3)->GetDY(1), 3.0);
    EXPECT_NEAR(copy->GetPointAtSize(0, 0).y, 1.0, 1e-9);  // one to the left of travel
}

}  // namespace

namespace {

class OffsetDialogTest : public InternalContourDlgTest {};

TEST_F(OffsetDialogTest, PreviewAlongAndOkFollowTheEnteredDistance)
{
    CspContour* square = AddContour({{0, 0}, {0, 10}, {10, 10}, {10, 0}}, true);
    square->SetSelection(3);  // one point gives no run: the preview stands at point 0
    COffsetContourDlg dlg(piece, square);
    // At the corner (0, 0) of the clockwise square a positive preview distance goes inward, to (1,
    // 1).
    const Cpoint_type corner = dlg.PreviewCorner(1.0);
    EXPECT_NEAR(corner.x, 1.0, 1e-9);
    EXPECT_NEAR(corner.y, 1.0, 1e-9);
    platform::headless::PushDialogHandler([&](platform::Dialog& d) {
        EXPECT_FALSE(d.GetDlgItem(1250)->IsWindowEnabled());
        // FormatLength writes the number as the dialog shows lengths, so the comparison below does
        // not depend on the unit in use.
        d.SetDlgItemText(COffsetContourDlg::AlongEdit, FormatLength(5.0));
        d.SendCommand(COffsetContourDlg::AlongEdit, platform::EN_CHANGE);
        EXPECT_EQ(d.GetDlgItemText(COffsetContourDlg::DistanceEdit), FormatLength(5.0));
        // Unreadable text in the along field must empty the distance, not leave the 5 from before,
        // or OK would accept a stale value.
        d.SetDlgItemText(COffsetContourDlg::AlongEdit, "x");
        d.SendCommand(COffsetContourDlg::AlongEdit, platform::EN_CHANGE);
        EXPECT_EQ(d.GetDlgItemText(COffsetContourDlg::DistanceEdit), "");
        d.SendCommand(platform::IDOK);  // no length: stays open
        EXPECT_FALSE(d.ModalEnded());
        d.SetDlgItemText(COffsetContourDlg::DistanceEdit, FormatLength(2.0));
        d.SendCommand(COffsetContourDlg::DistanceEdit, platform::EN_CHANGE);
        d.SendCommand(platform::IDOK);
    });
    ASSERT_EQ(dlg.DoModal(), platform::IDOK);
    // The entered 2 comes back as -2: the dialog takes inward as positive, the offset copy takes
    // it as negative for this clockwise contour.
    EXPECT_NEAR(dlg.GetOffset(), -2.0, 1e-9);
    EXPECT_EQ(dlg.GetAllSizes(), 0);
}

TEST_F(OffsetDialogTest, TheCommandCopiesTheSelectedContour)
{
    CspContour* square = AddContour({{0, 0}, {0, 10}, {10, 10}, {10, 0}}, true);
    // Selects the whole contour, which gives a run once round and so a closed copy with all four
    // corners.
    square->SetSelection(-2);
    platform::headless::PushDialogHandler([&](platform::Dialog& d) {
        d.SetDlgItemText(COffsetContourDlg::DistanceEdit, FormatLength(1.0));
        d.SendCommand(platform::IDOK);
    });
    CspContour* copy = OffsetCopyInternalContour(square, piece);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetPointCount(), 4);
    EXPECT_TRUE(copy->IsClosed());
    square->SetSelection(0);
    EXPECT_EQ(OffsetCopyInternalContour(square, piece), nullptr);  // nothing selected
}

}  // namespace
