// Point reduction as a pattern maker uses it on the sample design: points added along the
// front's straight left edge are taken away again by Points > Reduce points within the
// fitting tolerance, and with Ctrl held at OK the same dialog deletes a short internal
// contour instead, leaving the remembered values alone. Each is one undo step; judged by
// the saved design read back and by the board's pixels. Pieces > Attributes of all pieces
// applies a material and a flip to every piece, one step per apply; then pairs, a layer,
// the style name, the output order and the label blocks.
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "misc/MiscDLL.h"
#include "patrona/designfile/DesignState.h"
#include "patrona/designfile/UndoManager.h"
#include "patrona/shell/DisplaySettings.h"

#include "patrona/canvas/ToolDispatch.h"
#include "patrona/dialogs/GlobalPieceDlg.h"
#include "patrona/dialogs/ToleranceDlg.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/testing/PieceBuilder.h"
#include "patrona/testing/ProgramTest.h"
#include "platform/keys.h"
#include "platform/profile.h"

namespace {

class ProgramScenarioLineAndPieceDialogs : public ProgramScreenTest {
protected:
    void TearDown() override
    {
        platform::SetHeldKeyModifiersSource({});
        ProgramScreenTest::TearDown();
    }
    static Celement& Front() { return *Design().PieceArray->GetAt(0); }
    static int Contours()
    {
        int n = 0;
        for (const Cspecial_list* s = Front().GetFirstSpecial(); s; s = s->GetNextSpecial())
            n += s->GetSpecialKind() == SpecialKindContour ? 1 : 0;
        return n;
    }
    static std::string Setting(const char* key)
    {
        return platform::GetProfileString(platform::kVelmoraIni, "Patrona", key, "-");
    }
};

TEST_F(ProgramScenarioLineAndPieceDialogs, ReducePointsTakesSurplusPointsAndCtrlDeletesShortContours)
{
    Start(SamplePath());
    ClickCell(0);
    ASSERT_TRUE(Choose({"View", "Fit all pieces"}));
    ASSERT_EQ(GetCurrentPieceIndex(), 0);
    ASSERT_EQ(Front().GetPointCount(), 7);

    // Three points on the straight left edge, each placed as clicked.
    ASSERT_TRUE(Choose({"Tools", "Add point"}));
    for (double y : {10.0, 20.0, 50.0}) {
        AnswerDialog([](platform::Dialog& d) { d.SendCommand(platform::IDOK); });
        Click(0.0, y);
    }
    ASSERT_EQ(Front().GetPointCount(), 10);

    // A short internal contour drafted inside the front (its second click well beyond the
    // snap distance of the first at any zoom the board may have).
    SwitchOffCoordinateEntry();
    ASSERT_TRUE(Choose({"Tools", "Draft"}));
    Click(10.0, 45.0);
    Click(13.0, 45.0);
    RightDoubleClick(13.0, 45.0);
    ASSERT_EQ(Contours(), 1);
    ASSERT_TRUE(Choose({"Tools", "Select"}));

    // Points > Reduce points on the current piece with the remembered values.
    platform::WriteProfileString(platform::kVelmoraIni, "Patrona", "Tolerance", "0.050");
    platform::WriteProfileString(platform::kVelmoraIni, "Patrona", "MinimalLine", "0.050");
    AnswerDialog([](platform::Dialog& d) {
        EXPECT_EQ(d.IsDlgButtonChecked(CToleranceDlg::KeepGradePoints), platform::BST_CHECKED);
        // The drafted contour is still selected: its piece's internal contours are offered.
        EXPECT_EQ(d.IsDlgButtonChecked(ReduceInternalContours), platform::BST_CHECKED);
        for (int id : {ReduceAllPieces, ReduceOnBoard, ReduceListSelected, ReduceInternalContours,
                       ReduceSelectedRange})
            d.CheckDlgButton(id, platform::BST_UNCHECKED);
        d.CheckDlgButton(ReduceCurrentPiece, platform::BST_CHECKED);
        d.CheckDlgButton(CToleranceDlg::KeepGradePoints, platform::BST_UNCHECKED);
        d.SetDlgItemText(CToleranceDlg::ToleranceEdit, "0.1");
        d.SendCommand(platform::IDOK);
    });
    ASSERT_TRUE(Choose({"Points", "Reduce points..."}));
    EXPECT_EQ(Front().GetPointCount(), 7);
    EXPECT_EQ(Setting("Tolerance"), "0.100");
    EXPECT_EQ(UndoItem(), "&Undo Reduce points");
    EXPECT_EQ(Contours(), 1);
    // The added points are grade points: with grade points allowed to go they all go.
    for (int k = 0; k < Front().GetPointCount(); ++k)
        EXPECT_TRUE(Front().GetPointAt(k)->GetX() == 0.0 || Front().GetPointAt(k)->GetY() == 0.0 ||
                    Front().GetPointAt(k)->GetX() > 1.0)
            << k;
    const platform::Bitmap reduced = GrabBoard();
    Shot("reduced");

    // One Undo brings the points back, Redo takes them again.
    ASSERT_TRUE(Choose({"Edit", "&Undo Reduce points"}));
    EXPECT_EQ(Front().GetPointCount(), 10);
    ASSERT_TRUE(Press(8249));
    EXPECT_EQ(Front().GetPointCount(), 7);

    // OK with Ctrl held: the contour shorter than 4 goes; the settings stay.
    AnswerDialog([](platform::Dialog& d) {
        d.SetDlgItemText(CToleranceDlg::MinimalLineEdit, "4");
        platform::SetHeldKeyModifiersSource([] { return unsigned(platform::MK_CONTROL); });
        d.SendCommand(platform::IDOK);
        platform::SetHeldKeyModifiersSource({});
    });
    ASSERT_TRUE(Choose({"Points", "Reduce points..."}));
    EXPECT_EQ(Contours(), 0);
    EXPECT_EQ(Front().GetPointCount(), 7);
    EXPECT_EQ(Setting("MinimalLine"), "0.050");
    EXPECT_EQ(Setting("Tolerance"), "0.100");
    EXPECT_GT(ChangedPixels(reduced, GrabBoard()), 10) << "the short contour is gone from the board";

    SaveAndReopenSample("reduced.dsn");
    EXPECT_EQ(Front().GetPointCount(), 7);
    EXPECT_EQ(Contours(), 0);
}

// Points > Reduce points on the internal contours of the front: an open S curve of 60
// curve points, graded (its swing grows by size), is thinned at each tolerance the
// dialog is given, and every point taken out lies within that tolerance of the curve
// drawn in each size; one Undo gives the 60 points back. The fit let points go by its own
// spline: near the open ends the curve drawn through the points that stayed passed up to
// 0.12 from them at a tolerance of 0.02.
TEST_F(ProgramScenarioLineAndPieceDialogs, ReducePointsKeepsAnInternalCurveWithinTheTolerance)
{
    Start(SamplePath());
    ClickCell(0);
    ASSERT_TRUE(Choose({"View", "Fit all pieces"}));
    const int sizes = Design().SizeCount;
    ASSERT_GE(sizes, 3);
    std::vector<PieceBuilder::XY> base;
    const auto at = [](int i, int size) {
        const double a = 3 * std::acos(-1.0) * i / 60;
        return PieceBuilder::XY{5 + 0.25 * i, 30 + (4 + 0.5 * size) * std::sin(a)};
    };
    for (int i = 0; i < 60; ++i)
        base.push_back(at(i, Design().BaseSizeIndex));
    CspContour* made = AddInternalContour(Front(), base, false);
    for (int i = 0; i < 60; ++i) {
        CContourPoint* p = made->GetPointAt(i);
        p->SetCurve(1);
        p->SetGradePoint(1);
        for (int q = 0; q < sizes; ++q) {
            p->SetXAtSize(q, at(i, q).first);
            p->SetYAtSize(q, at(i, q).second);
        }
    }
    made->Contour().InvalidatePaths();
    const auto curve = [this]() -> CspContour* {
        for (Cspecial_list* s = Front().GetFirstSpecial(); s; s = s->GetNextSpecial())
            if (auto* c = dynamic_cast<CspContour*>(s); c && !c->IsClosed())
                return c;
        return nullptr;
    };
    for (const char* tolerance : {"0.02", "0.1", "0.5"}) {
        AnswerDialog([tolerance](platform::Dialog& d) {
            for (int id : {ReduceAllPieces, ReduceOnBoard, ReduceListSelected, ReduceCurrentPiece,
                           ReduceSelectedRange})
                d.CheckDlgButton(id, platform::BST_UNCHECKED);
            d.CheckDlgButton(ReduceInternalContours, platform::BST_CHECKED);
            d.CheckDlgButton(CToleranceDlg::KeepGradePoints, platform::BST_UNCHECKED);
            d.SetDlgItemText(CToleranceDlg::ToleranceEdit, tolerance);
            d.SetDlgItemText(CToleranceDlg::MinimalLineEdit, "0.05");
            d.SendCommand(platform::IDOK);
        });
        ASSERT_TRUE(Choose({"Points", "Reduce points..."}));
        CspContour* reduced = curve();
        ASSERT_NE(reduced, nullptr) << tolerance;
        EXPECT_LT(reduced->GetPointCount(), 30) << tolerance;
        double worst = 0;
        for (int q = 0; q < sizes; ++q)
            for (int i = 0; i < 60; ++i)
                worst = std::max(
                    worst, reduced->Contour().GetSizePath(q)->NearestPoint(at(i, q).first, at(i, q).second));
        EXPECT_LE(worst, std::stod(tolerance)) << tolerance;
        EXPECT_EQ(UndoItem(), "&Undo Reduce points");
        ASSERT_TRUE(Choose({"Edit", "&Undo Reduce points"}));
        ASSERT_NE(curve(), nullptr);
        EXPECT_EQ(curve()->GetPointCount(), 60) << tolerance;
    }
}

// Pieces > Attributes of all pieces: a material and a flip applied to every piece, each
// apply one step, kept in the saved file.
TEST_F(ProgramScenarioLineAndPieceDialogs, AttributesOfAllPiecesApplyOneAtATimeAsSteps)
{
    Start(SamplePath());
    ClickCell(0);
    ASSERT_TRUE(Choose({"View", "Fit all pieces"}));
    const int n = Design().PieceArray->GetCount(1);
    ASSERT_EQ(n, 4);
    AnswerDialog([](platform::Dialog& d) {
        EXPECT_EQ(d.IsDlgButtonChecked(CGlobalPieceDlg::ScopeAll), platform::BST_CHECKED);
        d.SetDlgItemText(CGlobalPieceDlg::MaterialCombo, "  Denim ");
        d.SendCommand(CGlobalPieceDlg::ApplyMaterial);
        d.CheckDlgButton(CGlobalPieceDlg::FlipNone, platform::BST_UNCHECKED);
        d.CheckDlgButton(CGlobalPieceDlg::FlipX, platform::BST_CHECKED);
        d.SendCommand(CGlobalPieceDlg::ApplyFlip);
        d.SendCommand(platform::IDCANCEL);
    });
    ASSERT_TRUE(Choose({"Pieces", "Attributes of all pieces..."}));
    for (int i = 0; i < n; ++i) {
        EXPECT_EQ(Design().PieceArray->GetAt(i)->GetMaterial(), "Denim") << i;
        EXPECT_EQ(Design().PieceArray->GetAt(i)->GetFlipMode(), 1) << i;
    }
    EXPECT_EQ(UndoItem(), "&Undo Piece attributes");
    // The flip goes back with one Undo; the material stays.
    ASSERT_TRUE(Choose({"Edit", "&Undo Piece attributes"}));
    EXPECT_EQ(Design().PieceArray->GetAt(0)->GetFlipMode(), 0);
    EXPECT_EQ(Design().PieceArray->GetAt(0)->GetMaterial(), "Denim");
    SaveAndReopenSample("attributes.dsn");
    for (int i = 0; i < n; ++i) {
        EXPECT_EQ(Design().PieceArray->GetAt(i)->GetMaterial(), "Denim") << i;
        EXPECT_EQ(Design().PieceArray->GetAt(i)->GetFlipMode(), 0) << i;
    }
}

// Pieces > Attributes of all pieces: every piece cut in pairs and put on a named layer,
// the design given a style name, the internals put in output order and the label blocks
// placed; each apply that changes pieces is one step, and the saved file keeps them.
TEST_F(ProgramScenarioLineAndPieceDialogs, AttributesOfAllPiecesSetPairsLayerStyleAndLabels)
{
    // The user's display settings show the label blocks (with the style name line).
    const uint32_t shown = DefaultShowModeInternal & ~0x10000000u;
    const unsigned char word[4] = {static_cast<unsigned char>(shown), static_cast<unsigned char>(shown >> 8),
                                   static_cast<unsigned char>(shown >> 16),
                                   static_cast<unsigned char>(shown >> 24)};
    platform::WriteProfileStruct(platform::kVelmoraIni, "Patrona", "ShowModeInternal", word, sizeof word);
    Start(SamplePath());
    ClickCell(0);
    ASSERT_TRUE(Choose({"View", "Fit all pieces"}));
    const int n = Design().PieceArray->GetCount(1);
    ASSERT_EQ(n, 4);
    const int steps = GetUndoManager()->GetStepCount();
    const platform::Bitmap before = GrabBoard();
    AnswerDialog([](platform::Dialog& d) {
        EXPECT_EQ(d.IsDlgButtonChecked(CGlobalPieceDlg::ScopeAll), platform::BST_CHECKED);
        EXPECT_EQ(d.IsDlgButtonChecked(CGlobalPieceDlg::PairSingle), platform::BST_CHECKED);
        d.CheckDlgButton(CGlobalPieceDlg::PairSingle, platform::BST_UNCHECKED);
        d.CheckDlgButton(CGlobalPieceDlg::Pairs, platform::BST_CHECKED);
        d.SendCommand(CGlobalPieceDlg::ApplyPair);
        d.SetDlgItemText(CGlobalPieceDlg::LayerCombo, "Lining");
        d.SendCommand(CGlobalPieceDlg::ApplyLayer);
        d.SetDlgItemText(CGlobalPieceDlg::StyleNameCombo, " Spring jacket ");
        d.SendCommand(CGlobalPieceDlg::ApplyStyleName);
        d.SendCommand(CGlobalPieceDlg::ApplyOutputOrder);
        d.SendCommand(CGlobalPieceDlg::ApplyLabels);
        d.SendCommand(platform::IDCANCEL);
    });
    ASSERT_TRUE(Choose({"Pieces", "Attributes of all pieces..."}));
    const int layer = check_text_layer("Lining");
    std::vector<std::array<double, 4>> labels;
    for (int i = 0; i < n; ++i) {
        const Celement* p = Design().PieceArray->GetAt(i);
        EXPECT_EQ(p->GetOrientationFlags() & 12, 4) << i;
        EXPECT_EQ(p->GetLayer(), layer) << i;
        const double* v = p->GetExtraValues();
        EXPECT_GT(v[0], 0.001) << i;
        labels.push_back({v[0], v[1], v[2], v[3]});
    }
    EXPECT_EQ(DesignRecords().DesignName, "Spring jacket");
    EXPECT_EQ(UndoItem(), "&Undo Place labels");
    // Pairs, layer and labels: three steps (the sample's internals already stand in output
    // order, or a fourth); the style name is none.
    EXPECT_GE(GetUndoManager()->GetStepCount(), steps + 3);
    EXPECT_LE(GetUndoManager()->GetStepCount(), steps + 4);
    Shot("labels");
    EXPECT_GT(ChangedPixels(before, GrabBoard()), 0) << "the label blocks show the style name";
    // The typed layer and style name are offered the next time.
    AnswerDialog([](platform::Dialog& d) {
        EXPECT_EQ(d.GetDlgItemText(CGlobalPieceDlg::StyleNameCombo), "Spring jacket");
        auto offers = [&d](int combo, const std::string& name) {
            const platform::Window* w = d.GetDlgItem(combo);
            for (int i = 0; w && i < w->GetCount(); ++i)
                if (w->GetItemText(i) == name)
                    return true;
            return false;
        };
        EXPECT_TRUE(offers(CGlobalPieceDlg::LayerCombo, "Lining"));
        EXPECT_TRUE(offers(CGlobalPieceDlg::StyleNameCombo, "Spring jacket"));
        d.SendCommand(platform::IDCANCEL);
    });
    ASSERT_TRUE(Choose({"Pieces", "Attributes of all pieces..."}));

    SaveAndReopenSample("pairs.dsn");
    EXPECT_EQ(DesignRecords().DesignName, "Spring jacket");
    for (int i = 0; i < n; ++i) {
        const Celement* p = Design().PieceArray->GetAt(i);
        EXPECT_EQ(p->GetOrientationFlags() & 12, 4) << i;
        EXPECT_EQ(p->GetLayer(), layer) << i;
        const double* v = p->GetExtraValues();
        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR(v[k], labels[i][k], 1e-6) << i << " " << k;
    }
}

}  // namespace
