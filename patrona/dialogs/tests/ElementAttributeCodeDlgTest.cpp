// The attribute code dialog of buttons and notches played by scripts: the digits it shows
// and writes, numbers whose pair is taken, the template piece, the size and the keep
// choices of several notches.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "patrona/dialogs/ElementAttributeCodeDlg.h"
#include "patrona/grading/LengthUnits.h"
#include "patrona/internals/ButtonSpecial.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/testing/DialogInput.h"
#include "patrona/testing/PatronaTest.h"
#include "platform/headless.h"

namespace {

using D = ElementAttributeCodeDialog;

class ElementAttributeCodeDlgTest : public PatronaTest {
protected:
    // The script plays the user; a dialog it leaves open is confirmed, and one still open
    // after that is cancelled.
    int Run(int form, int& code, int used, const std::function<void(platform::Dialog&)>& script, double* size,
            int several = 0, int* layer = nullptr, int templatePiece = 0)
    {
        platform::headless::PushDialogHandler([&](platform::Dialog& d) {
            script(d);
            if (!d.ModalEnded())
                d.SendCommand(platform::IDOK);
            if (!d.ModalEnded()) {
                stayedOpen = true;
                d.SendCommand(platform::IDCANCEL);
            }
        });
        D dialog(form, &code, used, nullptr, nullptr, size, several, layer, templatePiece, "Top", 1);
        const int result = dialog.DoModal();
        name = dialog.Name();
        return result;
    }
    static void Click(platform::Dialog& d, int id) { d.SendCommand(id, platform::BN_CLICKED); }

    bool stayedOpen = false;
    std::string name;
};

TEST_F(ElementAttributeCodeDlgTest, TheButtonFormShowsTheDigitsAndWritesThemBack)
{
    struct Case {
        int code;
        std::vector<int> checked;
        std::vector<int> clicks;
        const char* number;
        int written;
    };
    const Case cases[] = {
        // Number 3, style 5, pass 3, kind 2 (drill), no stop: unchanged on OK.
        {35023, {D::Style5, D::Pass3, D::Kind2, D::Hundreds0}, {}, nullptr, 35023},
        // Pass 0 of a button shows as pass 1; kind 7 has no choice of its own and shows as 1.
        {70, {D::Style0, D::Pass1, D::Kind1, D::Hundreds0}, {}, nullptr, 10010},
        // An older code keeps its pass in the hundreds digit: 2 is pass 3 with a stop before.
        {201, {D::Pass3, D::Hundreds9}, {}, nullptr, 30901},
        // A new number and kind 9; style 6 chosen.
        {10000, {D::Kind0}, {D::Kind9, D::Style6}, "4", 16094},
        // Number 0 drops the style.
        {17013, {D::Style7}, {}, "0", 10010},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        int code = c.code;
        double size = 1.0;
        std::vector<int> notChecked;
        EXPECT_EQ(Run(
                      1, code, 0,
                      [&](platform::Dialog& d) {
                          for (int id : c.checked)
                              if (!DlgChecked(d, id))
                                  notChecked.push_back(id);
                          for (int id : c.clicks)
                              Click(d, id);
                          if (c.number)
                              d.SetDlgItemText(D::NumberEdit, c.number);
                      },
                      &size),
                  platform::IDOK);
        EXPECT_TRUE(notChecked.empty()) << notChecked.front();
        EXPECT_EQ(code, c.written);
    }
}

TEST_F(ElementAttributeCodeDlgTest, ANumberWhosePairIsTakenIsRefusedAndTheFieldShowsZero)
{
    std::vector<std::string> messages;
    ModelHooks().AppMessageBox = [&](const std::string& text, int) {
        messages.push_back(text);
        return 1;
    };
    int code = 10001;
    double size = 1.0;
    std::string shownAfter;
    // Another button has number 1: 9 is its pair.
    Run(
        1, code, 1,
        [&](platform::Dialog& d) {
            d.SetDlgItemText(D::NumberEdit, "9");
            d.SendCommand(platform::IDOK);
            shownAfter = d.GetDlgItemText(D::NumberEdit);
        },
        &size);
    EXPECT_EQ(messages.size(), 1u);
    EXPECT_EQ(shownAfter, "0");
    // The refused dialog stayed open; OK then took number 0.
    EXPECT_FALSE(stayedOpen);
    EXPECT_EQ(code, 10000);
    EXPECT_EQ(D::NumberPairBit(9), 1);
    EXPECT_EQ(D::NumberPairBit(6), 8);
    EXPECT_EQ(D::NumberPairBit(0), 0);
}

TEST_F(ElementAttributeCodeDlgTest, TheSizeIsShownHalvedAndAZeroSizeBecomesTheDefault)
{
    int code = 10000;
    double size = 1.0;
    std::string shown;
    Run(
        1, code, 0,
        [&](platform::Dialog& d) {
            shown = d.GetDlgItemText(D::HalfSizeEdit);
            d.SetDlgItemText(D::HalfSizeEdit, "0.8");
        },
        &size);
    EXPECT_EQ(shown, FormatLength(0.5));
    EXPECT_NEAR(size, 1.6, 1e-9);
    Run(
        1, code, 0, [&](platform::Dialog& d) { d.SetDlgItemText(D::HalfSizeEdit, "0"); }, &size);
    EXPECT_DOUBLE_EQ(size, DefaultButtonSize());
    // Text that is no length keeps the size.
    size = 2.0;
    Run(
        1, code, 0, [&](platform::Dialog& d) { d.SetDlgItemText(D::HalfSizeEdit, "wide"); }, &size);
    EXPECT_DOUBLE_EQ(size, 2.0);
    // A button given without a size gets the default one on OK, untouched.
    size = 0.0;
    int limit = 0;
    Run(
        1, code, 0, [&](platform::Dialog& d) { limit = d.GetDlgItem(D::NumberEdit)->GetLimitText(); }, &size);
    EXPECT_DOUBLE_EQ(size, DefaultButtonSize());
    // The number takes one digit: a second one cannot be typed.
    EXPECT_EQ(limit, 1);
}

TEST_F(ElementAttributeCodeDlgTest, OnTheTemplatePieceOnlyCancelCloses)
{
    int code = 10213, layer = -1;
    double size = 1.0;
    bool okEnabled = true, copiesEnabled = true;
    const int result = Run(
        1, code, 0,
        [&](platform::Dialog& d) {
            okEnabled = DlgEnabled(d, platform::IDOK);
            copiesEnabled = DlgEnabled(d, D::ApplyButton);
            d.SendCommand(platform::IDCANCEL);
        },
        &size, 0, &layer, 1);
    EXPECT_EQ(result, platform::IDCANCEL);
    EXPECT_FALSE(okEnabled);
    EXPECT_FALSE(copiesEnabled);
    EXPECT_EQ(code, 10213);
}

TEST_F(ElementAttributeCodeDlgTest, TheNameAndLayerComeBackFromTheButtonForm)
{
    int code = 10000, layer = -1;
    double size = 1.0;
    Run(
        1, code, 0,
        [&](platform::Dialog& d) {
            d.SetDlgItemText(D::NameCombo, "Front button");
            d.SetDlgItemText(D::LayerCombo, " 7 ");
        },
        &size, 0, &layer);
    EXPECT_EQ(name, "Front button");
    EXPECT_EQ(layer, 7);
}

TEST_F(ElementAttributeCodeDlgTest, TheNotchFormOffersTheMiddlePassAndSeveralNotchesKeepTheirDigits)
{
    // One notch: pass 2 shows as the middle pass; operation 4.
    int code = 20041, layer = 3;
    bool middle = false, kind4 = false, keepHidden = false;
    Run(
        0, code, 0,
        [&](platform::Dialog& d) {
            middle = DlgChecked(d, D::Pass2);
            kind4 = DlgChecked(d, D::Kind4);
            keepHidden = !d.GetDlgItem(D::PassKeep)->IsWindowVisible();
        },
        nullptr, 0, &layer);
    EXPECT_TRUE(middle);
    EXPECT_TRUE(kind4);
    EXPECT_TRUE(keepHidden);
    EXPECT_EQ(code, 20041);

    // Several: the keep choices are set and shown, the number is not editable, the layer
    // stays.
    code = 35921;
    bool numberEnabled = true, layerEnabled = true;
    Run(
        0, code, 0,
        [&](platform::Dialog& d) {
            numberEnabled = DlgEnabled(d, D::NumberEdit);
            layerEnabled = DlgEnabled(d, D::LayerCombo);
            keepHidden = !d.GetDlgItem(D::Kind7)->IsWindowVisible();
        },
        nullptr, 1, &layer);
    EXPECT_FALSE(numberEnabled);
    EXPECT_FALSE(layerEnabled);
    EXPECT_FALSE(keepHidden);
    EXPECT_EQ(code / 10000 % 10, 0);
    EXPECT_EQ(code / 10 % 10, 7);
    EXPECT_EQ(code / 100 % 10, 5);
    EXPECT_EQ(layer, 3);
}

}  // namespace
