// The job log read back: one list line per entry, paths with blanks and long lines read
// whole, paths fitted into their column, and the total of chosen lines; the "Solution
// reports" dialog listing the log of the settings and totalling it.
#include <gtest/gtest.h>

#include <fstream>

#include "laymor/canvas/BoardTransform.h"
#include "laymor/dialogs/SolutionReportsDialog.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/orders/JobLogList.h"
#include "laymor/testing/MarkerTest.h"
#include "platform/headless.h"
#include "platform/profile.h"
#include "resources/laymor_res/laymor_res.h"

using namespace laymor;

namespace {

// Checks the way back from a job log on disk to list lines, totals and dialogs. The fixture writes
// a log of two entries; ReadJobLogList turns it into fixed-column text, and ParseJobLogLine and
// JobLogTotal then work from those lines rather than from the file. The dialog tests reach the
// same log through the LOGFile profile value, which is set, like the units, before DoModal. Their
// handlers are queued beforehand too, because DoModal does not return until a handler has ended
// the dialog.
class JobLogListTest : public laymortest::MarkerTest {
protected:
    std::string Log()
    {
        const std::string path = env.Path("job.log");
        std::ofstream out(path, std::ios::binary);
        // The first entry carries detail lines and the second has none. The 300-character name
        // makes the -P line very long, and it stands before the -E line, so a reader that splits
        // or drops long lines would lose its place before reaching the piece.
        out << "\r\n\r\n!  /cutting room/markers/spring shirt.dsp \r\n-T  03.02.04 \r\n"
               "-D  1000.0000  100.0000  80.0000  0.0000\r\n-L  1  2  cotton\r\n"
               "\r\n/F  /styles/shirt.dsn\r\n-M  cotton_twill\r\n-S  M             3      0.6000  "
               "840.0000\r\n"
               "-P  \""
            << std::string(300, 'x') << "\" \"\" \"\"\r\n"
            << "-E  Front            M             3      0.1000  140.0000\r\n@\r\n\r\n"
            << "\r\n\r\n?  m2.dsp \r\n-T  04.02.04 \r\n-D  2000.0000  100.0000  90.0000  0.0000\r\n"
               "-L  1  9  \r\n@\r\n\r\n";
        return path;
    }
};

TEST_F(JobLogListTest, ALongPathKeepsItsDriveAndAsMuchOfItsTailAsFits)
{
    EXPECT_EQ(FitLogToken(22, "short.dsp"), "short.dsp");
    // Folders are dropped whole: with \collection kept the result would take 26 characters, so it
    // falls back to 15, well under the limit of 22.
    EXPECT_EQ(FitLogToken(22, "C:\\markers\\spring\\collection\\shirt.dsp"), "C:...\\shirt.dsp");
    EXPECT_EQ(FitLogToken(22, "/a/very/long/folder/name/m.dsp"), ".../folder/name/m.dsp");
    // Here the file name alone is 44 characters, so dropping folders is not enough and the name
    // itself has to be cut.
    EXPECT_LE(FitLogToken(22, "/x/" + std::string(40, 'n') + ".dsp").size(), 22u);
}

TEST_F(JobLogListTest, EveryEntryIsOneLineWithItsValuesInTheWorkingUnit)
{
    const JobLogListing listing = ReadJobLogList(Log(), true, 100.0);  // metres
    ASSERT_TRUE(listing.readable);
    ASSERT_EQ(listing.lines.size(), 2u);
    const std::string& first = listing.lines[0];
    // The path column is 22 wide plus one blank. The fitted path takes 20 characters, which leaves
    // three blanks before the date at column 23.
    EXPECT_EQ(first.substr(0, 23), ".../spring shirt.dsp   ") << "the path is read past its blank";
    EXPECT_EQ(first.substr(23, 8), "03.02.04");
    // The stored 1000 and 100 are divided by the factor 100.0, giving 10.0 and 1.0; the efficiency
    // stays a percentage.
    EXPECT_EQ(first.substr(31), "     10.0      1.0       1     80.0  Faced");
    EXPECT_EQ(listing.lines[1].substr(31), "     20.0      1.0       1     90.0  Undefined")
        << "a fold kind 9";
    const JobLogLineValues v = ParseJobLogLine(first);
    EXPECT_DOUBLE_EQ(v.length, 10);
    EXPECT_EQ(v.plies, 1u);
}

TEST_F(JobLogListTest, TheTotalIsTheAreaWeightedEfficiencyAndThePlies)
{
    const JobLogListing listing = ReadJobLogList(Log(), true, 100.0);
    std::string efficiency, plies;
    JobLogTotal(listing.lines, &efficiency, &plies);
    // The areas are 1000 x 100 and 2000 x 100, so the second entry weighs double: (80 + 2 x 90) /
    // 3 = 86.67. A plain mean would give 85.0.
    EXPECT_EQ(efficiency, "86.7");
    EXPECT_EQ(plies, "2");
    JobLogTotal({}, &efficiency, &plies);
    EXPECT_EQ(efficiency, "");
}

TEST_F(JobLogListTest, TheDialogListsTheLogOfTheSettingsAndTotalsIt)
{
    Units().LinearUnit = 6;
    platform::WriteProfileString(platform::kVelmoraIni, "Laymor", "LOGFile", Log());
    platform::headless::PushDialogHandler([](platform::Dialog& d) {
        EXPECT_EQ(d.GetDlgItem(IdcLogList)->GetCount(), 2);
        EXPECT_EQ(d.GetDlgItemText(IdcLogUnit), "(m)");
        // No row has been selected at this point, and the total covers both entries.
        d.SendCommand(IdcLogTotal);
        EXPECT_EQ(d.GetDlgItemText(IdcLogEfficiency), "86.7");
        EXPECT_EQ(d.GetDlgItemText(IdcLogPlies), "2");
        EXPECT_NE(d.GetWindowText().find("job.log"), std::string::npos) << d.GetWindowText();
        d.SendCommand(platform::IDCANCEL);
    });
    platform::ResourceScope scope(LoadLaymorRes());
    CSolutionReportsDlg dialog(nullptr);
    dialog.DoModal();
}

TEST_F(JobLogListTest, DetailsShowTheSizesAndPiecesOfTheChosenEntryInTheWorkingUnits)
{
    // The perimeter is divided by the linear factor, 840 / 100 = 8.4. The area is multiplied by
    // 10000 and divided by the area factor, so 0.6 stays 0.6 here, while a factor of 1 turns 0.1
    // into 1000 below.
    EXPECT_EQ(ConvertLogDetailLine("-S  M             3      0.6000  840.0000", 16, true, 100.0, 10000.0),
              "M             3      0.6000    8.4000");
    // The column argument is 33 instead of 16 because an -E line has a 17-character name column
    // ahead of the size.
    EXPECT_EQ(
        ConvertLogDetailLine("-E  Front            M             3      0.1000     0.0000", 33, false, 1, 1),
        "Front            M             3   1000.0000")
        << "no perimeter: the area alone";
    Units().LinearUnit = 2;
    Units().AreaUnit = 6;
    platform::WriteProfileString(platform::kVelmoraIni, "Laymor", "LOGFile", Log());
    // Handlers are used in the order they are pushed: this one serves the report dialog, the next
    // one the details dialog that opens from inside it.
    platform::headless::PushDialogHandler([](platform::Dialog& d) {
        ASSERT_TRUE(d.GetDlgItem(IdcLogDetails)->IsWindowEnabled());
        d.GetDlgItem(IdcLogList)->SetCurSel(0);
        d.SendCommand(IdcLogDetails);
        d.SendCommand(platform::IDCANCEL);
    });
    platform::headless::PushDialogHandler([](platform::Dialog& d) {
        // The title has the path without its blanks, unlike the list line, which keeps them.
        EXPECT_EQ(d.GetWindowText(), "/cuttingroom/markers/springshirt.dsp");
        EXPECT_EQ(d.GetDlgItemText(IdcDetailMaterial), "cotton_twill");
        ASSERT_EQ(d.GetDlgItem(IdcDetailSizes)->GetCount(), 1);
        ASSERT_EQ(d.GetDlgItem(IdcDetailPieces)->GetCount(), 1);
        EXPECT_EQ(d.GetDlgItem(IdcDetailSizes)->GetItemText(0), "M             3      0.6000  840.0000");
        d.SendCommand(platform::IDCANCEL);
    });
    platform::ResourceScope scope(LoadLaymorRes());
    CSolutionReportsDlg dialog(nullptr);
    dialog.DoModal();
}

}  // namespace
