// A dart's legs trued as a pattern maker trues them on the graded sample: a dart built with
// Tools > Outline > Dart in the front's left edge, its end leg made longer by Move point,
// the dart rebuilt with a fold-over through Points > Darts > Rebuild darts, then its legs
// made equal through Points > Darts > Dart legs equal (each one Undo step); the design saved
// and read back with the legs equal in every size. Judged by the design read back from its
// file and by the board's pixels.
#include <cmath>
#include <string>
#include <vector>

#include "patrona/canvas/PieceSnap.h"
#include "patrona/canvas/ToolDispatch.h"
#include "patrona/designfile/records/PositionsRecord.h"
#include "patrona/dialogs/DartDlg.h"
#include "patrona/dialogs/DartScopeDlg.h"
#include "patrona/edittools/DartTool.h"
#include "patrona/grading/LengthUnits.h"
#include "patrona/notches/Dart.h"
#include "patrona/notches/DartLegs.h"
#include "patrona/testing/ProgramTest.h"

namespace {

class ProgramScenarioDartLegs : public ProgramScreenTest {
protected:
    static Celement& Front() { return *Design().PieceArray->GetAt(0); }
    // The front's one dart and the point it hangs on.
    static Cmatper* TheDart(CContourPoint** start = nullptr)
    {
        Celement& piece = Front();
        for (int i = 0; i < piece.GetPointCount(); ++i)
            for (CAttachedObject* o = piece.GetPointAt(i)->GetFirstAttached(); o; o = o->GetNextAttached())
                if (o->IsDart()) {
                    if (start)
                        *start = piece.GetPointAt(i);
                    return static_cast<Cmatper*>(o);
                }
        return nullptr;
    }
    // The two leg lengths (tip to start point, tip to end point) at a size.
    static std::pair<double, double> Legs(int size)
    {
        CContourPoint* s = nullptr;
        Cmatper* dart = TheDart(&s);
        const CContourPoint* e = dart ? dart->FindEndPoint(Front(), *s) : nullptr;
        if (!e)
            return {0.0, -1.0};
        double x = 0, y = 0, sx = 0, sy = 0, ex = 0, ey = 0;
        dart->GetPosition(x, y, size, 0);
        s->GetXYAtSize(size, &sx, &sy);
        e->GetXYAtSize(size, &ex, &ey);
        return {std::hypot(sx - x, sy - y), std::hypot(ex - x, ey - y)};
    }
    static bool LegsEqualInEverySize()
    {
        for (int size = 0; size < Design().SizeCount; ++size) {
            const auto [start, end] = Legs(size);
            if (std::fabs(start - end) > 1e-6)
                return false;
        }
        return true;
    }
    // The dart's tip at the base size.
    static Cpoint_type Tip()
    {
        double x = 0, y = 0;
        TheDart()->GetPosition(x, y, Design().BaseSizeIndex, 0);
        return {x, y};
    }
    // The dart picked with the Select tool at its tip.
    void PickDart()
    {
        ASSERT_TRUE(Choose({"Tools", "Select"}));
        const Cpoint_type tip = Tip();
        Click(tip.x, tip.y);
        ASSERT_TRUE(TheDart()->IsSelected());
    }
    bool Enabled(int command) const { return main->QueryCommand(command).enabled; }
};

TEST_F(ProgramScenarioDartLegs, ALongerLegIsRebuiltAndTruedInEverySizeAndKeptInTheFile)
{
    Start(SamplePath());
    ClickCell(0);
    ASSERT_TRUE(Choose({"View", "Fit all pieces"}));
    ASSERT_EQ(GetCurrentPieceIndex(), 0);
    ASSERT_GT(Design().SizeCount, 1) << "the sample is graded";
    PieceSnapSettings().SnapToContoursLines = 1;
    EXPECT_FALSE(Enabled(RebuildDartsCommandId)) << "no piece has a dart yet";

    // A dart in the left edge from (0, 12) to (0, 18), its point 10 into the piece.
    AddDartWithTool(0, 12, 0, 18, 10, 15, 10.0);
    ASSERT_NE(TheDart(), nullptr);
    EXPECT_TRUE(Enabled(RebuildDartsCommandId));
    const int points = Front().GetPointCount();

    // The end leg's point moved 3 up the edge: the end leg is the longer now.
    CContourPoint* start = nullptr;
    TheDart(&start);
    const int endId = TheDart()->FindEndPoint(Front(), *start)->GetId();
    ASSERT_TRUE(Choose({"Tools", "Move point"}));
    Click(0, 18);
    AnswerDialog([](platform::Dialog& d) { d.SendCommand(platform::IDOK); });
    Click(0, 21);
    ASSERT_NE(FindPointById(Front(), endId), nullptr);
    EXPECT_NEAR(FindPointById(Front(), endId)->GetY(), 21.0, 0.05);
    const auto [startLeg, endLeg] = Legs(Design().BaseSizeIndex);
    EXPECT_GT(endLeg - startLeg, 1.0);
    EXPECT_FALSE(LegsEqualInEverySize());

    // Rebuild darts: the picked dart of the front (the choice the dialog makes), folded over
    // towards the end leg.
    PickDart();
    EXPECT_TRUE(Enabled(DartLegsCommandId));
    bool selectedScope = false;
    AnswerDialog([&selectedScope](platform::Dialog& d) {
        selectedScope = d.IsDlgButtonChecked(CDartScopeDlg::CurrentPieceSelected) == platform::BST_CHECKED;
        d.CheckDlgButton(CDartScopeDlg::OverlapMeasured, platform::BST_UNCHECKED);
        d.CheckDlgButton(CDartScopeDlg::OverlapOne, platform::BST_CHECKED);
        d.SendCommand(platform::IDOK);
    });
    const platform::Bitmap flat = GrabBoard();
    ASSERT_TRUE(Choose({"Points", "Darts", "Rebuild darts..."}));
    EXPECT_TRUE(selectedScope) << "the selected dart's scope is preselected";
    ASSERT_NE(TheDart(), nullptr);
    EXPECT_EQ(Front().GetPointCount(), points);
    // The fold-over's cap: the point between the legs stands a few centimetres out of the
    // edge (x 0) in every size.
    TheDart(&start);
    const CContourPoint* cap = Front().GetNextPoint(start);
    for (int size = 0; size < Design().SizeCount; ++size) {
        SCOPED_TRACE(size);
        double x = 0, y = 0;
        cap->GetXYAtSize(size, &x, &y);
        EXPECT_LT(x, -1.0);
        EXPECT_GT(x, -10.0);
    }
    EXPECT_GT(ChangedPixels(flat, GrabBoard()), 10) << "the cap shows at the dart's mouth";
    Shot("dart-rebuilt-folded");
    EXPECT_EQ(UndoItem(), "&Undo Rebuild darts");
    EXPECT_FALSE(LegsEqualInEverySize()) << "the rebuild keeps the legs it found";

    // Dart legs equal, to the mean length: one question, one step.
    ASSERT_TRUE(TheDart()->IsSelected());
    ASSERT_TRUE(Enabled(DartLegsCommandId));
    int asked = 0;
    AnswerDialog([&asked](platform::Dialog& d) {
        ++asked;
        d.SendCommand(CDartLegsDlg::Mean);
        d.SendCommand(platform::IDOK);
    });
    const platform::Bitmap unequal = GrabBoard();
    ASSERT_TRUE(Choose({"Points", "Darts", "Dart legs equal..."}));
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(LegsEqualInEverySize());
    const auto [meanStart, meanEnd] = Legs(Design().BaseSizeIndex);
    EXPECT_NEAR(meanStart, (startLeg + endLeg) / 2.0, 0.5);
    EXPECT_GT(ChangedPixels(unequal, GrabBoard()), 10) << "the leg ends move on the board";
    Shot("dart-legs-equal");
    EXPECT_FALSE(Enabled(DartLegsCommandId)) << "no selected dart has unequal legs now";
    EXPECT_EQ(UndoItem(), "&Undo Equal dart legs");
    ASSERT_TRUE(Choose({"Edit", "&Undo Equal dart legs"}));
    EXPECT_FALSE(LegsEqualInEverySize());
    EXPECT_EQ(UndoItem(), "&Undo Rebuild darts");
    ASSERT_TRUE(Press(8249));
    EXPECT_TRUE(LegsEqualInEverySize());

    // Saved and read back: the legs agree in every size.
    const std::string path = env.Path("darts-trued.dsn");
    ASSERT_TRUE(SaveAs(path));
    ASSERT_TRUE(Open(path));
    ClickCell(0);
    ASSERT_NE(TheDart(), nullptr);
    EXPECT_EQ(Front().GetPointCount(), points);
    EXPECT_TRUE(LegsEqualInEverySize());
    for (int size = 0; size < Design().SizeCount; ++size) {
        SCOPED_TRACE(size);
        const auto [s, e] = Legs(size);
        EXPECT_GT(s, 1.0);
        EXPECT_NEAR(s, e, 1e-4);
    }
    TheDart(&start);
    EXPECT_GT(std::fabs(Front().GetNextPoint(start)->GetX()), 0.1) << "the fold-over is kept";
}

}  // namespace
