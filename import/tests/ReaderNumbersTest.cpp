// Numbers no drawing can mean (not a number, infinite, beyond the readers' range) refuse
// the file they stand in, with a message that says where; the same file with a plain number
// in their place comes in.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "import/pipeline/ImportEntry.h"
#include "import/tests/ImportTesting.h"
#include "platform/testing/TestEnv.h"

namespace {

using namespace importtest;

struct NumberCase {
    const char* name;
    int format;
    std::string file;
    const char* told;  // in the failure; empty: the file comes in
};

// A DXF drawing of one entity's groups in the ENTITIES section.
std::string DxfEntities(const std::string& groups)
{
    return "0\nSECTION\n2\nENTITIES\n" + groups + "0\nENDSEC\n0\nEOF\n";
}

// An AAMA drawing holding one text at x (the smallest drawing whose text is placed in the
// grid of curve and turn points).
std::string AamaText(const std::string& x)
{
    return DxfEntities("0\nTEXT\n8\n1\n10\n" + x + "\n20\n0\n1\n#1\n");
}

std::string DxfLine(const std::string& x2)
{
    return DxfEntities("0\nLINE\n8\n0\n10\n0\n20\n0\n11\n" + x2 + "\n21\n5\n");
}

// One 80-column line of an IGES file.
std::string IgesLine(const std::string& text, char section, int sequence)
{
    std::string line = text.substr(0, 72);
    line.resize(72, ' ');
    const std::string n = std::to_string(sequence);
    return line + section + std::string(7 - n.size(), ' ') + n + "\n";
}

// An IGES global section whose last string is counted longer than what is left of its
// section, followed by a line of another section.
std::string IgesLongString()
{
    return IgesLine("1H,,1H;,4HTEST,8Htest.igs,3HVEL,3H1.0,32,38,6,308,15,4HTEST,1.0,212HMM", 'G', 1) +
           IgesLine("S      1G      2D      6P      3", 'T', 1);
}

std::string IgesGlobal(const std::string& scale)
{
    return IgesLine("", 'S', 1) +
           IgesLine("1H,,1H;,4HTEST,8Htest.igs,3HVEL,3H1.0,32,38,6,308,15,4HTEST," + scale + ",2,2HMM;", 'G',
                    1) +
           IgesLine("S      1G      1D      0P      0", 'T', 1);
}

TEST(ReaderNumbers, ANumberWithoutMeaningRefusesItsFileAndSaysWhere)
{
    const NumberCase cases[] = {
        {"AAMA text at a plain x", ImportFormatAama, AamaText("5"), ""},
        {"AAMA text at nan", ImportFormatAama, AamaText("nan"), "(\"nan\", line 10)"},
        {"AAMA text at inf", ImportFormatAama, AamaText("inf"), "(\"inf\", line 10)"},
        {"AAMA text far out", ImportFormatAama, AamaText("-1e20"), ""},
        {"AAMA text at 1e300", ImportFormatAama, AamaText("1e300"), "(\"1e300\", line 10)"},
        {"AAMA text beyond a double", ImportFormatAama, AamaText("-1e999"), "(\"-1e999\", line 10)"},
        {"DXF line to a plain x", ImportFormatDxf, DxfLine("5"), ""},
        {"DXF line to nan", ImportFormatDxf, DxfLine("NaN"), "(\"NaN\", line 14)"},
        {"DXF line to a hexadecimal x", ImportFormatDxf, DxfLine("0x10"), "(\"0x10\", line 14)"},
        {"DXF group code inf", ImportFormatDxf, DxfEntities("0\nLINE\ninf\n0\n"), "(\"inf\", line 7)"},
        // The header's empty extents are 1e20 in drawings of many programs: no entity stands there.
        {"DXF header extents", ImportFormatDxf,
         "0\nSECTION\n2\nHEADER\n9\n$EXTMIN\n10\n1e20\n20\n1e20\n0\nENDSEC\n" + DxfLine("5"), ""},
        {"DXF header nan", ImportFormatDxf, "0\nSECTION\n2\nHEADER\n9\n$EXTMIN\n10\nnan\n0\nENDSEC\n0\nEOF\n",
         "(\"nan\", line 8)"},
        {"ASTM line to inf", ImportFormatAstm, DxfLine("inf"), "(\"inf\", line 14)"},
        {"CADL line", ImportFormatCadl, "LINE 0 0 0 5 5 0\n", ""},
        {"CADL line to nan", ImportFormatCadl, "LINE 0 0 0 5 5 0\nLINE 0 0 0 nan 5 0\n", "(\"nan\", line 2)"},
        {"DFT line to inf", ImportFormatDft, "LINES\n1\n0 0 -inf 5\nx\nEOF\n", "(\"-inf\", line 3)"},
        {"HP-GL pair beyond a double", ImportFormatHpgl, "IN;PD1" + std::string(400, '0') + ",0;",
         "command PD"},
        {"IGES string past its section", ImportFormatIges, IgesLongString(),
         "string that runs past the end of its section (line G 1)"},
        {"IGES scale", ImportFormatIges, IgesGlobal("1.0"), ""},
        {"IGES scale beyond a double", ImportFormatIges, IgesGlobal("1.0D400"), "(\"1.0E400\", line G 1)"},
    };
    platform::testing::TestEnv env{"import-numbers"};
    for (const NumberCase& c : cases) {
        SCOPED_TRACE(c.name);
        env.Write("in.dat", c.file);
        const std::string out = env.Path("out.dsn");
        std::remove(out.c_str());
        ImportContext ctx;
        ctx.callerKind = 3;
        const int result = switch_read(1.0, c.format, env.Path("in.dat").c_str(), out.c_str(), &ctx);
        if (!*c.told) {
            EXPECT_EQ(result, 1) << ctx.failure;
            continue;
        }
        EXPECT_EQ(result, 0);
        EXPECT_NE(ctx.failure.find(c.told), std::string::npos) << ctx.failure;
        EXPECT_FALSE(Exists(out)) << "nothing of a refused drawing comes in";
    }
}

}  // namespace
