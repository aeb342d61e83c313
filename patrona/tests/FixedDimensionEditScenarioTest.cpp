// A pattern maker puts a horizontal dimension between two corners of a piece of the
// sample, then moves the second corner with Tools > Move point: the dimension measures the
// points where they now are, on the board and in the saved design.
#include <cmath>
#include <string>
#include <vector>

#include "patrona/dialogs/PdRuleDlg.h"

#include "patrona/internals/Dimensions.h"
#include "patrona/testing/ProgramTest.h"

namespace {

class ProgramScenarioFixedDimensionEdit : public ProgramScreenTest {
protected:
    static const CspFixedDim* FirstDimension(const Celement& piece)
    {
        for (const Cspecial_list* s = piece.GetFirstSpecial(); s; s = s->GetNextSpecial())
            if (s->GetSpecialKind() == SpecialKindFixedDim)
                return static_cast<const CspFixedDim*>(s);
        return nullptr;
    }
    static std::vector<const CspFixedDim*> Dimensions(const Celement& piece)
    {
        std::vector<const CspFixedDim*> out;
        for (const Cspecial_list* s = piece.GetFirstSpecial(); s; s = s->GetNextSpecial())
            if (s->GetSpecialKind() == SpecialKindFixedDim)
                out.push_back(static_cast<const CspFixedDim*>(s));
        return out;
    }
    // A horizontal dimension from a to b with the formula, its line through y.
    void AddHorizontal(const WorldPoint& a, const WorldPoint& b, double y, const std::string& formula)
    {
        ASSERT_TRUE(Choose({"Tools", "Dimensions", "Horizontal dimension"}));
        AnswerDialog([formula](platform::Dialog& d) {
            d.SetDlgItemText(CPdRuleDlg::FormulaEdit, formula);
            d.SendCommand(platform::IDOK);
        });
        Click(a.x, a.y);
        Click(b.x, b.y);
        Mouse(platform::MouseEvent::Move, (a.x + b.x) / 2, y);
        Pump();
        Click((a.x + b.x) / 2, y);
    }
    static WorldPoint PointOf(const Celement& piece, int i)
    {
        double x = 0, y = 0;
        piece.GetPointAt(i)->GetXYAtSize(Design().BaseSizeIndex, &x, &y);
        return {x, y};
    }
};

TEST_F(ProgramScenarioFixedDimensionEdit, MovingAMeasuredPointMovesTheDimension)
{
    Start(SamplePath());
    ClickCell(0);
    ASSERT_TRUE(Choose({"View", "Fit all pieces"}));
    ShowDimensions();
    ASSERT_TRUE(Design().ShowModePiece & DimensionShowBit);
    const int index = GetCurrentPieceIndex();
    Celement* piece = GetCurrentPiece();
    ASSERT_NE(piece, nullptr);
    const WorldPoint a = PointOf(*piece, 0), b = PointOf(*piece, 1);
    ASSERT_GT(std::abs(b.y - a.y), 10.0) << "the sample's first side runs up the piece";

    // The dimension line goes 14 cm below the second corner; its extension line from the
    // second corner runs down to it.
    ASSERT_TRUE(Choose({"Tools", "Dimensions", "Horizontal dimension"}));
    AnswerDialog([](platform::Dialog& d) { d.SendCommand(platform::IDOK); });
    Click(a.x, a.y);
    Click(b.x, b.y);
    const WorldPoint place{(a.x + b.x) / 2, b.y - 14.0};
    Mouse(platform::MouseEvent::Move, place.x, place.y);
    Pump();
    Click(place.x, place.y);
    const CspFixedDim* dim = FirstDimension(*Design().PieceArray->GetAt(index));
    ASSERT_NE(dim, nullptr);
    const platform::Bitmap placed = GrabBoard();
    const double lineY = (b.y + place.y) / 2;
    EXPECT_GT(InkNear(placed, At(b.x, lineY), 1), 0) << "the extension line from the second corner";

    // Move point: the second corner 3 cm to the right.
    ASSERT_TRUE(Choose({"Tools", "Move point"}));
    Click(b.x, b.y);
    AnswerDialog([](platform::Dialog& d) { d.SendCommand(platform::IDOK); });
    Click(b.x + 3.0, b.y);
    piece = Design().PieceArray->GetAt(index);
    const WorldPoint moved = PointOf(*piece, 1);
    ASSERT_NEAR(moved.x, b.x + 3.0, 0.05);
    dim = FirstDimension(*piece);
    ASSERT_NE(dim, nullptr) << "the dimension stays with its piece";
    CPdPoint A, B, C, D;
    ASSERT_TRUE(dim->ComputeLayout(A, B, C, D));
    EXPECT_NEAR(D.x, moved.x, 1e-6) << "the dimension measures the point where it is now";
    EXPECT_NEAR(D.y, moved.y, 1e-6);
    EXPECT_NEAR(C.x, moved.x, 1e-6);
    EXPECT_NEAR(A.x, a.x, 1e-6) << "the first corner stays";
    const platform::Bitmap after = GrabBoard();
    Shot("fixed-dimension-moved");
    EXPECT_GT(InkNear(after, At(moved.x, lineY), 1), 0)
        << "the extension line is drawn from the moved corner";
    EXPECT_EQ(InkNear(after, At(b.x, lineY), 1), 0) << "nothing is left at the old corner's place";

    // Saved and read back: the dimension still joins the same two points.
    const std::string saved = env.Path("moved.dsn");
    ASSERT_TRUE(SaveAs(saved));
    ASSERT_TRUE(Open(saved));
    dim = FirstDimension(*Design().PieceArray->GetAt(index));
    ASSERT_NE(dim, nullptr);
    ASSERT_TRUE(dim->ComputeLayout(A, B, C, D));
    EXPECT_NEAR(D.x, moved.x, 0.01);
    EXPECT_NEAR(D.y, moved.y, 0.01);
}

// A dimension edited after a save into one the rules cannot solve keeps its new formula
// (the message says the rules cannot be solved): that is a change to save, and File > New
// offers it and writes it on Yes.
TEST_F(ProgramScenarioFixedDimensionEdit, AnEditTheRulesCannotSolveIsAChangeToSave)
{
    Start(SamplePath());
    ClickCell(0);
    ASSERT_TRUE(Choose({"View", "Fit all pieces"}));
    ShowDimensions();
    const int index = GetCurrentPieceIndex();
    const WorldPoint a = PointOf(*GetCurrentPiece(), 0), b = PointOf(*GetCurrentPiece(), 1);
    ASSERT_GT(std::abs(b.x - a.x) + std::abs(b.y - a.y), 10.0);
    // Two horizontal dimensions over the same points: the second one's value cannot be met
    // as well, and the measuring tool keeps it with the solver's message.
    AddHorizontal(a, b, b.y - 14.0, "across");
    AnswerMessageBox(platform::IDOK);
    AddHorizontal(a, b, b.y - 8.0, "wide");
    ASSERT_EQ(Dimensions(*GetCurrentPiece()).size(), 2u);
    const std::string path = env.Path("dimensions.dsn");
    ASSERT_TRUE(SaveAs(path));
    ASSERT_EQ(Design().DocumentModified, 0);

    // The second dimension picked on its line and its formula edited.
    ASSERT_TRUE(Choose({"Tools", "Select"}));
    Click((a.x + b.x) / 2, b.y - 8.0);
    ASSERT_NE(Dimensions(*GetCurrentPiece())[1]->GetSelection(), 0) << "the second dimension is picked";
    AnswerDialog([](platform::Dialog& d) {
        d.SetDlgItemText(CPdRuleDlg::FormulaEdit, "wider");
        d.SendCommand(platform::IDOK);
    });
    AnswerMessageBox(platform::IDOK);
    ASSERT_TRUE(Choose({"Edit", "Element properties ..."}));
    EXPECT_NE(platform::qt::AnsweredMessageBoxText().find("cannot be solved"), std::string::npos)
        << platform::qt::AnsweredMessageBoxText();
    ASSERT_EQ(Dimensions(*GetCurrentPiece())[1]->GetRule().GetFormula(), "wider");

    AnswerMessageBox(platform::IDYES);
    ASSERT_TRUE(NewEmptyDesign());
    EXPECT_NE(platform::qt::AnsweredMessageBoxText().find("Save changes"), std::string::npos)
        << "File > New did not offer the edited dimension for saving";
    ASSERT_TRUE(Open(path));
    const std::vector<const CspFixedDim*> read = Dimensions(*Design().PieceArray->GetAt(index));
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[1]->GetRule().GetFormula(), "wider") << "the file holds the edited formula";
}

}  // namespace
