// The fixed rule dialog driven headless: what it shows for a rule, how the measured and
// relative boxes bar each other, how the measure catalogue of Quorra.ini fills the lists
// and the formula, and how a plain length crosses between the working unit and the
// centimetres it is kept in.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "patrona/dialogs/PdRuleDlg.h"
#include "patrona/grading/LengthUnits.h"
#include "patrona/grading/QuorraSettings.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/rules/MeasureCatalogue.h"
#include "patrona/testing/PatronaTest.h"
#include "platform/headless.h"
#include "platform/profile.h"

namespace {

using D = CPdRuleDlg;

// Opens the fixed rule dialog through EditFixedRuleDialog, which takes a set of rule values,
// returns 1 for OK and 0 for cancel, and writes to the values only on OK. Each test prepares the
// working unit, the profile entries and the values, pushes a handler that plays the user, and then
// makes the call. The unit and the catalogue are state outside the dialog, so they must be in
// place before it opens. The formula is the central field: the kind list, the measure list and the
// unit conversion all feed it.
class PdRuleDlgTest : public PatronaTest {
protected:
    void TearDown() override
    {
        platform::headless::Reset();
        PatronaTest::TearDown();
    }
    static void Put(const std::string& key, const std::string& value)
    {
        platform::WriteProfileString(QuorraIni, "Quorra", key, value);
    }
    // Two groups: the body's girths and its lengths.
    static void WriteCatalogue()
    {
        // Names may be separated by commas or by blanks, and the two measure lists below use one
        // form each. Bust and back get no comment, so the lists must also cope with a measure that
        // has only its name.
        Put("Groups", "Girths, Lengths");
        Put("Measures of Girths", "bust waist");
        Put("Measures of Lengths", "back, arm");
        Put("Comment of waist", "Waist girth");
        Put("Comment of arm", "Arm length");
    }
    // Returns the texts in list order. A control that does not exist gives an empty vector, the
    // same as an empty list.
    static std::vector<std::string> Items(const platform::Window& d, int id)
    {
        std::vector<std::string> items;
        const platform::Window* list = d.GetDlgItem(id);
        for (int i = 0; list && i < list->GetCount(); ++i)
            items.push_back(list->GetItemText(i));
        return items;
    }
    // The points lie 3 apart in x, 4 in y and 5 in a straight line, and the contour is 7.5 long.
    // The four lengths differ, so the formula that appears shows which one a kind has used.
    static CFixedRuleValues Values(int kind, const std::string& formula)
    {
        CFixedRuleValues v;
        v.kind = kind;
        v.formula = formula;
        v.first = {0, 0};
        v.second = {3, 4};
        v.contourLength = 7.5;
        return v;
    }
};

TEST_F(PdRuleDlgTest, AnEmptyFormulaOpensWithTheLengthThePointsGiveTheKind)
{
    LengthUnits().linear = 1;  // mm
    // Kind 1 takes the x distance, 3 cm or 30 mm, kind 2 the y distance, kind 3 the straight line,
    // and kinds 4 and 6 the contour, 7.5 cm or 75 mm.
    const struct {
        int kind;
        const char* shown;
    } cases[] = {{1, "30"}, {2, "40"}, {3, "50"}, {4, "75"}, {6, "75"}};
    for (const auto& c : cases) {
        CFixedRuleValues v = Values(c.kind, "");
        platform::headless::PushDialogHandler([&](platform::Dialog& d) {
            EXPECT_EQ(d.GetDlgItemText(D::FormulaEdit), c.shown) << c.kind;
            EXPECT_EQ(Items(d, D::KindList).size(), 6u);
            // Kinds count from 1 and list entries from 0.
            EXPECT_EQ(d.GetDlgItem(D::KindList)->GetCurSel(), c.kind - 1);
            d.SendCommand(platform::IDOK);
        });
        ASSERT_EQ(EditFixedRuleDialog(nullptr, v), 1);
        // Stored in centimetres.
        EXPECT_EQ(v.formula, MeasureValueText(std::stod(c.shown) / 10.0)) << c.kind;
        EXPECT_EQ(v.kind, c.kind);
    }
}

TEST_F(PdRuleDlgTest, APlainLengthIsShownInTheWorkingUnitAndKeptInCentimetres)
{
    LengthUnits().linear = 1;
    const struct {
        const char* stored;
        const char* shown;
        const char* typed;
        const char* kept;
    } cases[] = {
        {"2.5", "25", nullptr, "2.5"},               // shown in mm, back as it was
        {"waist/4", "waist/4", nullptr, "waist/4"},  // a formula stays as typed
        {"2.5", "25", "  120 ", "12"},               // a new length typed in mm, trimmed
    };
    // A null typed text means OK is pressed on the untouched field. The stored 2.5 then goes to 25
    // and back and must come out as the same text, so that merely opening a rule does not alter
    // it. A formula such as waist/4 is scaled in neither direction.
    for (const auto& c : cases) {
        CFixedRuleValues v = Values(3, c.stored);
        platform::headless::PushDialogHandler([&](platform::Dialog& d) {
            EXPECT_EQ(d.GetDlgItemText(D::FormulaEdit), c.shown);
            if (c.typed)
                d.SetDlgItemText(D::FormulaEdit, c.typed);
            d.SendCommand(platform::IDOK);
        });
        ASSERT_EQ(EditFixedRuleDialog(nullptr, v), 1);
        EXPECT_EQ(v.formula, c.kept) << c.stored;
    }
    // The unit is read at the time of the call, so changing it here takes effect at once.
    LengthUnits().linear = 2;
    EXPECT_EQ(FormulaShownText("2.5"), "2.5") << "centimetres need no conversion";
}

TEST_F(PdRuleDlgTest, OkRefusesAFormulaTheRulesCannotReadAndNamesIt)
{
    std::vector<std::string> told;
    // The message box is replaced by one that records its text and answers at once, since nobody
    // is there to close it.
    ModelHooks().AppMessageBox = [&](const std::string& text, int) {
        told.push_back(text);
        return platform::IDOK;
    };
    CFixedRuleValues v = Values(3, "5");
    platform::headless::PushDialogHandler([&](platform::Dialog& d) {
        // An operator without a right side, an unclosed parenthesis, and two values with no
        // operator between them. The dialog stays open after each one, so the next can be typed
        // into the same field.
        for (const char* bad : {"waist *", "(2", "1 2"}) {
            d.SetDlgItemText(D::FormulaEdit, bad);
            d.SendCommand(platform::IDOK);
            EXPECT_FALSE(d.ModalEnded()) << bad;
            // Calling back() on an empty vector is undefined, so the handler stops here if no
            // message came.
            ASSERT_FALSE(told.empty());
            EXPECT_NE(told.back().find(bad), std::string::npos) << told.back();
        }
        // A name the table does not hold yet is no fault: the rules add it.
        d.SetDlgItemText(D::FormulaEdit, "neck / 3");
        d.SendCommand(platform::IDOK);
        EXPECT_TRUE(d.ModalEnded());
    });
    ASSERT_EQ(EditFixedRuleDialog(nullptr, v), 1);
    // One message for each of the three bad formulas and none for the accepted one, whose unknown
    // name neck is kept as typed.
    EXPECT_EQ(told.size(), 3u);
    EXPECT_EQ(v.formula, "neck / 3");
}

TEST_F(PdRuleDlgTest, MeasuredAndRelativeBarEachOtherAndCancelChangesNothing)
{
    CFixedRuleValues v = Values(3, "5");
    v.name = "side";
    platform::headless::PushDialogHandler([&](platform::Dialog& d) {
        EXPECT_EQ(d.GetDlgItemText(D::NameEdit), "side");
        d.CheckDlgButton(D::MeasuredCheck, platform::BST_CHECKED);
        // CheckDlgButton only changes the mark and sends no notification. The command must follow
        // it, because that is what makes the dialog enable or disable the other box.
        d.SendCommand(D::MeasuredCheck);
        EXPECT_FALSE(d.GetDlgItem(D::RelativeCheck)->IsWindowEnabled());
        d.CheckDlgButton(D::MeasuredCheck, platform::BST_UNCHECKED);
        d.SendCommand(D::MeasuredCheck);
        EXPECT_TRUE(d.GetDlgItem(D::RelativeCheck)->IsWindowEnabled());
        d.CheckDlgButton(D::RelativeCheck, platform::BST_CHECKED);
        d.SendCommand(D::RelativeCheck);
        EXPECT_FALSE(d.GetDlgItem(D::MeasuredCheck)->IsWindowEnabled());
        d.SetDlgItemText(D::NameEdit, "changed");
        d.SendCommand(platform::IDCANCEL);
    });
    // The name was changed and the relative box was checked before cancelling, so the unchanged
    // name and bracket show that edits stay in the dialog until OK.
    EXPECT_EQ(EditFixedRuleDialog(nullptr, v), 0);
    EXPECT_EQ(v.name, "side");
    EXPECT_FALSE(v.bracket);

    platform::headless::PushDialogHandler([&](platform::Dialog& d) {
        d.CheckDlgButton(D::RelativeCheck, platform::BST_CHECKED);
        d.SendCommand(D::RelativeCheck);
        d.GetDlgItem(D::KindList)->SetCurSel(0);
        // SetCurSel sends no notification either, so the change is announced by hand. Entry 0 is
        // kind 1, the x distance, which replaces the stored 5 with 3.
        d.SendCommand(D::KindList, platform::CBN_SELCHANGE);
        d.SendCommand(platform::IDOK);
    });
    ASSERT_EQ(EditFixedRuleDialog(nullptr, v), 1);
    EXPECT_TRUE(v.bracket);
    EXPECT_FALSE(v.noValue);
    EXPECT_EQ(v.kind, 1);
    EXPECT_EQ(v.formula, "3") << "a new kind takes the length the points give it";
}

TEST_F(PdRuleDlgTest, TheDifferenceOfARelativeRuleIsTheLengthLessTheStandardMeasure)
{
    // Supplies the standard value of waist that the difference is taken from. The entry carries
    // its own unit, and the result is 5 - 2 = 3 cm.
    Put("Measure of USA 12 waist", "2 CM");
    CFixedRuleValues v = Values(3, "waist");
    v.bracket = true;
    platform::headless::PushDialogHandler([&](platform::Dialog& d) {
        // 5 cm between the points, the standard waist 2 cm.
        EXPECT_EQ(d.GetDlgItemText(D::DifferenceEdit), FormatLength(3.0));
        d.CheckDlgButton(D::RelativeCheck, platform::BST_UNCHECKED);
        d.SendCommand(D::RelativeCheck);
        // Without the relative box there is no standard to compare with, and the difference goes
        // back to zero at once, before OK. Comparing with FormatLength keeps the check independent
        // of the working unit.
        EXPECT_EQ(d.GetDlgItemText(D::DifferenceEdit), FormatLength(0.0));
        d.SendCommand(platform::IDCANCEL);
    });
    EXPECT_EQ(EditFixedRuleDialog(nullptr, v), 0);
}

TEST_F(PdRuleDlgTest, TheCatalogueFollowsTheFormulaAndAPickedMeasureReplacesIt)
{
    WriteCatalogue();
    // Girths is the remembered group, but arm belongs to Lengths. The formula must win over the
    // remembered group when the dialog opens.
    SetSelectedMeasureGroup("Girths");
    // The second word names a measure of the other group: that group and entry show.
    CFixedRuleValues v = Values(3, "2 * arm + 1");
    platform::headless::PushDialogHandler([&](platform::Dialog& d) {
        EXPECT_EQ(Items(d, D::GroupList), (std::vector<std::string>{"Girths", "Lengths"}));
        EXPECT_EQ(d.GetDlgItem(D::GroupList)->GetCurSel(), 1);
        // An entry is the comment followed by the name in parentheses. Back has no comment, so its
        // entry starts with the two blanks of the separator.
        EXPECT_EQ(Items(d, D::MeasureList), (std::vector<std::string>{"  ( back )", "Arm length  ( arm )"}));
        EXPECT_EQ(d.GetDlgItem(D::MeasureList)->GetCurSel(), 1);
        EXPECT_EQ(d.IsDlgButtonChecked(D::UseMeasureCheck), platform::BST_CHECKED);
        // Another group: its measures, none selected.
        d.GetDlgItem(D::GroupList)->SetCurSel(0);
        d.SendCommand(D::GroupList, platform::CBN_SELCHANGE);
        EXPECT_EQ(Items(d, D::MeasureList),
                  (std::vector<std::string>{"  ( bust )", "Waist girth  ( waist )"}));
        EXPECT_EQ(d.IsDlgButtonChecked(D::UseMeasureCheck), platform::BST_UNCHECKED);
        // The group change has cleared the selection, so this double click has no entry to take
        // and must leave the formula alone.
        d.SendCommand(D::MeasureList, platform::LBN_DBLCLK);
        EXPECT_EQ(d.GetDlgItemText(D::FormulaEdit), "2 * arm + 1") << "nothing selected, nothing taken";
        d.GetDlgItem(D::MeasureList)->SetCurSel(1);
        d.SendCommand(D::MeasureList, platform::LBN_SELCHANGE);
        d.SendCommand(D::MeasureList, platform::LBN_DBLCLK);
        // The picked measure replaces the whole formula; it is not inserted into it.
        EXPECT_EQ(d.GetDlgItemText(D::FormulaEdit), "waist");
        d.SendCommand(platform::IDOK);
    });
    ASSERT_EQ(EditFixedRuleDialog(nullptr, v), 1);
    EXPECT_EQ(v.formula, "waist");
    // The dialog opened on Lengths, so this shows that the group chosen last is the one
    // remembered.
    EXPECT_EQ(GetSelectedMeasureGroup(), "Girths");
}

TEST_F(PdRuleDlgTest, WithoutACatalogueTheListsAreEmpty)
{
    CFixedRuleValues v = Values(2, "");
    platform::headless::PushDialogHandler([&](platform::Dialog& d) {
        EXPECT_TRUE(Items(d, D::GroupList).empty());
        EXPECT_TRUE(Items(d, D::MeasureList).empty());
        // The box is checked with no measure available. The dialog has to take the mark back and
        // leave the formula at 4 cm, the y distance that kind 2 gives.
        d.CheckDlgButton(D::UseMeasureCheck, platform::BST_CHECKED);
        d.SendCommand(D::UseMeasureCheck);
        EXPECT_EQ(d.GetDlgItemText(D::FormulaEdit), FormatLength(4.0));
        EXPECT_EQ(d.IsDlgButtonChecked(D::UseMeasureCheck), platform::BST_UNCHECKED) << "no measure to use";
        d.SendCommand(platform::IDOK);
    });
    ASSERT_EQ(EditFixedRuleDialog(nullptr, v), 1);
    EXPECT_EQ(v.kind, 2);
}

}  // namespace
