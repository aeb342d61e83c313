// Basic shape pieces made as a person makes them: File New offers a rectangle, the
// Pieces menu's New piece items a circle and a ring sector from typed values; the pieces
// go on the board from the pieces bar, the material summary lists them with their areas
// and perimeters, and the design is saved and read back. Judged by the design, the file
// read back and the board's pixels.
#include <cmath>
#include <numbers>

#include "patrona/canvas/ToolDispatch.h"
#include "patrona/dialogs/BasicShapeDlgs.h"
#include "patrona/dialogs/MaterialSummaryDlg.h"
#include "patrona/grading/LengthUnits.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/testing/ProgramTest.h"

namespace {

constexpr double Pi = std::numbers::pi;

class ProgramScenarioBasicShapes : public ProgramScreenTest {
protected:
    // The next dialog gets the values typed and OK pressed; it must close.
    void Type(std::vector<std::pair<int, std::string>> values)
    {
        AnswerDialog([values](platform::Dialog& d) {
            for (const auto& [id, text] : values)
                d.SetDlgItemText(id, text);
            d.SendCommand(platform::IDOK);
            EXPECT_TRUE(d.ModalEnded()) << "the dialog took the values";
        });
    }
    static std::vector<std::string> Items(platform::Dialog& d, int id)
    {
        std::vector<std::string> items;
        for (int i = 0; i < d.GetDlgItem(id)->GetCount(); ++i)
            items.push_back(d.GetDlgItem(id)->GetItemText(i));
        return items;
    }
    // Board pixels changed against the empty board round the world point.
    int InkNear(const platform::Bitmap& empty, double x, double y)
    {
        return ChangedNear(empty, GrabBoard(), At(x, y), 3);
    }
    // A piece's placement: its first point as it lies now and as it was built.
    static std::pair<double, double> Offset(const Celement& piece, double x0, double y0)
    {
        return {piece.GetPointAt(0)->GetX() - x0, piece.GetPointAt(0)->GetY() - y0};
    }
};

TEST_F(ProgramScenarioBasicShapes, ShapesFromTheMenusAreSummarisedSavedAndReadBack)
{
    Start("");
    const platform::Bitmap empty = GrabBoard();

    // File New: the rectangle dialog starts the design with a 30 by 20 piece.
    Type({{CRectangleDlg::WidthEdit, FormatLength(30)}, {CRectangleDlg::HeightEdit, FormatLength(20)}});
    ASSERT_TRUE(Choose({"File", "New..."}));
    ASSERT_EQ(Design().PieceArray->GetCount(1), 1);
    EXPECT_EQ(EditItem(8212), "&Undo Rectangle piece");

    // A circle of 24 points, radius 10, and a ring sector of 90 degrees between radii 8
    // and 20, each from its New piece item; a tool chosen before gives way to Select.
    ASSERT_TRUE(Choose({"Tools", "Draft"}));
    ASSERT_NE(ToolModeState().ToolMode, ToolModeSelect);
    Type({{CPolygonDlg::CountEdit, "24"}, {CPolygonDlg::RadiusEdit, FormatLength(10)}});
    ASSERT_TRUE(Choose({"Pieces", "New piece", "Circle piece..."}));
    EXPECT_EQ(ToolModeState().ToolMode, ToolModeSelect);
    Type({{CSectorDlg::OuterCountEdit, "13"},
          {CSectorDlg::InnerCountEdit, "7"},
          {CSectorDlg::OuterRadiusEdit, FormatLength(20)},
          {CSectorDlg::InnerRadiusEdit, FormatLength(8)},
          {CSectorDlg::AngleEdit, "90"}});
    ASSERT_TRUE(Choose({"Pieces", "New piece", "Ring sector piece..."}));
    ASSERT_EQ(Design().PieceArray->GetCount(1), 3);
    EXPECT_EQ(EditItem(8212), "&Undo Ring sector piece");
    CPieceArray& pieces = *Design().PieceArray;
    pieces.GetAt(0)->SetMaterial("Wool");
    pieces.GetAt(1)->SetMaterial("Silk");
    pieces.GetAt(2)->SetMaterial("wool");

    // The closed forms of the three.
    const double base = Design().BaseSizeIndex;
    const double ringArea = Pi / 4 * (400 - 64), ringPerimeter = Pi / 2 * 28 + 24;
    EXPECT_NEAR(PieceArea(*pieces.GetAt(0), int(base)), 600, 1e-9);
    EXPECT_NEAR(PiecePerimeter(*pieces.GetAt(0), int(base)), 100, 1e-9);
    EXPECT_NEAR(PieceArea(*pieces.GetAt(1), int(base)), Pi * 100, Pi);
    EXPECT_NEAR(PiecePerimeter(*pieces.GetAt(1), int(base)), 20 * Pi, 0.2);
    EXPECT_NEAR(PieceArea(*pieces.GetAt(2), int(base)), ringArea, ringArea * 0.002);
    EXPECT_NEAR(PiecePerimeter(*pieces.GetAt(2), int(base)), ringPerimeter, ringPerimeter * 0.002);

    // The material summary: wool holds the rectangle and the ring, and its totals are
    // their sums.
    const double woolArea = PieceArea(*pieces.GetAt(0), int(base)) + PieceArea(*pieces.GetAt(2), int(base));
    const double woolLength =
        PiecePerimeter(*pieces.GetAt(0), int(base)) + PiecePerimeter(*pieces.GetAt(2), int(base));
    bool summarised = false;
    AnswerDialog([&](platform::Dialog& d) {
        summarised = true;
        EXPECT_EQ(Items(d, CMaterialSummaryDlg::MaterialCombo), (std::vector<std::string>{"Wool", "Silk"}));
        EXPECT_EQ(Items(d, CMaterialSummaryDlg::PieceList).size(), 2u);
        EXPECT_EQ(d.GetDlgItemText(CMaterialSummaryDlg::QuantityTotal), "     2");
        EXPECT_EQ(d.GetDlgItemText(CMaterialSummaryDlg::AreaTotal), FormatLength(woolArea, -1, 1));
        EXPECT_EQ(d.GetDlgItemText(CMaterialSummaryDlg::PerimeterTotal), FormatLength(woolLength));
        d.SendCommand(platform::IDCANCEL);
    });
    ASSERT_TRUE(Choose({"Pieces", "Material summary..."}));
    EXPECT_TRUE(summarised);

    // On the board from the pieces bar, all in view: their outlines show.
    for (int cell = 0; cell < 3; ++cell)
        ClickCell(cell);
    ASSERT_TRUE(Choose({"View", "Fit all pieces"}));
    auto [rx, ry] = Offset(*pieces.GetAt(0), 0, 0);
    auto [sx, sy] = Offset(*pieces.GetAt(2), 20 * std::cos(3 * Pi / 4), 20 * std::sin(3 * Pi / 4));
    EXPECT_GT(InkNear(empty, rx + 15, ry + 20), 0) << "the rectangle's top edge";
    EXPECT_GT(InkNear(empty, sx, sy + 20), 0) << "the ring's outer arc at its top";
    EXPECT_EQ(InkNear(empty, sx, sy), 0) << "nothing at the ring's centre";

    // Saved and read back: the same shapes, on the board where they were.
    const std::string path = env.Path("shapes.dsn");
    ASSERT_TRUE(SaveAs(path));
    ASSERT_TRUE(Open(path));
    ASSERT_EQ(Design().PieceArray->GetCount(1), 3);
    CPieceArray& read = *Design().PieceArray;
    EXPECT_EQ(read.GetAt(1)->GetPointCount(), 24);
    EXPECT_EQ(read.GetAt(2)->GetPointCount(), 20);
    EXPECT_NEAR(PieceArea(*read.GetAt(0), int(base)), 600, 1e-6);
    EXPECT_NEAR(PieceArea(*read.GetAt(2), int(base)), ringArea, ringArea * 0.002);
    EXPECT_NEAR(PiecePerimeter(*read.GetAt(2), int(base)), ringPerimeter, ringPerimeter * 0.002);
    EXPECT_EQ(read.GetAt(2)->GetMaterial(), "wool");
    ASSERT_TRUE(Choose({"View", "Fit all pieces"}));
    std::tie(sx, sy) = Offset(*read.GetAt(2), 20 * std::cos(3 * Pi / 4), 20 * std::sin(3 * Pi / 4));
    EXPECT_GT(InkNear(empty, sx, sy + 20), 0) << "the ring read back shows";
}

}  // namespace
