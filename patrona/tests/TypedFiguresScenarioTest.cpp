// A pattern maker gives the main window's commands their figures by typing them, in
// centimetres, in inches counted in eighths and in whole millimetres, and gets what the
// figures say, not the figures as a field shows them rounded: a point of the sample's front
// moved by Edit > Move... by a distance and an angle lands that far in that direction, as
// saved and read back; the back scaled by Pieces > Scale... to a typed new height is that
// high; the front turned by Pieces > Rotate... by the direction it proposes for a selected
// stretch brings the stretch level; Points > Align on a line at the angle it shows keeps the
// stretch's first edge where it runs; Piece properties applied to rename the front keep the
// tilt, buffer and label figures they show; the front turned on the board (a right double
// click) by a typed chord turns so far that its handle travels that chord. A percentage
// that would take the piece beyond any length a design file keeps is refused, and the
// design saved reads back whole; a design holding a value no file keeps is not saved, the
// piece that holds it named, and the file it was saved to before stays as it was. A move
// of a point that would carry it beyond those lengths is refused where it is typed, and so
// are a move of a whole element by Edit > Move..., a piece moved with the Move piece tool and
// a row of button copies that would, a paper layout that would lay pieces out that far,
// Pieces > Move to origin from a point that far out, and
// a size's grading typed into the grading bar that would carry the point beyond them.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "patrona/canvas/ToolDispatch.h"
#include "patrona/dialogs/AlignDlg.h"
#include "patrona/dialogs/AngleChordDlg.h"
#include "patrona/dialogs/CoordinateEntryDlg.h"
#include "patrona/dialogs/ElementAttributeCodeDlg.h"
#include "patrona/dialogs/GradeDialog.h"
#include "patrona/dialogs/GradeGrid.h"
#include "patrona/dialogs/PieceDlg.h"
#include "patrona/dialogs/RelativePointDlg.h"
#include "patrona/dialogs/RotateDlg.h"
#include "patrona/dialogs/ScalePartDlg.h"
#include "patrona/geomops/PieceExtents.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/grading/LengthUnits.h"
#include "patrona/internals/ButtonSpecial.h"
#include "patrona/internals/SpecialList.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/shell/SettingsDlgs.h"
#include "patrona/testing/DialogInput.h"
#include "patrona/testing/ProgramTest.h"
#include "platform/qt/QtBackend.h"

namespace {

class ProgramScenarioTypedFigures : public ProgramScreenTest {
protected:
    static Celement& Front() { return *Design().PieceArray->GetAt(0); }
    void StartOnFront()
    {
        Start(SamplePath());
        ClickCell(0);
        ASSERT_TRUE(Choose({"View", "Fit all pieces"}));
        ASSERT_EQ(Front().GetName(), "Front");
    }
    // Settings > Units: inches shown in eighths.
    void UseInchesInEighths()
    {
        AnswerDialog([](platform::Dialog& d) {
            for (int id : {CUnitsDlg::Millimetres, CUnitsDlg::Centimetres, CUnitsDlg::Inches})
                d.CheckDlgButton(id,
                                 id == CUnitsDlg::Inches ? platform::BST_CHECKED : platform::BST_UNCHECKED);
            d.SendCommand(CUnitsDlg::Inches);
            d.GetDlgItem(CUnitsDlg::FractionsList)->SetCurSel(3);
            d.SendCommand(platform::IDOK);
        });
        ASSERT_TRUE(Choose({"Settings", "Units..."}));
        ASSERT_EQ(FormatLength(2.54 * 1.375), "1.3/8");
    }
    // Settings > Units: whole millimetres.
    void UseWholeMillimetres()
    {
        AnswerDialog([](platform::Dialog& d) {
            for (int id : {CUnitsDlg::Millimetres, CUnitsDlg::Centimetres, CUnitsDlg::Inches})
                d.CheckDlgButton(id, id == CUnitsDlg::Millimetres ? platform::BST_CHECKED
                                                                  : platform::BST_UNCHECKED);
            d.SendCommand(CUnitsDlg::Millimetres);
            d.GetDlgItem(CUnitsDlg::DecimalsList)->SetCurSel(0);
            d.SendCommand(platform::IDOK);
        });
        ASSERT_TRUE(Choose({"Settings", "Units..."}));
        ASSERT_EQ(FormatLength(12.34), "123");
    }
    static double BaseHeight(Celement& piece)
    {
        double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        piece.GetSizePath(Design().BaseSizeIndex)->GetBounds(x0, y0, x1, y1);
        return y1 - y0;
    }
    // The select tool picks the front's point alone.
    void SelectPoint(int i)
    {
        ASSERT_TRUE(Choose({"Tools", "Select"}));
        const Cpoint_type p = BasePosition(*Front().GetPointAt(i));
        Click(p.x, p.y);
        ASSERT_TRUE(Front().GetPointAt(i)->IsSelected());
    }
};

TEST_F(ProgramScenarioTypedFigures, APointMovedByADistanceAndAnAngleLandsWhereTheyPointInEitherUnit)
{
    StartOnFront();
    const double cm = 1.0, inch = 2.54;
    for (const double unit : {cm, inch}) {
        SCOPED_TRACE(unit);
        if (unit == inch)
            UseInchesInEighths();
        SelectPoint(2);
        const Cpoint_type was = BasePosition(*Front().GetPointAt(2));
        // 10 units at 30 degrees: 8.66 across (no eighth of an inch) and 5 up.
        AnswerDialog([](platform::Dialog& d) {
            ASSERT_FALSE(DlgChecked(d, CRelativePointDlg::AlongCheck));
            DlgType(d, CRelativePointDlg::OffsetDistance, "10");
            DlgType(d, CRelativePointDlg::OffsetAngle, "30");
            d.SendCommand(platform::IDOK);
        });
        ASSERT_TRUE(Choose({"Edit", "Move points..."}));
        const double a = std::numbers::pi / 6;
        const Cpoint_type now = BasePosition(*Front().GetPointAt(2));
        EXPECT_NEAR(now.x - was.x, 10 * unit * std::cos(a), 1e-9);
        EXPECT_NEAR(now.y - was.y, 10 * unit * std::sin(a), 1e-9);
        const std::string path = env.Path(unit == inch ? "moved-in.dsn" : "moved-cm.dsn");
        ASSERT_TRUE(SaveAs(path));
        ASSERT_TRUE(Open(path));
        ClickCell(0);
        const Cpoint_type read = BasePosition(*Front().GetPointAt(2));
        EXPECT_NEAR(read.x - was.x, 10 * unit * std::cos(a), 1e-4) << "as the file keeps it";
        EXPECT_NEAR(read.y - was.y, 10 * unit * std::sin(a), 1e-4);
    }
}

TEST_F(ProgramScenarioTypedFigures, APieceScaledToATypedHeightIsThatHighInEitherUnit)
{
    StartOnFront();
    ClickCell(1);
    Celement& back = *Design().PieceArray->GetAt(1);
    ASSERT_EQ(back.GetName(), "Back");
    // 62 high: 70 is 12.903... percent higher, 65 then 7.142... percent lower.
    ASSERT_NEAR(BaseHeight(back), 62.0, 1e-9);
    const struct {
        bool wholeMillimetres;
        const char* typed;
        double cm;
    } cases[] = {{false, "70", 70.0}, {true, "650", 65.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        if (c.wholeMillimetres)
            UseWholeMillimetres();
        AnswerDialog([&c](platform::Dialog& d) {
            ASSERT_TRUE(DlgChecked(d, CScalePartDlg::ChoiceCurrent));
            DlgType(d, CScalePartDlg::NewHeight, c.typed);
            d.SendCommand(platform::IDOK);
        });
        ASSERT_TRUE(Choose({"P&ieces", "&Scale..."}));
        EXPECT_NEAR(BaseHeight(back), c.cm, 1e-9);
    }
    // A percentage typed over the one a size gave is taken as typed, also when it reads as
    // that one did: -7 shown for 60 mm, then 10 typed and -7 again.
    AnswerDialog([](platform::Dialog& d) {
        DlgType(d, CScalePartDlg::NewHeight, "600");
        ASSERT_EQ(d.GetDlgItemText(CScalePartDlg::PercentY), "-8");
        DlgType(d, CScalePartDlg::PercentY, "10");
        DlgType(d, CScalePartDlg::PercentY, "-8");
        d.SendCommand(platform::IDOK);
    });
    ASSERT_TRUE(Choose({"P&ieces", "&Scale..."}));
    EXPECT_NEAR(BaseHeight(back), 65.0 * 0.92, 1e-9);
    ASSERT_TRUE(Key('Z', platform::MK_CONTROL));
    EXPECT_NEAR(BaseHeight(*Design().PieceArray->GetAt(1)), 65.0, 1e-9) << "undone in one step";
    const std::string path = env.Path("scaled.dsn");
    ASSERT_TRUE(SaveAs(path));
    ASSERT_TRUE(Open(path));
    EXPECT_NEAR(BaseHeight(*Design().PieceArray->GetAt(1)), 65.0, 1e-4) << "as the file keeps it";
}

TEST_F(ProgramScenarioTypedFigures, AStretchTurnedByTheDirectionTheRotateWindowProposesLiesLevel)
{
    StartOnFront();
    for (const bool wholeMillimetres : {false, true}) {
        SCOPED_TRACE(wholeMillimetres);
        if (wholeMillimetres)
            UseWholeMillimetres();
        // The side seam dragged over from its waist corner (point 4) to its hem corner (point 6).
        ASSERT_TRUE(Choose({"Tools", "Select"}));
        const Cpoint_type a = BasePosition(*Front().GetPointAt(3)), b = BasePosition(*Front().GetPointAt(5));
        Drag(a.x, a.y, b.x, b.y);
        ASSERT_EQ(Front().GetMarkedPointA(), Front().GetPointAt(3));
        ASSERT_EQ(Front().GetMarkedPointB(), Front().GetPointAt(5));
        ASSERT_TRUE(Choose({"Pieces", "Rotate..."}));
        CRotateDlg* window = ToolWindows().RotateDialog;
        ASSERT_NE(window, nullptr);
        double shown = 0.0;
        ASSERT_TRUE(ParseLength(window->GetDlgItemText(CRotateDlg::AngleEdit), &shown, 2));
        EXPECT_NEAR(shown, std::atan2(b.y - a.y, b.x - a.x) * 180 / std::numbers::pi,
                    wholeMillimetres ? 0.5 : 0.005);
        window->SendCommand(CRotateDlg::TurnRightButton);
        Pump();
        const Cpoint_type p = BasePosition(*Front().GetPointAt(3)), q = BasePosition(*Front().GetPointAt(5));
        EXPECT_NEAR(q.y, p.y, 1e-9) << "the stretch lies level";
        EXPECT_GT(q.x, p.x);
        EXPECT_EQ(UndoItem(), "&Undo Rotate right");
        window->SendCommand(platform::IDCANCEL);
        Pump();
        ASSERT_TRUE(Key('Z', platform::MK_CONTROL));
        EXPECT_NEAR(BasePosition(*Front().GetPointAt(5)).x, b.x, 1e-9) << "one undo step turns it back";
    }
}

TEST_F(ProgramScenarioTypedFigures, AStretchAlignedAtTheAngleShownKeepsItsFirstEdgeInWholeMillimetres)
{
    StartOnFront();
    UseWholeMillimetres();
    // The side seam from its waist corner (point 4) over its curve point to its hem corner:
    // its first edge runs at -111.8 degrees, shown as -112.
    ASSERT_TRUE(Choose({"Tools", "Select"}));
    const Cpoint_type a = BasePosition(*Front().GetPointAt(3)), b = BasePosition(*Front().GetPointAt(4)),
                      c = BasePosition(*Front().GetPointAt(5));
    Drag(a.x, a.y, c.x, c.y);
    ASSERT_TRUE(Front().GetPointAt(4)->IsSelected());
    std::string shown;
    AnswerDialog([&shown](platform::Dialog& d) {
        ASSERT_TRUE(DlgChecked(d, CAlignDlg::FromFirstRadio));
        shown = d.GetDlgItemText(CAlignDlg::AngleEdit);
        d.SendCommand(CAlignDlg::AngleButton);
    });
    ASSERT_TRUE(Choose({"Points", "Align on a line..."}));
    EXPECT_EQ(shown, "-112");
    EXPECT_NEAR(Distance(BasePosition(*Front().GetPointAt(4)), b), 0.0, 1e-9) << "the first edge stays";
    const Cpoint_type now = BasePosition(*Front().GetPointAt(5));
    EXPECT_NEAR((b.x - a.x) * (now.y - a.y) - (b.y - a.y) * (now.x - a.x), 0.0, 1e-9)
        << "the hem corner lies on the line of the first edge";
    EXPECT_NEAR(BasePosition(*Front().GetPointAt(3)).x, a.x, 1e-12);
}

TEST_F(ProgramScenarioTypedFigures, PiecePropertiesAppliedInWholeMillimetresKeepTheFiguresTheyShowRounded)
{
    StartOnFront();
    auto apply = [this](const std::vector<std::pair<int, std::string>>& typed) {
        ASSERT_TRUE(Choose({"Pieces", "Piece properties..."}));
        CPieceDlg* window = PieceDialogState().PieceDialog;
        ASSERT_NE(window, nullptr);
        for (const auto& [id, text] : typed)
            DlgType(*window, id, text);
        window->SendCommand(platform::IDOK);
        Pump();
        window->SendCommand(platform::IDCANCEL);
        Pump();
    };
    apply({{CPieceDlg::TiltEdit, "2.5"},
           {CPieceDlg::BufferWidthEdit, "0.25"},
           {CPieceDlg::LabelHeightEdit, "0.35"},
           {CPieceDlg::LabelAngleEdit, "12.5"}});
    const double degree = std::numbers::pi / 180;
    auto expectFigures = [&] {
        EXPECT_NEAR(Front().GetTilt(), 2.5 * degree, 1e-12);
        EXPECT_NEAR(Front().GetBufferWidth(), 0.25, 1e-12);
        EXPECT_NEAR(Front().GetExtraValues()[0], 0.35, 1e-12);
        EXPECT_NEAR(Front().GetExtraValues()[3], 12.5 * degree, 1e-12);
    };
    expectFigures();
    // Shown in whole millimetres and degrees; a new name applied leaves them as they were.
    UseWholeMillimetres();
    apply({{CPieceDlg::NameCombo, "Front left"}});
    EXPECT_EQ(Front().GetName(), "Front left");
    expectFigures();
}

TEST_F(ProgramScenarioTypedFigures, APieceTurnedByATypedChordTurnsByTheAngleThatChordGives)
{
    StartOnFront();
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    Front().GetExtents(0, x0, y0, x1, y1, 0, 0, 0, 0);
    const Cpoint_type centre((x0 + x1) / 2, (y0 + y1) / 2);
    auto edgeDirection = [] {
        const Cpoint_type a = BasePosition(*Front().GetPointAt(0)), b = BasePosition(*Front().GetPointAt(2));
        return std::atan2(b.y - a.y, b.x - a.x);
    };
    const double before = edgeDirection();
    AnswerContextMenu(0);  // the first right click's menu, left without a choice
    RightDoubleClick(centre.x, centre.y);
    ASSERT_EQ(ToolModeState().ToolMode, ToolModeRotateSegment);
    double radius = 0.0;
    AnswerDialog([&radius](platform::Dialog& d) {
        auto& dialog = dynamic_cast<CAngleChordDlg&>(d);
        radius = dialog.Chord() / (2 * std::sin(dialog.Angle() * std::numbers::pi / 360));
        DlgType(d, CAngleChordDlg::ChordEdit, "5");
        d.SendCommand(platform::IDOK);
    });
    Click(centre.x + 8, centre.y + 20);
    ASSERT_GT(radius, 2.5);
    const double turned = std::remainder(edgeDirection() - before, 2 * std::numbers::pi);
    EXPECT_NEAR(turned, 2 * std::asin(5 / (2 * radius)), 1e-9) << "the handle travels the 5 typed";
}

TEST_F(ProgramScenarioTypedFigures, AScaleBeyondTheLengthsADesignKeepsIsRefusedAndTheDesignReadsBack)
{
    ShowModelMessages();
    StartOnFront();
    auto scale = [this](const char* percent, bool& refused) {
        AnswerDialog([percent, &refused](platform::Dialog& d) {
            DlgType(d, CScalePartDlg::PercentX, percent);
            DlgType(d, CScalePartDlg::PercentY, percent);
            d.SendCommand(platform::IDOK);
            refused = !d.ModalEnded();
            if (refused)
                d.SendCommand(platform::IDCANCEL);
        });
        ASSERT_TRUE(Choose({"P&ieces", "&Scale..."}));
    };
    // Twice the size is; 1e28 times that (the largest percentage a field takes) is not.
    bool refused = true;
    scale("100", refused);
    EXPECT_FALSE(refused);
    const double height = BaseHeight(Front());
    ASSERT_GT(height, 100.0);
    AnswerMessageBox(platform::IDOK);
    scale("1e30", refused);
    EXPECT_TRUE(refused);
    EXPECT_NE(platform::qt::AnsweredMessageBoxText().find("beyond any length a design keeps"),
              std::string::npos)
        << platform::qt::AnsweredMessageBoxText();
    EXPECT_EQ(BaseHeight(Front()), height);
    EXPECT_EQ(UndoItem(), "&Undo Scale") << "the refused scale left no step";

    const std::string path = env.Path("large.dsn");
    ASSERT_TRUE(SaveAs(path));
    ASSERT_TRUE(Open(path));
    ASSERT_EQ(Design().PieceArray->GetCount(1), 4) << "the design reads back whole";
    EXPECT_NEAR(BaseHeight(Front()) / height, 1.0, 1e-6);
}

TEST_F(ProgramScenarioTypedFigures, ADesignHoldingAValueNoFileKeepsIsNotSavedOverTheGoodFile)
{
    ShowModelMessages();
    StartOnFront();
    const std::string path = env.Path("front.dsn");
    ASSERT_TRUE(SaveAs(path));
    const std::string good = env.ReadFile(path);
    ASSERT_FALSE(good.empty());
    // Seam widths no real of the file holds: one beyond every float (it would read back as
    // no number at all), one a float holds but a read takes as 0.
    for (const auto& [width, shown] : {std::pair{1e39, "1e+39"}, std::pair{1e37, "1e+37"}}) {
        SCOPED_TRACE(shown);
        Front().GetPointAt(2)->SetSeamWidth(width);
        AnswerMessageBox(platform::IDOK);
        ASSERT_TRUE(Choose({"File", "Save"}));
        const std::string told = platform::qt::AnsweredMessageBoxText();
        EXPECT_NE(told.find(std::string("The piece Front holds a value (") + shown + ")"), std::string::npos)
            << told;
        EXPECT_TRUE(env.ReadFile(path) == good) << "the good file stays as it was";
    }
    Front().GetPointAt(2)->SetSeamWidth(1.0);
    ASSERT_TRUE(Open(path));
    EXPECT_EQ(Design().PieceArray->GetCount(1), 4) << "the file opens whole";
}

TEST_F(ProgramScenarioTypedFigures, APointMoveBeyondTheLengthsADesignKeepsIsRefusedWhereItIsTyped)
{
    ShowModelMessages();
    StartOnFront();
    SelectPoint(2);
    const Cpoint_type was = BasePosition(*Front().GetPointAt(2));
    const struct {
        int field;
        const char* typed;
    } cases[] = {{CRelativePointDlg::OffsetX, "2e30"}, {CRelativePointDlg::OffsetDistance, "-2e30"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        bool refused = false;
        AnswerMessageBox(platform::IDOK);
        AnswerDialog([&c, &refused](platform::Dialog& d) {
            DlgType(d, c.field, c.typed);
            d.SendCommand(platform::IDOK);
            refused = !d.ModalEnded();
            if (refused)
                d.SendCommand(platform::IDCANCEL);
        });
        ASSERT_TRUE(Choose({"Edit", "Move points..."}));
        EXPECT_TRUE(refused) << "the dialog stays open";
        EXPECT_NE(platform::qt::AnsweredMessageBoxText().find("beyond any length a design keeps"),
                  std::string::npos)
            << platform::qt::AnsweredMessageBoxText();
        EXPECT_EQ(BasePosition(*Front().GetPointAt(2)).x, was.x);
        EXPECT_EQ(BasePosition(*Front().GetPointAt(2)).y, was.y);
    }
}

// The grain line moved by Edit > Move... 6e29 cm across is taken; moved so again it would
// lie beyond any length a design keeps, and the window says so and stays open (it was taken,
// and Save then refused the front). A row of three buttons 6e29 cm apart is refused the same
// way where its offset is typed. The design saved then reads back whole.
TEST_F(ProgramScenarioTypedFigures, AMoveOrARowOfCopiesBeyondTheLengthsADesignKeepsIsRefusedWhereItIsTyped)
{
    ShowModelMessages();
    StartOnFront();
    auto grainLine = [] {
        for (Cspecial_list* s = Front().GetFirstSpecial(); s; s = s->GetNextSpecial())
            if (s->GetSpecialKind() == SpecialKindBaseLine)
                return s;
        return static_cast<Cspecial_list*>(nullptr);
    };
    ASSERT_NE(grainLine(), nullptr);
    Cpoint_type end;
    grainLine()->GetPointPosition(end, Design().BaseSizeIndex, 2);
    ASSERT_TRUE(Choose({"Tools", "Select"}));
    Click(end.x, end.y);
    ASSERT_NE(grainLine()->GetSelection(), 0);
    const double wasX = end.x;
    // Typed into a window, OK pressed: whether it closed, then closed all the same.
    auto typeAndPress = [](std::vector<std::pair<int, std::string>> fields, bool& closed) {
        return [fields, &closed](platform::Dialog& d) {
            for (const auto& [id, text] : fields)
                DlgType(d, id, text);
            d.SendCommand(platform::IDOK);
            closed = d.ModalEnded();
            if (!closed)
                d.SendCommand(platform::IDCANCEL);
        };
    };
    for (const bool second : {false, true}) {
        SCOPED_TRACE(second ? "again" : "once");
        bool closed = false;
        if (second)
            AnswerMessageBox(platform::IDOK);
        AnswerDialog(typeAndPress({{CCoordinateEntryDlg::XField, "6e29"}, {CCoordinateEntryDlg::YField, "0"}},
                                  closed));
        ASSERT_TRUE(Choose({"Edit", "Move..."}));
        grainLine()->GetPointPosition(end, Design().BaseSizeIndex, 2);
        EXPECT_EQ(closed, !second);
        EXPECT_EQ(end.x, wasX + 6e29) << "moved once only";
    }
    EXPECT_NE(platform::qt::AnsweredMessageBoxText().find("beyond any length a design keeps"),
              std::string::npos)
        << platform::qt::AnsweredMessageBoxText();
    ASSERT_TRUE(Key('Z', platform::MK_CONTROL));

    // Three buttons 6e29 cm apart upwards, through the copies of the button's window.
    ASSERT_TRUE(Choose({"Internals", "Add button"}));
    int buttons = 0;
    for (Cspecial_list* s = Front().GetFirstSpecial(); s; s = s->GetNextSpecial())
        buttons += dynamic_cast<CspButton*>(s) != nullptr;
    bool copiesClosed = true;
    platform::qt::ClearAnswers();
    AnswerDialog([](platform::Dialog& d) {
        d.SendCommand(ElementAttributeCodeDialog::ApplyButton);
        d.SendCommand(platform::IDCANCEL);
    });
    AnswerMessageBox(platform::IDOK);
    AnswerDialog(typeAndPress({{CPointEntryDlg::CountField, "3"},
                               {CCoordinateEntryDlg::XField, "0"},
                               {CCoordinateEntryDlg::YField, "6e29"}},
                              copiesClosed));
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    Front().GetWorldBounds(x0, y0, x1, y1);
    Click(0.6 * x0 + 0.4 * x1, 0.7 * y0 + 0.3 * y1);
    EXPECT_FALSE(copiesClosed) << "the copies window stays open";
    EXPECT_NE(platform::qt::AnsweredMessageBoxText().find("beyond any length a design keeps"),
              std::string::npos)
        << platform::qt::AnsweredMessageBoxText();
    int now = 0;
    for (Cspecial_list* s = Front().GetFirstSpecial(); s; s = s->GetNextSpecial())
        now += dynamic_cast<CspButton*>(s) != nullptr;
    EXPECT_EQ(now, buttons);

    const std::string path = env.Path("far.dsn");
    ASSERT_TRUE(SaveAs(path));
    ASSERT_TRUE(Open(path));
    EXPECT_EQ(Design().PieceArray->GetCount(1), 4) << "the file opens whole";
}

// A grade point of the front moved 6e29 cm across with Edit > Move points..., then a size's
// x grading typed as 6e29 into the grading bar: that size would lie beyond any length a
// design keeps, so the bar says so, naming the front, and the edit is taken back (it was
// taken, the size's corner left 1.2e30 cm out). The design saved reads back whole.
TEST_F(ProgramScenarioTypedFigures, GradingTypedBeyondTheLengthsADesignKeepsIsRefused)
{
    ShowModelMessages();
    StartOnFront();
    ASSERT_TRUE(Choose({"View", "Grading bar"}));
    ASSERT_TRUE(Choose({"Grading", "Gra&de point", "&Next grade point"}));
    CgradeDialog* bar = GradeDialogBar();
    ASSERT_TRUE(bar && bar->IsWindowVisible());
    CContourPoint* point = SelectedPoint();
    ASSERT_NE(point, nullptr);
    const double wasX = BasePosition(*point).x;
    AnswerDialog([](platform::Dialog& d) {
        DlgType(d, CRelativePointDlg::OffsetX, "6e29");
        d.SendCommand(platform::IDOK);
    });
    ASSERT_TRUE(Choose({"Edit", "Move points..."}));
    point = SelectedPoint();
    ASSERT_NE(point, nullptr);
    ASSERT_EQ(BasePosition(*point).x, wasX + 6e29);
    const int base = Design().BaseSizeIndex;
    const int size = base == 0 ? 1 : 0;
    int at = 0;
    while (Front().GetPointAt(at) != point)
        ++at;

    const std::string undoItem = UndoItem();
    platform::Window* grid = bar->GetDlgItem(gradebar::GridId);
    ASSERT_NE(grid, nullptr);
    AnswerMessageBox(platform::IDOK);
    ASSERT_TRUE(platform::qt::TypeInCell(*grid, size + 1, gradegrid::XCol - 1, "6e29"));
    Pump();
    bar->ApplyGridEdits();
    Pump();
    EXPECT_NE(platform::qt::AnsweredMessageBoxText().find("beyond any length a design keeps"),
              std::string::npos)
        << platform::qt::AnsweredMessageBoxText();
    EXPECT_NE(platform::qt::AnsweredMessageBoxText().find("Front"), std::string::npos) << "the piece named";
    // The step taken back as Undo takes it back.
    EXPECT_LT(std::fabs(Front().GetPointAt(at)->GetDX(size)), 1.0) << "the size's grading not taken";
    double reachX = 0.0, reachY = 0.0;
    GrowPieceReach(Front(), reachX, reachY);
    EXPECT_LE(reachX, 1e30);
    EXPECT_EQ(UndoItem(), undoItem);
    const std::string path = env.Path("graded.dsn");
    ASSERT_TRUE(SaveAs(path));
    ASSERT_TRUE(Open(path));
    EXPECT_EQ(Design().PieceArray->GetCount(1), 4) << "the file opens whole";
}

// With Settings > Coordinate entry when moving, the Move piece tool asks for the front's
// displacement: 6e29 cm across is taken, the same again would carry the front beyond any
// length a design keeps, and the window says so and stays open (it was taken).
TEST_F(ProgramScenarioTypedFigures, APieceMovedByTheMovePieceToolBeyondTheLengthsADesignKeepsIsRefused)
{
    ShowModelMessages();
    StartOnFront();
    ASSERT_TRUE(Choose({"Settings", "Coordinate entry when moving"}));
    const double wasX = BasePosition(*Front().GetPointAt(1)).x;
    for (const bool second : {false, true}) {
        SCOPED_TRACE(second ? "again" : "once");
        bool closed = false;
        if (second)
            AnswerMessageBox(platform::IDOK);
        AnswerDialog([&closed](platform::Dialog& d) {
            DlgType(d, CCoordinateEntryDlg::XField, "6e29");
            DlgType(d, CCoordinateEntryDlg::YField, "0");
            d.SendCommand(platform::IDOK);
            closed = d.ModalEnded();
            if (!closed)
                d.SendCommand(platform::IDCANCEL);
        });
        // The front's corner gripped where the board shows it, dropped 30 pixels on.
        ASSERT_TRUE(Choose({"View", "Fit all pieces"}));
        ASSERT_TRUE(Choose({"Tools", "Pieces", "Move piece"}));
        const Cpoint_type grip = BasePosition(*Front().GetPointAt(1));
        const platform::Point at = At(grip.x, grip.y);
        Click(grip.x, grip.y, platform::MK_CONTROL);
        Click(BoardViewState().ViewTransform.DeviceToWorldX(at.x + 30), grip.y, platform::MK_CONTROL);
        EXPECT_EQ(closed, !second);
        EXPECT_EQ(BasePosition(*Front().GetPointAt(1)).x, wasX + 6e29) << "moved once only";
        if (HasFailure())
            return;
    }
    EXPECT_NE(platform::qt::AnsweredMessageBoxText().find("beyond any length a design keeps"),
              std::string::npos)
        << platform::qt::AnsweredMessageBoxText();
}

// The sleeve (two to cut) with a corner moved 6e29 cm up and across: laid out on a paper by
// Pieces > Paper layout... with its copies spread, the two sleeves would lie side by side
// along the paper's edge beyond any length a design keeps. The window says so, naming the
// sleeve, and stays open; nothing is laid out (the second sleeve was put 6e29 cm on).
TEST_F(ProgramScenarioTypedFigures, APaperLayoutBeyondTheLengthsADesignKeepsIsRefused)
{
    ShowModelMessages();
    Start(SamplePath());
    ClickCell(2);
    ASSERT_TRUE(Choose({"View", "Fit all pieces"}));
    Celement& sleeve = *Design().PieceArray->GetAt(2);
    ASSERT_EQ(sleeve.GetName(), "Sleeve");
    ASSERT_EQ(sleeve.GetQuantity(), 2);
    ASSERT_TRUE(Choose({"Tools", "Select"}));
    const Cpoint_type corner = BasePosition(*sleeve.GetPointAt(2));
    Click(corner.x, corner.y);
    ASSERT_TRUE(sleeve.GetPointAt(2)->IsSelected());
    AnswerDialog([](platform::Dialog& d) {
        DlgType(d, CRelativePointDlg::OffsetX, "6e29");
        DlgType(d, CRelativePointDlg::OffsetY, "6e29");
        d.SendCommand(platform::IDOK);
    });
    ASSERT_TRUE(Choose({"Edit", "Move points..."}));
    ASSERT_EQ(BasePosition(*sleeve.GetPointAt(2)).y, corner.y + 6e29);
    const int pieces = Design().PieceArray->GetCount(1);
    const std::string undoItem = UndoItem();
    bool refused = false;
    AnswerMessageBox(platform::IDOK);
    AnswerDialog([&refused](platform::Dialog& d) {
        d.GetDlgItem(1099)->SetWindowText("150");
        d.GetDlgItem(1100)->SetWindowText("1");
        d.CheckDlgButton(1564, platform::BST_CHECKED);
        d.SendCommand(platform::IDOK);
        refused = !d.ModalEnded();
        if (refused)
            d.SendCommand(platform::IDCANCEL);
    });
    ASSERT_TRUE(Choose({"Pieces", "Paper layout..."}));
    EXPECT_TRUE(refused) << "the window stays open";
    EXPECT_NE(platform::qt::AnsweredMessageBoxText().find("beyond any length a design keeps"),
              std::string::npos)
        << platform::qt::AnsweredMessageBoxText();
    EXPECT_NE(platform::qt::AnsweredMessageBoxText().find("Sleeve"), std::string::npos) << "the piece named";
    EXPECT_EQ(Design().PieceArray->GetCount(1), pieces) << "no copy spread";
    EXPECT_EQ(UndoItem(), undoItem);
    for (int i = 0; i < Design().PieceArray->GetCount(1); ++i) {
        double reachX = 0.0, reachY = 0.0;
        GrowPieceReach(*Design().PieceArray->GetAt(i), reachX, reachY);
        EXPECT_LE(reachX, 1e30) << i;
    }
}

// A corner of the sleeve moved 6e29 cm to the right, one of the front as far to the left:
// Pieces > Move to origin from the front's would carry the sleeve's 1.2e30 cm out, beyond
// any length a design keeps, so it says so and moves nothing (it moved the pieces there).
TEST_F(ProgramScenarioTypedFigures, AMoveToOriginBeyondTheLengthsADesignKeepsIsRefused)
{
    ShowModelMessages();
    Start(SamplePath());
    ClickCell(0);
    ClickCell(2);
    ASSERT_TRUE(Choose({"View", "Fit all pieces"}));
    Celement& sleeve = *Design().PieceArray->GetAt(2);
    ASSERT_EQ(sleeve.GetName(), "Sleeve");
    ASSERT_TRUE(Choose({"Tools", "Select"}));
    const Cpoint_type right = BasePosition(*sleeve.GetPointAt(2)),
                      left = BasePosition(*Front().GetPointAt(2));
    const struct {
        Celement* piece;
        Cpoint_type at;
        const char* offset;
    } moves[] = {{&sleeve, right, "6e29"}, {&Front(), left, "-6e29"}};
    for (const auto& m : moves) {
        Click(m.at.x, m.at.y);
        ASSERT_TRUE(m.piece->GetPointAt(2)->IsSelected()) << m.piece->GetName();
        AnswerDialog([&m](platform::Dialog& d) {
            DlgType(d, CRelativePointDlg::OffsetX, m.offset);
            d.SendCommand(platform::IDOK);
        });
        ASSERT_TRUE(Choose({"Edit", "Move points..."}));
    }
    ASSERT_EQ(BasePosition(*sleeve.GetPointAt(2)).x, right.x + 6e29);
    ASSERT_EQ(BasePosition(*Front().GetPointAt(2)).x, left.x - 6e29);
    ASSERT_TRUE(Front().GetPointAt(2)->IsSelected());
    AnswerMessageBox(platform::IDOK);
    ASSERT_TRUE(Choose({"Pieces", "Move to origin"}));
    EXPECT_NE(platform::qt::AnsweredMessageBoxText().find("beyond any length a design keeps"),
              std::string::npos)
        << platform::qt::AnsweredMessageBoxText();
    EXPECT_EQ(BasePosition(*sleeve.GetPointAt(2)).x, right.x + 6e29) << "nothing moved";
    EXPECT_EQ(BasePosition(*Front().GetPointAt(2)).x, left.x - 6e29);
}

}  // namespace
