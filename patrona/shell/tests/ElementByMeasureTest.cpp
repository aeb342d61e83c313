// A piece made from measurements: points found from their distances to the two ends of a
// base, the piece or internal contour built from them, and the measurement text file.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include <sys/stat.h>

#include "patrona/designfile/UndoManager.h"
#include "patrona/grading/LengthUnits.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/internals/InternalLine.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/shell/ElementByMeasureDlg.h"
#include "patrona/shell/ShellCommands.h"
#include "patrona/testing/PieceBuilder.h"
#include "patrona/testing/ProgramTest.h"
#include "platform/fileio.h"

namespace {

using platform::headless::MessageBoxes;

// Drives the measurement dialog as a user would and checks what it leaves in the design, while
// plain tests call the triangulation and the measurement text functions directly. In the dialog
// tests a handler is queued first, then a shell command opens the dialog and the handler types a
// base and rows and presses buttons. Once the command returns, the test reads the shared state it
// may have changed: the piece array, the undo manager, the message boxes shown and the files
// written. A handler has to be queued before its command is dispatched, and file dialog answers
// before the button that asks for them.
class ElementByMeasureTest : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        Start("");
        // A fatal failure inside SetUp keeps the test body from running, so the tests can use the
        // program without checking again.
        ASSERT_NE(main, nullptr);
    }
    // Rows of (from start, from end, curve) typed as a person types them into the grid;
    // each typed row makes the next spare row.
    static void TypeRows(CElementByMeasureDlg& d, const std::vector<std::array<std::string, 3>>& rows)
    {
        // Rows must be typed from the top down, because row 2 exists only after row 1 has been
        // typed. The grid is expected to hold just its first spare row at the start.
        for (size_t i = 0; i < rows.size(); ++i) {
            const int row = int(i) + 1;
            d.Grid().UserTypeInCell(row, 1, rows[i][0]);
            d.Grid().UserTypeInCell(row, 2, rows[i][1]);
            // A fresh row's curve cell already holds "1", so only a "0" needs the click that
            // switches it; any other text in the third place leaves the cell as it is.
            if (rows[i][2] == "0")
                d.Grid().UserClickCell(row, 3);
        }
    }
    static void SetBase(platform::Dialog& d, const std::string& text)
    {
        // The change notification follows the text so that the dialog hears of the new base as it
        // would from typing. Callers set the base before they type rows or press a button.
        d.SetDlgItemText(CElementByMeasureDlg::BaseLengthEdit, text);
        d.SendCommand(CElementByMeasureDlg::BaseLengthEdit, platform::EN_CHANGE);
    }
    // Runs a command with the dialog answered; the dialog's last button decides.
    static void Run(int command, std::function<void(CElementByMeasureDlg&)> answer)
    {
        // The handler runs inside the dispatch below, so lambdas may capture the test's locals by
        // reference. The cast is to a reference: if the command opened another kind of dialog, it
        // would throw instead of handing on a null pointer.
        AnswerDialog([answer](platform::Dialog& d) { answer(dynamic_cast<CElementByMeasureDlg&>(d)); });
        ASSERT_TRUE(DispatchShellCommand(command));
    }
    static void AnswerDialog(std::function<void(platform::Dialog&)> answer)
    {
        platform::headless::PushDialogHandler(std::move(answer));
    }
    // Finds a newly built piece by its place at the end of the array, so it is meaningful only
    // right after a build has been confirmed. An empty array would give the index -1.
    static Celement* LastPiece() { return Design().PieceArray->GetAt(Design().PieceArray->GetSize() - 1); }
    static double Distance(const CContourPoint* p, double x, double y)
    {
        return std::hypot(p->GetX() - x, p->GetY() - y);
    }
};

// The point is given along the base from its start and across it. For distances 6 and 8 on a base
// of 10, along is (36 + 100 - 64) / 20 = 3.6 and across is the root of 36 - 12.96, which is 4.8.
TEST(MeasureTriangulation, FindsThePointFromItsTwoDistances)
{
    const struct {
        double d1, d2, b;
        // 1 is a point found, 0 distances that form no triangle (3 + 4 is less than 10, and 20 is
        // more than 5 + 10), 2 a row counted as empty. Empty needs both distances near zero: 0.01
        // and 0.02 count as empty, while 0 and 10 give the base start.
        int result;
        double along, across;
    } cases[] = {
        {6, 8, 10, 1, 3.6, 4.8},   {0, 10, 10, 1, 0, 0},  // the base start itself
        {10, 0, 10, 1, 10, 0},                            // the base end
        {3, 4, 10, 0, 0, 0},                              // too short to meet
        {20, 5, 10, 0, 0, 0},                             // one distance longer than the other two
        {0, 0, 10, 2, 0, 0},                              // an empty row
        {0.01, 0.02, 10, 2, 0, 0}, {5, 5, 10, 1, 5, 0},   // on the base
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.d1) + " " + std::to_string(c.d2));
        // Each case with result 1 expects values of 0 or more, so an output that was never written
        // still holds -1 and fails. For the other results the outputs are not looked at.
        double along = -1, across = -1;
        ASSERT_EQ(TriangulateMeasurement(c.d1, c.d2, c.b, along, across), c.result);
        if (c.result != 1)
            continue;
        EXPECT_NEAR(along, c.along, 1e-9);
        EXPECT_NEAR(across, c.across, 1e-9);
        // The point lies at the given distances from both ends, on the positive side.
        EXPECT_GE(across, 0.0);
        EXPECT_NEAR(std::hypot(along, across), c.d1, 1e-9);
        // Works back from the point to the input, independently of the expected columns: 3.6 - 10
        // is -6.4, and -6.4 with 4.8 gives 8 again.
        EXPECT_NEAR(std::hypot(along - c.b, across), c.d2, 1e-9);
    }
}

// The first value is the base and the rest are taken in threes, line ends counting like any other
// separator. A row cut short is still kept: a missing second distance reads as 0 and a missing
// curve value as "1", so "3" at the end gives the row 3, 0, "1".
TEST(MeasureFile, ReadsValuesWhateverTheirSeparators)
{
    const struct {
        const char* name;
        // Held as a std::string so that a case can contain zero bytes. The binary case passes its
        // length of 11, because a bare literal would end at its first zero byte.
        std::string text;
        bool readable;
        double base;
        std::vector<std::array<double, 2>> rows;
        // Runs parallel to rows and needs an entry for each of them, as the loop below uses one
        // index for both. The curve value is compared as text, since the reader keeps it
        // unconverted.
        std::vector<std::string> curves;
    } cases[] = {
        {"written form", " 10.00\n6\t8\t1\n3\t9\t0\n", true, 10, {{6, 8}, {3, 9}}, {"1", "0"}},
        // The last value counts without a separator after it.
        {"no final line feed", "10\n6\t8\t1\n3\t9\t0", true, 10, {{6, 8}, {3, 9}}, {"1", "0"}},
        {"last distance at the end", "10\n6 8 1\n3 9", true, 10, {{6, 8}, {3, 9}}, {"1", "1"}},
        {"row cut after its first distance", "10\n6 8 1\n3", true, 10, {{6, 8}, {3, 0}}, {"1", "1"}},
        {"blanks and empty lines", "\n\n  10  \n\n6   8 \t 0\r\n", true, 10, {{6, 8}}, {"0"}},
        {"base only, no line feed", "12.5", true, 12.5, {}, {}},
        {"only separators", " \n\t \n", false, 0, {}, {}},
        {"empty", "", false, 0, {}, {}},
        {"unreadable values read as 0", "abc\nx 7 1\n", true, 0, {{0, 7}}, {"1"}},
        {"binary noise",
         std::string("\x01\x02\xff\x00 5 \x00\x00 6", 11),
         true,
         0,
         {{0, 5}, {6, 0}},
         {std::string(2, '\0'), "1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<CMeasurementFile> file = ReadMeasurementText(c.text);
        // Only a text without a single value gives no result. Words that are not numbers still
        // make a file, with 0 in their place.
        ASSERT_EQ(file.has_value(), c.readable);
        if (!file)
            continue;
        EXPECT_DOUBLE_EQ(file->baseLength, c.base);
        // Must be fatal, because the loop below indexes the rows read by the expected count.
        ASSERT_EQ(file->rows.size(), c.rows.size());
        for (size_t i = 0; i < c.rows.size(); ++i) {
            EXPECT_DOUBLE_EQ(file->rows[i].fromStart, c.rows[i][0]);
            EXPECT_DOUBLE_EQ(file->rows[i].fromEnd, c.rows[i][1]);
            EXPECT_EQ(file->rows[i].curve, c.curves[i]);
        }
    }
}

TEST(MeasureFile, KeepsAtMostThirtyCharactersOfAValue)
{
    // 41 characters, of which the first 30 are kept. The other 11 are dropped and do not spill
    // over into a second row.
    const std::string longValue = "1" + std::string(40, '0');
    const std::optional<CMeasurementFile> file = ReadMeasurementText("10\n5 5 " + longValue + "\n");
    ASSERT_TRUE(file);
    ASSERT_EQ(file->rows.size(), 1u);
    EXPECT_EQ(file->rows[0].curve.size(), 30u);
}

TEST(MeasureFile, WritesTheBaseThenOneLinePerRow)
{
    CMeasurementFile file;
    file.baseLength = 10;
    file.rows = {{6, 8.25, "1"}, {3.5, 9, "0"}};
    // The base has two decimals and a leading blank at this size, whereas the distances carry no
    // padding or trailing zeros. The last row ends with a line feed too.
    EXPECT_EQ(WriteMeasurementText(file), " 10.00\n6\t8.25\t1\n3.5\t9\t0\n");
}

TEST_F(ElementByMeasureTest, BuildsANewPieceWhoseSidesMatchTheMeasurements)
{
    const int before = Design().PieceArray->GetSize();
    Run(PieceByMeasureCommand, [](CElementByMeasureDlg& d) {
        SetBase(d, "10");
        // With a base of 10 these rows are the base start, the base end and the point (3.6, 4.8)
        // or its mirror image; only the last is marked as a curve point.
        TypeRows(d, {{"0", "10", "0"}, {"10", "0", "0"}, {"6", "8", "1"}});
        EXPECT_EQ(d.Grid().GetRowCount(), 4);  // a spare row below the typed ones
        d.SendCommand(platform::IDOK);
    });
    ASSERT_EQ(Design().PieceArray->GetSize(), before + 1);
    Celement* piece = LastPiece();
    ASSERT_EQ(piece->GetPointCount(), 3);
    // Every built point lies at its row's distances from the base ends (0, 0) and (10, 0).
    int found = 0;
    for (int i = 0; i < piece->GetPointCount(); ++i) {
        const CContourPoint* p = piece->GetPointAt(i);
        const double d1 = Distance(p, 0, 0), d2 = Distance(p, 10, 0);
        // Points are matched by distance, so neither their order in the contour nor the side of
        // the base they lie on matters. The curve mark must agree as well: set for the 6 and 8
        // point, clear at both base ends.
        found += (std::fabs(d1 - 6) < 1e-9 && std::fabs(d2 - 8) < 1e-9 && p->IsCurve()) ||
                 (d1 < 1e-9 && !p->IsCurve()) || (d2 < 1e-9 && !p->IsCurve());
    }
    EXPECT_EQ(found, 3);
    // The base is kept in the piece as an internal line, and its length also as the piece's
    // measure value.
    const auto* base = Cspecial_list::FindKindOf<CspBaseLine>(piece->GetFirstSpecial());
    ASSERT_NE(base, nullptr);
    EXPECT_DOUBLE_EQ(base->End(2).GetX() - base->End(1).GetX(), 10.0);
    EXPECT_DOUBLE_EQ(piece->GetMeasureValue(), 10.0);
    // One undo step takes the piece away again.
    ASSERT_TRUE(GetUndoManager()->CanUndo());
    GetUndoManager()->Undo();
    EXPECT_EQ(Design().PieceArray->GetSize(), before);
}

TEST_F(ElementByMeasureTest, RefusesRowsThatFormNoTriangleAndTooFewPoints)
{
    const int before = Design().PieceArray->GetSize();
    const struct {
        const char* name;
        std::vector<std::array<std::string, 3>> rows;
        const char* message;
    } cases[] = {
        {"row 2 too short", {{"0", "10", "1"}, {"3", "4", "1"}, {"6", "8", "1"}}, "row 2 "},
        // An empty row is no point: two points are too few.
        {"empty row skipped", {{"0", "10", "1"}, {"", "", "1"}, {"6", "8", "1"}}, "three points"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The list of message boxes keeps growing from case to case, so each case counts from
        // where it began.
        const size_t shown = MessageBoxes().size();
        // A refused OK does not close the dialog, so the handler has to cancel it to let the
        // command return. In the first case 3 + 4 cannot span the base of 10, and the message has
        // to name row 2.
        Run(PieceByMeasureCommand, [&](CElementByMeasureDlg& d) {
            SetBase(d, "10");
            TypeRows(d, c.rows);
            d.SendCommand(platform::IDOK);
            EXPECT_TRUE(d.IsWindow());  // stays open
            d.SendCommand(platform::IDCANCEL);
        });
        ASSERT_EQ(MessageBoxes().size(), shown + 1);
        EXPECT_NE(MessageBoxes().back().text.find(c.message), std::string::npos)
            << MessageBoxes().back().text;
        EXPECT_EQ(Design().PieceArray->GetSize(), before);
    }
    // Neither refusal may leave an undo step behind.
    EXPECT_FALSE(GetUndoManager()->CanUndo());
}

TEST_F(ElementByMeasureTest, AddsAnInternalContourOnTheCurrentPiecesBaseLine)
{
    Celement* piece = PieceBuilder().Box(0, 0, 30, 30).Current().Add();
    CGradedValueArray x1, y1, x2, y2;
    // A vertical base from (10, 10) to (10, 20), so the dialog's base length is 10.
    x1[0] = 10, y1[0] = 10, x2[0] = 10, y2[0] = 20;
    CspBaseLine line(x1, y1, x2, y2, nullptr, 1, "", -1, "");
    piece->AddSpecial(&line, 0, 0, 0, 0);
    ASSERT_TRUE(QueryShellCommand(EditByMeasureCommand).enabled);
    // No base is typed here: the length comes from the piece's own base line and its edit is
    // read-only.
    Run(EditByMeasureCommand, [](CElementByMeasureDlg& d) {
        EXPECT_DOUBLE_EQ(d.GetBaseLength(), 10.0);
        EXPECT_TRUE(d.GetDlgItem(CElementByMeasureDlg::BaseLengthEdit)->IsReadOnly());
        TypeRows(d, {{"0", "10", "0"}, {"6", "8", "0"}, {"10", "0", "0"}});
        d.SendCommand(platform::IDOK);
    });
    const auto* contour = Cspecial_list::FindKindOf<CspContour>(piece->GetFirstSpecial());
    ASSERT_NE(contour, nullptr);
    // Along is 3.6 up the base, giving y = 13.6, and across is 4.8 to the left of its direction,
    // giving x = 10 - 4.8 = 5.2.
    bool landed = false;  // row (6, 8) on the base from (10, 10) to (10, 20)
    for (int i = 0; i < contour->Contour().GetPointCount(); ++i)
        landed |= Distance(contour->Contour().GetPointAt(i), 5.2, 13.6) < 1e-9;
    EXPECT_TRUE(landed);
}

TEST_F(ElementByMeasureTest, LeavesTheCurrentPieceAloneWhenTheContourLiesOutside)
{
    Celement* piece = PieceBuilder().Box(0, 0, 12, 12).Current().Add();
    CGradedValueArray x1, y1, x2, y2;
    x1[0] = 1, y1[0] = 1, x2[0] = 11, y2[0] = 1;
    CspBaseLine line(x1, y1, x2, y2, nullptr, 1, "", -1, "");
    piece->AddSpecial(&line, 0, 0, 0, 0);
    Run(EditByMeasureCommand, [](CElementByMeasureDlg& d) {
        // The base itself fits in the 12 by 12 box. The middle row lies 5 along and about 29.6
        // across, far outside it, and that one point is enough for no contour to be added.
        TypeRows(d, {{"0", "10", "0"}, {"30", "30", "0"}, {"10", "0", "0"}});
        d.SendCommand(platform::IDOK);
    });
    EXPECT_EQ(Cspecial_list::FindKindOf<CspContour>(piece->GetFirstSpecial()), nullptr);
    EXPECT_NE(MessageBoxes().back().text.find("within the current piece"), std::string::npos);
}

TEST_F(ElementByMeasureTest, SavedTableLoadsBackAndAFailedSaveKeepsTheOldFile)
{
    LengthUnits().linear = 1;  // millimetres on screen, centimetres in the file
    const std::string path = env.Path("table.txt");
    Run(PieceByMeasureCommand, [&](CElementByMeasureDlg& d) {
        SetBase(d, "100");
        TypeRows(d, {{"0", "100", "0"}, {"60", "80", "1"}, {"100", "0", "0"}});
        AnswerFileDialog(path);
        d.SendCommand(CElementByMeasureDlg::SaveButton);
        // Saving does not depend on OK: the table is on disk although the dialog is then
        // cancelled.
        d.SendCommand(platform::IDCANCEL);
    });
    const std::optional<std::string> written = platform::ReadWholeFile(path);
    ASSERT_TRUE(written);
    // Each length typed in millimetres is a tenth of that in the file: 100 becomes 10.00, and 60
    // and 80 become 6 and 8.
    EXPECT_EQ(*written, " 10.00\n0\t10\t0\n6\t8\t1\n10\t0\t0\n");

    Run(PieceByMeasureCommand, [&](CElementByMeasureDlg& d) {
        AnswerFileDialog(path);
        d.SendCommand(CElementByMeasureDlg::LoadButton);
        // The base length is held in centimetres while the edit shows the same length in
        // millimetres, hence 10 here and 100 below.
        EXPECT_DOUBLE_EQ(d.GetBaseLength(), 10.0);
        EXPECT_EQ(d.GetDlgItemText(CElementByMeasureDlg::BaseLengthEdit), "100");
        ASSERT_EQ(d.Grid().GetRowCount(), 3);  // no spare row after a load
        EXPECT_EQ(d.Grid().GetValueRowCol(2, 1), "60");
        EXPECT_EQ(d.Grid().GetValueRowCol(2, 2), "80");
        EXPECT_EQ(d.Grid().GetValueRowCol(2, 3), "1");
        EXPECT_EQ(d.Grid().GetValueRowCol(3, 3), "0");
        // A save that cannot be made (over a pipe, no file) reports it.
        const std::string pipe = env.Path("pipe.txt");
        ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
        const size_t shown = MessageBoxes().size();
        AnswerFileDialog(pipe);
        d.SendCommand(CElementByMeasureDlg::SaveButton);
        ASSERT_GT(MessageBoxes().size(), shown);
        EXPECT_NE(MessageBoxes().back().text.find("could not be created"), std::string::npos)
            << MessageBoxes().back().text;
        d.SendCommand(platform::IDCANCEL);
    });
    // The first file still holds the same bytes after being loaded and after the save to the other
    // path has failed.
    EXPECT_EQ(platform::ReadWholeFile(path), written);
}

TEST_F(ElementByMeasureTest, AnUnreadableFileLeavesTheGridAsItWas)
{
    const std::string blank = env.Path("blank.txt"), huge = env.Path("huge.txt");
    {
        // The unnamed stream is destroyed at the end of the statement, so the file is flushed and
        // closed before the dialog opens it.
        std::ofstream(blank) << "  \n\n\t\n";
    }
    {
        // One byte over the limit. The content is all digits, so it is the size and not the text
        // that makes it unreadable.
        std::ofstream(huge) << std::string(MaxMeasurementFileBytes + 1, '1');
    }
    for (const std::string& path : {blank, huge}) {
        SCOPED_TRACE(path);
        const size_t shown = MessageBoxes().size();
        Run(PieceByMeasureCommand, [&](CElementByMeasureDlg& d) {
            SetBase(d, "10");
            TypeRows(d, {{"6", "8", "1"}});
            AnswerFileDialog(path);
            d.SendCommand(CElementByMeasureDlg::LoadButton);
            // The typed row and its spare row are both still there, so a failed load must not
            // clear the grid or the base first.
            EXPECT_EQ(d.Grid().GetRowCount(), 2);
            EXPECT_EQ(d.Grid().GetValueRowCol(1, 1), "6");
            EXPECT_DOUBLE_EQ(d.GetBaseLength(), 10.0);
            d.SendCommand(platform::IDCANCEL);
        });
        ASSERT_EQ(MessageBoxes().size(), shown + 1);
        EXPECT_NE(MessageBoxes().back().text.find("could not be read"), std::string::npos);
    }
}

TEST_F(ElementByMeasureTest, RowsAreInsertedAtTheCursorAndTheLastOneStays)
{
    Run(PieceByMeasureCommand, [](CElementByMeasureDlg& d) {
        CElementByMeasureCntrl& grid = d.Grid();
        ASSERT_EQ(grid.GetRowCount(), 1);
        d.SendCommand(CElementByMeasureDlg::DeleteButton);  // the only row stays
        EXPECT_EQ(grid.GetRowCount(), 1);
        // The remaining row still has the curve value of a fresh row.
        EXPECT_EQ(grid.GetValueRowCol(1, 3), "1");
        TypeRows(d, {{"1", "2", "1"}, {"3", "4", "1"}});
        ASSERT_EQ(grid.GetRowCount(), 3);
        grid.SetCurrentCell(1, 1);
        d.SendCommand(CElementByMeasureDlg::InsertButton);  // a new row at the cursor
        ASSERT_EQ(grid.GetRowCount(), 4);
        EXPECT_EQ(grid.GetValueRowCol(1, 1), "");
        EXPECT_EQ(grid.GetValueRowCol(2, 1), "1");
        // The cursor is set again so that the deletion does not depend on where the insertion left
        // it. Removing the blank row brings the row with "1" back to the top.
        grid.SetCurrentCell(1, 1);
        d.SendCommand(CElementByMeasureDlg::DeleteButton);  // the row at the cursor goes
        EXPECT_EQ(grid.GetValueRowCol(1, 1), "1");
        d.SendCommand(platform::IDCANCEL);
    });
    EXPECT_FALSE(GetUndoManager()->CanUndo());
}

}  // namespace
