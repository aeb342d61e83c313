// The simulation parameters dialog (3D > Properties, 32868) on the sample style: values in
// range are written into the style's parameters and saved with it; a value out of its range,
// negative or endless keeps the dialog open and writes nothing; Cancel writes nothing.
#include <gtest/gtest.h>

#include <string>

#include "datrix/SimParams.h"
#include "platform/qt/QtBackend.h"
#include "resources/tailora_res/tailora_res.h"
#include "tailora/dialogs/SimParamsDlg.h"
#include "tailora/testing/CommaLocale.h"
#include "tailora/testing/TailoraProgramTest.h"

namespace {

using tailoratest::TailoraProgramTest;

using SimParamsScenarioTest = TailoraProgramTest;

TEST_F(SimParamsScenarioTest, TheDialogWritesTheParametersThatAreInRangeAndTheyAreSaved)
{
    const std::string style = CopyOfSource("samples/styles/skirt.cus", "skirt.cus");
    Start(style);
    CSimParams& sim = ActiveDoc()->m_data.GetSimParams();
    AnswerDialog([](platform::Dialog& d) {
        EXPECT_EQ(d.GetDlgItemText(IdcSimIterations), "12");
        // The single-precision fields show a float's digits.
        EXPECT_EQ(d.GetDlgItemText(IdcSimTimeStep), "0.3");
        EXPECT_EQ(d.GetDlgItemText(IdcSimGravity), "-0.06");
        ShotOf(d, "simulation-parameters");
        d.SetDlgItemText(IdcSimIterations, "40");
        d.SetDlgItemText(IdcSimTimeStep, "0.1");
        d.SetDlgItemText(IdcSimGravity, "-9.81");
        d.SetDlgItemText(IdcSimCollision, "0.25");
        d.SetDlgItemText(IdcSimResolution, "1.5");
        d.SetDlgItemText(IdcSimWorldDamping, "0.5");
        d.SetDlgItemText(IdcSimStitch, "8");
        d.SetDlgItemText(IdcSimStitchParameter, "2");
        d.GetDlgItem(IdcSimUseGravity)->SetCheck(0);
        d.SendCommand(platform::IDOK);
    });
    ASSERT_TRUE(Choose({"3D", "Properties"}));
    EXPECT_EQ(sim.GetInt(4), 40);
    EXPECT_EQ(sim.GetInt(2), 0);
    // The single-precision fields keep a float's value.
    EXPECT_EQ(sim.GetReal(1), static_cast<double>(0.1f));
    EXPECT_EQ(sim.GetReal(14), static_cast<double>(-9.81f));
    EXPECT_EQ(sim.GetReal(2), 0.25);
    EXPECT_EQ(sim.GetReal(11), 1.5);
    EXPECT_EQ(sim.GetReal(10), 0.5);
    EXPECT_EQ(sim.GetReal(8), 8.0);
    EXPECT_EQ(sim.GetReal(9), 2.0);
    EXPECT_TRUE(ActiveDoc()->IsModified());
    // Saved with the style, read back by a fresh start.
    ASSERT_TRUE(Choose({"File", "Save"}));
    Stop();
    Start(style);
    EXPECT_EQ(ActiveDoc()->m_data.GetSimParams().GetInt(4), 40);
    EXPECT_EQ(ActiveDoc()->m_data.GetSimParams().GetReal(8), 8.0);
}

TEST_F(SimParamsScenarioTest, AValueOutOfRangeKeepsTheDialogOpenAndWritesNothing)
{
    Start(CopyOfSource("samples/styles/skirt.cus", "skirt.cus"));
    const CSimParams before = ActiveDoc()->m_data.GetSimParams();
    struct Case {
        int id;
        const char* typed;
        const char* message;
    };
    const Case cases[] = {
        {IdcSimTimeStep, "0.004", "Please enter a number between 0.005 and 0.4."},
        {IdcSimTimeStep, "0.5", "Please enter a number between 0.005 and 0.4."},
        {IdcSimIterations, "0", "Please enter a number between 1 and 100."},
        {IdcSimGravity, "10.5", "Please enter a number between -10 and 10."},
        {IdcSimResolution, "2.5", "Please enter a number between 1 and 2."},
        {IdcSimCollision, "-0.1", "Please enter a number of 0 or more."},
        {IdcSimCollision, "1e39", "Please enter a number between 0 and 3.40282346638529e+38."},
        {IdcSimWorldDamping, "-1", "Please enter a number of 0 or more."},
        {IdcSimStitch, "inf", "Please enter a number."},
        {IdcSimStitchParameter, "nan", "Please enter a number."},
    };
    for (const Case& c : cases) {
        bool stayed = false;
        AnswerDialog([&](platform::Dialog& d) {
            d.SetDlgItemText(IdcSimResolution, "1.5");
            d.SetDlgItemText(c.id, c.typed);
            AnswerMessageBox(platform::IDOK);
            d.SendCommand(platform::IDOK);
            stayed = !d.ModalEnded();
            EXPECT_EQ(platform::qt::AnsweredMessageBoxText(), c.message) << c.typed;
            d.SendCommand(platform::IDCANCEL);
        });
        ASSERT_TRUE(Choose({"3D", "Properties"}));
        EXPECT_TRUE(stayed) << c.typed;
        EXPECT_TRUE(ActiveDoc()->m_data.GetSimParams().SameValues(before)) << c.typed;
    }
    // Cancel after typing writes nothing, and leaves the style unmarked.
    ActiveDoc()->SetModifiedFlag(false);
    AnswerDialog([](platform::Dialog& d) {
        d.SetDlgItemText(IdcSimIterations, "50");
        d.SendCommand(platform::IDCANCEL);
    });
    ASSERT_TRUE(Choose({"3D", "Properties"}));
    EXPECT_TRUE(ActiveDoc()->m_data.GetSimParams().SameValues(before));
    EXPECT_FALSE(ActiveDoc()->IsModified());
}

TEST_F(SimParamsScenarioTest, AStyleNobodyEditedIsAcceptedAsItStands)
{
    // The default resolution (3.0) is outside the field's range: OK on the untouched dialog
    // keeps it, while a resolution typed outside the range is still refused (above).
    Start(CopyOfSource("samples/styles/skirt.cus", "skirt.cus"));
    const CSimParams before = ActiveDoc()->m_data.GetSimParams();
    ASSERT_EQ(before.GetReal(11), 3.0);
    bool ended = false;
    AnswerDialog([&](platform::Dialog& d) {
        d.SendCommand(platform::IDOK);
        ended = d.ModalEnded();
        if (!ended)
            d.SendCommand(platform::IDCANCEL);
    });
    ASSERT_TRUE(Choose({"3D", "Properties"}));
    EXPECT_TRUE(ended);
    EXPECT_TRUE(ActiveDoc()->m_data.GetSimParams().SameValues(before));
}

}  // namespace

namespace {

// In a locale with a decimal comma (a user's whose environment names one) the dialog shows
// its numbers as it reads them: OK on the untouched dialog keeps the style's parameters, and
// a time step typed is taken. Every field with a fraction showed "0,3", which it then
// refused with "Please enter a number.", so the dialog could not be left with OK.
TEST_F(SimParamsScenarioTest, TheDialogReadsWhatItShowsInACommaLocale)
{
    const tailoratest::CommaLocale comma;
    TAILORA_NEED_COMMA_LOCALE(comma);
    Start(CopyOfSource("samples/styles/skirt.cus", "skirt.cus"));
    const CSimParams before = ActiveDoc()->m_data.GetSimParams();
    bool ended = false;
    AnswerDialog([&](platform::Dialog& d) {
        EXPECT_EQ(d.GetDlgItemText(IdcSimTimeStep), "0.3");
        d.SendCommand(platform::IDOK);
        ended = d.ModalEnded();
        if (!ended)
            d.SendCommand(platform::IDCANCEL);
    });
    ASSERT_TRUE(Choose({"3D", "Properties"}));
    EXPECT_TRUE(ended);
    EXPECT_TRUE(ActiveDoc()->m_data.GetSimParams().SameValues(before));
    AnswerDialog([](platform::Dialog& d) {
        d.SetDlgItemText(IdcSimTimeStep, "0.25");
        d.SendCommand(platform::IDOK);
    });
    ASSERT_TRUE(Choose({"3D", "Properties"}));
    EXPECT_EQ(ActiveDoc()->m_data.GetSimParams().GetReal(1), 0.25);
}

}  // namespace
