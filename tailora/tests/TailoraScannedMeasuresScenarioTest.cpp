// A body scanner's measures (File > Import Scanned Measurements, 32880) on the sample
// style: the values go into the variables of the same names, inches as centimetres and
// shown in the style's unit, the pattern is solved again as one undo step and the style
// is modified; a file with a line that does not read changes nothing and names each such
// line; measures of no variable are named and the others taken only when the user says so.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "datrix/DimensionArray.h"
#include "datrix/Element.h"
#include "datrix/ElementArray.h"
#include "datrix/Variable.h"
#include "platform/qt/QtBackend.h"
#include "renderix/testing/DocumentStream.h"
#include "resources/renderix_res/renderix_res.h"
#include "tailora/bars/DimensionBar.h"
#include "tailora/document/ScannedMeasures.h"
#include "tailora/testing/TailoraProgramTest.h"

namespace {

using renderix::testing::SameStream;
using renderix::testing::Stream;
using tailoratest::TailoraProgramTest;

class ScannedMeasuresScenarioTest : public TailoraProgramTest {
protected:
    void SetUp() override
    {
        TailoraProgramTest::SetUp();
        Start(CopyOfSource("samples/styles/skirt.cus", "skirt.cus"));
        ASSERT_NE(ActiveDoc(), nullptr);
    }
    // The style's own variables (the sample's names may change) and their values.
    std::map<std::string, double> Variables()
    {
        std::map<std::string, double> out;
        CDimensionArray* dims = ActiveDoc()->m_data.GetDimensionArray();
        dims->ReadAllVariables();
        CVariableArray& vars = *dims->GetVariableArray();
        for (int i = 0; i < vars.GetSize(); ++i)
            if (CVariable* v = vars.GetVar(i); v && !v->IsNumeric() && !v->IsDependent())
                out[static_cast<const char*>(v->GetName())] = v->GetValue();
        return out;
    }
    std::string Write(const std::string& name, const std::string& text)
    {
        const std::string path = env.Path(name);
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    bool Import(const std::string& path)
    {
        AnswerFileDialog(path);
        return Choose({"File", "Import Scanned Measurements..."});
    }
};

TEST_F(ScannedMeasuresScenarioTest, MeasuresInInchesSetTheVariablesAsOneUndoStep)
{
    const std::map<std::string, double> before = Variables();
    ASSERT_FALSE(before.empty());
    const std::string stream = Stream(ActiveDoc()->m_data);
    std::string text = "scanner 2.1\r\nOPTION UNITS inches\r\n";
    std::map<std::string, double> wanted;
    for (const auto& [name, value] : before) {
        const double inches = std::round(value * 1.1 / 2.54 * 100) / 100;
        text += "  MEASURE " + name + "=" + std::to_string(inches) + "\r\n";
        wanted[name] = inches * 2.54;
    }
    // A later line of the same name does not count.
    text += "MEASURE " + before.begin()->first + "=1\r\n";
    const CDblRect extents = ActiveDoc()->m_data.GetMinMaxAll();
    ASSERT_TRUE(Import(Write("person.ord", text)));
    for (const auto& [name, value] : Variables())
        EXPECT_NEAR(value, wanted[name], 1e-9) << name;
    // The pattern was solved again: it grew.
    const CDblRect grown = ActiveDoc()->m_data.GetMinMaxAll();
    EXPECT_GT(grown.Width() + grown.Height(), extents.Width() + extents.Height() + 1);
    // The dimension bar's grid shows the new values.
    auto* bar = dynamic_cast<tailora::CDimensionBar*>(main->Bar(32793));
    ASSERT_NE(bar, nullptr);
    CDimGrid& grid = bar->Grid();
    int shown = 0;
    for (int r = 1; r <= grid.GetRowCount(); ++r)
        if (auto it = wanted.find(grid.GetValueRowCol(r, CDimGrid::kNameCol)); it != wanted.end()) {
            EXPECT_NEAR(std::stod(grid.GetValueRowCol(r, CDimGrid::kValueCol)), it->second, 0.01)
                << it->first;
            ++shown;
        }
    EXPECT_EQ(shown, static_cast<int>(wanted.size()));
    EXPECT_FALSE(SameStream(Stream(ActiveDoc()->m_data), stream));
    EXPECT_TRUE(ActiveDoc()->IsModified());
    ASSERT_TRUE(Choose({"Edit", "Undo"}));
    EXPECT_EQ(Variables(), before);
    EXPECT_TRUE(SameStream(Stream(ActiveDoc()->m_data), stream));
}

TEST_F(ScannedMeasuresScenarioTest, AFileWithALineThatDoesNotReadChangesNothing)
{
    const std::string name = Variables().begin()->first;
    const std::string stream = Stream(ActiveDoc()->m_data);
    struct Case {
        const char* what;
        std::string text;
        std::string said;
    };
    const std::vector<Case> cases = {
        {"no number", "MEASURE " + name + "=abc\n",
         "line 1: the value of " + name + ", \"abc\", is no number"},
        {"nan", "OPTION UNITS cm\nMEASURE " + name + "=nan\n",
         "line 2: the value of " + name + ", \"nan\", is no length"},
        {"beyond a double", "MEASURE " + name + "=1e999\n",
         "line 1: the value of " + name + ", \"1e999\", is no length"},
        {"trailing blank", "MEASURE " + name + " =80\n",
         "line 1: the name \"" + name + " \" has blanks around it"},
        {"unit after a measure", "MEASURE " + name + "=80\nOPTION UNITS inches\n",
         "line 2: a unit line after the first MEASURE line"},
        {"two bad lines", "MEASURE " + name + "=8x\nMEASURE Other=-3\n",
         "line 1: the value of " + name +
             ", \"8x\", is followed by other text\nline 2: the value of Other is below 0"},
        {"binary", std::string("MEASURE \0\x01\x02=4", 14), "it is not a text file"},
        {"no measure", "OPTION UNITS inches\nnothing here\n", "holds no MEASURE line"},
    };
    for (const Case& c : cases) {
        AnswerMessageBox(platform::IDOK);
        ASSERT_TRUE(Import(Write("bad.ord", c.text))) << c.what;
        EXPECT_NE(platform::qt::AnsweredMessageBoxText().find(c.said), std::string::npos)
            << c.what << ": " << platform::qt::AnsweredMessageBoxText();
        EXPECT_TRUE(SameStream(Stream(ActiveDoc()->m_data), stream)) << c.what;
        EXPECT_FALSE(ActiveDoc()->IsModified()) << c.what;
        EXPECT_FALSE(main->QueryCommand(57643).enabled) << c.what;
    }
    // A file far larger than a scanner writes is not read at all.
    const std::string big = env.Path("big.ord");
    std::ofstream(big) << "MEASURE " << name << "=80\n";
    std::filesystem::resize_file(big, 100ull << 20);
    AnswerMessageBox(platform::IDOK);
    ASSERT_TRUE(Import(big));
    EXPECT_NE(platform::qt::AnsweredMessageBoxText().find("100 MB"), std::string::npos);
    EXPECT_TRUE(SameStream(Stream(ActiveDoc()->m_data), stream));
}

TEST_F(ScannedMeasuresScenarioTest, MeasuresOfNoVariableAreNamedAndTheOthersTakenOnlyWhenAsked)
{
    const std::map<std::string, double> before = Variables();
    const std::string name = before.begin()->first;
    const std::string path =
        Write("person.ord", "MEASURE " + name + "=77\nMEASURE Chest=96.5\nMEASURE Neck=38\n");
    AnswerMessageBox(platform::IDNO);
    ASSERT_TRUE(Import(path));
    EXPECT_NE(platform::qt::AnsweredMessageBoxText().find(
                  "2 measures match no variable of this style: Chest, Neck"),
              std::string::npos)
        << platform::qt::AnsweredMessageBoxText();
    EXPECT_EQ(Variables(), before);
    EXPECT_FALSE(ActiveDoc()->IsModified());
    AnswerMessageBox(platform::IDYES);
    ASSERT_TRUE(Import(path));
    EXPECT_DOUBLE_EQ(Variables()[name], 77.0);
    EXPECT_TRUE(ActiveDoc()->IsModified());
    // Nothing that matches: told, nothing asked.
    AnswerMessageBox(platform::IDOK);
    ASSERT_TRUE(Import(Write("other.ord", "MEASURE Chest=96.5\n")));
    EXPECT_NE(platform::qt::AnsweredMessageBoxText().find("1 measure match"), std::string::npos);
}

TEST_F(ScannedMeasuresScenarioTest, TheSamplePersonFitsTheSampleSkirt)
{
    // The sample's measures in inches; those the sample style has are taken.
    const std::map<std::string, double> inches = {{"Waist", 30.5}, {"Hip", 40.25}, {"SkirtLength", 24}};
    const tailora::ScannedMeasures file =
        tailora::ReadScannedMeasures((SourceRoot() / "samples/styles/person.ord").string());
    ASSERT_TRUE(file.Readable());
    EXPECT_TRUE(file.inches);
    ASSERT_EQ(file.measures.size(), 3u);
    CVariableArray& vars = *ActiveDoc()->m_data.GetDimensionArray()->GetVariableArray();
    int matched = 0;
    for (const auto& [name, value] : file.measures) {
        EXPECT_DOUBLE_EQ(value, inches.at(name) * 2.54) << name;
        matched += vars.Find(CGenString(name.c_str())) != nullptr;
    }
    ASSERT_GT(matched, 0);
    if (matched < 3)
        AnswerMessageBox(platform::IDYES);
    AnswerFileDialog((SourceRoot() / "samples/styles/person.ord").string());
    ASSERT_TRUE(Choose({"File", "Import Scanned Measurements..."}));
    for (const auto& [name, value] : file.measures) {
        if (CVariable* v = vars.Find(CGenString(name.c_str()))) {
            EXPECT_DOUBLE_EQ(v->GetValue(), value) << name;
        }
    }
    EXPECT_TRUE(ActiveDoc()->IsModified());
}

}  // namespace

namespace {

// A style that shows inches (Edit > Units) takes a scanner's measures at their length: a
// waist of 70 cm is 70 cm round the waistband and 27.56 in the dimension bar (the
// centimetres went into the variables as inches, and the band came out 177.8 cm long).
TEST_F(ScannedMeasuresScenarioTest, AStyleInInchesTakesTheMeasuresAtTheirLength)
{
    ASSERT_TRUE(ChooseInches());
    // The waistband is as long as the waist.
    CElementArray* pieces = ActiveDoc()->m_data.GetElementArray();
    ASSERT_NEAR(pieces->GetAt(2)->GetMinMax().Width(), 68, 1e-6);
    struct Case {
        std::string file;
        double centimetres;
    };
    for (const Case& c : {Case{"OPTION UNITS cm\nMEASURE Waist=70\n", 70},
                          Case{"OPTION UNITS inches\nMEASURE Waist=30\n", 76.2}}) {
        SCOPED_TRACE(c.file);
        ASSERT_TRUE(Import(Write("scan.ord", c.file)));
        pieces = ActiveDoc()->m_data.GetElementArray();
        EXPECT_NEAR(pieces->GetAt(2)->GetMinMax().Width(), c.centimetres, 1e-6);
        EXPECT_NEAR(Variables().at("Waist"), c.centimetres / 2.54, 1e-9);
    }
}

}  // namespace
