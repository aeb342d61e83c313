// The text report of a file: layouts of the records, detailed and plain mode,
// the piece and size tables, the unit settings, and output failures.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "DataTestEnv.h"
#include "misc/AsciiReport.h"
#include "platform/headless.h"
#include "platform/profile.h"
#include "platform/testing/SaveFaults.h"

namespace {

const std::string kTab = "\t", kEol = "\n";

class ReportTest : public ::testing::Test {
protected:
    // Exports text as file "in.dsn" and returns the report.
    std::string Export(const std::string& text, int append = 0, int* result = nullptr)
    {
        m_env.Write("in.dsn", text);
        const int r = ExportToAscii(In().data(), Out().data(), append);
        if (result)
            *result = r;
        return m_env.Read("report.txt");
    }
    std::string In() const { return m_env.Path("in.dsn"); }
    std::string Out() const { return m_env.Path("report.txt"); }
    static std::string L(int id)
    {
        platform::ResourceScope scope(LoadUtilityRes());
        return platform::LoadResString(id).value_or("?");
    }
    void Units(const char* linear, const char* square)
    {
        platform::WriteProfileString(platform::kVelmoraIni, "Units", "Linear", linear);
        platform::WriteProfileString(platform::kVelmoraIni, "Units", "Square", square);
    }

    DataTestEnv m_env;
};

}  // namespace

TEST_F(ReportTest, SeparatorLineEndAndQuotes)
{
    char buf[16];
    EXPECT_STREQ(GetTab(buf), "\t");
    EXPECT_STREQ(GetCr(buf), "\n");

    // Without the texts the fallbacks serve, and long ones are cut to 9.
    platform::ResetResourcesForTests();
    auto bare = std::make_unique<platform::ResourceModule>("utility_res.dll");
    bare->AddString(60368, "");
    bare->AddString(60367, "0123456789ABC");
    platform::RegisterResourceModule(std::move(bare));
    EXPECT_STREQ(GetTab(buf), "\t");
    EXPECT_STREQ(GetCr(buf), "012345678");

    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"\"ab\"", "ab"}, {"\"\"", ""}, {"\"", "\""}, {"\"ab", "\"ab"},
        {"ab\"", "ab\""}, {"a", "a"},   {"", ""},
    };
    for (const Case& c : cases) {
        std::string s = c.in;
        CheckString(s.data());
        EXPECT_STREQ(s.c_str(), c.out) << c.in;
    }
}

TEST_F(ReportTest, EmptyInputAndFailures)
{
    int r = 0;
    EXPECT_EQ(Export("", 0, &r), "");
    EXPECT_EQ(r, 1);

    // An input that cannot be read: 0, no message, the report untouched.
    m_env.Write("report.txt", "old");
    std::string missing = m_env.Path("missing.dsn");
    EXPECT_EQ(ExportToAscii(missing.data(), Out().data(), 0), 0);
    EXPECT_EQ(m_env.Read("report.txt"), "old");
    EXPECT_TRUE(platform::headless::MessageBoxes().empty());

    // A report that cannot be written: a message naming it.
    m_env.Write("in.dsn", "-T x\n");
    std::string bad = m_env.Path("no/such/report.txt");
    EXPECT_EQ(ExportToAscii(In().data(), bad.data(), 0), 0);
    ASSERT_EQ(platform::headless::MessageBoxes().size(), 1u);
    std::string expected = L(60348);
    expected.replace(expected.find("%s"), 2, bad);
    EXPECT_EQ(platform::headless::MessageBoxes()[0].text, expected);
}

// A report that fails midway keeps the old one and leaves no temporary file; a
// temporary file a killed export left goes with the next export of that report.
TEST_F(ReportTest, FailedOrKilledExportsLeaveNoTemporaryFile)
{
    m_env.Write("report.txt", "old");
    m_env.Write("in.dsn", "-T x\n");
    {
        platform::testing::FileSizeLimit full(2);
        EXPECT_EQ(ExportToAscii(In().data(), Out().data(), 0), 0);
    }
    EXPECT_EQ(m_env.Read("report.txt"), "old");
    EXPECT_EQ(platform::testing::FolderEntries(m_env.Home()),
              (std::vector<std::string>{"in.dsn", "report.txt"}));

    platform::testing::SaveInChild killed(Out());
    ASSERT_TRUE(killed.Kill());
    ASSERT_TRUE(std::filesystem::exists(killed.TempPath()));
    int r = 0;
    EXPECT_NE(Export("-T x\n", 0, &r), "old");
    EXPECT_EQ(r, 1);
    EXPECT_EQ(platform::testing::FolderEntries(m_env.Home()),
              (std::vector<std::string>{"in.dsn", "report.txt"}));
}

TEST_F(ReportTest, DesignFileDescriptionInPlainMode)
{
    const std::string report = Export("binary header\n"
                                      "@ Begin\n"
                                      "/F \"Summer collection\"\n"
                                      "-F Dress with   pleats\n"
                                      "-T Style42\n"
                                      "-M \"Cotton\"\n"
                                      "-O 1234\n"
                                      "-M wool\n"
                                      "-A x \"Art 7\"\n"
                                      "-B x\n"
                                      "-Q \"q\" 12\n"
                                      "@ End\n"
                                      "-T after the end\n");
    EXPECT_EQ(report,
              kEol + L(60364) + kTab + In() + kEol + L(60364) + kTab + "Dress with   pleats" + kEol +
                  L(60350) + kTab + "Style42" + kEol + L(60335) + kTab + "Cotton" + kEol + L(60337) + kTab +
                  "1234" + kTab + L(60335) + kTab + "wool" + kEol +  // O and M on one line
                  L(60363) + kTab + "\"Art" + kEol +                 // a plain word keeps its quote
                  L(60361) + kTab + "12" + kEol);
}

TEST_F(ReportTest, DetailedModeStartsAtTheFirstBangEntry)
{
    const std::string report = Export("?F plain\n"
                                      "/F \"Job\n"
                                      "!T first\n"
                                      "/F \"Job one\"\n"
                                      "?T later\n");
    EXPECT_EQ(report,
              kEol + L(60364) + kTab + In() + kEol +  // plain: the path
                  kEol + L(60349) + kTab + In() + kEol + L(60350) + kTab + "first" + kEol + kEol + L(60358) +
                  kTab + "Job one" + kEol +  // detailed: the words
                  L(60350) + kTab + "later" + kEol);
}

TEST_F(ReportTest, RecordsWithNumbersAndCodes)
{
    const std::string report = Export("-D 150 1000.5 87.25 3.456\n"
                                      "-N 12\n"
                                      "-L 3 2face \"Lay\"\n"
                                      "-L 1 x\n"
                                      "-P \"Front\" \"Main part\" Denim\n"
                                      "-P \"Front\" other fields\n"
                                      "-I total 3 4.567\n"
                                      "-J used 2 1\n"
                                      "-V a b 7 0.5\n"
                                      "-F\n"
                                      "-I again 1 1\n");
    EXPECT_EQ(report,
              L(60351) + kTab + " 150.00" + kEol + L(60352) + kTab + " 1000.50" + kEol + L(60353) + kTab +
                  " 87.25" + kEol + L(60362) + kTab + " 3.46" + kEol + L(60355) + kTab + "  12.00" + kEol +
                  L(60356) + kTab + "  3" + kEol + L(60357) + kTab + L(60371) + kEol + L(60361) + kTab +
                  "Lay" + kEol + L(60356) + kTab + "  1" + kEol + L(60357) + kTab + L(60374) + kEol +
                  L(60361) + kTab + "" + kEol + kEol + L(60342) + kTab + L(60343) + kTab + L(60344) + kEol +
                  "Front" + kTab + "Main part" + kTab + "Denim" + kEol + kEol + L(58424) + kTab + L(60376) +
                  kTab + L(60361) + kTab + L(58425) + kEol + kTab + "total" + kTab + "3" + kTab + "4.57" +
                  kEol + "used" + kTab + kTab + "2" + kTab + "1.00" + kEol + L(28727) + "a" + kTab + "b" +
                  kTab + "7" + kTab + "0.50" + kEol + kEol + L(58424) + kTab + L(60376) + kTab + L(60361) +
                  kTab + L(58425) + kEol +  // due again after F
                  kTab + "again" + kTab + "1" + kTab + "1.00" + kEol);
}

TEST_F(ReportTest, SizeAndPieceTables)
{
    // S and E records carry their fields from the fifth character; a blank there
    // means no name, and the numbers start at the seventeenth.
    const std::string report = Export("-S  \"36\" 2 1.5 120\n"
                                      "-S              3 0.25 10\n"
                                      "!P \"Back\" d f\n"
                                      "-E  \"Back\" \"36\" 1 0.5 80.25\n"
                                      "-E  \"Back\" \"38\" 2 0.75 81\n"
                                      "-E  \"Sleeve\" \"36\" 4 0.125 30\n"
                                      "-T flush\n"
                                      "-E  \"Cuff\" \"40\" 1 1 1\n"
                                      "-S  \"40\" 1 2 3\n");
    const std::string pieceHead =
        kEol + L(60359) + kTab + L(60361) + kTab + L(60365) + kTab + L(60362) + kEol;
    EXPECT_EQ(report, kEol + L(60359) + kTab + L(60366) + kEol + "36" + kTab + "2" + kEol + "-" + kTab + "3" +
                          kEol + kEol + L(60349) + kTab + In() + kEol + kEol + L(60342) + kTab + L(60343) +
                          kTab + L(60344) + kEol + "Back" + kTab + "d" + kTab + "f" + kEol + L(60342) + kTab +
                          "Back" + kEol + pieceHead + "36" + kTab + " 1" + kTab + " 0.500" + kTab +
                          " 80.250" + kEol + "38" + kTab + " 2" + kTab + " 0.750" + kTab + " 81.000" + kEol +
                          L(60342) + kTab + "Sleeve" + kEol + pieceHead + "36" + kTab + " 4" + kTab +
                          " 0.125" + kTab + " 30.000" + kEol + L(60350) + kTab + "flush" + kEol + L(60342) +
                          kTab + "Cuff" + kEol + pieceHead + "40" + kTab + " 1" + kTab + " 1.000" + kTab +
                          " 1.000" + kEol +
                          // the size rows counter went back to 0 with T: heading again, detailed now
                          kEol + L(60359) + kTab + L(60366) + kTab + L(60365) + kTab + L(60362) + kEol +
                          "40" + kTab + "1" + kTab + "2.000000" + kTab + "3.000000" + kEol);
}

TEST_F(ReportTest, PieceTableGrowsPastTwoHundredRows)
{
    std::string input;
    for (int i = 0; i < 250; ++i)
        input += "-E  \"Big\" \"S" + std::to_string(i) + "\" 1 0 0\n";
    const std::string report = Export(input);
    size_t rows = 0;
    for (size_t at = 0; (at = report.find("\t 1\t 0.000\t 0.000\n", at)) != std::string::npos; ++at)
        ++rows;
    EXPECT_EQ(rows, 250u);
    EXPECT_NE(report.find("S249\t 1"), std::string::npos);
}

TEST_F(ReportTest, UnitSettings)
{
    struct Case {
        const char* linear;
        const char* square;
        double linearFactor, squareFactor;
    };
    const Case cases[] = {
        {"yard", "yards", 91.44, 8361.2736},
        {"Yards", "YARD", 91.44, 8361.2736},
        {"foot", "feet", 30.48, 929.0304},
        {"FEET", "Foot", 30.48, 929.0304},
        {"inch", "inches", 2.54, 6.4516},
        {"Inches", "INCH", 2.54, 6.4516},
        {"meter", "meters", 100.0, 10000.0},
        {"METERS", "Meter", 100.0, 10000.0},
        {"mm", "MM", 0.1, 0.01},
        {"cm", "cm", 1.0, 1.0},
        {"furlong", "", 1.0, 1.0},
    };
    for (const Case& c : cases) {
        Units(c.linear, c.square);
        const ReportUnitFactors f = ReadReportUnitFactors();
        EXPECT_DOUBLE_EQ(f.linear, c.linearFactor) << c.linear;
        EXPECT_DOUBLE_EQ(f.square, c.squareFactor) << c.square;
    }
    platform::DeleteProfileSection(platform::kVelmoraIni, "Units");
    EXPECT_DOUBLE_EQ(ReadReportUnitFactors().linear, 1.0);      // "cm"
    EXPECT_DOUBLE_EQ(ReadReportUnitFactors().square, 10000.0);  // "meters"

    Units("inches", "yard");
    const std::string report = Export("-D 2.54 0 50 254\n-E  \"P\" \"S\" 1 0.83612736 91.44\n");
    EXPECT_EQ(report, L(60351) + kTab + " 1.00" + kEol + L(60352) + kTab + " 0.00" + kEol + L(60353) + kTab +
                          " 50.00" + kEol + L(60362) + kTab + " 100.00" + kEol + "S" + kTab + " 1" + kTab +
                          " 1.000" + kTab + " 36.000" + kEol);
}

TEST_F(ReportTest, AppendLongLinesAndLineEnds)
{
    Export("-T one\n");
    const std::string twice = Export("-T two\r\n", 1);
    EXPECT_EQ(twice, L(60350) + kTab + "one" + kEol + L(60350) + kTab + "two" + kEol);

    // A line longer than 100 characters goes on as the next line.
    const std::string report = Export("-F " + std::string(97, 'a') + "-T tail\n");
    EXPECT_EQ(report, L(60364) + kTab + std::string(59, 'a') + kEol + L(60350) + kTab + "tail" + kEol);

    // The report keeps the permissions of the one it replaces.
    ::chmod(Out().c_str(), 0640);
    Export("-T x\n");
    struct stat st {};
    ASSERT_EQ(::stat(Out().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST_F(ReportTest, NumbersInTheCLocale)
{
    CommaLocale comma;
    if (!comma.Active())
        GTEST_SKIP() << "no locale with a decimal comma installed";
    EXPECT_EQ(Export("-N 12.5\n-I x 1 2.25\n"), L(60355) + kTab + "  12.50" + kEol + kEol + L(58424) + kTab +
                                                    L(60376) + kTab + L(60361) + kTab + L(58425) + kEol +
                                                    kTab + "x" + kTab + "1" + kTab + "2.25" + kEol);
}
