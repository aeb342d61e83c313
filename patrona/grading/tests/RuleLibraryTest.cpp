// Grade rules, the rule library and its .rul file.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "patrona/grading/LengthUnits.h"
#include "patrona/grading/RuleLibrary.h"
#include "patrona/grading/RuleLibraryFile.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/testing/PatronaTest.h"
#include "platform/testing/Bytes.h"

namespace {

using namespace platform::testing;
using RuleLibrary = PatronaTest;

std::string Str(const Bytes& b) { return std::string(b.begin(), b.end()); }

std::unique_ptr<CGradeRule> MakeRule(const std::string& name, int sizes, int rows, double x = 0.0,
                                     double y = 0.0)
{
    auto rule = std::make_unique<CGradeRule>();
    rule->SetName(name);
    rule->SetSteps(sizes, rows);
    for (int r = 0; r < rows; ++r)
        for (int k = 0; k + 1 < sizes; ++k)
            *rule->GetStep(r, k) = {x + k, y + r};
    return rule;
}

// The rule record of a rule named A, two sizes, one row, step (1, 2), no row name.
Bytes RuleA(bool older)
{
    Bytes b = Cat({I32(0),
                   I32(1),
                   I32(1),
                   Text("A"),
                   {0},
                   I32(2),
                   I32(2),
                   I32(3),
                   I32(1),
                   I32(4),
                   F32(1.0),
                   I32(5),
                   F32(2.0)});
    if (!older)
        b = Cat({b, I32(6), I32(0), I32(7), {0}});
    return b;
}

TEST_F(RuleLibrary, SignedDeltasAroundTheBase)
{
    const auto rule = MakeRule("R", 4, 1, 1.0, 0.5);  // steps x 1, 2, 3
    struct Case {
        int base, size;
        double x;
        int result;
    };
    const Case cases[] = {
        {0, 0, 0.0, 1},  {0, 1, 1.0, 1},  {0, 3, 3.0, 1},   // above the base: the step below
        {3, 0, -1.0, 1}, {3, 2, -3.0, 1}, {1, 0, -1.0, 1},  // below it: the negated step
        {1, 2, 2.0, 1},  {1, 4, 0.0, 0},  {1, -1, 0.0, 0},  // outside: no step
    };
    for (const Case& c : cases) {
        RuleDataSizes().RuleBaseIndex = c.base;
        double x = 9, y = 9;
        EXPECT_EQ(rule->GetDelta(0, c.size, x, y), c.result) << c.base << " " << c.size;
        EXPECT_DOUBLE_EQ(x, c.x) << c.base << " " << c.size;
    }
    const auto single = MakeRule("S", 1, 1);
    RuleDataSizes().RuleBaseIndex = 0;
    double x = 9, y = 9;
    EXPECT_EQ(single->GetDelta(0, 0, x, y), 1);
    EXPECT_EQ(x, 0.0);
    EXPECT_EQ(single->GetStep(0, 0), nullptr);
}

TEST_F(RuleLibrary, SetDeltaNegatesOnlyBelowTheBase)
{
    auto rule = MakeRule("R", 3, 1);
    EXPECT_EQ(rule->SetDelta(0, 0, 1.0, 2.0, true, 1), 1);
    EXPECT_EQ(rule->SetDelta(0, 2, 3.0, 4.0, true, 1), 1);
    EXPECT_EQ(rule->SetDelta(0, 3, 3.0, 4.0, true, 1), 0);
    EXPECT_EQ(rule->GetStep(0, 0)->x, -1.0);
    EXPECT_EQ(rule->GetStep(0, 1)->y, 4.0);
}

TEST_F(RuleLibrary, RowsNamesAndSizeCount)
{
    auto rule = MakeRule("R", 3, 2);  // row r: steps (0 + k, r)
    rule->SetRowName("waist", 1);
    rule->SetRowName("[x", 0);
    EXPECT_EQ(rule->GetRowName(0), "[1]");
    EXPECT_EQ(rule->GetRowName(1), "waist");
    EXPECT_EQ(rule->GetRowName(5), "[6]");

    rule->InsertRows(1, 2);
    ASSERT_EQ(rule->GetRowCount(), 4);
    EXPECT_EQ(rule->GetStep(1, 1)->x, 0.0);
    EXPECT_EQ(rule->GetStep(3, 1)->x, 1.0);
    EXPECT_EQ(rule->GetRowName(3), "waist");

    rule->DeleteRows(0, 1);
    ASSERT_EQ(rule->GetRowCount(), 2);
    EXPECT_EQ(rule->GetRowName(1), "waist");

    rule->SetSizeCount(4);  // each row: three copies of its first step
    EXPECT_EQ(rule->GetSizeCount(), 4);
    EXPECT_EQ(rule->GetStep(1, 2)->x, 0.0);
    EXPECT_EQ(rule->GetStep(1, 2)->y, 1.0);
    EXPECT_EQ(rule->GetRowName(1), "waist");
}

TEST_F(RuleLibrary, LabelsSortingAndFinding)
{
    RuleDataSizes().RuleBaseIndex = 0;
    CRuleLibrary library;
    library.AddRule(MakeRule("b", 2, 1, 1.5, 0));
    library.AddRule(MakeRule("A", 2, 1, -1.5, 0));
    library.AddRule(MakeRule("c", 2, 1, 1.5, 0));
    EXPECT_EQ(library.GetRule(0)->GetLabel(1), " 1.50  b");
    EXPECT_EQ(library.GetRule(1)->GetLabel(1), "-1.50  A");
    EXPECT_EQ(library.FindRule("C"), library.GetRule(2));
    EXPECT_EQ(library.FindRule("d"), nullptr);

    library.SetSortMode(1);  // largest x first, equal keys keep their order
    library.SortRules();
    EXPECT_EQ(library.GetRule(0)->GetName() + library.GetRule(1)->GetName() + library.GetRule(2)->GetName(),
              "bcA");
    library.SetSortMode(0);  // ordinal names: capitals first
    library.SortRules();
    EXPECT_EQ(library.GetRule(0)->GetName() + library.GetRule(1)->GetName() + library.GetRule(2)->GetName(),
              "Abc");
}

// A library file may hold tens of thousands of rules, and the rule list sorts them each
// time it is filled: sorting them pair by pair held the program for minutes.
TEST_F(RuleLibrary, ManyRulesSortKeepingTheOrderOfEqualKeys)
{
    RuleDataSizes().RuleBaseIndex = 0;
    CRuleLibrary library;
    const int count = 100000;
    for (int i = 0; i < count; ++i)
        library.AddRule(MakeRule(std::to_string(i), 2, 1, double(i % 7), 0));
    library.SetSortMode(1);
    library.SortRules();
    for (int i = 1; i < count; ++i) {
        const CGradeRule& a = *library.GetRule(i - 1);
        const CGradeRule& b = *library.GetRule(i);
        const double xa = a.GetBaseNeighbourStep(true), xb = b.GetBaseNeighbourStep(true);
        ASSERT_TRUE(xa > xb || (xa == xb && std::stoi(a.GetName()) < std::stoi(b.GetName()))) << i;
    }
}

TEST_F(RuleLibrary, TextBlockInTheCurrentUnit)
{
    LengthUnits().linear = 2;
    EXPECT_EQ(MakeRule("A", 2, 1, 1.0, 2.0)->WriteText(), "\nA\t\t1.000000\t2.000000\t");
    LengthUnits().linear = 1;
    EXPECT_EQ(MakeRule("B", 2, 2, 1.0, 2.0)->WriteText(),
              "\nB\tNo.1\t10.000000\t20.000000\t\nB\tNo.2\t10.000000\t30.000000\t");
}

TEST_F(RuleLibrary, SizeNamesFromTheDocument)
{
    CRuleLibrary library;
    EXPECT_EQ(library.SizeNamesMatchDocument(), 0);  // no names
    Design().SizeCount = 2;
    Design().SizeTable[0].SetName("S");
    Design().SizeTable[1].SetName("M");
    library.SetSizeNamesFromDocument();
    EXPECT_EQ(library.SizeNames(), (std::vector<std::string>{"S", "M"}));
    EXPECT_EQ(library.SizeNamesMatchDocument(), 1);
    Design().SizeTable[1].SetName("m");  // names compare with case
    EXPECT_EQ(library.SizeNamesMatchDocument(), 0);
    Design().SizeCount = 1;
    EXPECT_EQ(library.SizeNamesMatchDocument(), 0);
}

TEST_F(RuleLibrary, DestroyingAnyLibraryLeavesNoCurrentOne)
{
    auto first = std::make_unique<CRuleLibrary>();
    auto second = std::make_unique<CRuleLibrary>();
    EXPECT_EQ(GetCurrentRuleLibrary(), second.get());
    first.reset();
    EXPECT_EQ(GetCurrentRuleLibrary(), nullptr);
}

TEST_F(RuleLibrary, FileBytesFollowTheLayout)
{
    CRuleLibrary empty;
    EXPECT_EQ(RuleLibraryFileBytes(empty, 0, false),
              Str(Cat({U32(0x12345678), I32(0), I32(0), I32(3), I32(0), I32(0)})));

    for (const bool older : {false, true}) {
        CRuleLibrary library;
        library.SizeNames() = {"S", "M"};
        library.AddRule(MakeRule("A", 2, 1, 1.0, 2.0));
        const Bytes expected = Cat({U32(0x12345678),
                                    I32(0),
                                    I32(2),
                                    I32(1),
                                    I32(1),
                                    I32(2),
                                    Text("S"),
                                    {0},
                                    I32(1),
                                    I32(1),
                                    I32(2),
                                    Text("M"),
                                    {0},
                                    I32(3),
                                    I32(1),
                                    I32(older ? 4 : 5),
                                    RuleA(older),
                                    I32(1)});
        EXPECT_EQ(RuleLibraryFileBytes(library, 1, older), Str(expected)) << older;
    }
}

TEST_F(RuleLibrary, SavedFileReadsBack)
{
    CRuleLibrary library;
    library.SizeNames() = {"36", "38", "40"};
    library.AddRule(MakeRule("Waist", 3, 2, 0.25, -0.5));
    library.GetRule(0)->SetRowName("front", 1);
    library.AddRule(MakeRule("Hip", 3, 1, 1.0 / 3.0, 0));
    const std::string path = env.Path("lib.rul");
    ASSERT_TRUE(WriteRuleLibraryFile(path, library, 1, false));

    for (const bool older : {false, true}) {
        ASSERT_TRUE(WriteRuleLibraryFile(path, library, 1, older));
        CRuleLibrary back;
        std::string error;
        ASSERT_EQ(ReadRuleLibraryFile(path, back, &error), RuleFileStatus::Ok) << error;
        EXPECT_EQ(back.SizeNames(), library.SizeNames());
        EXPECT_EQ(RuleDataSizes().RuleBaseIndex, 1);
        EXPECT_EQ(RuleDataSizes().RuleSizeCount, 3);
        ASSERT_EQ(back.GetRuleCount(), 2);
        const CGradeRule& w = *back.GetRule(0);
        EXPECT_EQ(w.GetName(), "Waist");
        EXPECT_EQ(w.GetRowName(1), older ? "[2]" : "front");
        EXPECT_EQ(w.GetStep(1, 1)->x, 1.25);
        EXPECT_EQ(back.GetRule(1)->GetStep(0, 0)->x, static_cast<double>(static_cast<float>(1.0 / 3.0)));
    }
}

TEST_F(RuleLibrary, BaseIndexBeyondTheSizesOrMissingReadsAsZero)
{
    CRuleLibrary library;
    library.SizeNames() = {"S", "M"};
    const std::string full = RuleLibraryFileBytes(library, 2, false);
    const std::string negative = RuleLibraryFileBytes(library, -1, false);
    struct Case {
        std::string bytes;
        int base;
    };
    const Case cases[] = {{full, 0}, {full.substr(0, full.size() - 4), 0}, {negative, -1}};
    for (const Case& c : cases) {
        RuleDataSizes().RuleBaseIndex = 7;
        CRuleLibrary back;
        EXPECT_EQ(ReadRuleLibraryBytes(c.bytes, back), RuleFileStatus::Ok);
        EXPECT_EQ(RuleDataSizes().RuleBaseIndex, c.base);
    }
}

TEST_F(RuleLibrary, DamagedFilesGiveAnErrorNeverACrash)
{
    CRuleLibrary library;
    library.SizeNames() = {"S", "M"};
    library.AddRule(MakeRule("A", 2, 1, 1.0, 2.0));
    const std::string good = RuleLibraryFileBytes(library, 0, false);
    const Bytes head = Cat({U32(0x12345678), I32(0), I32(0), I32(3), I32(1), I32(5)});
    const Bytes ruleHead = Cat({head, I32(0), I32(1), I32(1), Text("A"), {0}, I32(2)});
    const Bytes olderHead = Cat({U32(0x12345678), I32(0), I32(0), I32(3), I32(1), I32(4)});
    const Bytes olderRuleHead = Cat({olderHead, I32(0), I32(1), I32(1), Text("A"), {0}, I32(2)});

    struct Case {
        const char* what;
        std::string bytes;
        RuleFileStatus status;
    };
    std::vector<Case> cases = {
        {"no magic", "ABCD", RuleFileStatus::NotRuleLibrary},
        {"short", "xV", RuleFileStatus::NotRuleLibrary},
        {"huge size count", Str(Cat({U32(0x12345678), I32(0), I32(0x7FFFFFFF)})), RuleFileStatus::Damaged},
        {"negative size count", Str(Cat({U32(0x12345678), I32(0), I32(-3)})), RuleFileStatus::Damaged},
        {"huge rule count", Str(Cat({U32(0x12345678), I32(0), I32(0), I32(3), I32(1000000)})),
         RuleFileStatus::Damaged},
        {"rule tag 6", Str(Bytes(head.begin(), head.end() - 4)) + Str(Cat({I32(6), RuleA(false)})),
         RuleFileStatus::Damaged},
        {"long name", Str(Cat({U32(0x12345678), I32(0), I32(1), I32(1), I32(500), I32(2), Bytes(501, 'a')})),
         RuleFileStatus::Damaged},
        {"huge step count", Str(Cat({ruleHead, I32(0x40000000), I32(3), I32(0x40000000)})),
         RuleFileStatus::Damaged},
        {"rows without sizes", Str(Cat({ruleHead, I32(0), I32(3), I32(2)})), RuleFileStatus::Damaged},
        // An older-format rule of one size: its rows are in no byte of the file.
        {"huge row count of one size", Str(Cat({olderRuleHead, I32(1), I32(3), I32(0x7FFFFFFF), I32(0)})),
         RuleFileStatus::Damaged},
    };
    // A step that is no length: no number, infinite, or beyond any drawing (x, then y).
    for (const double bad : {std::nan(""), HUGE_VAL, -1e31})
        for (const bool onY : {false, true}) {
            CRuleLibrary steps;
            steps.SizeNames() = {"S", "M"};
            steps.AddRule(MakeRule("A", 2, 1, onY ? 1.0 : bad, onY ? bad : 2.0));
            cases.push_back(
                {"step no length", RuleLibraryFileBytes(steps, 0, false), RuleFileStatus::Damaged});
        }
    // Every cut of a good file inside its library record.
    for (std::size_t n = 4; n + 4 < good.size(); ++n)
        cases.push_back({"cut", good.substr(0, n), RuleFileStatus::Damaged});
    for (const Case& c : cases) {
        CRuleLibrary back;
        std::string error;
        EXPECT_EQ(ReadRuleLibraryBytes(c.bytes, back, &error), c.status) << c.what << " " << c.bytes.size();
        EXPECT_FALSE(error.empty()) << c.what;
    }
    // A few rows of one size read.
    CRuleLibrary oneSize;
    EXPECT_EQ(ReadRuleLibraryBytes(Str(Cat({olderRuleHead, I32(1), I32(3), I32(3), I32(0)})), oneSize),
              RuleFileStatus::Ok);
    ASSERT_EQ(oneSize.GetRuleCount(), 1);
    EXPECT_EQ(oneSize.GetRule(0)->GetRowCount(), 3);
}

TEST_F(RuleLibrary, FailedReadKeepsWhatCameBefore)
{
    CRuleLibrary library;
    library.SizeNames() = {"S", "M"};
    library.AddRule(MakeRule("A", 2, 1));
    library.AddRule(MakeRule("B", 2, 1));
    std::string bytes = RuleLibraryFileBytes(library, 0, false);
    bytes.resize(bytes.size() - 10);
    CRuleLibrary back;
    EXPECT_EQ(ReadRuleLibraryBytes(bytes, back), RuleFileStatus::Damaged);
    EXPECT_EQ(back.SizeNames().size(), 2u);
    EXPECT_EQ(back.GetRuleCount(), 1);
}

TEST_F(RuleLibrary, LongNamesAreCutToWhatReadersTake)
{
    CRuleLibrary library;
    library.AddRule(MakeRule(std::string(130, 'n'), 1, 0));
    CRuleLibrary back;
    ASSERT_EQ(ReadRuleLibraryBytes(RuleLibraryFileBytes(library, 0, false), back), RuleFileStatus::Ok);
    EXPECT_EQ(back.GetRule(0)->GetName(), std::string(RuleNameMaxLength, 'n'));
}

TEST_F(RuleLibrary, FailedSaveLeavesTheOldFile)
{
    CRuleLibrary library;
    const std::string path = env.Path("missing-dir/lib.rul");
    EXPECT_FALSE(WriteRuleLibraryFile(path, library, 0, false));
    CRuleLibrary back;
    EXPECT_EQ(ReadRuleLibraryFile(path, back), RuleFileStatus::Unreadable);
}

}  // namespace
