#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "platform/headless.h"
#include "platform/testing/SaveFaults.h"
#include "platform/testing/TestEnv.h"
#include "plotter/tests/ExportFixture.h"

namespace {

using platform::testing::ScopedEnvVar;
using platform::testing::TestEnv;
namespace headless = platform::headless;

// The text as the file holds it: each line end a carriage return and a line feed.
std::string Crlf(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

const std::string kHeader = "  0\nSECTION\n  2\nHEADER\n  9\n$PDSIZE\n 40\n";

// The end of a DXF head after the point size: the drawing unit, a continuous line type
// and the layer table with layer 0 alone.
std::string HeadAfterPointSize(int units)
{
    return "\n  9\n$INSUNITS\n 70\n" + std::to_string(units) +
           "\n  0\nENDSEC\n"
           "  0\nSECTION\n  2\nTABLES\n"
           "  0\nTABLE\n  2\nLTYPE\n 70\n1\n"
           "  0\nLTYPE\n  2\nCONTINUOUS\n 70\n0\n  3\nSolid line\n 72\n65\n 73\n0\n 40\n0.0\n  0\nENDTAB\n"
           "  0\nTABLE\n  2\nLAYER\n 70\n1\n"
           "  0\nLAYER\n  2\n0\n 70\n0\n 62\n7\n  6\nCONTINUOUS\n  0\nENDTAB\n  0\nENDSEC\n";
}

class ExportJobTest : public ::testing::Test {
protected:
    TestEnv env{"velmora-export"};
    std::string out = env.Path("out.dxf");
    void Settings(const std::string& ini) { env.Write("velmora.ini", ini); }
    ExportBlock* Open(int format, int gradeTable = 0, double pointSize = 0.1)
    {
        return export_start("Export", out.c_str(), format, 1.0, 1.0, 0, 0, 1.0, pointSize, 36, 0.015, 0.5,
                            0.5, 5000.0, gradeTable);
    }
    std::string Finish(ExportBlock* job)
    {
        EXPECT_EQ(export_end(job), 1);
        return env.Read("out.dxf");
    }
};

TEST(ExportNumber, SixteenSignificantDigits)
{
    const std::pair<double, const char*> cases[] = {
        {0.5, "0.5000000000000000"},
        {12.5, "12.50000000000000"},
        {0.001, "0.0010000000000000"},
        {-2.0, "-2.000000000000000"},
        {1e-20, "0.0"},
        {-1e-20, "0.0"},
        {1e17, "100000000000000000"},
        {123456.789, "123456.7890000000"},
        {1.0 / 3.0, "0.3333333333333333"},
        {0.0, "0.000000000000000"},
        {NAN, "0.0"},
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(ExportNumberText(value), text) << value;
}

TEST(ExportFormats, NamesExtensionsAndFilters)
{
    EXPECT_EQ(ExportFormatName(6), "DXF(Nester)");
    EXPECT_EQ(ExportFormatName(7), "DXF");
    EXPECT_EQ(ExportFormatFromName("nst(cnckad)"), 3);
    EXPECT_EQ(ExportFormatFromName("astm"), 8);
    EXPECT_EQ(ExportFormatFromName("PDF"), 1);
    EXPECT_EQ(ExportFormatFilter(7), "(*.dxf)|*.dxf||");
    const int saved = AamaExtensionVariant;
    const std::pair<int, std::pair<const char*, const char*>> variants[] = {
        {0, {"aam", "d13"}}, {1, {"dxf", "dxf"}}, {2, {"dxf", "aam"}}};
    for (const auto& [variant, ext] : variants) {
        AamaExtensionVariant = variant;
        EXPECT_EQ(ExportFormatExtension(EXPORT_AAMA), ext.first);
        EXPECT_EQ(ExportFormatExtension(EXPORT_ASTM), ext.second);
    }
    AamaExtensionVariant = saved;
}

TEST_F(ExportJobTest, EmptyDxfJobIsHeaderEntitiesAndEnd)
{
    ExportBlock* job = export_start("Export", out.c_str(), EXPORT_DXF, 2.0, 1.0, 0, 0, 10.0, 0.1, 36, 0.015,
                                    0.5, 0.5, 5000.0, 0);
    ASSERT_NE(job, nullptr);
    // The point size: the mean scale 1.5 times 0.1 times 10; millimetres (10 a centimetre).
    EXPECT_EQ(Finish(job), Crlf(kHeader + "1.500000000000000" + HeadAfterPointSize(4) +
                                "  0\nSECTION\n  2\nENTITIES\n  0\nENDSEC\n  0\nEOF\n"));
}

TEST_F(ExportJobTest, BlockFormsEndTheirBlocksSection)
{
    const std::string blocksEnd = "  0\nSECTION\n  2\nBLOCKS\n  0\nENDBLK\n  0\nENDSEC\n"
                                  "  0\nSECTION\n  2\nENTITIES\n  0\nENDSEC\n  0\nEOF\n";
    const std::string header = kHeader + "0.1000000000000000" + HeadAfterPointSize(5);  // centimetres
    // ASTM and the nester's DXF take the block form whatever UseDXFBlocks says; the exchange
    // drawings declare their unit and layers as a DXF does.
    Settings("[Export]\nUseDXFBlocks=0\n");
    EXPECT_EQ(Finish(Open(EXPORT_ASTM)), Crlf(header + blocksEnd));
    EXPECT_EQ(Finish(Open(EXPORT_DXF_NESTER)), Crlf(header + blocksEnd));
    EXPECT_EQ(Finish(Open(EXPORT_AAMA)), Crlf(header + blocksEnd));
    Settings("[Export]\nUseDXFBlocks=1\n");
    EXPECT_EQ(Finish(Open(EXPORT_DXF)), Crlf(header + blocksEnd));
}

TEST_F(ExportJobTest, CadlNstAndIgesOpenings)
{
    EXPECT_EQ(Finish(Open(EXPORT_CADL)), Crlf("VIEW 1, 1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0\n"));
    EXPECT_EQ(Finish(Open(EXPORT_NST)), "");
}

TEST_F(ExportJobTest, LayerTablesComeFromTheFormatsSection)
{
    Settings("[Export]\nUseLayersTab=1\nUseDXFBlocks=1\n[DXF]\nLayerBoundaryLine=D1\n[AAMA]"
             "\nLayerBoundaryLine=A1\n"
             "[IGES]\nLayerAnnotation=99\n");
    ExportBlock* job = Open(EXPORT_DXF);
    ASSERT_NE(job, nullptr);
    EXPECT_STREQ(job->layerNames[0], "A1");  // the block form reads [AAMA]
    EXPECT_STREQ(job->layerNames[14], "15");
    export_end(job);
    job = Open(EXPORT_ASTM);
    EXPECT_STREQ(job->layerNames[14], "25");
    EXPECT_STREQ(job->layerNames[20], "15");
    export_end(job);
    job = Open(EXPORT_IGES);
    EXPECT_STREQ(job->layerNames[0], "1");
    EXPECT_STREQ(job->layerNames[20], "");  // [IGES] has fifteen keys
    export_end(job);
    for (int format : {EXPORT_CADL, EXPORT_NST}) {
        job = Open(format);
        EXPECT_EQ(job->useLayerTable, 0);
        EXPECT_STREQ(job->layerNames[0], "");
        export_end(job);
    }
}

TEST_F(ExportJobTest, SettingsOfTheRecord)
{
    Settings(
        "[Export]\nAAMAClosedPolyline=1\nAAMADrillRadius=2\nContourType=sew\n[Import]\nAlignDXFText=5\n");
    ExportBlock* job = Open(EXPORT_AAMA);
    ASSERT_NE(job, nullptr);
    EXPECT_EQ(job->closeWithVertex, 1);
    EXPECT_EQ(job->drillKinds, 2);
    EXPECT_EQ(job->contourType, 1);
    EXPECT_EQ(job->alignDxfText, 1);
    EXPECT_EQ(job->ruleCounter, 1);
    export_end(job);
    Settings("[Export]\nContourType=Cut\n");
    job = Open(EXPORT_DXF);
    EXPECT_EQ(job->contourType, 2);
    EXPECT_EQ(job->drillKinds, 3);
    export_end(job);
}

TEST_F(ExportJobTest, MacFormatLeavesCarriageReturnsAlone)
{
    Settings("[Export]\nMacFormat=1\n");
    struct Case {
        int format;
        bool mac;
    };
    for (const Case c : {Case{EXPORT_DXF, true}, Case{EXPORT_AAMA, true}, Case{EXPORT_ASTM, true},
                         Case{EXPORT_DXF_NESTER, false}, Case{EXPORT_IGES, false}}) {
        SCOPED_TRACE(c.format);
        ExportBlock* job = Open(c.format);
        ASSERT_NE(job, nullptr);
        export_fixture::WritePieces(job);
        const std::string file = Finish(job);
        EXPECT_EQ(file.find('\n') == std::string::npos, c.mac);
        EXPECT_EQ(file.find("\r\n") != std::string::npos, !c.mac);
        EXPECT_GT(file.size(), 1000u);
    }
}

TEST_F(ExportJobTest, GradingTableSideFile)
{
    out = env.Path("shirt.aam");
    ExportBlock* job = Open(EXPORT_AAMA, 1);
    ASSERT_NE(job, nullptr);
    export_fixture::WritePieces(job);
    ASSERT_EQ(export_end(job), 1);
    EXPECT_EQ(env.Read("shirt.txt"), Crlf("RULE 1 FRONT\nRULE 2 BACK\n"));

    // The ASTM drawing of the same name keeps a table of its own: its name carries the
    // drawing's extension.
    out = env.Path("shirt.d13");
    job = Open(EXPORT_ASTM, 1);
    write_exp_text_str(job, "ASTM\n");
    ASSERT_EQ(export_end(job), 1);
    EXPECT_EQ(env.Read("shirt_d13.txt"), Crlf("ASTM\n"));
    EXPECT_EQ(env.Read("shirt.txt"), Crlf("RULE 1 FRONT\nRULE 2 BACK\n"));
    EXPECT_EQ(ExportSideFilePath("/a/shirt.aam", EXPORT_AAMA), "/a/shirt.txt");
    EXPECT_EQ(ExportSideFilePath("/a/shirt.dxf", EXPORT_ASTM), "/a/shirt_dxf.txt");

    Settings("[AAMA]\nGradingTableExtention=rul\n");
    job = Open(EXPORT_ASTM, 1);
    write_exp_text_str(job, "R\n");
    ASSERT_EQ(export_end(job), 1);
    EXPECT_EQ(env.Read("shirt_d13.rul"), Crlf("R\n"));

    // A DXF job opens no side file, and its table text goes nowhere.
    out = env.Path("plain.dxf");
    job = Open(EXPORT_DXF, 1);
    EXPECT_EQ(job->sideFile, nullptr);
    write_exp_text_str(job, "lost\n");
    ASSERT_EQ(export_end(job), 1);
    EXPECT_FALSE(std::filesystem::exists(env.Path("plain.txt")));
}

TEST_F(ExportJobTest, TargetsAndTheWorkFileOrder)
{
    ExportBlock* job = Open(EXPORT_NST);
    exp_str(job, "work\n", 1);
    exp_str(job, "out\n", 0);
    exp_float(job, 1.0, 1);
    exp_str(job, "", 0);
    exp_str(job, nullptr, 0);
    exp_str(job, "side\n", -1);  // no side file: nothing
    EXPECT_EQ(Finish(job), Crlf("out\nwork\n1.000000000000000"));
    exp_str(nullptr, "x", 0);
    EXPECT_EQ(export_end(nullptr), 0);
}

// The work file is a private file of the job: made fresh in the temporary folder,
// readable by its owner only, and gone when the job ends.
TEST_F(ExportJobTest, WorkFileIsPrivateAndRemoved)
{
    ExportBlock* job = Open(EXPORT_DXF);
    ASSERT_NE(job, nullptr);
    const std::string work = job->workPath;
    EXPECT_EQ(work.rfind(env.Home() + "/EXP", 0), 0u) << work;
    struct stat st {};
    ASSERT_EQ(::stat(work.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // A second job at the same time gets a file of its own.
    ExportBlock* other = Open(EXPORT_DXF);
    EXPECT_NE(std::string(other->workPath), work);
    export_end(other);
    export_end(job);
    EXPECT_FALSE(std::filesystem::exists(work));
}

TEST_F(ExportJobTest, NoWorkFileMeansNoJobAndAWarning)
{
    const std::string good = Crlf("good\n");
    env.Write("out.dxf", good);
    ScopedEnvVar temp("TMPDIR", env.Path("missing-folder"));
    const size_t boxes = headless::MessageBoxes().size();
    ExportBlock* job = Open(EXPORT_DXF);
    EXPECT_EQ(job, nullptr);
    ASSERT_EQ(headless::MessageBoxes().size(), boxes + 1);
    EXPECT_EQ(headless::MessageBoxes().back().caption, "Export");
    // No shared fallback file anywhere, and the old file is untouched.
    EXPECT_FALSE(std::filesystem::exists("c:\\expwork.tmp"));
    EXPECT_FALSE(std::filesystem::exists("/expwork.tmp"));
    EXPECT_EQ(env.Read("out.dxf"), good);
}

TEST_F(ExportJobTest, UnwritableOutputOrSideFileOpensNoJob)
{
    const size_t boxes = headless::MessageBoxes().size();
    out = env.Path("no-folder/out.dxf");
    EXPECT_EQ(Open(EXPORT_DXF), nullptr);
    EXPECT_EQ(headless::MessageBoxes().size(), boxes);  // no message for the output

    out = env.Path(std::string(260, 'x'));  // longer than the record holds
    EXPECT_EQ(Open(EXPORT_DXF), nullptr);
    EXPECT_EQ(export_start("Export", nullptr, EXPORT_DXF, 1, 1, 0, 0, 1, 0, 36, 0, 0, 0, 0, 0), nullptr);

    out = env.Path("shirt.aam");
    std::filesystem::create_directory(env.Path("shirt.txt"));  // a folder where the side file goes
    EXPECT_EQ(Open(EXPORT_AAMA, 1), nullptr);
    EXPECT_EQ(headless::MessageBoxes().size(), boxes + 1);
    EXPECT_FALSE(std::filesystem::exists(out));
}

// A disk that fills up during the export: export_end reports it, and the pattern file
// that was there stays whole, with no temporary file left beside it.
TEST_F(ExportJobTest, FullDiskKeepsTheOldFile)
{
    const std::string good = Crlf("good\n");
    env.Write("out.dxf", good);
    ExportBlock* job = Open(EXPORT_DXF);
    ASSERT_NE(job, nullptr);
    {
        platform::testing::FileSizeLimit limit(4096);
        for (int i = 0; i < 2000; ++i)
            exp_line(job, 0, 0, 1, i + 1, "1", i % 2);
        EXPECT_EQ(export_end(job), 0);
    }
    EXPECT_EQ(env.Read("out.dxf"), good);
    for (const auto& name : platform::testing::FolderEntries(env.Home()))
        EXPECT_EQ(name.find("save-"), std::string::npos) << name;
}

TEST(ReplaceInFileTest, PatternsAndEdges)
{
    TestEnv env{"velmora-replace"};
    const std::string path = env.Path("f");
    struct Case {
        std::string in, pattern, replacement, out;
    };
    const Case cases[] = {
        {"a\r\nb\r\n", "\r\n", "\r", "a\rb\r"},
        {"aaa", "aa", "b", "ba"},
        {"xyx", "x", "long", "longylong"},
        {"abc", "", "z", "abc"},
        {"ab", "abc", "z", "ab"},
    };
    for (const Case& c : cases) {
        env.Write("f", c.in);
        EXPECT_TRUE(ReplaceInFile(path, c.pattern, c.replacement));
        EXPECT_EQ(env.Read("f"), c.out);
    }
    EXPECT_FALSE(ReplaceInFile(env.Path("missing"), "a", "b"));
}

}  // namespace
