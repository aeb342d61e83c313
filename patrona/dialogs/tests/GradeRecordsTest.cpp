// The grade table's records in the grading bar (captured from the current grading,
// applied by name) and the grade table's two dialogs.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "patrona/designfile/UndoManager.h"
#include "patrona/dialogs/GradeDialog.h"
#include "patrona/dialogs/GradeRecords.h"
#include "patrona/dialogs/GradeTableDlg.h"
#include "patrona/grading/GradeTable.h"
#include "patrona/grading/PointSelection.h"
#include "patrona/grading/RuleLibrary.h"
#include "patrona/grading/tests/GradingTestEnv.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/testing/PieceBuilder.h"
#include "patrona/testing/DialogInput.h"
#include "platform/fileio.h"
#include "platform/headless.h"

namespace {

namespace fs = std::filesystem;
using platform::headless::MessageBoxes;

// Captures the grading of a square piece's points into grade table records, applies such records
// by name, and runs the grade table's commands with scripted dialogs. A capture takes the name
// from the bar's field and the kind from the bar, puts a record in the global grade table and
// writes the table's file; applying goes the other way, from a record to the points' DX and DY.
// Table, rule sizes and rule file path are globals shared by the commands, so the fixture sets
// them together before each test. Tests that check a file empty the global table before reading it
// back.
class GradeRecords : public GradingTestBase {
protected:
    // The base fixture goes first, then the design's five named sizes, the piece and the bar. If
    // the bar is not created, the fatal assertion leaves here before a table is set, and gtest
    // then skips the test body but still runs TearDown.
    void SetUp() override
    {
        GradingTestBase::SetUp();
        ShowModelMessages();
        Sizes(5, 2);
        for (int k = 0; k < 5; ++k) {
            Design().SizeTable[k].SetName(("s" + std::to_string(k)).c_str());
            Design().SizeTable[k].enabled = 1;
        }
        piece = PieceBuilder({{0.0, 0.0}, {0.0, 10.0}, {10.0, 10.0}, {10.0, 0.0}}).OnBoard().Current().Add();
        bar = CreateGradeDialogBar(nullptr);
        ASSERT_NE(bar, nullptr);
        Table({"s0", "s1", "s2", "s3", "s4"}, 2);
    }
    // Takes down in the reverse order of SetUp, so the bar goes while the base fixture's
    // environment still stands.
    void TearDown() override
    {
        DestroyGradeDialogBar();
        GradingTestBase::TearDown();
    }
    // Starts from a fresh table, so records of an earlier call are gone. The number of names and
    // RuleSizeCount must agree, which is why both are set here. The path is merely named: no file
    // exists until something writes it.
    void Table(const std::vector<std::string>& sizes, int base)
    {
        GradeTable() = CGradeTable{};
        GradeTable().name = "BASIC";
        GradeTable().sizeNames = sizes;
        RuleDataSizes().RuleSizeCount = static_cast<int>(sizes.size());
        RuleDataSizes().RuleBaseIndex = base;
        CurrentRuleFilePath() = env.Path("basic.rul");
    }
    // The same point as both ends makes a range of one point.
    void Select(int i) { SelectContourPointRange(piece->GetPointAt(i), piece->GetPointAt(i)); }
    // Both lists need at least five values, one for each size in the design's order, not the
    // table's.
    void Grade(int i, const std::vector<double>& dx, const std::vector<double>& dy)
    {
        for (int c = 0; c < 5; ++c) {
            piece->GetPointAt(i)->SetDX(c, dx[size_t(c)]);
            piece->GetPointAt(i)->SetDY(c, dy[size_t(c)]);
        }
    }
    std::vector<double> DX(int i) const
    {
        std::vector<double> out;
        for (int c = 0; c < 5; ++c)
            out.push_back(piece->GetPointAt(i)->GetDX(c));
        return out;
    }
    void Field(const std::string& name) { bar->SetDlgItemText(gradebar::RuleEdit, name); }
    // The record's name typed and the bar's Apply pressed with one point selected.
    void ApplyToPoint(int i, const std::string& name)
    {
        // The selection must come before the refresh, and the record before OnApply, which is what
        // puts it on the point. The assertion inside leaves just this helper; the calling test
        // runs on.
        Select(i);
        bar->UpdateFromData();
        ASSERT_TRUE(ApplyGradeRecord(&name, false));
        bar->OnApply();
    }
    // The command steps the bar to another kind, so it is repeated until the wanted one shows. The
    // tests pass 0 (point, "P_"), 1 (group, "G_") and 2 (fixed, "F_"); a number the bar never
    // reaches would loop forever.
    void Kind(int kind)
    {
        while (bar->RuleKindChoice() != kind)
            bar->RunCommand(gradebar::RuleKind);
    }
    // The lists take their length from RuleSizeCount, so Table must have run before. The same
    // positive step stands in every column; the sign below the base comes in when the record is
    // applied.
    static CGradeTableRecord Fixed(const std::string& name, double fx, double fy)
    {
        CGradeTableRecord r;
        r.kind = 2;
        r.name = name;
        r.dx.assign(size_t(RuleDataSizes().RuleSizeCount), fx);
        r.dy.assign(size_t(RuleDataSizes().RuleSizeCount), fy);
        return r;
    }

    Celement* piece = nullptr;
    CgradeDialog* bar = nullptr;
};

// With base 2 a step of 0.5 gives -0.5 in columns 0 and 1, nothing in column 2 and 0.5 in columns
// 3 and 4: it does not grow with the distance from the base. "CF" finds "cf", so case does not
// count in the lookup.
TEST_F(GradeRecords, AFixedStepGoesBelowAndAboveTheBase)
{
    AppendGradeRecord(Fixed("cf", 0.5, 0.0));
    ApplyToPoint(0, "CF");
    EXPECT_EQ(DX(0), (std::vector<double>{-0.5, -0.5, 0.0, 0.5, 0.5}));
    EXPECT_EQ(bar->GetDlgItemText(gradebar::RuleKindText), "F_");
    EXPECT_EQ(GradeTable().current, 0);
}

// A point captured and applied to another point gives it the same grading, also when the
// table's sizes stand in another order, and when the table's base name is missing from
// the design (then the table's own base is used).
TEST_F(GradeRecords, APointRecordRoundTrips)
{
    struct Case {
        const char* what;
        std::vector<std::string> sizes;
        int base;
    };
    // The second case differs in two ways: its names match the design's only without regard to
    // case, and its base is S3 where the design has s2. In the third, index 5 is "zz", which is no
    // size of the design.
    const Case cases[] = {
        {"the design's sizes", {"s0", "s1", "s2", "s3", "s4"}, 2},
        {"the base named elsewhere", {"S0", "S1", "S2", "S3", "S4"}, 3},
        {"an unknown base name", {"s0", "s1", "s2", "s3", "s4", "zz"}, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new table for each case drops the record of the case before, so the capture stores a
        // first "waist" and the count of one holds.
        Table(c.sizes, c.base);
        Grade(0, {-1.0, -0.25, 0.0, 0.5, 2.0}, {0.0, 1.0, 0.0, -1.0, 3.0});
        // Clearing the target keeps the result of the case before from passing for this one's.
        Grade(1, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0});
        Select(0);
        Kind(0);
        Field("waist");
        CaptureGradeRecord();
        ASSERT_EQ(GradeTable().records.size(), 1u);
        EXPECT_EQ(GradeTable().records[0].kind, 0);
        ApplyToPoint(1, "waist");
        if (c.base == 5) {
            // Captured around the design's base, applied around the table's own one.
            EXPECT_NE(DX(1), DX(0));
            continue;
        }
        EXPECT_EQ(DX(1), DX(0));
        EXPECT_EQ(bar->GetDlgItemText(gradebar::RuleKindText), "P_");
    }
}

TEST_F(GradeRecords, AGroupRecordGradesTheFirstGradePointsAndNotWhileTyping)
{
    Grade(0, {-1, -1, 0, 1, 1}, {0, 0, 0, 0, 0});
    Grade(1, {-2, -2, 0, 2, 2}, {0, 0, 0, 0, 0});
    Grade(2, {-3, -3, 0, 3, 3}, {0, 0, 0, 0, 0});
    // No point is selected in this test: a group capture takes the piece's own points, here the
    // four of the box.
    Kind(1);
    Field("front");
    CaptureGradeRecord();
    ASSERT_EQ(GradeTable().records.size(), 1u);
    ASSERT_EQ(GradeTable().records[0].points.size(), 4u);
    // Cut to three points, the record is shorter than the piece, so point 3 must stay at zero when
    // it is applied.
    GradeTable().records[0].points.resize(3);
    for (int i = 0; i < 4; ++i)
        Grade(i, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0});
    const int steps = GetUndoManager()->GetStepCount();
    // Typed: the piece stays as it is.
    const std::string name = "front";
    // With true as the second argument the record is found and the bar shows its kind, but no
    // point is changed. The same call with false grades the piece.
    EXPECT_TRUE(ApplyGradeRecord(&name, true));
    EXPECT_EQ(DX(0), (std::vector<double>{0, 0, 0, 0, 0}));
    EXPECT_EQ(bar->GetDlgItemText(gradebar::RuleKindText), "G_");
    EXPECT_TRUE(ApplyGradeRecord(&name, false));
    EXPECT_EQ(DX(0), (std::vector<double>{-1, -1, 0, 1, 1}));
    EXPECT_EQ(DX(2), (std::vector<double>{-3, -3, 0, 3, 3}));
    EXPECT_EQ(DX(3), (std::vector<double>{0, 0, 0, 0, 0}));
    // Three points are graded, yet the undo count grows by one: the group is a single step.
    EXPECT_EQ(GetUndoManager()->GetStepCount(), steps + 1);
}

TEST_F(GradeRecords, CapturingUnderAnExistingNameAsksFirst)
{
    AppendGradeRecord(Fixed("cf", 0.5, 0.0));
    Grade(0, {-1, -1, 0, 1, 1}, {0, 0, 0, 0, 0});
    Select(0);
    Kind(0);
    Field("CF");
    // Answers are queued before the call that shows the box. Cancel keeps the fixed record as it
    // was; OK below replaces it in place, so the table still holds one record.
    platform::headless::PushMessageBoxAnswer(platform::IDCANCEL);
    CaptureGradeRecord();
    EXPECT_EQ(GradeTable().records[0].kind, 2);
    EXPECT_EQ(GradeTable().records[0].dx[0], 0.5);
    platform::headless::PushMessageBoxAnswer(platform::IDOK);
    CaptureGradeRecord();
    EXPECT_EQ(GradeTable().records[0].kind, 0);
    // The table went to its file.
    GradeTable() = CGradeTable{};
    // The table in memory was emptied just before, so what is found now can only come from the
    // file.
    ASSERT_TRUE(ReadGradeTableFile(env.Path("basic.rul")));
    ASSERT_EQ(GradeTable().records.size(), 1u);
    EXPECT_EQ(GradeTable().records[0].dx, (std::vector<double>{-1, -1, 0, 1, 1}));
}

TEST_F(GradeRecords, WithoutARuleFileNothingIsCapturedOrApplied)
{
    AppendGradeRecord(Fixed("cf", 0.5, 0.0));
    // An empty path stands for no rule file. The record is still in memory, yet applying it by
    // name returns false and leaves current at -1.
    CurrentRuleFilePath().clear();
    Field("new");
    CaptureGradeRecord();
    EXPECT_EQ(GradeTable().records.size(), 1u);
    const std::string name = "cf";
    EXPECT_FALSE(ApplyGradeRecord(&name, false));
    EXPECT_EQ(GradeTable().current, -1);
}

// A point or fixed capture with no point to read stores no empty record.
TEST_F(GradeRecords, ACaptureWithoutAPointStoresNothing)
{
    for (int kind : {0, 2}) {
        // Both the selected points and the marked point are cleared, so neither is left for the
        // capture to read. This is done for each kind, 0 and 2.
        for (int i = 0; i < piece->GetPointCount(); ++i)
            piece->GetPointAt(i)->SetSelected(0);
        piece->SetMarkedPointA(nullptr);
        Kind(kind);
        Field("lost");
        CaptureGradeRecord();
        EXPECT_TRUE(GradeTable().records.empty()) << kind;
        EXPECT_FALSE(std::filesystem::exists(CurrentRuleFilePath())) << kind;
    }
}

// The rule file's name may be a rule library's: a capture never writes over that file.
TEST_F(GradeRecords, ACaptureNeverWritesOverARuleLibraryFile)
{
    const std::string library = std::string("\x78\x56\x34\x12", 4) + "library";
    env.Write("basic.rul", library);
    Grade(0, {-1, -1, 0, 1, 1}, {0, 0, 0, 0, 0});
    Select(0);
    Kind(0);
    Field("waist");
    platform::headless::PushMessageBoxAnswer(platform::IDOK);
    // Counted before the capture, so the check asks for exactly one more box, whatever was shown
    // earlier.
    const size_t shown = MessageBoxes().size();
    CaptureGradeRecord();
    EXPECT_EQ(MessageBoxes().size(), shown + 1);
    // A file that cannot be read gives "", which differs from the library text, so a lost file
    // fails here too.
    EXPECT_EQ(platform::ReadWholeFile(env.Path("basic.rul")).value_or(""), library);
    // Without grade table sizes nothing is captured at all.
    GradeTable() = CGradeTable{};
    CaptureGradeRecord();
    EXPECT_TRUE(GradeTable().records.empty());
}

TEST_F(GradeRecords, TheFieldStepsThroughTheRecords)
{
    for (const char* name : {"a", "b", "c"})
        AppendGradeRecord(Fixed(name, 0.1, 0.0));
    // Stepping starts from the table's current record. With none current (-1) next shows index 0,
    // "a"; from 1 it shows "c"; from 2 it stays on "c", and previous shows index 1, "b".
    ShowNextGradeRecordName();
    EXPECT_EQ(bar->GetDlgItemText(gradebar::RuleEdit), "a");
    GradeTable().current = 1;
    ShowNextGradeRecordName();
    EXPECT_EQ(bar->GetDlgItemText(gradebar::RuleEdit), "c");
    GradeTable().current = 2;
    ShowNextGradeRecordName();
    EXPECT_EQ(bar->GetDlgItemText(gradebar::RuleEdit), "c") << "nothing past the end";
    ShowPreviousGradeRecordName();
    EXPECT_EQ(bar->GetDlgItemText(gradebar::RuleEdit), "b");
}

TEST_F(GradeRecords, TheNewTableFileNameAndTheScrollPositions)
{
    // ".rul" is added when the last part of the path has no extension. The dot in the folder
    // "tab.les" does not count as one.
    EXPECT_EQ(CNewGradeTableDlg::FileNameFor("BASIC"), "BASIC.rul");
    EXPECT_EQ(CNewGradeTableDlg::FileNameFor("BASIC.GRD"), "BASIC.GRD");
    EXPECT_EQ(CNewGradeTableDlg::FileNameFor("c:\\tab.les\\BASIC"), "c:\\tab.les\\BASIC.rul");
    struct Case {
        int sizes, p, code, thumb, expected;
    };
    // Positions stay between 0 and the size count less three, and not below 0: five sizes stop at
    // 2, so a thumb at 7 gives 2, and two sizes cannot scroll. Dragging (SB_THUMBTRACK) leaves the
    // position alone; letting go (SB_THUMBPOSITION) sets it.
    const Case cases[] = {
        {5, 1, platform::SB_PAGERIGHT, 0, 2},  {5, 0, platform::SB_LINELEFT, 0, 0},
        {5, 2, platform::SB_PAGELEFT, 0, 0},   {5, 0, platform::SB_THUMBPOSITION, 7, 2},
        {5, 1, platform::SB_THUMBTRACK, 2, 1}, {5, 1, platform::SB_RIGHT, 0, 2},
        {5, 2, platform::SB_LEFT, 0, 0},       {2, 0, platform::SB_LINERIGHT, 0, 0},
    };
    for (const Case& c : cases) {
        RuleDataSizes().RuleSizeCount = c.sizes;
        EXPECT_EQ(CGradeTableDlg::ScrolledPosition(c.p, c.code, c.thumb), c.expected)
            << c.sizes << " " << c.p << " " << c.code;
    }
}

TEST_F(GradeRecords, TheNewTableDialogWritesAnEmptyTableOfTheDesignsSizes)
{
    const std::string path = env.Path("BASIC");
    // The handler plays the user and must be queued before the command, which does not return
    // until its dialog ends.
    platform::headless::PushDialogHandler([&](platform::Dialog& d) {
        EXPECT_FALSE(d.GetDlgItem(platform::IDOK)->IsWindowEnabled());
        d.GetDlgItem(CNewGradeTableDlg::FileNameEdit)->SetWindowText(path);
        // The change notice is sent by hand so that the dialog looks at the new text and enables
        // OK.
        d.SendCommand(CNewGradeTableDlg::FileNameEdit, platform::EN_CHANGE);
        EXPECT_TRUE(d.GetDlgItem(platform::IDOK)->IsWindowEnabled());
        d.GetDlgItem(CNewGradeTableDlg::TableNameEdit)->SetWindowText("SKIRTS");
        d.SendCommand(platform::IDOK);
    });
    NewGradeTableCommand();
    EXPECT_EQ(CurrentRuleFilePath(), path + ".rul");
    ASSERT_TRUE(fs::exists(path + ".rul"));
    GradeTable() = CGradeTable{};
    ASSERT_TRUE(ReadGradeTableFile(path + ".rul"));
    EXPECT_EQ(GradeTable().name, "SKIRTS");
    EXPECT_EQ(GradeTable().sizeNames, (std::vector<std::string>{"s0", "s1", "s2", "s3", "s4"}));
    EXPECT_EQ(RuleDataSizes().RuleBaseIndex, 2);

    // Over an existing file only when the user says so.
    fs::resize_file(path + ".rul", 3);
    // The file was cut to 3 bytes as a mark: after the answer No its size must still be 3, as a
    // written table would be longer.
    platform::headless::PushMessageBoxAnswer(platform::IDNO);
    platform::headless::PushDialogHandler([&](platform::Dialog& d) {
        d.GetDlgItem(CNewGradeTableDlg::FileNameEdit)->SetWindowText(path);
        d.SendCommand(platform::IDOK);
    });
    NewGradeTableCommand();
    EXPECT_EQ(fs::file_size(path + ".rul"), 3u);
}

TEST_F(GradeRecords, TheTableDialogDeletesRecordsAndWritesOnlyWhenChanged)
{
    for (const char* name : {"a", "b", "c"})
        AppendGradeRecord(Fixed(name, 0.1, 0.0));
    const std::string path = CurrentRuleFilePath();
    // OK without a change writes nothing.
    platform::headless::PushDialogHandler([](platform::Dialog& d) {
        EXPECT_EQ(d.GetDlgItem(CGradeTableDlg::RecordList)->GetCount(), 3);
        EXPECT_EQ(d.GetDlgItemText(CGradeTableDlg::FirstSizeCaption + 3), "s3");
        d.SendCommand(platform::IDOK);
    });
    EditGradeTableCommand();
    // Appending changed the table in memory alone, and OK without an edit adds no write, so the
    // file still does not exist.
    EXPECT_FALSE(fs::exists(path));
    // A deleted record and a new name are written.
    platform::headless::PushDialogHandler([](platform::Dialog& d) {
        auto& dialog = dynamic_cast<CGradeTableDlg&>(d);
        platform::Window* list = d.GetDlgItem(CGradeTableDlg::RecordList);
        EXPECT_FALSE(d.GetDlgItem(CGradeTableDlg::DeleteButton)->IsWindowEnabled());
        // Row 1 is "b". Setting the selection in code sends no notice, so LBN_SELCHANGE follows by
        // hand and enables Delete.
        list->SetCurSel(1);
        d.SendCommand(CGradeTableDlg::RecordList, platform::LBN_SELCHANGE);
        EXPECT_TRUE(d.GetDlgItem(CGradeTableDlg::DeleteButton)->IsWindowEnabled());
        d.SendCommand(CGradeTableDlg::DeleteButton);
        EXPECT_EQ(list->GetCount(), 2);
        // At position 2 the captions show s2, s3, s4 and then a blank, since five sizes leave
        // nothing for the fourth column.
        dialog.OnScroll(false, platform::SB_PAGERIGHT, 0);
        EXPECT_EQ(dialog.Position(), 2);
        EXPECT_EQ(d.GetDlgItemText(CGradeTableDlg::FirstSizeCaption + 2), "s4");
        EXPECT_EQ(d.GetDlgItemText(CGradeTableDlg::FirstSizeCaption + 3), "");
        d.SendCommand(platform::IDOK);
    });
    EditGradeTableCommand();
    GradeTable() = CGradeTable{};
    ASSERT_TRUE(ReadGradeTableFile(path));
    ASSERT_EQ(GradeTable().records.size(), 2u);
    EXPECT_EQ(GradeTable().records[1].name, "c");
}

TEST_F(GradeRecords, OpeningAFileThatIsNoGradeTableSaysSo)
{
    env.Write("other.rul", "not a table");
    // A path unlike the chosen file's shows that a failed open leaves the current one in place.
    // Releasing the table afterwards clears it.
    CurrentRuleFilePath() = "kept.rul";
    platform::headless::PushDialogHandler([&](platform::Dialog& d) {
        auto& fd = dynamic_cast<platform::FileDialog&>(d);
        fd.UserSetFolder(env.Path(""));
        fd.UserSelect(env.Path("other.rul"));
        fd.UserConfirm();
    });
    const size_t shown = MessageBoxes().size();
    OpenGradeTableCommand();
    EXPECT_EQ(MessageBoxes().size(), shown + 1);
    EXPECT_EQ(CurrentRuleFilePath(), "kept.rul");
    ReleaseGradeTableCommand();
    EXPECT_EQ(CurrentRuleFilePath(), "");
    EXPECT_TRUE(GradeTable().records.empty());
}

}  // namespace
