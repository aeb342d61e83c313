// The notch defaults dialog driven headless: what a kind shows, what Apply and the factory
// values write, and the question before notch angles are measured another way.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "patrona/dialogs/NotchDefaultsDlg.h"
#include "patrona/grading/LengthUnits.h"
#include "patrona/notches/NotchKinds.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/testing/PatronaTest.h"
#include "platform/headless.h"
#include "platform/messagebox.h"
#include "platform/profile.h"

namespace {

using Dlg = CNotchDefaultsDlg;

class NotchDefaultsDlgTest : public PatronaTest {
protected:
    void SetUp() override
    {
        PatronaTest::SetUp();
        ResetNotchDefaults();
        ModelHooks().AppMessageBox = [this](const std::string& text, int) {
            questions.push_back(text);
            return answer;
        };
    }
    void TearDown() override
    {
        ResetNotchDefaults();
        PatronaTest::TearDown();
    }
    // Runs the dialog with `steps` done in it; the dialog's result.
    static int Run(std::function<void(platform::Dialog&)> steps)
    {
        platform::headless::PushDialogHandler(std::move(steps));
        return RunNotchDefaultsDialog(nullptr);
    }
    static void Select(platform::Dialog& d, int entry)
    {
        d.GetDlgItem(Dlg::KindList)->SetCurSel(entry);
        d.SendCommand(Dlg::KindList, platform::LBN_SELCHANGE);
    }
    static double Shown(const platform::Dialog& d, int id)
    {
        double v = -1;
        EXPECT_TRUE(ParseLength(d.GetDlgItemText(id), &v, id == Dlg::AngleEdit ? 2 : -1))
            << d.GetDlgItemText(id);
        return v;
    }
    static std::string Key(const std::string& key, const char* section = nullptr)
    {
        return platform::GetProfileString(platform::kVelmoraIni, section ? section : NotchSettingsSection(),
                                          key, "unset");
    }
    std::vector<std::string> questions;
    int answer = platform::IDOK;
};

TEST_F(NotchDefaultsDlgTest, AnglesAreKeptToATenthWithinAHalfTurnEitherWay)
{
    const struct {
        double typed, kept;
    } cases[] = {{190, -170},   {180, 180}, {-180, 180},  {12.34, 12.3},
                 {-0.05, -0.1}, {540, 180}, {-725.04, -5}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(Dlg::NormaliseAngle(c.typed), c.kept) << c.typed;
    // Typed into the dialog and applied: the table and the key hold the kept angle.
    ASSERT_EQ(Run([](platform::Dialog& d) {
                  Select(d, 0);
                  d.SetDlgItemText(Dlg::AngleEdit, "190");
                  d.SendCommand(platform::IDOK);
              }),
              1);
    EXPECT_DOUBLE_EQ(NotchKindDefaults(NotchKindT).Angle, -170);
    EXPECT_EQ(Key("T-NotchAngle"), "-170.000000");
}

TEST_F(NotchDefaultsDlgTest, AKindShowsItsOwnRowAndUnappliedValuesAreDropped)
{
    NotchKindDefaults(NotchKindV).Length = 1.5;
    ASSERT_EQ(Run([](platform::Dialog& d) {
                  Select(d, 1);  // V
                  EXPECT_DOUBLE_EQ(Shown(d, Dlg::LengthEdit), 1.5);
                  d.SetDlgItemText(Dlg::LengthEdit, "3");
                  Select(d, 0);  // T, then V again
                  Select(d, 1);
                  EXPECT_DOUBLE_EQ(Shown(d, Dlg::LengthEdit), 1.5);
                  // The slit shows no width and keeps none, whatever is typed.
                  Select(d, 2);
                  EXPECT_DOUBLE_EQ(Shown(d, Dlg::WidthEdit), 0);
                  d.SetDlgItemText(Dlg::WidthEdit, "0.8");
                  d.SetDlgItemText(Dlg::LengthEdit, "abc");  // no number: 0
                  d.SendCommand(platform::IDOK);
              }),
              1);
    EXPECT_DOUBLE_EQ(NotchKindDefaults(NotchKindI).Width, 0);
    EXPECT_DOUBLE_EQ(NotchKindDefaults(NotchKindI).Length, 0);
    EXPECT_EQ(Key("I-NotchWidth"), "0.000000");
    EXPECT_EQ(NotchDefaults().CurrentNotchType, 'I');
    EXPECT_EQ(Key("NotchType"), "I");
    // Only the kind shown is stored.
    EXPECT_EQ(Key("V-NotchLength"), "unset");
}

TEST_F(NotchDefaultsDlgTest, ApplyWritesTheKindsDigitsTheGradingAndTheBoxNotchUnderItsPrefix)
{
    ASSERT_EQ(Run([](platform::Dialog& d) {
                  Select(d, 5);  // P
                  d.SetDlgItemText(Dlg::LengthEdit, "2");
                  d.SetDlgItemText(Dlg::WidthEdit, "1.25");
                  for (int id : {Dlg::Mode0, Dlg::Mode1, Dlg::Mode4, Dlg::Mode9})
                      d.CheckDlgButton(id, id == Dlg::Mode9);
                  for (int id : {Dlg::CutTime1, Dlg::CutTime2, Dlg::CutTime3})
                      d.CheckDlgButton(id, id == Dlg::CutTime3);
                  for (int id : {Dlg::Grading1, Dlg::Grading2, Dlg::Grading3})
                      d.CheckDlgButton(id, id == Dlg::Grading3);
                  d.SendCommand(Dlg::ApplyButton);
                  // After an Apply, Cancel closes without undoing it.
                  EXPECT_EQ(d.GetDlgItemText(platform::IDCANCEL), "Close");
                  d.SendCommand(platform::IDCANCEL);
              }),
              0);
    EXPECT_EQ(Key("Box-NotchLength"), "2.000000");
    EXPECT_EQ(Key("Box-NotchWidth"), "1.250000");
    EXPECT_EQ(Key("NotchModeP"), "9");
    EXPECT_EQ(Key("NotchCutTimeP"), "3");
    EXPECT_EQ(Key("NotchDefaultGrading"), " 3");
    EXPECT_EQ(GetNotchDefaultGrading(), 3);
    EXPECT_EQ(NotchDefaults().CurrentNotchType, 'P');
    EXPECT_DOUBLE_EQ(NotchDefaults().CurrentNotchLength, 2.0);
}

TEST_F(NotchDefaultsDlgTest, FactoryValuesAreWrittenAtOnceButTheAngleDirectionOnlyOnApply)
{
    platform::WriteProfileString(platform::kVelmoraIni, "Import", "NotchAngleDirection", "NO");
    ASSERT_EQ(Run([](platform::Dialog& d) {
                  EXPECT_EQ(d.IsDlgButtonChecked(Dlg::AngleDirectionCheck), 0);
                  d.SendCommand(Dlg::DefaultsButton);
                  EXPECT_EQ(d.GetDlgItem(Dlg::KindList)->GetCurSel(), 1);
                  EXPECT_EQ(d.IsDlgButtonChecked(Dlg::AngleDirectionCheck), 1);
                  EXPECT_EQ(d.IsDlgButtonChecked(Dlg::Grading2), 1);
                  EXPECT_DOUBLE_EQ(Shown(d, Dlg::WidthEdit), 0.6);
                  d.SendCommand(platform::IDCANCEL);
              }),
              0);
    EXPECT_EQ(Key("NotchDefaultGrading"), " 2");
    EXPECT_EQ(Key("NotchType"), "V");
    EXPECT_EQ(Key("NotchModeI"), "4");
    EXPECT_EQ(Key("NotchCutTimeT"), "1");
    EXPECT_EQ(Key("U-NotchWidth"), "0.600000");
    EXPECT_EQ(Key("I-NotchWidth"), "0.000000");
    EXPECT_EQ(NotchDefaults().CurrentNotchType, 'V');
    EXPECT_EQ(Key("NotchAngleDirection", "Import"), "NO");
    EXPECT_TRUE(questions.empty());
}

TEST_F(NotchDefaultsDlgTest, ACancelledAngleQuestionChangesNothingAndKeepsTheDialogOpen)
{
    answer = platform::IDCANCEL;
    int closedBy = 0;
    ASSERT_EQ(Run([&](platform::Dialog& d) {
                  Select(d, 1);
                  d.SetDlgItemText(Dlg::LengthEdit, "4");
                  d.CheckDlgButton(Dlg::AngleDirectionCheck, 0);  // on by default
                  d.SendCommand(platform::IDOK);
                  // Still open: the question was cancelled.
                  EXPECT_EQ(d.GetDlgItemText(platform::IDCANCEL), "Cancel");
                  answer = platform::IDOK;
                  d.SendCommand(platform::IDOK);
                  closedBy = 1;
              }),
              1);
    EXPECT_EQ(closedBy, 1);
    ASSERT_EQ(questions.size(), 2u);
    EXPECT_EQ(Key("NotchAngleDirection", "Import"), "NO");
    EXPECT_DOUBLE_EQ(NotchKindDefaults(NotchKindV).Length, 4.0);
}

}  // namespace
