// Combining the two size sets, and the main window's grading commands: their routing
// to the bars and their update rules.

#include <functional>
#include <string>
#include <vector>

#include "patrona/piece/EqualSegments.h"
#include "GradingTestEnv.h"
#include "patrona/designfile/UndoManager.h"
#include "patrona/grading/CombineSizeSets.h"
#include "patrona/grading/GradeBetween.h"
#include "patrona/grading/GradingCommands.h"
#include "patrona/grading/SizeTableOps.h"
#include "patrona/notches/Notch.h"
#include "patrona/piece/DesignChanges.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"
#include "platform/profile.h"

namespace {

// Everything combining may change, in comparable form.
struct CombineState {
    int count = 0, base = 0, secondEnabled = 0;
    std::vector<std::string> names;
    // A flat list, so a changed number of sizes shows as a changed length. Five first-set and
    // three second-set sizes give 2 + 10 + 6 = 18 values for each point and 5 more for the notch:
    // 59 for the three points of MakeDesign.
    std::vector<double> values;  // per position: base point, both sets' steps; notch modes
    // Doubles are compared exactly, with no tolerance, so undo has to bring back the very same
    // numbers.
    bool operator==(const CombineState&) const = default;
};

// Fixture for combining: MakeDesign fills both size tables and one piece, Capture takes a snapshot
// to compare, and messages collects what the user would have been shown.
class CombineTest : public GradingTestBase {
protected:
    void SetUp() override
    {
        GradingTestBase::SetUp();
        // Message boxes are recorded and answered with 1, so no window waits for a click. Tests
        // that call ResetPatronaState halfway and need this hook run SetUp again.
        ModelHooks().AppMessageBox = [this](const std::string& text, int) {
            messages.push_back(text);
            return 1;
        };
    }

    // n first-set sizes named from `first` (else F<k>), m second-set sizes named from
    // `second` (else W<k>), and one piece of three graded points with a notch.
    void MakeDesign(int n, int p, int m, int q, std::vector<std::string> first = {},
                    std::vector<std::string> second = {})
    {
        // Here p and q are the base indices of the first and the second set; they have to lie
        // below n and m.
        Sizes(n, p);
        SecondSizes(m, q);
        CDesignContext& d = Design();
        for (int k = 0; k < n; ++k) {
            d.SizeTable[k].SetName(k < static_cast<int>(first.size()) ? first[k].c_str()
                                                                      : ("F" + std::to_string(k)).c_str());
            // The first set has distinct colours and one line style, the second one colour and
            // distinct styles, so a combined record shows which set each property came from.
            d.SizeTable[k].colour = 0x010203u * static_cast<uint32_t>(k + 1);
            d.SizeTable[k].lineStyle = 9;
        }
        for (int k = 0; k < m; ++k) {
            d.SecondSizeTable[k].SetName(
                k < static_cast<int>(second.size()) ? second[k].c_str() : ("W" + std::to_string(k)).c_str());
            d.SecondSizeTable[k].colour = 0xFFFFFFu;
            d.SecondSizeTable[k].lineStyle = k + 1;
        }
        auto* piece = new Celement(nullptr);
        for (int j = 0; j < 3; ++j) {
            CContourPoint* point = piece->AppendNewPoint(4.0 * j, 1.0 + j);
            point->SetSizeCount(n);
            for (int k = 0; k < n; ++k)
                if (k != p) {
                    // The dx steps are negative below the base and positive above it, and the base
                    // itself gets none. With n = 5 and p = 2, point 1 gets -1.0 at sizes 0 and 1
                    // and +1.0 at 3 and 4.
                    point->SetDX(k, 0.5 * (j + 1) * (k > p ? 1 : -1));
                    point->SetDY(k, 0.25 * (k + 1));
                }
            CPointPositionData& s = point->GetSecondSetData();
            s.ResizeBoth(m);
            for (int k = 0; k < m; ++k)
                if (k != q) {
                    s.SetDX(k, 0.125 * (k + 2) * (k > q ? 1 : -1));
                    s.SetDY(k, -0.375 * (j + 1));
                }
        }
        auto* notch = new Cnotch();
        // First-set shapes start at 10 and second-set shapes at 50, which keeps them apart for up
        // to 40 first-set sizes.
        for (int k = 0; k < n; ++k)
            notch->FirstSetShape.ElementAt(k) = 10 + k;
        for (int k = 0; k < m; ++k)
            notch->SecondSetShape.ElementAt(k) = 50 + k;
        piece->GetPointAt(0)->GetNotches().Add(notch);
        d.PieceArray->AddPiece(piece);
    }

    static CombineState Capture()
    {
        const CDesignContext& d = Design();
        CombineState s;
        s.count = d.SizeCount;
        s.base = d.BaseSizeIndex;
        s.secondEnabled = d.SecondSizeSetEnabled;
        for (int k = 0; k < d.SizeCount; ++k)
            s.names.emplace_back(d.SizeTable[k].name);
        for (int i = 0; i < d.PieceArray->GetSize(); ++i) {
            Celement* piece = d.PieceArray->GetAt(i);
            for (int j = 0; j < piece->GetPointCount(); ++j) {
                CContourPoint* p = piece->GetPointAt(j);
                s.values.push_back(p->GetX());
                s.values.push_back(p->GetY());
                for (int k = 0; k < d.SizeCount; ++k) {
                    s.values.push_back(p->GetXAtSize(k));
                    s.values.push_back(p->GetYAtSize(k));
                }
                for (int k = 0; k < d.SecondSetSizeCount; ++k) {
                    s.values.push_back(p->GetSecondSetData().GetDX(k));
                    s.values.push_back(p->GetSecondSetData().GetDY(k));
                }
                for (Cnotch* notch : p->GetNotches())
                    for (int k = 0; k < d.SizeCount; ++k)
                        s.values.push_back(notch->FirstSetShape.GetAt(k));
            }
        }
        return s;
    }

    static CContourPoint& Point(int j) { return *Design().PieceArray->GetAt(0)->GetPointAt(j); }

    std::vector<std::string> messages;
};

}  // namespace

TEST_F(CombineTest, EveryCombinedSizeIsTheFirstSetSizeMovedByTheSecondSetOffset)
{
    // A combined size has index n * i + k for second-set size i and first-set size k. With n = 5
    // and the bases 2 and 1, the combined base is 5 * 1 + 2 = 7. Its position is the first-set
    // position plus the second-set offset.
    MakeDesign(5, 2, 3, 1, {"32", "34", "36", "38", "40"}, {"K", "R", "L"});
    CContourPoint& point = Point(1);
    // First set: x 10 at the base, per size 8, 9, 10, 11.5, 13; y 3 at the base.
    SetAbs(point, {8.0, 9.0, 10.0, 11.5, 13.0}, {2.0, 2.5, 3.0, 3.25, 4.0});
    // Second set around the same base point: offsets x -0.5, 0, +1; y +2, 0, -1.
    point.SetArraySecondSet(Table({9.5, 10.0, 11.0}), true, true, false);
    point.SetArraySecondSet(Table({5.0, 3.0, 2.0}), false, true, false);
    // Set beforehand so that the 0 expected later can only be the work of CombineSizeSets.
    GradeClipboardValid() = 1;

    CombineSizeSets();

    ASSERT_EQ(Design().SizeCount, 15);
    EXPECT_EQ(Design().BaseSizeIndex, 7);
    EXPECT_EQ(Design().SecondSizeSetEnabled, 0);
    EXPECT_EQ(GradeClipboardValid(), 0);
    EXPECT_EQ(Design().DocumentModified, 1);
    const char* names[] = {"32-K", "34-K", "36-K", "38-K", "40-K", "32-R", "34-R", "36-R",
                           "38-R", "40-R", "32-L", "34-L", "36-L", "38-L", "40-L"};
    for (int f = 0; f < 15; ++f)
        EXPECT_STREQ(Design().SizeTable[f].name, names[f]) << f;
    // For example, 32-K is 8.0 - 0.5 = 7.5 and 40-L is 13.0 + 1.0 = 14.0.
    ExpectNear(AbsX(point, 15), {7.5, 8.5, 9.5, 11.0, 12.5,   // K
                                 8.0, 9.0, 10.0, 11.5, 13.0,  // R: the second set's base
                                 9.0, 10.0, 11.0, 12.5, 14.0});
    ExpectNear(AbsY(point, 15), {4.0, 4.5, 5.0, 5.25, 6.0,  //
                                 2.0, 2.5, 3.0, 3.25, 4.0,  //
                                 1.0, 1.5, 2.0, 2.25, 3.0});
    EXPECT_DOUBLE_EQ(point.GetX(), 10.0);
    EXPECT_DOUBLE_EQ(point.GetDX(7), 0.0);

    // Each combined size: the first-set size's colour, the second-set size's line style,
    // in the table and in the size-colour settings.
    for (int f : {0, 7, 14}) {
        // The first-set size is f % 5 and the second-set size f / 5: 7 gives 2 and 1, so three
        // times the first colour and line style 2.
        const CSizeRecord& r = Design().SizeTable[f];
        EXPECT_EQ(r.colour, 0x010203u * static_cast<uint32_t>(f % 5 + 1)) << f;
        EXPECT_EQ(r.lineStyle, f / 5 + 1) << f;
        EXPECT_EQ(r.enabled, 1);
        uint32_t colour = 0;
        int style = -1;
        ReadSizeColor(colour, style, r.name);
        EXPECT_EQ(colour, r.colour) << f;
        EXPECT_EQ(style, r.lineStyle) << f;
    }
    // 38 is the fourth first-set size, with colour 4 * 0x010203 = 0x04080C. The setting lists the
    // low byte first, 12 8 4, and then line style 3.
    EXPECT_EQ(platform::GetProfileString(platform::kVelmoraIni, "ColorsSizes", "38-L", ""), "12 8 4 3");
}

TEST_F(CombineTest, NamesAreCutToFifteenAndRepeatsIgnoringCaseTakeTheirIndex)
{
    struct Case {
        const char* what;
        std::vector<std::string> first, second, want;
    };
    // A name is the first-set name, a dash and the second-set name, cut to 15 characters. If it
    // repeats an earlier one, it becomes s and its combined index: X-1 has index 1 and equals x-1
    // but for case, so it is s1.
    const Case cases[] = {
        {"long names", {"ABCDEFGHIJKL", "B"}, {"123456"}, {"ABCDEFGHIJKL-12", "B-123456"}},
        {"case only", {"x", "X"}, {"1", "2"}, {"x-1", "s1", "x-2", "s3"}},
        {"cut names meet", {"ABCDEFGHIJKL"}, {"123456", "123457"}, {"ABCDEFGHIJKL-12", "s1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int n = static_cast<int>(c.first.size());
        const int m = static_cast<int>(c.second.size());
        for (int k = 0; k < n; ++k)
            Design().SizeTable[k].SetName(c.first[k].c_str());
        for (int k = 0; k < m; ++k)
            Design().SecondSizeTable[k].SetName(c.second[k].c_str());
        const std::vector<CSizeRecord> records = CombinedSizeRecords(n, m);
        ASSERT_EQ(records.size(), c.want.size());
        for (size_t f = 0; f < records.size(); ++f)
            EXPECT_EQ(records[f].name, c.want[f]) << f;
    }
}

TEST_F(CombineTest, SixHundredCombinedSizesAreRefusedWithAMessage)
{
    struct Case {
        int n, m;
        bool allowed;
    };
    // The product has to stay below 600: 20 x 29 = 580 and 599 x 1 pass, while 20 x 30 = 600 is
    // already refused.
    const Case cases[] = {{20, 29, true}, {599, 1, true}, {20, 30, false}, {300, 2, false}, {600, 2, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.n) + " x " + std::to_string(c.m));
        ResetPatronaState();
        SetUp();
        messages.clear();
        MakeDesign(c.n, c.n / 2, c.m, 0);
        EXPECT_EQ(CanCombineSizeSets(), c.allowed);
        EXPECT_EQ(GradingCommandUpdate(gradingcmd::CombineSizeSetsCommand).enabled, c.allowed);
        const CombineState before = Capture();
        // The command is sent even where its update disabled it, since it has to refuse by itself.
        GradingCommand(gradingcmd::CombineSizeSetsCommand);
        if (c.allowed) {
            EXPECT_EQ(Design().SizeCount, c.n * c.m);
            EXPECT_TRUE(messages.empty());
            EXPECT_EQ(GetUndoManager()->GetStepCount(), 1);
        } else {
            // A refusal leaves the design, the undo list and the modified flag as they were, and
            // gives one message with the product and the limit.
            EXPECT_EQ(Capture(), before);
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_NE(messages[0].find(std::to_string(c.n * c.m)), std::string::npos) << messages[0];
            EXPECT_NE(messages[0].find("600"), std::string::npos) << messages[0];
            EXPECT_EQ(GetUndoManager()->GetStepCount(), 0);
            EXPECT_FALSE(GetUndoManager()->CanUndo());
            EXPECT_EQ(Design().SecondSizeSetEnabled, 1);
            EXPECT_EQ(Design().DocumentModified, 0);
        }
    }
}

TEST_F(CombineTest, CombiningIsOneStepThatUndoesAndRedoesExactly)
{
    struct Case {
        int n, p, m, q;
    };
    // The second set's base lies in the middle, at the end and at the start, and the last case has
    // a single second-set size. The combined bases are 5 * 1 + 2 = 7, 4 * 2 + 0 = 8, 3 * 0 + 2 = 2
    // and 2 * 0 + 1 = 1.
    for (const Case& c : {Case{5, 2, 3, 1}, Case{4, 0, 3, 2}, Case{3, 2, 4, 0}, Case{2, 1, 1, 0}}) {
        SCOPED_TRACE(std::to_string(c.n) + " x " + std::to_string(c.m));
        ResetPatronaState();
        SetUp();
        MakeDesign(c.n, c.p, c.m, c.q);
        const CombineState before = Capture();
        CombineSizeSets();
        const CombineState after = Capture();
        EXPECT_EQ(after.count, c.n * c.m);
        EXPECT_EQ(after.base, c.n * c.q + c.p);
        EXPECT_EQ(GetUndoManager()->GetStepCount(), 1);
        EXPECT_FALSE(GetUndoManager()->IsStepOpen());
        ExpectUndoRedoExact(Capture, before, after);
    }
}

TEST_F(CombineTest, NotchModesComeFromTheSizeFartherFromItsBase)
{
    // 5 x 5 sizes combined, bases 2 and 2: the combined base is 12.
    Sizes(25, 12);
    SecondSizes(5, 2);
    Cnotch notch;
    // The first-set shape already has all 25 entries, with the five first-set sizes in row 2,
    // entries 10 to 14. CombineNotchSizeSets fills the other rows from these and from the second
    // set.
    for (int f = 0; f < 25; ++f) {
        notch.FirstSetShape.ElementAt(f) = 100 + f;
        notch.FirstSetShape.GradeParam.ElementAt(f) = 0.5 * f;
    }
    for (int i = 0; i < 5; ++i) {
        notch.SecondSetShape.ElementAt(i) = 200 + i;
        notch.SecondSetShape.GradeParam.ElementAt(i) = -1.0 - i;
    }
    CombineNotchSizeSets(notch, 5);
    // S: the second-set entry of the row; otherwise the first-set size of row 2.
    const char* rows[] = {"-SSS-", "--S--", "-----", "--S--", "-SSS-"};
    // Here i is the second-set size and j the first-set size. The second set wins only where |i -
    // 2| is greater than |j - 2|: f = 1 has distances 2 and 1 and takes 200, while f = 0 has 2 and
    // 2 and takes the first-set entry 110.
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 5; ++j) {
            const int f = 5 * i + j;
            const bool second = rows[i][j] == 'S';
            EXPECT_EQ(notch.FirstSetShape.GetAt(f), second ? 200 + i : 110 + j) << f;
            EXPECT_EQ(notch.FirstSetShape.GradeParam.GetAt(f), second ? -1.0 - i : 0.5 * (10 + j)) << f;
        }
}

TEST_F(CombineTest, WindowsAndWorkPointFollowTheCombinedTable)
{
    // The second set's base is not its first size: combined sizes go in before the
    // first set's own, below its base.
    MakeDesign(3, 1, 3, 1);
    // The work point is not added to the piece array, yet it has to be combined too; otherwise it
    // would keep three sizes beside a table of nine.
    CContourPoint& work = GradeWorkPoint();
    work.SetSizeCount(3);
    work.SetDX(0, -1.0);
    work.SetDX(2, 2.0);
    work.GetSecondSetData().ResizeBoth(3);
    work.GetSecondSetData().SetDX(0, -0.5);
    work.GetSecondSetData().SetDX(2, 0.25);
    std::string log;
    // A set whose only member's piece is gone: the equal-segment update drops it, which the
    // log notes at the next step it sees.
    auto* stale = new CEqualSegmentSet("Stale", EqualSegmentShape);
    auto* lost = new CEqualSegment;
    lost->Init(999999, 0, 1, 2, 2, 0, 0, 0, -1.0);
    stale->AppendMember(lost);
    // Puts "equal " in front of the first step logged after the equal-segment sets are gone, and
    // only once, as find looks for it in the log.
    const auto note = [&](const std::string& step) {
        if (!EqualSegmentSets() && log.find("equal ") == std::string::npos)
            log += "equal ";
        log += step;
    };
    CSizeTableHooks& hooks = SizeTableHooks();
    hooks.CloseNotchWindow = [&] { note("notch "); };
    // The windows that follow the design hear it in the pass after the command.
    const int views = platform::Changes().Subscribe([&](const std::vector<platform::Change>& changes) {
        for (const platform::Change& c : changes)
            note(c.kind == kDesignGradingChanged ? "grade " : c.kind == kDesignBoardChanged ? "board " : "");
    });
    CombineSizeSets();
    // The bar separates what happens inside the command from what waits for Deliver: the notch
    // window closes at once, the grading and board changes are heard afterwards.
    note("| ");
    platform::Changes().Deliver();
    platform::Changes().Unsubscribe(views);
    EXPECT_EQ(log, "equal notch | grade board ");
    EXPECT_EQ(RememberedToolSize(), 9);
    ASSERT_EQ(work.GetSizeCount(), 9);
    const double x = work.GetX();
    // The first-set steps are -1, 0, 2 and the second-set offsets -0.5, 0, 0.25, so the first
    // entry lies at -1 - 0.5 = -1.5 from x and the last at 2 + 0.25.
    ExpectNear(AbsX(work, 9), {x - 1.5, x - 0.5, x + 1.5,  //
                               x - 1.0, x, x + 2.0,        //
                               x - 0.75, x + 0.25, x + 2.25});
}

TEST_F(CombineTest, UpdateRulesOfTheMainWindowsGradingCommands)
{
    using namespace gradingcmd;
    struct Case {
        const char* what;
        int id;
        std::function<void(CGradingCommandHooks&)> setup;
        CCommandState want;
    };
    // Returns a setup function. Captures are copied, here and in the hooks, because the hooks run
    // after the setup call has ended and a reference to its values would dangle.
    auto library = [](bool loaded, bool rules, std::string path) {
        return [=](CGradingCommandHooks& h) {
            h.RuleLibraryLoaded = [=] { return loaded; };
            h.RuleLibraryHasRules = [=] { return rules; };
            h.RuleLibraryPath = [=] { return path; };
        };
    };
    auto withPiece = [](CGradingCommandHooks& h) {
        h.RuleLibraryPath = [] { return std::string("a.rul"); };
        Design().PieceArray->AddPiece(new Celement(nullptr));
        SetCurrentPieceIndex(0);
    };
    auto sizes = [](int n, int m, int enabled) {
        return [=](CGradingCommandHooks&) {
            Design().SizeCount = n;
            Design().SecondSetSizeCount = m;
            Design().SecondSizeSetEnabled = enabled;
        };
    };
    auto bar = [](CGradingCommandHooks& h) {
        // These bars answer by id alone, which shows whose rule was asked: the grade bar enables
        // odd ids and puts a check mark on 1305, the rule library enables only 293 and 399.
        h.GradeBarUpdate = [](int id) { return CCommandState{id % 2 == 1, id == 1305 ? 1 : -1}; };
        h.RuleLibraryUpdate = [](int id) { return CCommandState{id == 293 || id == 399, -1}; };
    };
    auto none = [](CGradingCommandHooks&) {};
    // The second field is the check mark: 1 set, 0 clear, -1 for a command without one.
    const CCommandState on{true, -1}, off{false, -1};
    // Combining needs the second set enabled, more than one first-set size, a second set that is
    // not empty and a product below 600. The dock command is checked while the docking flag is
    // clear. 8240 needs only a library path, 8241 a piece as well. 295 is enabled although the bar
    // refuses that id, because its update asks for 293.
    const Case cases[] = {
        {"combine 5 x 3", CombineSizeSetsCommand, sizes(5, 3, 1), on},
        {"combine, second set off", CombineSizeSetsCommand, sizes(5, 3, 0), off},
        {"combine one first-set size", CombineSizeSetsCommand, sizes(1, 3, 1), off},
        {"combine empty second set", CombineSizeSetsCommand, sizes(5, 0, 1), off},
        {"combine 20 x 29", CombineSizeSetsCommand, sizes(20, 29, 1), on},
        {"combine 20 x 30", CombineSizeSetsCommand, sizes(20, 30, 1), off},
        {"apply library, no piece", ApplyRuleLibraryCommand, none, off},
        {"apply library, a piece", ApplyRuleLibraryCommand, withPiece, on},
        {"dock, flag clear", DockGradeBar, none, {true, 1}},
        {"dock, flag set",
         DockGradeBar,
         [](CGradingCommandHooks& h) { h.GradeBarDockingFlag = [] { return true; }; },
         {true, 0}},
        {"hide bar", HideGradeBarCommand, none, on},
        {"sizes dialog", SizesDialog, none, on},
        {"open library", OpenRuleLibrary, none, on},
        {"import table", ImportRuleTable, none, on},
        {"new library, one size", NewRuleLibrary, sizes(1, 1, 0), off},
        {"new library, two sizes", NewRuleLibrary, sizes(2, 1, 0), on},
        {"save library, none", SaveRuleLibrary, none, off},
        {"save library", SaveRuleLibrary, library(true, false, ""), on},
        {"save as", SaveRuleLibraryAs, library(true, false, ""), on},
        {"close library", CloseRuleLibrary, library(true, false, ""), on},
        {"update-only 8683", 8683, library(true, false, ""), on},
        {"update-only 600, none", 600, library(false, true, "x"), off},
        {"589 without rules", RuleOp589, library(true, false, "x"), off},
        {"663 with rules", RuleOp663, library(true, true, "x"), on},
        {"8240 without path", 8240, library(true, true, ""), off},
        {"8240 with path", 8240, library(false, false, "a.rul"), on},
        {"8241 path, no piece", 8241, library(false, false, "a.rul"), off},
        {"8241 path and piece", 8241, withPiece, on},
        {"295 asks the bar's rule of 293", ApplyRuleToSelection2, bar, on},
        {"399 the bar's rule", AddRuleFromSelection, bar, on},
        {"617 the bar's rule", RuleOp617, bar, off},
        {"289 without the bar", RuleOp289, none, off},
        {"mirror x from the grade bar", MirrorX, bar, on},
        {"zero x from the grade bar", ZeroX, bar, off},
        {"apply-immediately check mark", ApplyImmediately, bar, {true, 1}},
        {"23380 update only", GradeBarCopy, bar, off},
        {"291 update only", GradeBarMenu, bar, on},
        {"paste without the grade bar", PasteXY, none, off},
        {"sizes sheet always", SizesPropertySheet, none, on},
        {"next point key always", NextPointKey, none, on},
        {"previous point key always", PreviousPointKey, none, on},
        {"not a grading command", 9999, bar, off},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Drops the hooks and the design of the row before; without it the rows that expect a
        // missing bar would still find one.
        ResetPatronaState();
        c.setup(GradingCommandHooks());
        EXPECT_EQ(GradingCommandUpdate(c.id), c.want);
    }
}

TEST_F(CombineTest, CommandsGoToTheirBarOrRunHere)
{
    using namespace gradingcmd;
    std::string log;
    CGradingCommandHooks& h = GradingCommandHooks();
    h.GradeBarCommand = [&](int id) { log += "bar" + std::to_string(id) + " "; };
    h.RuleLibraryCommand = [&](int id) { log += "rules" + std::to_string(id) + " "; };
    h.OpenSizesDialog = [&] { log += "sizes "; };
    h.HideGradeBar = [&] { log += "hide "; };
    // DockGradeBar reads this flag, sets the opposite and then floats or docks the bar, so sending
    // the command twice runs both directions.
    bool docking = false;
    h.GradeBarDockingFlag = [&] { return docking; };
    h.SetGradeBarDocking = [&](bool flag) {
        docking = flag;
        log += flag ? "dock-on " : "dock-off ";
    };
    h.FloatOrDockGradeBar = [&] { log += "float "; };
    // The log keeps this order: three ids go to the grade bar, two to the rule library, and the
    // rest run here. 295 is passed on under its own number, though its update asks for 293.
    for (int id : {MirrorX, NextPointKey, ShowOnlyBase, OpenRuleLibrary, ApplyRuleToSelection2, SizesDialog,
                   DockGradeBar, DockGradeBar, HideGradeBarCommand})
        EXPECT_TRUE(GradingCommand(id)) << id;
    EXPECT_FALSE(GradingCommand(9999));
    EXPECT_EQ(log, "bar229 bar632 bar221 rules550 rules295 sizes dock-on float dock-off float hide ");
}

TEST_F(CombineTest, ApplyingTheRuleLibraryRebuildsTheGradedDisplay)
{
    // Only the low two bits count: 6 & 3 = 2, so 2 and 6 both switch the display to mode 0 and
    // back to 2, while 0 makes no switch.
    for (int mode : {0, 2, 6}) {
        for (bool loaded : {false, true}) {
            SCOPED_TRACE(std::to_string(mode) + (loaded ? " loaded" : " none"));
            ResetPatronaState();
            std::string log;
            CGradingCommandHooks& h = GradingCommandHooks();
            h.RuleLibraryLoaded = [=] { return loaded; };
            h.BeginWaitCursor = [&] { log += "wait "; };
            h.EndWaitCursor = [&] { log += "cursor "; };
            h.GetDisplayModeFlags = [=] { return mode; };
            h.SetDisplayMode = [&](int m) { log += "mode" + std::to_string(m) + " "; };
            h.ApplyRuleLibraryToPieces = [&] {
                // The step has to be open before the pieces change, so that the change belongs to
                // it and can be undone.
                EXPECT_TRUE(GetUndoManager()->IsStepOpen());
                log += "apply ";
            };
            CreateUndoManager();
            GradingCommand(gradingcmd::ApplyRuleLibraryCommand);
            EXPECT_FALSE(GetUndoManager()->IsStepOpen());
            // Only an applied library leaves a step to undo.
            EXPECT_EQ(GetUndoManager()->GetStepCount(), loaded ? 1 : 0);
            EXPECT_EQ(GetUndoManager()->CanUndo(), loaded ? 1 : 0);
            // Only the apply call depends on the library; the wait cursor and the display switch
            // happen anyway. Mode 6 with a library gives "wait apply mode0 mode2 cursor ".
            const std::string apply = loaded ? "apply " : "";
            const std::string modes = (mode & 3) ? "mode0 mode" + std::to_string(mode & 3) + " " : "";
            EXPECT_EQ(log, "wait " + apply + modes + "cursor ");
        }
    }
}

TEST_F(CombineTest, CompanionPiecesAreCombinedOnce)
{
    MakeDesign(3, 0, 2, 1);
    Celement& piece = *Design().PieceArray->GetAt(0);
    auto* partner = new Celement(nullptr);
    CContourPoint* point = partner->AppendNewPoint(1.0, 2.0);
    SetAbs(*point, {1.0, 2.0, 4.0}, {2.0, 2.0, 2.0});
    point->SetArraySecondSet(Table({0.5, 1.0}), true, true, false);
    // The partner is not added to PieceArray; this link is what leads the combining to it.
    piece.SetSeamPartner(partner);
    CombineSizeSets();
    ASSERT_EQ(point->GetSizeCount(), 6);
    EXPECT_EQ(Design().BaseSizeIndex, 3);
    // The second-set offsets are 0.5 - 1.0 = -0.5 and 0, so the first three sizes are 1, 2 and 4
    // moved by -0.5 and the other three stay as they were.
    ExpectNear(AbsX(*point, 6), {0.5, 1.5, 3.5, 1.0, 2.0, 4.0});
}
