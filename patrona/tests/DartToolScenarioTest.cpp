// Darts as a pattern maker makes them on the sample design: Tools > Outline > Dart and
// three presses on the front (two new leg ends on the outline, each confirmed in the point
// dialog, and the dart point), the dart dialog answered; a second dart the same way; the
// first dart's properties copied and pasted over the second through Points > Darts; then
// both darts deleted through the menu; and a dart rebuilt between its leg ends, handed to
// the Dart tool by Move dart and closed by Close darts. Each step is taken back by one
// Undo; judged by the saved design read back and by the board's pixels.
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "patrona/canvas/PieceSnap.h"
#include "patrona/canvas/ToolDispatch.h"
#include "patrona/dialogs/DartDlg.h"
#include "patrona/edittools/DartCreate.h"
#include "patrona/edittools/DartTool.h"
#include "patrona/grading/LengthUnits.h"
#include "patrona/notches/Dart.h"
#include "patrona/notches/DartBuild.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/PlaneGeometry.h"
#include "patrona/testing/ProgramTest.h"
#include "platform/profile.h"

namespace {

struct DartShape {
    double startX, startY;  // the start leg end at the base size
    double width, depth;
};

class ProgramScenarioDartTool : public ProgramScreenTest {
protected:
    static Celement& Front() { return *Design().PieceArray->GetAt(0); }
    // The front's darts in outline order with their base-size shape.
    static std::vector<DartShape> Darts()
    {
        std::vector<DartShape> out;
        Celement& piece = Front();
        for (int i = 0; i < piece.GetPointCount(); ++i) {
            CContourPoint* s = piece.GetPointAt(i);
            for (CAttachedObject* o = s->GetFirstAttached(); o; o = o->GetNextAttached()) {
                if (!o->IsDart())
                    continue;
                auto* dart = static_cast<Cmatper*>(o);
                const CContourPoint* e = dart->FindEndPoint(piece, *s);
                if (!e)
                    continue;
                const Cpoint_type a = BasePosition(*s), b = BasePosition(*e), tip = BasePosition(*dart);
                out.push_back({a.x, a.y, std::hypot(a.x - b.x, a.y - b.y),
                               std::hypot(tip.x - (a.x + b.x) / 2, tip.y - (a.y + b.y) / 2)});
            }
        }
        return out;
    }
    // The point dialog of a new leg end, confirmed as it opens.
    static void ConfirmPointDialog()
    {
        AnswerDialog([](platform::Dialog& d) { d.SendCommand(platform::IDOK); });
    }
    // The dart dialog: the depth it proposes noted, another typed in, OK.
    void AnswerDartDialog(double depth)
    {
        AnswerDialog([this, depth](platform::Dialog& d) {
            ParseLength(d.GetDlgItemText(CDartDlg::DepthEdit), &proposedDepth);
            d.SetDlgItemText(CDartDlg::DepthEdit, FormatLength(depth));
            d.SendCommand(CDartDlg::DepthEdit, platform::EN_CHANGE);
            d.SendCommand(platform::IDOK);
        });
    }
    // Three presses of the Dart tool: leg ends on the outline, the dart point.
    void ThreePresses(double x1, double y1, double x2, double y2, double apexX, double apexY, double depth)
    {
        ASSERT_TRUE(Choose({"Tools", "Outline", "Dart"}));
        ASSERT_EQ(ToolModeState().ToolMode, ToolModeDart);
        ConfirmPointDialog();
        Click(x1, y1);
        ASSERT_EQ(ToolModeState().ToolSubState, DartStepSecondEnd);
        ConfirmPointDialog();
        Click(x2, y2);
        ASSERT_EQ(ToolModeState().ToolSubState, DartStepApex);
        AnswerDartDialog(depth);
        Click(apexX, apexY);
        EXPECT_EQ(ToolModeState().ToolSubState, 0);
    }
    // Saved, and read back from the file.
    void SaveAndReopen(const std::string& name)
    {
        const std::string path = env.Path(name);
        ASSERT_TRUE(SaveAs(path));
        ASSERT_TRUE(Open(path));
        ASSERT_EQ(Design().PieceArray->GetCount(1), 4);
        ClickCell(0);
        ASSERT_TRUE(Choose({"View", "Fit all pieces"}));
    }
    static void ExpectShape(const DartShape& d, double x, double y, double width, double depth)
    {
        EXPECT_NEAR(d.startX, x, 0.3);
        EXPECT_NEAR(d.startY, y, 0.3);
        EXPECT_NEAR(d.width, width, 0.3);
        EXPECT_NEAR(d.depth, depth, 1e-6);
    }

    double proposedDepth = 0.0;
};

TEST_F(ProgramScenarioDartTool, DartsAreBuiltCopiedPastedAndDeletedEachAsOneUndoStep)
{
    // The board as these presses were measured on: grade-rule names shown (they widen the
    // view that Fit all pieces takes), as the stored window layout gives them at the start.
    platform::WriteProfileString(platform::kVelmoraIni, "General_DisplayWins", "Rules Name", "SHOW");
    Start(SamplePath());
    ClickCell(0);
    ASSERT_TRUE(Choose({"View", "Fit all pieces"}));
    ASSERT_EQ(GetCurrentPieceIndex(), 0);
    PieceSnapSettings().SnapToContoursLines = 1;
    // The front: (0, 0) up the left edge to (0, 60), across to (24, 60), and down again.
    ASSERT_EQ(Front().GetPointCount(), 7);
    ASSERT_TRUE(Darts().empty());
    const platform::Bitmap plain = GrabBoard();
    const std::string untouched = UndoItem();

    // A dart in the left edge from (0, 10) to (0, 20), its point 6 into the piece (below the
    // internal line at y 30).
    ThreePresses(0, 10, 0, 20, 6, 15, 6.0);
    EXPECT_NEAR(proposedDepth, 6.0, 0.3) << "the dart point lies right of the way up the edge";
    ASSERT_EQ(Darts().size(), 1u);
    // The two leg ends and the cap point between them are new.
    EXPECT_EQ(Front().GetPointCount(), 10);
    ExpectShape(Darts()[0], 0, 10, 10, 6);
    const double firstWidth = Darts()[0].width;
    const platform::Bitmap oneDart = GrabBoard();
    Shot("dart-built");
    EXPECT_GT(ChangedPixels(plain, oneDart), 40) << "the dart's legs show inside the front";
    EXPECT_EQ(UndoItem(), "&Undo Dart");
    ASSERT_TRUE(Choose({"Edit", "&Undo Dart"}));
    EXPECT_EQ(Front().GetPointCount(), 7);
    EXPECT_TRUE(Darts().empty());
    EXPECT_EQ(UndoItem(), untouched);
    EXPECT_LT(ChangedPixels(plain, GrabBoard()), 10) << "the front is drawn as before";
    ASSERT_TRUE(Press(8249));
    ASSERT_EQ(Darts().size(), 1u);

    // A second dart in the top edge, 4 deep.
    ThreePresses(8, 60, 14, 60, 11, 56, 4.0);
    ASSERT_EQ(Darts().size(), 2u);
    EXPECT_EQ(Front().GetPointCount(), 13);
    ExpectShape(Darts()[1], 8, 60, 6, 4);

    // Copy the first dart's properties: the Select tool picks it at its dart point.
    ASSERT_TRUE(Choose({"Tools", "Select"}));
    Click(6, 15);
    ASSERT_TRUE(Choose({"Points", "Darts", "Copy dart"}));
    ASSERT_TRUE(CopiedDart().valid);
    EXPECT_NEAR(CopiedDart().width, firstWidth, 1e-9);
    EXPECT_NEAR(CopiedDart().depth, 6.0, 1e-6);

    // Pasted over the second dart: it is closed and the copy is built in its place.
    Click(11, 56);
    const platform::Bitmap twoDarts = GrabBoard();
    const int points = Front().GetPointCount();
    ASSERT_TRUE(Choose({"Points", "Darts", "Paste dart"}));
    ASSERT_EQ(Darts().size(), 2u);
    // The spread about the pivot turns the outline beside the opening, the first dart with
    // it: its shape stays.
    EXPECT_NEAR(Darts()[0].width, firstWidth, 1e-6);
    EXPECT_NEAR(Darts()[0].depth, 6.0, 1e-6);
    EXPECT_NEAR(Darts()[1].width, firstWidth, 0.1);
    EXPECT_NEAR(Darts()[1].depth, 6.0, 1e-6);
    EXPECT_NEAR(Darts()[1].startY, 60.0, 1.0) << "the copy sits where the second dart was";
    const platform::Bitmap pasted = GrabBoard();
    Shot("dart-pasted");
    EXPECT_GT(ChangedPixels(twoDarts, pasted), 40) << "the wider, deeper dart shows";
    EXPECT_EQ(UndoItem(), "&Undo Paste dart");
    ASSERT_TRUE(Choose({"Edit", "&Undo Paste dart"}));
    ASSERT_EQ(Darts().size(), 2u);
    EXPECT_EQ(Front().GetPointCount(), points);
    ExpectShape(Darts()[1], 8, 60, 6, 4);
    ASSERT_TRUE(Press(8249));
    ASSERT_EQ(Darts().size(), 2u);
    EXPECT_NEAR(Darts()[1].width, firstWidth, 0.1);

    SaveAndReopen("darts.dsn");
    ASSERT_EQ(Darts().size(), 2u);
    EXPECT_NEAR(Darts()[0].width, firstWidth, 1e-6);
    EXPECT_NEAR(Darts()[0].depth, 6.0, 1e-6);
    EXPECT_NEAR(Darts()[1].width, firstWidth, 0.1);
    EXPECT_NEAR(Darts()[1].depth, 6.0, 1e-6);
    const int savedPoints = Front().GetPointCount();

    // Both darts selected (Shift adds the second) and deleted through the menu.
    const platform::Bitmap reopened = GrabBoard();
    ASSERT_TRUE(Choose({"Tools", "Select"}));
    Click(6, 15);
    const Cpoint_type tip = [] {
        for (int i = 0; i < Front().GetPointCount(); ++i)
            for (CAttachedObject* o = Front().GetPointAt(i)->GetFirstAttached(); o; o = o->GetNextAttached())
                if (o->IsDart() && BasePosition(*Front().GetPointAt(i)).y > 50)
                    return BasePosition(*static_cast<Cmatper*>(o));
        return Cpoint_type{0, 0};
    }();
    Click(tip.x, tip.y, platform::MK_SHIFT);
    ASSERT_TRUE(Choose({"Points", "Darts", "Delete darts"}));
    EXPECT_TRUE(Darts().empty());
    EXPECT_EQ(Front().GetPointCount(), savedPoints) << "deleting keeps the outline";
    EXPECT_GT(ChangedPixels(reopened, GrabBoard()), 40) << "the legs are gone";
    EXPECT_EQ(UndoItem(), "&Undo Remove");
    ASSERT_TRUE(Choose({"Edit", "&Undo Remove"}));
    EXPECT_EQ(Darts().size(), 2u);
    ASSERT_TRUE(Press(8249));
    EXPECT_TRUE(Darts().empty());
    SaveAndReopen("deleted.dsn");
    EXPECT_TRUE(Darts().empty());
    EXPECT_EQ(Front().GetPointCount(), savedPoints);
}

TEST_F(ProgramScenarioDartTool, TheDartsMenuRebuildsMovesAndClosesTheSelectedDart)
{
    Start(SamplePath());
    ClickCell(0);
    ASSERT_TRUE(Choose({"View", "Fit all pieces"}));
    PieceSnapSettings().SnapToContoursLines = 1;
    ThreePresses(0, 10, 0, 20, 6, 15, 6.0);
    ASSERT_EQ(Darts().size(), 1u);
    const int points = Front().GetPointCount();

    // The dart's leg ends picked as a range (Ctrl at the second): a dart between them
    // replaces it.
    const std::array<Cpoint_type, 2> legs = [] {
        Celement& piece = Front();
        for (int i = 0; i < piece.GetPointCount(); ++i)
            for (CAttachedObject* o = piece.GetPointAt(i)->GetFirstAttached(); o; o = o->GetNextAttached())
                if (o->IsDart())
                    return std::array<Cpoint_type, 2>{
                        BasePosition(*piece.GetPointAt(i)),
                        BasePosition(*static_cast<Cmatper*>(o)->FindEndPoint(piece, *piece.GetPointAt(i)))};
        return std::array<Cpoint_type, 2>{};
    }();
    ASSERT_TRUE(Choose({"Tools", "Select"}));
    Click(legs[0].x, legs[0].y);
    Click(legs[1].x, legs[1].y, platform::MK_CONTROL);
    AnswerDartDialog(3.0);
    ASSERT_TRUE(Choose({"Points", "Darts", "Dart between points..."}));
    ASSERT_EQ(Darts().size(), 1u);
    EXPECT_NEAR(Darts()[0].depth, 3.0, 1e-6);
    EXPECT_EQ(Front().GetPointCount(), points);
    EXPECT_EQ(UndoItem(), "&Undo Dart");
    ASSERT_TRUE(Choose({"Edit", "&Undo Dart"}));
    EXPECT_NEAR(Darts()[0].depth, 6.0, 1e-6);
    ASSERT_TRUE(Press(8249));
    EXPECT_NEAR(Darts()[0].depth, 3.0, 1e-6);

    // Move dart hands the selected dart to the Dart tool; Escape gives the move up.
    ASSERT_TRUE(Choose({"Tools", "Select"}));
    Click(3, 15);
    ASSERT_TRUE(Choose({"Points", "Darts", "Move dart"}));
    EXPECT_EQ(ToolModeState().ToolMode, ToolModeDart);
    EXPECT_EQ(ToolModeState().ToolSubState, DartStepTarget);
    ASSERT_TRUE(Key(0x1B));
    EXPECT_EQ(ToolModeState().ToolSubState, 0);
    ASSERT_EQ(Darts().size(), 1u);

    // Close darts sews the opening shut: the dart goes and the outline closes.
    ASSERT_TRUE(Choose({"Tools", "Select"}));
    Click(3, 15);
    const platform::Bitmap open = GrabBoard();
    ASSERT_TRUE(Choose({"Points", "Darts", "Close darts"}));
    EXPECT_TRUE(Darts().empty());
    EXPECT_NE(Front().GetPointCount(), points);
    EXPECT_GT(ChangedPixels(open, GrabBoard()), 40) << "the closed dart is gone from the board";
    EXPECT_EQ(UndoItem(), "&Undo Close darts");
    ASSERT_TRUE(Choose({"Edit", "&Undo Close darts"}));
    ASSERT_EQ(Darts().size(), 1u);
    EXPECT_EQ(Front().GetPointCount(), points);
    ASSERT_TRUE(Press(8249));
    SaveAndReopen("closed.dsn");
    EXPECT_TRUE(Darts().empty());
}

TEST_F(ProgramScenarioDartTool, ClosingADartKeepsTheDartThatStartsWhereItEnds)
{
    Start(SamplePath());
    ClickCell(0);
    ASSERT_TRUE(Choose({"View", "Fit all pieces"}));
    PieceSnapSettings().SnapToContoursLines = 1;
    // A dart up the centre front, and a second one from its upper leg end on.
    ThreePresses(0, 10, 0, 20, 5, 15, 5.0);
    ASSERT_EQ(Darts().size(), 1u);
    const Cpoint_type shared{Darts()[0].startX, Darts()[0].startY + Darts()[0].width};
    ASSERT_TRUE(Choose({"Tools", "Outline", "Dart"}));
    Click(shared.x, shared.y);
    ASSERT_EQ(ToolModeState().ToolSubState, DartStepSecondEnd);
    ConfirmPointDialog();
    Click(0, 30);
    AnswerDartDialog(4.0);
    Click(4, 25);
    ASSERT_EQ(Darts().size(), 2u);
    const DartShape second = Darts()[1];
    ASSERT_NEAR(second.startY, shared.y, 1e-6);

    // The first dart alone, picked at its point, closed.
    ASSERT_TRUE(Choose({"Tools", "Select"}));
    Click(4.9, 15);
    ASSERT_TRUE(Choose({"Points", "Darts", "Close darts"}));
    const std::vector<DartShape> left = Darts();
    ASSERT_EQ(left.size(), 1u) << "the second dart stays";
    EXPECT_NEAR(left[0].width, second.width, 1e-6);
    EXPECT_NEAR(left[0].depth, second.depth, 1e-6);
    // Its legs stay equal in every size.
    Celement& piece = Front();
    for (int i = 0; i < piece.GetPointCount(); ++i)
        for (CAttachedObject* o = piece.GetPointAt(i)->GetFirstAttached(); o; o = o->GetNextAttached())
            if (o->IsDart()) {
                auto* dart = static_cast<Cmatper*>(o);
                const CContourPoint* e = dart->FindEndPoint(piece, *piece.GetPointAt(i));
                ASSERT_NE(e, nullptr);
                for (int size = 0; size < Design().SizeCount; ++size) {
                    double x = 0, y = 0;
                    dart->GetPosition(x, y, size, 0);
                    EXPECT_NEAR(Distance(PositionAt(*piece.GetPointAt(i), size), {x, y}),
                                Distance(PositionAt(*e, size), {x, y}), 1e-6)
                        << "size " << size;
                }
            }
    EXPECT_EQ(UndoItem(), "&Undo Close darts");
    ASSERT_TRUE(Choose({"Edit", "&Undo Close darts"}));
    EXPECT_EQ(Darts().size(), 2u);
    ASSERT_TRUE(Press(8249));
    SaveAndReopen("closed.dsn");
    ASSERT_EQ(Darts().size(), 1u);
    EXPECT_NEAR(Darts()[0].depth, second.depth, 1e-6);
}

}  // namespace
