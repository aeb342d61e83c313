// The printer hands each finished document to CUPS's lp. A stand-in lp on PATH records
// what it was asked: the pages must reach paper at their size, not fitted to the
// printer's printable area.
#include "platform/printer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/profile.h"
#include "platform/paths.h"
#include "platform/testing/RecordedPrintJobs.h"
#include "platform/testing/TestEnv.h"

namespace {

// Puts a shell script named lp at the front of PATH and records the documents printed. The script
// writes each argument on a line of its own, so a test can look for an option and its value
// together, as in "-d\nstudio\n".
class PrinterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::filesystem::path bin = std::filesystem::path(m_env.Home()) / "bin";
        std::filesystem::create_directories(bin);
        m_args = (bin / "lp-args.txt").string();
        const std::string lp = (bin / "lp").string();
        // printf, not echo: echo takes an argument "-n" for its own option.
        std::ofstream(lp) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" << m_args << "'\n";
        ::chmod(lp.c_str(), 0755);
        const char* path = std::getenv("PATH");
        // Copied before setenv replaces the variable, because the pointer from getenv may then no
        // longer be valid.
        m_oldPath = path ? path : "";
        ::setenv("PATH", (bin.string() + ":" + m_oldPath).c_str(), 1);
        m_jobs.Install();
    }
    // Runs before the members are destroyed, so PATH stops naming the bin folder before m_env is
    // destroyed.
    void TearDown() override
    {
        platform::testing::RecordedPrintJobs::Remove();
        ::setenv("PATH", m_oldPath.c_str(), 1);
    }
    // Gives an empty string when the file does not exist, which the tests read as "lp was not
    // run".
    std::string Args() const
    {
        std::ifstream in(m_args);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Declared first and therefore destroyed last, after the job recorder.
    platform::testing::TestEnv m_env{"velmora-printer"};
    platform::testing::RecordedPrintJobs m_jobs;
    std::string m_args, m_oldPath;
};

TEST_F(PrinterTest, AQueuedDocumentGoesToLpAtItsSizeWithoutFittingToThePrintableArea)
{
    // The settings have to be written before DefaultPrinter reads them. The queue comes back as
    // "-d studio" and the paper of 216 by 279 as "media=Custom.216x279mm".
    ASSERT_TRUE(platform::WriteProfileString(platform::kVelmoraIni, "Printer", "Queue", "studio"));
    ASSERT_TRUE(platform::WriteProfileInt(platform::kVelmoraIni, "Printer", "PaperWidth", 216));
    ASSERT_TRUE(platform::WriteProfileInt(platform::kVelmoraIni, "Printer", "PaperHeight", 279));
    const std::optional<platform::PrinterDevice> printer = platform::DefaultPrinter();
    ASSERT_TRUE(printer) << "the stand-in lp is on PATH";
    std::unique_ptr<platform::PrintDocument> doc = platform::StartPrintDocument(*printer, "Pattern");
    ASSERT_TRUE(doc);
    ASSERT_TRUE(doc->StartPage());
    ASSERT_TRUE(doc->EndPage());
    ASSERT_TRUE(doc->EndDoc());
    EXPECT_EQ(m_jobs.documents, 1);
    const std::string args = Args();
    // Each text spans an option and its value, so the two must be neighbours. The last also
    // requires "--" right after the title: it ends the options, and what follows is taken as a
    // file name.
    for (const char* expected :
         {"-d\nstudio\n", "-o\nprint-scaling=none\n", "-o\nmedia=Custom.216x279mm\n", "-t\nPattern\n--\n"})
        EXPECT_NE(args.find(expected), std::string::npos) << expected << " in\n" << args;
}

// The pages of one print: a folder's file holds every copy in turn (collated); a queue is
// handed the pages once and asked for the copies; a page that cannot be drawn prints nothing.
TEST_F(PrinterTest, APrintDrawsItsPagesOnceForEachCopyOrAsksTheQueueForThem)
{
    const std::string folder = m_env.Path("pdf");
    std::filesystem::create_directories(folder);
    // failAt counts draws, not page numbers. With two pages, two copies and failAt 3, the third
    // draw is page 1 of the second copy, so {1, 2, 1} is drawn and nothing is printed.
    const struct {
        bool toFolder;
        int copies;
        int failAt;  // the draw that fails, 0 none
        std::vector<int> drawn;
        bool printed;
        const char* lpCopies;  // expected among lp's arguments; null: no copies asked
    } cases[] = {
        {true, 1, 0, {1, 2}, true, nullptr},     {true, 3, 0, {1, 2, 1, 2, 1, 2}, true, nullptr},
        {false, 1, 0, {1, 2}, true, nullptr},    {false, 4, 0, {1, 2}, true, "-n\n4\n"},
        {true, 2, 3, {1, 2, 1}, false, nullptr}, {false, 1, 2, {1, 2}, false, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.toFolder ? "folder" : "queue") + ", " + std::to_string(c.copies) +
                     " copies, failing at " + std::to_string(c.failAt));
        // Both records start empty in each row; arguments left by an earlier queued print would
        // look like a run of lp in this one.
        m_jobs.Clear();
        std::filesystem::remove(m_args);
        platform::PrinterDevice printer;
        // Without a folder the print goes to lp.
        if (c.toFolder)
            printer.folder = folder;
        printer.copies = c.copies;
        std::vector<int> drawn;
        platform::PrintPages pages;
        pages.title = "Pattern";
        pages.count = 2;
        // The lambda holds references to drawn and printer, so both must live until PrintOnPrinter
        // returns.
        pages.draw = [&](platform::DC& dc, const platform::PrintedPage& page) {
            drawn.push_back(page.number);
            EXPECT_EQ(page.pixels.cx, printer.WidthPixels());
            EXPECT_EQ(page.pixels.cy, printer.HeightPixels());
            EXPECT_EQ(page.dpi, 300.0);
            dc.TextOut({10, 10}, "page " + std::to_string(page.number));
            // The page just drawn is already in the list, so its size is at least 1 and a failAt
            // of 0 never matches.
            return int(drawn.size()) != c.failAt;
        };
        std::string written;
        EXPECT_EQ(platform::PrintOnPrinter(printer, pages, &written), c.printed);
        EXPECT_EQ(drawn, c.drawn);
        EXPECT_EQ(m_jobs.documents, c.printed ? 1 : 0);
        if (c.printed) {
            // The first page is not counted as added: three copies of two pages make 6 draws and 5
            // added pages.
            EXPECT_EQ(m_jobs.pagesAdded, int(c.drawn.size()) - 1);
            // Each draw writes one text, so the texts number the same as the pages drawn.
            EXPECT_EQ(m_jobs.LastTexts().size(), c.drawn.size());
        }
        // A path is reported only for a finished print to a folder; a queued or failed one leaves
        // the string empty.
        EXPECT_EQ(written.empty(), !(c.printed && c.toFolder));
        const std::string args = Args();
        EXPECT_EQ(!args.empty(), c.printed && !c.toFolder) << "lp runs for a finished queued print alone";
        // One copy on a queue passes no "-n" at all; four copies pass "-n" and "4" while the pages
        // are still drawn once.
        EXPECT_EQ(args.find("-n\n") != std::string::npos, c.lpCopies != nullptr) << args;
        if (c.lpCopies) {
            EXPECT_NE(args.find(c.lpCopies), std::string::npos) << args;
        }
    }
}

}  // namespace
