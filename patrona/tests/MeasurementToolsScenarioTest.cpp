// A pattern maker puts fixed dimensions on a piece of the sample: with dimensions shown,
// each measuring tool is chosen from Tools > Dimensions, two points of the piece are
// clicked and a third click places the dimension line; the rule dialog takes its value.
// The dimensions are saved and read back, two lengths along the outline between the same
// points are refused by the solver with its message, and Undo takes a dimension away.
// With the text tool, OK on a text left as it was records nothing. Judged by the saved design, the message box and the board's
// pixels.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "patrona/designfile/UndoManager.h"
#include "patrona/dialogs/PdRuleDlg.h"
#include "patrona/designfile/UndoManager.h"
#include "patrona/dialogs/TextDlg.h"
#include "patrona/grading/LengthUnits.h"
#include "patrona/internals/TextSpecial.h"
#include "patrona/internals/Dimensions.h"
#include "patrona/shell/DisplaySettings.h"
#include "patrona/testing/ProgramTest.h"

namespace {

class ProgramScenarioMeasurementTools : public ProgramScreenTest {
protected:
    static std::vector<int> DimensionKinds(const Celement& piece)
    {
        std::vector<int> kinds;
        for (const Cspecial_list* s = piece.GetFirstSpecial(); s; s = s->GetNextSpecial())
            if (s->GetSpecialKind() == SpecialKindFixedDim)
                kinds.push_back(static_cast<const CspFixedDim*>(s)->GetRule().GetKind());
        return kinds;
    }
    static WorldPoint PointOf(const Celement& piece, int i)
    {
        double x = 0, y = 0;
        piece.GetPointAt(i)->GetXYAtSize(Design().BaseSizeIndex, &x, &y);
        return {x, y};
    }
    // The rule dialog answered: the length it offers (the points' own) taken with a name,
    // or the dialog cancelled.
    static void AnswerRule(bool ok = true)
    {
        AnswerDialog([ok](platform::Dialog& d) {
            EXPECT_FALSE(d.GetDlgItemText(CPdRuleDlg::FormulaEdit).empty())
                << "the measured length is offered";
            d.SetDlgItemText(CPdRuleDlg::NameEdit, "front");
            d.SendCommand(ok ? platform::IDOK : platform::IDCANCEL);
        });
    }
    // The three clicks of a measuring tool: two points, then the place of the line.
    void Measure(const WorldPoint& a, const WorldPoint& b, const WorldPoint& place)
    {
        Click(a.x, a.y);
        Click(b.x, b.y);
        Mouse(platform::MouseEvent::Move, place.x, place.y);
        Pump();
        Click(place.x, place.y);
    }
};

TEST_F(ProgramScenarioMeasurementTools, EachToolAddsAFixedDimensionThatIsSavedAndAContradictionIsReported)
{
    Start(SamplePath());
    ClickCell(0);
    ASSERT_TRUE(Choose({"View", "Fit all pieces"}));
    ShowDimensions();
    ASSERT_TRUE(Design().ShowModePiece & DimensionShowBit);
    Celement* piece = GetCurrentPiece();
    ASSERT_NE(piece, nullptr);
    ASSERT_GE(piece->GetPointCount(), 5);
    const int index = GetCurrentPieceIndex();
    // Each tool measures its own pair of neighbouring points.
    std::vector<WorldPoint> p;
    for (int i = 0; i < 5; ++i)
        p.push_back(PointOf(*piece, i));
    auto between = [&](int i) {
        return WorldPoint{(p[size_t(i)].x + p[size_t(i) + 1].x) / 2 + 1.0,
                          (p[size_t(i)].y + p[size_t(i) + 1].y) / 2 + 1.0};
    };
    const platform::Bitmap before = GrabBoard();

    const struct {
        const char* item;
        int kind;
    } tools[] = {{"Horizontal dimension", 1},
                 {"Vertical dimension", 2},
                 {"Aligned dimension", 3},
                 {"Length along the outline", 4}};
    int steps = GetUndoManager()->GetStepCount();
    for (int i = 0; i < 4; ++i) {
        const auto& t = tools[i];
        ASSERT_TRUE(Choose({"Tools", "Dimensions", t.item})) << t.item;
        AnswerRule();
        Measure(p[size_t(i)], p[size_t(i) + 1], between(i));
        EXPECT_EQ(GetUndoManager()->GetStepCount(), ++steps) << t.item << ": one undo step";
        EXPECT_EQ(DimensionKinds(*Design().PieceArray->GetAt(index)).back(), t.kind) << t.item;
    }
    const platform::Bitmap four = GrabBoard();
    Shot("measurement-four-dimensions");
    EXPECT_GT(ChangedPixels(before, four), 100) << "the dimensions show on the board";

    // A cancelled rule dialog adds nothing and leaves no step; the live dimension goes.
    ASSERT_TRUE(Choose({"Tools", "Dimensions", "Aligned dimension"}));
    Click(p[0].x, p[0].y);
    Click(p[2].x, p[2].y);
    Mouse(platform::MouseEvent::Move, between(1).x, between(1).y);
    const platform::Bitmap live = GrabBoard();
    EXPECT_GT(ChangedPixels(four, live), 20) << "the live dimension shows";
    // Away and back: drawn twice in exclusive-or, the old places leave nothing behind.
    Mouse(platform::MouseEvent::Move, between(1).x + 3.0, between(1).y - 2.0);
    EXPECT_GT(ChangedPixels(live, GrabBoard()), 20) << "the live dimension follows the mouse";
    Mouse(platform::MouseEvent::Move, between(1).x, between(1).y);
    EXPECT_EQ(ChangedPixels(live, GrabBoard()), 0);
    AnswerRule(false);
    Click(between(1).x, between(1).y);
    EXPECT_EQ(GetUndoManager()->GetStepCount(), steps);
    EXPECT_EQ(DimensionKinds(*Design().PieceArray->GetAt(index)).size(), 4u);
    EXPECT_EQ(ChangedPixels(four, GrabBoard()), 0) << "nothing is left of the live dimension";

    // Saved and read back: the four dimensions with their kinds, names and lengths.
    const std::string saved = env.Path("measured.dsn");
    ASSERT_TRUE(SaveAs(saved));
    ASSERT_TRUE(Open(saved));
    const Celement* reread = Design().PieceArray->GetAt(index);
    ASSERT_NE(reread, nullptr);
    EXPECT_EQ(DimensionKinds(*reread), (std::vector<int>{1, 2, 3, 4}));
    // The lengths the dialog offered: across, up and straight between the points.
    const double offered[3] = {std::abs(p[0].x - p[1].x), std::abs(p[1].y - p[2].y),
                               std::hypot(p[2].x - p[3].x, p[2].y - p[3].y)};
    int n = 0;
    for (const Cspecial_list* s = reread->GetFirstSpecial(); s; s = s->GetNextSpecial()) {
        if (s->GetSpecialKind() != SpecialKindFixedDim)
            continue;
        const auto* dim = static_cast<const CspFixedDim*>(s);
        EXPECT_EQ(dim->GetName(), "front");
        if (n < 3) {
            EXPECT_NEAR(std::stod(dim->GetRule().GetFormula()), offered[n], 0.01) << n;
        }
        ++n;
    }

    // A second length along the outline between the same points contradicts the first.
    ClickCell(0);
    piece = GetCurrentPiece();
    ASSERT_NE(piece, nullptr);
    steps = GetUndoManager()->GetStepCount();
    ASSERT_TRUE(Choose({"View", "Tool bars", "Measuring"}));
    ASSERT_TRUE(Press(311)) << "the Measuring bar has the tool as well";
    AnswerRule();
    AnswerMessageBox(platform::IDOK);
    Measure(p[3], p[4], between(3));
    EXPECT_EQ(platform::qt::AnsweredMessageBoxText(), LoadResText(60090, ""));
    EXPECT_EQ(DimensionKinds(*GetCurrentPiece()).size(), 5u) << "the dimension stays, undoable";
    EXPECT_EQ(GetUndoManager()->GetStepCount(), steps + 1);

    // Undo takes it away.
    ASSERT_TRUE(Choose({"Edit", "&Undo Edit dimension"}));
    EXPECT_EQ(DimensionKinds(*GetCurrentPiece()).size(), 4u);
}

// The text tool's dialog: a new text with its height typed, and OK on a text left as it
// was records nothing.
TEST_F(ProgramScenarioMeasurementTools, ANewTextTakesItsDialogsValuesAndAnUnchangedOkRecordsNothing)
{
    Start(SamplePath());
    ClickCell(0);
    ASSERT_TRUE(Choose({"View", "Fit all pieces"}));
    const int index = GetCurrentPieceIndex();
    ASSERT_GE(index, 0);
    auto texts = [&] {
        std::vector<const CspText*> out;
        for (const Cspecial_list* s = Design().PieceArray->GetAt(index)->GetFirstSpecial(); s;
             s = s->GetNextSpecial())
            if (const auto* t = dynamic_cast<const CspText*>(s))
                out.push_back(t);
        return out;
    };
    const size_t before = texts().size();
    const platform::Bitmap board = GrabBoard();

    ASSERT_TRUE(Choose({"Internals", "Add text"}));
    std::string shownHeight;
    AnswerDialog([&](platform::Dialog& d) {
        shownHeight = d.GetDlgItemText(CTextDlg::HeightEdit);
        d.SetDlgItemText(CTextDlg::TextEdit, "Hem");
        d.SetDlgItemText(CTextDlg::HeightEdit, FormatLength(2.0));
        d.SendCommand(platform::IDOK);
    });
    const int steps = GetUndoManager()->GetStepCount();
    Click(8, 15, platform::MK_CONTROL);  // Ctrl: placed where clicked, no snapping
    EXPECT_EQ(shownHeight, FormatLength(1.0)) << "a new text offers 1 cm";
    ASSERT_EQ(texts().size(), before + 1);
    const CspText* hem = texts().back();
    EXPECT_EQ(hem->GetText(), "Hem");
    EXPECT_DOUBLE_EQ(hem->GetHeight(), 2.0);
    EXPECT_EQ(GetUndoManager()->GetStepCount(), steps + 1);
    const platform::Bitmap withText = GrabBoard();
    EXPECT_GT(ChangedPixels(board, withText), 20) << "the text shows";

    // The text opened again and confirmed as it is: no step, nothing redrawn differently.
    const Cpoint_type at = hem->PositionAt(Design().BaseSizeIndex);
    AnswerDialog([](platform::Dialog& d) {
        EXPECT_EQ(d.GetDlgItemText(CTextDlg::TextEdit), "Hem");
        d.SendCommand(platform::IDOK);
    });
    // The press puts the cursor on the text's anchor: a click without a move ends there.
    Drag(at.x + 0.5, at.y - 0.5, at.x, at.y);
    EXPECT_EQ(GetUndoManager()->GetStepCount(), steps + 1);
    EXPECT_EQ(ChangedPixels(withText, GrabBoard()), 0);

    const std::string saved = env.Path("text.dsn");
    ASSERT_TRUE(SaveAs(saved));
    ASSERT_TRUE(Open(saved));
    ASSERT_EQ(texts().size(), before + 1);
    EXPECT_EQ(texts().back()->GetText(), "Hem");
    EXPECT_DOUBLE_EQ(texts().back()->GetHeight(), 2.0);
}

}  // namespace
