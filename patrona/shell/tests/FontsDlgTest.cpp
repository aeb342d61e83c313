// The fonts dialog driven headless: the descriptions of the six fonts, a font chosen in the
// platform's font dialog kept in velmora.ini (or nothing on Cancel), the size limit of the
// texts' fonts and the fixed-pitch filter of the printer's, and the measurement height.
#include <gtest/gtest.h>

#include <functional>

#include "patrona/grading/LengthUnits.h"
#include "patrona/output/MeasureLabelFont.h"
#include "patrona/output/PieceTextFont.h"
#include "patrona/shell/FontsDlg.h"
#include "patrona/shell/PatternApp.h"
#include "patrona/testing/DialogInput.h"
#include "patrona/testing/PatronaTest.h"
#include "platform/fontdialog.h"
#include "platform/headless.h"
#include "platform/profile.h"

namespace {

using F = CFontsDlg;

// The tests drive a real fonts dialog without a screen: a handler queued before each modal call
// plays the user, and the results are read from labels, the ini file and the program's font state.
// SetUp gives the fonts distinct heights, weights and faces, so a label or stored entry can be
// traced to its source. It also installs a fixed list of system faces, which makes the font
// dialog's choices independent of the machine. A font button opens a second modal dialog inside
// the first, so its handler must be queued before the button command is sent.
class FontsDlgTest : public PatronaTest {
protected:
    void SetUp() override
    {
        PatronaTest::SetUp();
        app = std::make_unique<CPatternApp>();
        app->TextFont = {-16, 400, 0, 1, 0, 0, "ARIAL"};
        app->MeasureFont = {12, 700, 1, 1, 0, 0, "Helvetica"};
        ProgramFonts().PatternFont = {-10, 400, 0, 1, 0, 0, "ARIAL"};
        PrinterFont() = {-16, 700, 1, 0, 0, 0, "Courier New"};
        ProgramFonts().PanelFont = {-16, 400, 0, 1, 0, 0, "Courier New"};
        // The list has something for each filter to drop: Fixedsys is fixed-pitch but not
        // TrueType, Arial is proportional, and Bitstream differs from Courier New only in its last
        // flag, which keeps it out of the text font's list but not the printer's.
        platform::SetFontFaceSource([] {
            return std::vector<platform::FontFace>{{"Arial", true, false},
                                                   {"Courier New", true, true},
                                                   {"Fixedsys", false, true},
                                                   {"Bitstream", true, true, true}};
        });
    }
    // The program object goes before the base class clears up, and the empty source removes the
    // face list so that later tests do not inherit it.
    void TearDown() override
    {
        app.reset();
        platform::SetFontFaceSource({});
        PatronaTest::TearDown();
    }
    // A missing key reads as "-", so a case can tell that nothing was stored.
    static std::string Get(const char* key)
    {
        return platform::GetProfileString(platform::kVelmoraIni, "Patrona", key, "-");
    }
    // The fonts dialog with the steps, closed afterwards.
    static void Run(const std::function<void(platform::Dialog&)>& steps)
    {
        // DoModal returns only once the dialog has ended, so the handler is queued first and OK is
        // sent when the steps have not already closed it.
        CFontsDlg dialog;
        platform::headless::PushDialogHandler([&](platform::Dialog& d) {
            steps(d);
            if (!d.ModalEnded())
                d.SendCommand(platform::IDOK);
        });
        dialog.DoModal();
    }
    std::unique_ptr<CPatternApp> app;
};

TEST_F(FontsDlgTest, TheDescriptionsNameFaceSizeAndStyle)
{
    // Heights are negative pixels at 96 per inch: 16 * 72 / 96 is 12 points, while 10 gives 7.5
    // and is cut to 7.
    EXPECT_EQ(FontPoints(-16), 12);
    EXPECT_EQ(FontPoints(-10), 7);
    Run([](platform::Dialog& d) {
        // The text and measurement labels leave out the size. A missing Bold or Italic still
        // leaves its separating space, hence the two trailing blanks.
        EXPECT_EQ(d.GetDlgItemText(F::TextFontLabel), "ARIAL  ");
        EXPECT_EQ(d.GetDlgItemText(F::MeasureFontLabel), "Helvetica Bold Italic");
        EXPECT_EQ(d.GetDlgItemText(F::PatternFontLabel), "ARIAL 7  ");
        EXPECT_EQ(d.GetDlgItemText(F::PrinterFontLabel), "Courier New 12 Bold Italic");
        EXPECT_EQ(d.GetDlgItemText(F::PanelFontLabel), "Courier New 12  ");
        EXPECT_EQ(d.GetDlgItemText(F::MeasureHeightEdit), "0.5");
    });
}

TEST_F(FontsDlgTest, AChosenFontIsKeptAndACancelledOneLeavesEverything)
{
    struct Case {
        int button;
        const char* key;
        std::vector<std::string> faces;  // what the font dialog lists
        const char* size;                // typed points
        bool accepted;
        const char* stored;
    };
    // A stored entry holds face, height, weight, italic and the fourth member of the font set in
    // SetUp, which is 0 for the printer and 1 for the others. Typed points round to the nearest
    // pixel: 11 * 96 / 72 is 14.67, stored as -15.
    const Case cases[] = {
        {F::TextFontButton, "FontFace", {"Arial", "Courier New"}, "12", false, "-"},  // only 10 points
        {F::TextFontButton, "FontFace", {"Arial", "Courier New"}, "10", true, "Arial, -13, 700, 0, 1"},
        // The measurement font's Helvetica is not on this system: it is listed first, chosen.
        {F::MeasureFontButton,
         "FontFaceMeasurement",
         {"Helvetica", "Arial", "Courier New"},
         "10",
         true,
         "Helvetica, -13, 700, 0, 1"},
        {F::PatternFontButton,
         "PatternFontFace",
         {"Arial", "Courier New"},
         "9",
         true,
         "Arial, -12, 700, 0, 1"},
        {F::PrinterFontButton,
         "PrinterFontFace",
         {"Courier New", "Bitstream"},
         "11",
         true,
         "Courier New, -15, 700, 0, 0"},
        {F::PanelFontButton,
         "PanelFontFace",
         {"Courier New", "Bitstream"},
         "8",
         true,
         "Courier New, -11, 700, 0, 1"},
    };
    for (const Case& c : cases) {
        // Each case starts again from the SetUp fonts, so a font chosen in one case cannot become
        // the starting font of the next.
        ResetPatronaState();
        SetUp();
        Run([&](platform::Dialog& d) {
            platform::headless::PushDialogHandler([&](platform::Dialog& fd) {
                auto& font = dynamic_cast<platform::FontDialog&>(fd);
                EXPECT_EQ(font.Faces(), c.faces) << c.key;
                // The text font starts at 12 points, yet the dialog opens showing its limit of 10.
                if (c.button == F::TextFontButton) {
                    EXPECT_EQ(fd.GetDlgItemText(platform::FontDialog::SizeEdit), "10");
                }
                fd.GetDlgItem(platform::FontDialog::FaceList)->SetCurSel(0);
                fd.SetDlgItemText(platform::FontDialog::SizeEdit, c.size);
                fd.CheckDlgButton(platform::FontDialog::BoldBox, platform::BST_CHECKED);
                fd.CheckDlgButton(platform::FontDialog::ItalicBox, platform::BST_UNCHECKED);
                fd.SendCommand(platform::IDOK);
                // A refused size leaves the font dialog open after OK.
                EXPECT_EQ(fd.ModalEnded(), c.accepted) << c.key;
            });
            d.SendCommand(c.button);
        });
        EXPECT_EQ(Get(c.key), c.stored) << c.key;
    }

    // The text font chosen: the pieces are drawn with it; the description follows.
    Run([](platform::Dialog& d) {
        // Only the face changes here; the size stays at the offered 10 points, which becomes the
        // height -13 checked below.
        platform::headless::PushDialogHandler([](platform::Dialog& fd) {
            fd.GetDlgItem(platform::FontDialog::FaceList)->SetCurSel(1);
            fd.SendCommand(platform::IDOK);
        });
        d.SendCommand(F::TextFontButton);
        EXPECT_EQ(d.GetDlgItemText(F::TextFontLabel), "Courier New  ");
    });
    EXPECT_EQ(PieceTextFont().face, "Courier New");
    EXPECT_EQ(PieceTextFont().height, -13);
    // The proportional box lets the printer's dialog list every TrueType face; Cancel
    // keeps the stored font.
    const std::string printer = Get("PrinterFontFace");
    Run([](platform::Dialog& d) {
        platform::headless::PushDialogHandler([](platform::Dialog& fd) {
            EXPECT_EQ(dynamic_cast<platform::FontDialog&>(fd).Faces(),
                      (std::vector<std::string>{"Arial", "Courier New", "Bitstream"}));
            fd.SendCommand(platform::IDCANCEL);
        });
        // The box is read when the printer button is pressed, so it is ticked first, without
        // closing the fonts dialog.
        d.CheckDlgButton(F::ProportionalBox, platform::BST_CHECKED);
        d.SendCommand(F::PrinterFontButton);
    });
    EXPECT_EQ(Get("PrinterFontFace"), printer);
}

// With a unit factor f of 0.1, 1 or 2.54 for units 1, 2 and 3, the ini value is typed * f * f,
// raised to 0.5 when too small or not a number, and the height in centimetres is that value
// divided by f. One inch stores 6.452 and gives 2.54; 0.03 inch would store 0.194, so it becomes
// 0.5 and gives 0.197.
TEST_F(FontsDlgTest, TheMeasurementHeightIsStoredWithTheUnitsFactor)
{
    const struct {
        int unit;
        const char* typed;
        const char* stored;
        double cm;
    } cases[] = {
        {3, "1", "6.452", 2.54},          {2, "0.05", "0.500", 0.5}, {1, "0.5", "0.500", 5.0},
        {3, "0.03", "0.500", 0.5 / 2.54}, {2, "abc", "0.500", 0.5},  {2, "1.25", "1.250", 1.25},
    };
    for (const auto& c : cases) {
        LengthUnits().linear = c.unit;
        LengthUnits().decimalInch = 1;
        Run([&](platform::Dialog& d) {
            DlgType(d, F::MeasureHeightEdit, c.typed);
            d.SendCommand(F::StoreHeightButton);
        });
        EXPECT_EQ(Get("FontMeasureHight"), c.stored) << c.typed;
        EXPECT_NEAR(app->MeasureTextHeight, c.cm, 1e-9) << c.typed;
        EXPECT_NEAR(MeasureLabelFont().height, c.cm, 1e-9);
        // The next start in the same unit shows what was typed.
        CLogFont font;
        double height = 0;
        ReadMeasurementFont(font, height);
        // The tolerance is wider because the ini keeps three decimals: 6.452 / 2.54 reads back as
        // 2.5402.
        EXPECT_NEAR(height, c.cm, 1e-3) << c.typed;
    }
}

}  // namespace
