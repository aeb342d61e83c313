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

#include "platform/profile.h"
#include "platform/paths.h"
#include "platform/testing/RecordedPrintJobs.h"
#include "platform/testing/TestEnv.h"

namespace {

class PrinterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::filesystem::path bin = std::filesystem::path(m_env.Home()) / "bin";
        std::filesystem::create_directories(bin);
        m_args = (bin / "lp-args.txt").string();
        const std::string lp = (bin / "lp").string();
        std::ofstream(lp) << "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done > '" << m_args << "'\n";
        ::chmod(lp.c_str(), 0755);
        const char* path = std::getenv("PATH");
        m_oldPath = path ? path : "";
        ::setenv("PATH", (bin.string() + ":" + m_oldPath).c_str(), 1);
        m_jobs.Install();
    }
    void TearDown() override
    {
        platform::testing::RecordedPrintJobs::Remove();
        ::setenv("PATH", m_oldPath.c_str(), 1);
    }
    std::string Args() const
    {
        std::ifstream in(m_args);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    platform::testing::TestEnv m_env{"velmora-printer"};
    platform::testing::RecordedPrintJobs m_jobs;
    std::string m_args, m_oldPath;
};

TEST_F(PrinterTest, AQueuedDocumentGoesToLpAtItsSizeWithoutFittingToThePrintableArea)
{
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
    for (const char* expected :
         {"-d\nstudio\n", "-o\nprint-scaling=none\n", "-o\nmedia=Custom.216x279mm\n", "-t\nPattern\n--\n"})
        EXPECT_NE(args.find(expected), std::string::npos) << expected << " in\n" << args;
}

}  // namespace
