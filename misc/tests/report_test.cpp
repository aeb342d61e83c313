// The text report of a file: layouts of the records, detailed and plain mode,
// the piece and size tables, the unit settings, and output failures.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "DataTestEnv.h"
#include "misc/AsciiReport.h"
#include "platform/headless.h"
#include "platform/profile.h"

namespace {

class ReportTest : public ::testing::Test {
protected:
    // Exports text as file "in.dsn" and returns the report.
    std::string Export(const std::string& text, int append = 0, int* result = nullptr)
    {
        env.Write("in.dsn", text);
        const int r = ExportToAscii(In().data(), Out().data(), append);
        if (result) *result = r;
        return env.Read("report.txt");
    }
    std::string In() const { return env.Path("in.dsn"); }
    std::string Out() const { return env.Path("report.txt"); }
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

    DataTestEnv env;
    const std::string T = "\t", N = "\n";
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

    struct Case { const char* in; const char* out; };
    const Case cases[] = {
        {"\"ab\"", "ab"}, {"\"\"", ""}, {"\"", "\""}, {"\"ab", "\"ab"}, {"ab\"", "ab\""}, {"a", "a"}, {"", ""},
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
    env.Write("report.txt", "old");
    std::string missing = env.Path("missing.dsn");
    EXPECT_EQ(ExportToAscii(missing.data(), Out().data(), 0), 0);
    EXPECT_EQ(env.Read("report.txt"), "old");
    EXPECT_TRUE(platform::headless::MessageBoxes().empty());

    // A report that cannot be written: a message naming it.
    env.Write("in.dsn", "-T x\n");
    std::string bad = env.Path("no/such/report.txt");
    EXPECT_EQ(ExportToAscii(In().data(), bad.data(), 0), 0);
    ASSERT_EQ(platform::headless::MessageBoxes().size(), 1u);
    std::string expected = L(60348);
    expected.replace(expected.find("%s"), 2, bad);
    EXPECT_EQ(platform::headless::MessageBoxes()[0].text, expected);
}

TEST_F(ReportTest, DesignFileDescriptionInPlainMode)
{
    const std::string report = Export(
        "binary header\n"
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
              N + L(60364) + T + In() + N +
              L(60364) + T + "Dress with   pleats" + N +
              L(60350) + T + "Style42" + N +
              L(60335) + T + "Cotton" + N +
              L(60337) + T + "1234" + T + L(60335) + T + "wool" + N +   // O and M on one line
              L(60363) + T + "\"Art" + N +                               // a plain word keeps its quote
              L(60361) + T + "12" + N);
}

TEST_F(ReportTest, DetailedModeStartsAtTheFirstBangEntry)
{
    const std::string report = Export(
        "?F plain\n"
        "/F \"Job\n"
        "!T first\n"
        "/F \"Job one\"\n"
        "?T later\n");
    EXPECT_EQ(report,
              N + L(60364) + T + In() + N +                    // plain: the path
              N + L(60349) + T + In() + N + L(60350) + T + "first" + N +
              N + L(60358) + T + "Job one" + N +              // detailed: the words
              L(60350) + T + "later" + N);
}

TEST_F(ReportTest, RecordsWithNumbersAndCodes)
{
    const std::string report = Export(
        "-D 150 1000.5 87.25 3.456\n"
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
              L(60351) + T + " 150.00" + N + L(60352) + T + " 1000.50" + N + L(60353) + T + " 87.25" + N +
              L(60362) + T + " 3.46" + N +
              L(60355) + T + "  12.00" + N +
              L(60356) + T + "  3" + N + L(60357) + T + L(60371) + N + L(60361) + T + "Lay" + N +
              L(60356) + T + "  1" + N + L(60357) + T + L(60374) + N + L(60361) + T + "" + N +
              N + L(60342) + T + L(60343) + T + L(60344) + N + "Front" + T + "Main part" + T + "Denim" + N +
              N + L(58424) + T + L(60376) + T + L(60361) + T + L(58425) + N +
              T + "total" + T + "3" + T + "4.57" + N +
              "used" + T + T + "2" + T + "1.00" + N +
              L(28727) + "a" + T + "b" + T + "7" + T + "0.50" + N +
              N + L(58424) + T + L(60376) + T + L(60361) + T + L(58425) + N +   // due again after F
              T + "again" + T + "1" + T + "1.00" + N);
}

TEST_F(ReportTest, SizeAndPieceTables)
{
    // S and E records carry their fields from the fifth character; a blank there
    // means no name, and the numbers start at the seventeenth.
    const std::string report = Export(
        "-S  \"36\" 2 1.5 120\n"
        "-S              3 0.25 10\n"
        "!P \"Back\" d f\n"
        "-E  \"Back\" \"36\" 1 0.5 80.25\n"
        "-E  \"Back\" \"38\" 2 0.75 81\n"
        "-E  \"Sleeve\" \"36\" 4 0.125 30\n"
        "-T flush\n"
        "-E  \"Cuff\" \"40\" 1 1 1\n"
        "-S  \"40\" 1 2 3\n");
    const std::string pieceHead = N + L(60359) + T + L(60361) + T + L(60365) + T + L(60362) + N;
    EXPECT_EQ(report,
              N + L(60359) + T + L(60366) + N + "36" + T + "2" + N + "-" + T + "3" + N +
              N + L(60349) + T + In() + N +
              N + L(60342) + T + L(60343) + T + L(60344) + N + "Back" + T + "d" + T + "f" + N +
              L(60342) + T + "Back" + N + pieceHead +
              "36" + T + " 1" + T + " 0.500" + T + " 80.250" + N +
              "38" + T + " 2" + T + " 0.750" + T + " 81.000" + N +
              L(60342) + T + "Sleeve" + N + pieceHead +
              "36" + T + " 4" + T + " 0.125" + T + " 30.000" + N +
              L(60350) + T + "flush" + N +
              L(60342) + T + "Cuff" + N + pieceHead +
              "40" + T + " 1" + T + " 1.000" + T + " 1.000" + N +
              // the size rows counter went back to 0 with T: heading again, detailed now
              N + L(60359) + T + L(60366) + T + L(60365) + T + L(60362) + N +
              "40" + T + "1" + T + "2.000000" + T + "3.000000" + N);
}

TEST_F(ReportTest, PieceTableGrowsPastTwoHundredRows)
{
    std::string input;
    for (int i = 0; i < 250; ++i) input += "-E  \"Big\" \"S" + std::to_string(i) + "\" 1 0 0\n";
    const std::string report = Export(input);
    size_t rows = 0;
    for (size_t at = 0; (at = report.find("\t 1\t 0.000\t 0.000\n", at)) != std::string::npos; ++at) ++rows;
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
        {"yard", "yards", 91.44, 8361.2736},   {"Yards", "YARD", 91.44, 8361.2736},
        {"foot", "feet", 30.48, 929.0304},     {"FEET", "Foot", 30.48, 929.0304},
        {"inch", "inches", 2.54, 6.4516},      {"Inches", "INCH", 2.54, 6.4516},
        {"meter", "meters", 100.0, 10000.0},   {"METERS", "Meter", 100.0, 10000.0},
        {"mm", "MM", 0.1, 0.01},               {"cm", "cm", 1.0, 1.0},
        {"furlong", "", 1.0, 1.0},
    };
    for (const Case& c : cases) {
        Units(c.linear, c.square);
        const ReportUnitFactors f = ReadReportUnitFactors();
        EXPECT_DOUBLE_EQ(f.linear, c.linearFactor) << c.linear;
        EXPECT_DOUBLE_EQ(f.square, c.squareFactor) << c.square;
    }
    platform::DeleteProfileSection(platform::kVelmoraIni, "Units");
    EXPECT_DOUBLE_EQ(ReadReportUnitFactors().linear, 1.0);        // "cm"
    EXPECT_DOUBLE_EQ(ReadReportUnitFactors().square, 10000.0);    // "meters"

    Units("inches", "yard");
    const std::string report = Export("-D 2.54 0 50 254\n-E  \"P\" \"S\" 1 0.83612736 91.44\n");
    EXPECT_EQ(report, L(60351) + T + " 1.00" + N + L(60352) + T + " 0.00" + N + L(60353) + T + " 50.00" + N +
                          L(60362) + T + " 100.00" + N + "S" + T + " 1" + T + " 1.000" + T + " 36.000" + N);
}

TEST_F(ReportTest, AppendLongLinesAndLineEnds)
{
    Export("-T one\n");
    const std::string twice = Export("-T two\r\n", 1);
    EXPECT_EQ(twice, L(60350) + T + "one" + N + L(60350) + T + "two" + N);

    // A line longer than 100 characters goes on as the next line.
    const std::string report = Export("-F " + std::string(97, 'a') + "-T tail\n");
    EXPECT_EQ(report, L(60364) + T + std::string(59, 'a') + N + L(60350) + T + "tail" + N);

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
    if (!comma.Active()) GTEST_SKIP() << "no locale with a decimal comma installed";
    EXPECT_EQ(Export("-N 12.5\n-I x 1 2.25\n"),
              L(60355) + T + "  12.50" + N + N + L(58424) + T + L(60376) + T + L(60361) + T + L(58425) + N +
                  T + "x" + T + "1" + T + "2.25" + N);
}
