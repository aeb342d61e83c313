// A command that changed a piece and is then given up or refused takes its change back
// without leaving it to redo, and what Redo offered before it began it offers still: after
// Move point was undone on the sample's front, each command of the table is given up (a
// window cancelled, a question declined, a dart that does not fit refused, a fold that
// cannot be made, a Move window cancelled), the pieces stay as they were in every size,
// Edit > Redo reads "Redo Move point", and Redo moves the point again.
#include <functional>
#include <string>
#include <vector>

#include "patrona/canvas/PieceSnap.h"
#include "patrona/designfile/DesignFile.h"
#include "patrona/designfile/SampleDesign.h"
#include "patrona/dialogs/PieceScopeDlg.h"
#include "patrona/edittools/PointRangeTool.h"
#include "patrona/grading/LengthUnits.h"
#include "patrona/notches/Notch.h"
#include "patrona/notches/NotchPlacement.h"
#include "patrona/piece/Axis.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/PlaneGeometry.h"
#include "patrona/testing/PieceBuilder.h"
#include "patrona/testing/ProgramTest.h"
#include "platform/qt/QtBackend.h"

namespace {

class ProgramScenarioGivenUpCommands : public ProgramScreenTest {
protected:
    static Celement& Piece(int index) { return *Design().PieceArray->GetAt(index); }
    // The outline's points in every size, size by size.
    static std::vector<Cpoint_type> Outline(const Celement& piece)
    {
        std::vector<Cpoint_type> out;
        for (int s = 0; s < Design().SizeCount; ++s)
            for (int i = 0; i < piece.GetPointCount(); ++i)
                out.push_back(PositionAt(*piece.GetPointAt(i), s));
        return out;
    }
    // The front's point at a base-size place.
    static CContourPoint* FrontPointAt(double x, double y)
    {
        for (int i = 0; i < Piece(0).GetPointCount(); ++i)
            if (Distance(BasePosition(*Piece(0).GetPointAt(i)), {x, y}) < 1e-6)
                return Piece(0).GetPointAt(i);
        return nullptr;
    }
    // Two outline points of the front picked as a range with the Select tool.
    void PickRange(const Cpoint_type& a, const Cpoint_type& b)
    {
        ASSERT_TRUE(Choose({"Tools", "Select"}));
        Click(a.x, a.y);
        Click(b.x, b.y, platform::MK_CONTROL);
    }
    // The sample with two tabs below where the collar goes, each with a notch 5 up its left
    // side at the base size: the first has no point there; the second has one there in
    // every size while its notch moves by 0.25 a size, so Notches to points asks before
    // grading it anew.
    std::string WriteDesign()
    {
        BuildSampleDesign();
        const int base = Design().BaseSizeIndex;
        for (const bool regrade : {false, true}) {
            const double x = regrade ? 52 : 40;
            PieceBuilder tab;
            tab.Point(x, 15);
            if (regrade)
                tab.Point(x, 20);
            Celement* piece =
                tab.Point(x, 25).Point(x + 10, 25).Point(x + 10, 15).Name("Tab").Grade(1).SyncSizes().Add();
            NotchSpec spec;
            spec.point = piece->GetPointAt(0);
            spec.x = x;
            spec.y = 20;
            spec.fillSizes = Design().SizeCount;
            auto* notch = new Cnotch(spec);
            notch->Length = 0.6;
            piece->GetPointAt(0)->GetNotches().Add(notch);
            for (int s = 0; s < Design().SizeCount; ++s)
                notch->FirstSetShape.PointDistance.SetAt(s, regrade ? 5.0 + 0.25 * (s - base) : 5.0);
            piece->InvalidatePaths();
            UpdateContourNotches(*piece, 0);
        }
        // A flap right of the tabs whose hem holds a point twice, an axis over the edge of
        // no length between the two.
        Celement* flap = PieceBuilder()
                             .Point(66, 15)
                             .Point(66, 25)
                             .Point(76, 25)
                             .Point(76, 15)
                             .Point(71, 15)
                             .Point(71, 15)
                             .Name("Flap")
                             .Grade(1)
                             .SyncSizes()
                             .Add();
        EXPECT_NE(CreateAxisBetween(flap->GetPointAt(4), flap->GetPointAt(5), *flap), nullptr);
        const std::string path = env.Path("tabs.dsn");
        EXPECT_EQ(SaveDesignFile(path, SaveScopeDesign, 0, 1), 1);
        return path;
    }
    static void Cancel()
    {
        AnswerDialog([](platform::Dialog& d) { d.SendCommand(platform::IDCANCEL); });
    }
};

TEST_F(ProgramScenarioGivenUpCommands, AChangeGivenUpLeavesRedoAsItWas)
{
    Start(WriteDesign());
    // The collar put on the board and moved off the front.
    ClickCell(GetGroupOrdinal(3));
    ASSERT_EQ(GetCurrentPieceIndex(), 3);
    ASSERT_TRUE(Choose({"Tools", "Pieces", "Move piece"}));
    const Cpoint_type grip = BasePosition(*Piece(3).GetPointAt(3));
    Click(grip.x, grip.y, platform::MK_CONTROL);
    Mouse(platform::MouseEvent::Move, grip.x + 20, grip.y, platform::MK_CONTROL);
    Click(grip.x + 40, grip.y, platform::MK_CONTROL);
    ASSERT_NEAR(BasePosition(*Piece(3).GetPointAt(3)).x, grip.x + 40, 1.0);
    // The flap put on the board and moved off them too.
    ClickCell(GetGroupOrdinal(6));
    ASSERT_EQ(GetCurrentPieceIndex(), 6);
    ASSERT_TRUE(Choose({"Tools", "Pieces", "Move piece"}));
    const Cpoint_type flapGrip = BasePosition(*Piece(6).GetPointAt(2));
    Click(flapGrip.x, flapGrip.y, platform::MK_CONTROL);
    Mouse(platform::MouseEvent::Move, flapGrip.x + 35, flapGrip.y, platform::MK_CONTROL);
    Click(flapGrip.x + 70, flapGrip.y, platform::MK_CONTROL);
    const Cpoint_type fold = BasePosition(*Piece(6).GetPointAt(4));
    ASSERT_GT(fold.x, 70.0);
    ClickCell(0);
    ASSERT_TRUE(Choose({"View", "Fit all pieces"}));
    ASSERT_EQ(GetCurrentPieceIndex(), 0);
    PieceSnapSettings().SnapToContoursLines = 1;
    // A dart 20 wide in the centre front, its properties copied.
    AddDartWithTool(0, 8, 0, 28, 6, 18, 6.0);
    ASSERT_EQ(Piece(0).GetPointCount(), 10);
    ASSERT_TRUE(Choose({"Tools", "Select"}));
    Click(6, 18);
    ASSERT_TRUE(Choose({"Points", "Darts", "Copy dart"}));

    // The shoulder corner moved and the move undone.
    const Cpoint_type corner{24, 60};
    ASSERT_NE(FrontPointAt(corner.x, corner.y), nullptr);
    ASSERT_TRUE(Choose({"Tools", "Move point"}));
    Click(corner.x, corner.y);
    AnswerDialog([](platform::Dialog& d) { d.SendCommand(platform::IDOK); });
    Click(corner.x + 2, corner.y + 1);
    ASSERT_EQ(FrontPointAt(corner.x, corner.y), nullptr);
    const std::vector<Cpoint_type> moved = Outline(Piece(0));
    ASSERT_TRUE(Choose({"Edit", "Undo Move point"}));
    ASSERT_NE(FrontPointAt(corner.x, corner.y), nullptr);
    const std::string undoItem = UndoItem();
    ASSERT_EQ(EditItem(8249), "&Redo Move point");

    const Cpoint_type armhole{21, 12}, neck{7, 0}, armholeCurve{23.2, 17.3};
    const Cpoint_type collarCorner = BasePosition(*Piece(3).GetPointAt(1));
    struct Case {
        const char* name;
        std::function<void()> giveUp;
    };
    const std::vector<Case> cases = {
        {"the Dart tool's dart window cancelled",
         [&] {
             ASSERT_TRUE(Choose({"Tools", "Outline", "Dart"}));
             AnswerDialog([](platform::Dialog& d) { d.SendCommand(platform::IDOK); });
             Click(0, 36);
             AnswerDialog([](platform::Dialog& d) { d.SendCommand(platform::IDOK); });
             Click(0, 46);
             Cancel();
             Click(5, 41);
         }},
        {"Slash and spread dart... with its dart window cancelled",
         [&] {
             PickRange(corner, armhole);
             AnswerDialog([](platform::Dialog& d) {
                 d.SetDlgItemText(1002, FormatLength(2.0));
                 d.OnCommand(1002, platform::EN_CHANGE);
                 d.SendCommand(platform::IDOK);
             });
             Cancel();
             ASSERT_TRUE(Choose({"Points", "Darts", "Slash and spread dart..."}));
         }},
        {"Pleats... cancelled",
         [&] {
             PickRange(corner, neck);
             Cancel();
             ASSERT_TRUE(Choose({"Points", "Pleats..."}));
         }},
        {"a dart too wide for the collar pasted at its corner",
         [&] {
             ClickCell(GetGroupOrdinal(3));
             ASSERT_EQ(GetCurrentPieceIndex(), 3);
             ASSERT_TRUE(Choose({"Tools", "Select"}));
             Click(collarCorner.x, collarCorner.y);
             ASSERT_TRUE(Piece(3).GetPointAt(1)->IsSelected());
             ASSERT_TRUE(Choose({"Points", "Darts", "Paste dart"}));
         }},
        {"Notches to points... for all pieces, declined at its question of grading anew",
         [&] {
             AnswerDialog([](platform::Dialog& d) {
                 for (int id : {PieceScopeOnBoard, PieceScopeListSelected, PieceScopeCurrentPiece})
                     d.CheckDlgButton(id, platform::BST_UNCHECKED);
                 d.CheckDlgButton(PieceScopeAllPieces, platform::BST_CHECKED);
                 d.SendCommand(platform::IDOK);
             });
             AnswerMessageBox(platform::IDCANCEL);
             ASSERT_TRUE(Choose({"Points", "Notches to points..."}));
         }},
        {"Fold in from a new point on the front's armhole curve to that point again",
         [&] {
             ASSERT_TRUE(Choose({"Tools", "Outline", "Fold in"}));
             AnswerDialog([](platform::Dialog& d) { d.SendCommand(platform::IDOK); });
             Click(armholeCurve.x, armholeCurve.y);
             ASSERT_EQ(ToolModeState().ToolSubState, RangeEndStep);
             AnswerDialog([](platform::Dialog& d) { d.SendCommand(platform::IDOK); });
             Click(armholeCurve.x, armholeCurve.y);
             EXPECT_EQ(ToolModeState().ToolSubState, 0);
         }},
        {"Scissors from a new point on the front's armhole curve to that point again",
         [&] {
             ASSERT_TRUE(Choose({"Tools", "Outline", "Scissors"}));
             AnswerDialog([](platform::Dialog& d) { d.SendCommand(platform::IDOK); });
             Click(armholeCurve.x, armholeCurve.y);
             ASSERT_EQ(ToolModeState().ToolSubState, RangeEndStep);
             AnswerDialog([](platform::Dialog& d) { d.SendCommand(platform::IDOK); });
             // The question of the graded cut ends answered Yes: they are graded along the cut.
             AnswerMessageBox(platform::IDYES);
             Click(armholeCurve.x, armholeCurve.y);
             EXPECT_EQ(ToolModeState().ToolSubState, 0);
         }},
        {"Move points... of the shoulder corner cancelled",
         [&] {
             ASSERT_TRUE(Choose({"Tools", "Select"}));
             Click(corner.x, corner.y);
             Cancel();
             ASSERT_TRUE(Choose({"Edit", "Move points..."}));
         }},
        {"Move dart... of the centre front's dart cancelled",
         [&] {
             ASSERT_TRUE(Choose({"Tools", "Select"}));
             Click(6, 18);
             Cancel();
             ASSERT_TRUE(Choose({"Edit", "Move dart..."}));
         }},
        {"Sizes... cancelled",
         [&] {
             Cancel();
             ASSERT_TRUE(Choose({"Grading", "Sizes..."}));
         }},
        {"Sizes... closed with OK, nothing changed in it",
         [&] {
             AnswerDialog([](platform::Dialog& d) { d.SendCommand(platform::IDOK); });
             ASSERT_TRUE(Choose({"Grading", "Sizes..."}));
         }},
        {"the Fold in tool clicked on an axis over an edge of no length",
         [&] {
             ASSERT_TRUE(Choose({"Tools", "Outline", "Fold in"}));
             // Only attached objects are picked: the click takes the axis.
             ASSERT_TRUE(Key('A', platform::MK_SHIFT));
             Click(fold.x, fold.y);
             ASSERT_EQ(GetCurrentPieceIndex(), 6);
             EXPECT_EQ(ToolModeState().ToolSubState, 0) << "no fold range under way";
         }},
    };
    std::vector<std::vector<Cpoint_type>> before;
    const int pieces = Design().PieceArray->GetCount(1);
    ASSERT_EQ(pieces, 7);
    for (int i = 0; i < pieces; ++i)
        before.push_back(Outline(Piece(i)));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.giveUp();
        EXPECT_EQ(platform::qt::PendingAnswers(), 0);
        for (int i = 0; i < pieces; ++i) {
            const std::vector<Cpoint_type> now = Outline(Piece(i));
            ASSERT_EQ(now.size(), before[i].size()) << "piece " << i;
            for (size_t k = 0; k < now.size(); ++k)
                EXPECT_LT(Distance(now[k], before[i][k]), 1e-9)
                    << "piece " << i << " size " << k / Piece(i).GetPointCount() << " point "
                    << k % Piece(i).GetPointCount();
        }
        EXPECT_EQ(UndoItem(), undoItem);
        EXPECT_EQ(EditItem(8249), "&Redo Move point");
    }

    ASSERT_TRUE(Choose({"Edit", "Redo Move point"}));
    const std::vector<Cpoint_type> redone = Outline(Piece(0));
    ASSERT_EQ(redone.size(), moved.size());
    for (size_t k = 0; k < redone.size(); ++k)
        EXPECT_LT(Distance(redone[k], moved[k]), 1e-9) << "point " << k;
}

}  // namespace
