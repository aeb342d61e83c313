// Dimensions > Rule Library... as a person uses it: the style's rules saved as a rule library
// (the same bytes read back, the sample's bytes for the sample style), opened in a style
// without dimensions and added to it, which then solves again; a file that is no library of
// this program, one cut short and one with a record it does not know are refused and the
// library in the dialog stays; a save that cannot be written is told.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "datrix/DimensionArray.h"
#include "datrix/Element.h"
#include "datrix/ElementArray.h"
#include "datrix/GenFile.h"
#include "datrix/PointType.h"
#include "datrix/GeometryArray.h"
#include "datrix/testing/DimensionsHold.h"
#include "patrona/grading/RuleLibrary.h"
#include "patrona/grading/RuleLibraryFile.h"
#include "platform/qt/QtBackend.h"
#include "renderix/drawables/DrawDocument.h"
#include "resources/renderix_res/renderix_res.h"
#include "resources/tailora_res/tailora_res.h"
#include "tailora/bars/DimensionBar.h"
#include "tailora/exchange/RuleLibrary.h"
#include "tailora/testing/TailoraProgramTest.h"

namespace {

using tailoratest::TailoraProgramTest;

int Dimensions(tailora::CTailoraDoc& doc)
{
    return doc.m_data.GetDimensionArray() != nullptr ? doc.m_data.GetDimensionArray()->GetSize() : 0;
}

// The dimensions the rule list shows: horizontal, vertical, diagonal and curve ones.
int ListedDimensions(tailora::CTailoraDoc& doc)
{
    int n = 0;
    CDimensionArray* dims = doc.m_data.GetDimensionArray();
    for (int i = 0; dims != nullptr && i < dims->GetSize(); ++i) {
        const ObjectType kind = dims->GetDimension(i)->GetType();
        n += kind == OBJ_DIMX || kind == OBJ_DIMY || kind == OBJ_DIMXY || kind == OBJ_DIMCURVE;
    }
    return n;
}

int PieceLines(tailora::CTailoraDoc& doc)
{
    int n = 0;
    for (int i = 0; i < doc.m_data.GetElementArray()->GetSize(); ++i)
        if (CLineArray* lines = doc.m_data.GetElementArray()->GetAt(i)->GetLineArrayP())
            n += lines->GetSize();
    return n;
}

class RuleLibraryScenarioTest : public TailoraProgramTest {
protected:
    // The sample style with every geometry of its pieces named by its id, as rules are added
    // by their geometries' names.
    std::string NamedStyle()
    {
        CAppData style;
        CGenFile f;
        EXPECT_EQ(f.Open(SampleStyle().string().c_str(), 1), 1);
        EXPECT_EQ(style.Load(f), 1);
        for (int i = 0; i < style.GetElementArray()->GetSize(); ++i) {
            CElement* piece = style.GetElementArray()->GetAt(i);
            for (int j = 0; j < piece->GetSize(); ++j)
                for (int k = 0; piece->GetObj(j) != nullptr && k < piece->GetObj(j)->GetSize(); ++k)
                    if (CGeometry* g = piece->GetObj(j)->GetGeometry(k))
                        g->SetName(CGenString(("G" + std::to_string(g->GetID())).c_str()));
        }
        EXPECT_EQ(style.Save(env.Path("named.cus").c_str()), 1);
        return env.Path("named.cus");
    }
    // A skirt panel of named geometry (rules are added by their geometries' names) with an
    // internal line; with rules, its dimensions of the four listed kinds over three variables
    // and an axis line that a coincidence ties to the internal line.
    std::string PanelStyle(const std::string& name, bool rules)
    {
        CDrawDocument style;
        CDrawElem* piece = style.AddPiece();
        auto* outer = static_cast<CContour*>(piece->CreateGeomArray(OBJ_CONTOUR_OUTER));
        const std::vector<std::pair<double, double>> corners = {{0, 0}, {26, 0}, {22, 60}, {10, 61}, {0, 60}};
        for (std::size_t i = 0; i < corners.size(); ++i) {
            CPointInfo p(corners[i].first, corners[i].second);
            auto* made = static_cast<CPointInfo*>(outer->AddPoint(&p));
            made->SetGradePoint(i != 3);
            made->SetCurvePoint(i == 3);
            made->SetName(CGenString(("P" + std::to_string(i + 1)).c_str()));
        }
        outer->SetClosed(1);
        auto* inner = static_cast<CContour*>(piece->CreateGeomArray(OBJ_CONTOUR_LINE));
        for (double y : {10.0, 40.0}) {
            CPointInfo p(13, y);
            static_cast<CPointInfo*>(inner->AddPoint(&p))->SetGradePoint(1);
        }
        inner->GetP(0)->SetName(CGenString("L1"));
        inner->GetP(1)->SetName(CGenString("L2"));
        if (rules) {
            CDrawLine axis(CPointType(13, 0, 0), CPointType(13, 60, 0), 0, 0);
            axis.SetName(CGenString("Axis"));
            piece->AddAxisLine(axis);
        }
        style.SetAllIDs();
        if (rules) {
            CDimensionArray* dims = style.GetDimensionArray();
            auto dim = [&](ObjectType type, CGeometry* a, CGeometry* b, double offset, const char* text) {
                CDimension* d = dims->AddNewDimension(type);
                d->set_ends(a, b);
                d->SetOffset(offset);
                d->GetExpression().SetText(CGenString(text));
                return d;
            };
            dim(OBJ_DIMX, outer->GetP(0), outer->GetP(1), -4, "hem");
            dim(OBJ_DIMY, outer->GetP(1), outer->GetP(2), 4, "length");
            dim(OBJ_DIMXY, outer->GetP(0), outer->GetP(2), 3, "");
            auto* curve =
                static_cast<CDimCurve*>(dim(OBJ_DIMCURVE, outer->GetP(2), outer->GetP(4), 3, "waist"));
            curve->SetContour(outer);
            curve->SetIndexes(2, 4);
            dim(OBJ_DIMCOINCIDENT, inner->GetP(0), piece->GetLineArrayP()->GetLine(0), 0, "");
            // The style solves as it lies.
            style.HoldAsDrawn();
            style.SetAllIDs();
        }
        EXPECT_EQ(style.Save(env.Path(name).c_str()), 1);
        return env.Path(name);
    }
    // Dimensions > Rule Library... with what the dialog is made to do, then OK.
    bool InRuleLibrary(const std::function<void(platform::Dialog&)>& work)
    {
        AnswerDialog([work](platform::Dialog& d) {
            work(d);
            d.SendCommand(platform::IDOK);
        });
        return Choose({"Dimensions", "Rule Library..."});
    }
};

TEST_F(RuleLibraryScenarioTest, TheStylesRulesSaveAsTheSamplesBytesAndReadBackIntoTheSameArrays)
{
    Start(CopyOfSource("samples/styles/skirt.cus", "skirt.cus"));
    const std::string saved = env.Path("rules/skirt.rul");
    std::filesystem::create_directories(env.Path("rules"));
    std::string title, defaultExtension;
    int rows = -1;
    bool addEnabled = true;
    ASSERT_TRUE(InRuleLibrary([&](platform::Dialog& d) {
        title = d.GetWindowText();
        rows = d.GetDlgItem(IdcRuleList)->GetCount();
        addEnabled = d.GetDlgItem(IdcRuleAddDimensions)->IsWindowEnabled();
        AnswerDialog([&, saved](platform::Dialog& f) {
            auto& fd = dynamic_cast<platform::FileDialog&>(f);
            defaultExtension = fd.m_ofn.defExt;
            fd.UserSetFolder(env.Path("rules"));
            fd.UserSelect(saved);
            fd.UserConfirm();
        });
        d.SendCommand(IdcRuleSave);
    }));
    EXPECT_EQ(title, "Rule Library: skirt.cus");
    ASSERT_GE(ListedDimensions(*ActiveDoc()), 4);
    EXPECT_EQ(rows, ListedDimensions(*ActiveDoc()))
        << "horizontal, vertical, diagonal and curve dimensions are listed";
    EXPECT_FALSE(addEnabled) << "the style's own dimensions";
    EXPECT_EQ(defaultExtension, "rul");
    EXPECT_FALSE(ActiveDoc()->IsModified());
    const std::string bytes = env.Read("rules/skirt.rul");
    EXPECT_EQ(bytes, env.ReadFile((SourceRoot() / "samples/styles/skirt-rules.rul").string()));
    tailora::RuleLibraryContents read;
    std::string error;
    ASSERT_TRUE(tailora::ReadRuleLibrary(saved, nullptr, read, error)) << error;
    EXPECT_EQ(read.dimensions->GetSize(), Dimensions(*ActiveDoc()));
    EXPECT_EQ(read.lines->GetSize(), 1);
    EXPECT_EQ(tailora::RuleLibraryBytes(*read.dimensions, *read.lines), bytes);
}

TEST_F(RuleLibraryScenarioTest, RulesOpenedInAStyleWithoutDimensionsAreAddedAndItSolvesAgain)
{
    const std::string ruled = PanelStyle("ruled.cus", true), bare = PanelStyle("bare.cus", false);
    const std::string rules = env.Path("panel.rul");
    Start(ruled);
    ASSERT_TRUE(InRuleLibrary([&](platform::Dialog& d) {
        AnswerFileDialog(rules);
        d.SendCommand(IdcRuleSave);
    }));
    ASSERT_TRUE(OpenThroughMenu(bare));
    tailora::CTailoraDoc& doc = *ActiveDoc();
    ASSERT_EQ(doc.PathName(), bare);
    ASSERT_EQ(Dimensions(doc), 0);
    const int lines = PieceLines(doc);
    const platform::Bitmap before = GrabView();
    std::string title;
    int rows = 0, afterDimensions = -1;
    bool addEnabled = false;
    ASSERT_TRUE(InRuleLibrary([&](platform::Dialog& d) {
        AnswerFileDialog(rules);
        d.SendCommand(IdcRuleOpen);
        title = d.GetWindowText();
        platform::Window* list = d.GetDlgItem(IdcRuleList);
        rows = list->GetCount();
        for (int i = 0; i < rows; ++i)
            list->SetSel(i, true);
        addEnabled = d.GetDlgItem(IdcRuleAddDimensions)->IsWindowEnabled();
        d.SendCommand(IdcRuleAddDimensions);
        afterDimensions = Dimensions(doc);
        // The frame behind the dialog paints the added dimensions and their variables.
        Grab();
        d.SendCommand(IdcRuleAddLines);
        Grab();
    }));
    EXPECT_EQ(title, "Rule Library: panel.rul");
    ASSERT_GE(ListedDimensions(*ActiveDoc()), 4);
    EXPECT_EQ(rows, ListedDimensions(*ActiveDoc()))
        << "horizontal, vertical, diagonal and curve dimensions are listed";
    EXPECT_TRUE(addEnabled);
    EXPECT_EQ(afterDimensions, 4);
    // The line's coincidence comes with the line.
    EXPECT_EQ(Dimensions(doc), 5);
    EXPECT_EQ(PieceLines(doc), lines + 1);
    EXPECT_TRUE(doc.IsModified());
    // The next paint draws the added dimensions.
    const platform::Bitmap after = GrabView();
    EXPECT_GT(ChangedPixels(before, after), 50);
    EXPECT_NE(tailora::DocumentSummary(doc).find("5 dimensions over 3 variables, solved"), std::string::npos)
        << tailora::DocumentSummary(doc);
    EXPECT_EQ(datrix_testing::DimensionsNotHolding(doc.m_data), "");
    // The new variables have the values they had in the style the rules came from.
    auto* bar = dynamic_cast<tailora::CDimensionBar*>(main->Bar(32793));
    ASSERT_NE(bar, nullptr);
    std::map<std::string, double> shown;
    for (int r = 1; r <= bar->Grid().GetRowCount(); ++r)
        shown[bar->Grid().GetValueRowCol(r, CDimGrid::kNameCol)] =
            std::stod(bar->Grid().GetValueRowCol(r, CDimGrid::kValueCol));
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_NEAR(shown["hem"], 26, 0.01);
    EXPECT_NEAR(shown["length"], 60, 0.01);
    EXPECT_GT(shown["waist"], 12);
    CDimensionArray* added = doc.m_data.GetDimensionArray();
    for (int i = 0; i < added->GetSize(); ++i)
        if (added->GetDimension(i)->GetType() == OBJ_DIMCOINCIDENT) {
            SCOPED_TRACE("the coincidence holds the added line");
            EXPECT_EQ(added->GetDimension(i)->GetSecondGeom()->GetType(), OBJ_LINE);
        }

    // Each addition is one step.
    ASSERT_TRUE(Choose({"Edit", "Undo"}));
    EXPECT_EQ(Dimensions(doc), 4);
    EXPECT_EQ(PieceLines(doc), lines);
    ASSERT_TRUE(Choose({"Edit", "Undo"}));
    EXPECT_EQ(Dimensions(doc), 0);
    GrabView();
    ASSERT_TRUE(Choose({"Edit", "Redo"}));
    ASSERT_TRUE(Choose({"Edit", "Redo"}));
    EXPECT_EQ(Dimensions(doc), 5);
    EXPECT_EQ(PieceLines(doc), lines + 1);
    EXPECT_EQ(datrix_testing::DimensionsNotHolding(doc.m_data), "");
    GrabView();
}

TEST_F(RuleLibraryScenarioTest, RulesWhoseGeometryTheStyleLacksAddNothingAndLeaveNoStep)
{
    const std::string ruled = PanelStyle("ruled.cus", true);
    const std::string rules = env.Path("panel.rul");
    Start(ruled);
    ASSERT_TRUE(InRuleLibrary([&](platform::Dialog& d) {
        AnswerFileDialog(rules);
        d.SendCommand(IdcRuleSave);
    }));
    // The same panel with other names.
    CAppData other;
    CGenFile f;
    ASSERT_EQ(f.Open(ruled.c_str(), 1), 1);
    ASSERT_EQ(other.Load(f), 1);
    for (int j = 0; j < other.GetElementArray()->GetAt(0)->GetSize(); ++j)
        if (CGeometryArray* a = other.GetElementArray()->GetAt(0)->GetObj(j))
            for (int k = 0; k < a->GetSize(); ++k)
                if (CGeometry* g = a->GetGeometry(k))
                    g->SetName(CGenString(("N" + std::to_string(k)).c_str()));
    other.GetDimensionArray()->DeleteAll();
    ASSERT_EQ(other.Save(env.Path("other.cus").c_str()), 1);
    ASSERT_TRUE(OpenThroughMenu(env.Path("other.cus")));
    tailora::CTailoraDoc& doc = *ActiveDoc();
    const int lines = PieceLines(doc);
    const bool couldUndo = main->QueryCommand(tailora::CmdEditUndo).enabled;
    ASSERT_TRUE(InRuleLibrary([&](platform::Dialog& d) {
        AnswerFileDialog(rules);
        d.SendCommand(IdcRuleOpen);
        platform::Window* list = d.GetDlgItem(IdcRuleList);
        for (int i = 0; i < list->GetCount(); ++i)
            list->SetSel(i, true);
        d.SendCommand(IdcRuleAddDimensions);
        d.SendCommand(IdcRuleAddLines);
    }));
    EXPECT_EQ(Dimensions(doc), 0);
    EXPECT_EQ(PieceLines(doc), lines);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(main->QueryCommand(tailora::CmdEditUndo).enabled, couldUndo) << "no undo step";
}

TEST_F(RuleLibraryScenarioTest, FilesThatAreNoLibraryOfThisProgramAreRefusedAndTheLibraryStays)
{
    const std::string style = CopyOfSource("samples/styles/skirt.cus", "skirt.cus");
    const std::string sample = env.ReadFile((SourceRoot() / "samples/styles/skirt-rules.rul").string());
    CRuleLibrary patterns;
    patterns.SizeNames() = {"S", "M", "L"};
    env.Write("grades.rul", RuleLibraryFileBytes(patterns, 1, false));
    env.Write("cut.rul", sample.substr(0, sample.size() / 2));
    env.Write("ended.rul", sample.substr(0, sample.size() - 4));
    std::string unknown = sample.substr(0, sample.size() - 4);
    const int tag = 555;
    unknown.append(reinterpret_cast<const char*>(&tag), 4);
    env.Write("unknown.rul", unknown);
    env.Write("notes.txt", "waist 70\n");
    struct Case {
        const char* file;
        const char* why;
    };
    const std::vector<Case> cases = {
        {"grades.rul", "no rule library of Tailora"},
        {"cut.rul", "record"},
        {"ended.rul", "ends before its end record"},
        {"unknown.rul", "an unknown record (tag 555)"},
        {"notes.txt", "only styles (.cus) and rule libraries (.rul)"},
    };
    Start(style);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        std::string before, after, told;
        int rowsBefore = -1, rowsAfter = -2;
        ASSERT_TRUE(InRuleLibrary([&](platform::Dialog& d) {
            before = d.GetWindowText();
            rowsBefore = d.GetDlgItem(IdcRuleList)->GetCount();
            AnswerFileDialog(env.Path(c.file));
            AnswerMessageBox(platform::IDOK);
            d.SendCommand(IdcRuleOpen);
            told = platform::qt::AnsweredMessageBoxText();
            after = d.GetWindowText();
            rowsAfter = d.GetDlgItem(IdcRuleList)->GetCount();
        }));
        EXPECT_NE(told.find("could not be read as a rule library"), std::string::npos) << told;
        EXPECT_NE(told.find(c.why), std::string::npos) << told;
        EXPECT_EQ(after, before);
        EXPECT_EQ(rowsAfter, rowsBefore);
        EXPECT_FALSE(ActiveDoc()->IsModified());
    }
}

TEST_F(RuleLibraryScenarioTest, ASaveThatCannotBeWrittenIsToldAndWritesNothing)
{
    Start(CopyOfSource("samples/styles/skirt.cus", "skirt.cus"));
    struct Case {
        const char* name;
        std::string path;
        const char* why;
    };
    const std::vector<Case> cases = {
        {"missing folder", env.Path("none/skirt.rul"), "does not exist"},
        {"other extension", env.Path("skirt-copy.cus"), "only as a .rul file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string told;
        ASSERT_TRUE(InRuleLibrary([&](platform::Dialog& d) {
            AnswerFileDialog(c.path);
            AnswerMessageBox(platform::IDOK);
            d.SendCommand(IdcRuleSave);
            told = platform::qt::AnsweredMessageBoxText();
        }));
        EXPECT_NE(told.find("could not be saved"), std::string::npos) << told;
        EXPECT_NE(told.find(c.why), std::string::npos) << told;
        EXPECT_FALSE(std::filesystem::exists(c.path));
    }
}

}  // namespace

namespace {

// Rules saved from a style in centimetres and added to one that shows inches: a variable
// new to the style takes the library's length, so the panel keeps its 60 cm and the bar
// shows it in inches (the library's 60 was taken as 60 inches and the panel grew to 152.4).
TEST_F(RuleLibraryScenarioTest, ANewVariableTakesTheLibrarysLengthInTheStylesUnit)
{
    const std::string ruled = PanelStyle("ruled.cus", true), bare = PanelStyle("bare.cus", false);
    const std::string rules = env.Path("panel.rul");
    Start(ruled);
    ASSERT_TRUE(InRuleLibrary([&](platform::Dialog& d) {
        AnswerFileDialog(rules);
        d.SendCommand(IdcRuleSave);
    }));
    ASSERT_TRUE(OpenThroughMenu(bare));
    ASSERT_TRUE(ChooseInches());
    tailora::CTailoraDoc& doc = *ActiveDoc();
    ASSERT_TRUE(InRuleLibrary([&](platform::Dialog& d) {
        AnswerFileDialog(rules);
        d.SendCommand(IdcRuleOpen);
        platform::Window* list = d.GetDlgItem(IdcRuleList);
        for (int i = 0; i < list->GetCount(); ++i)
            list->SetSel(i, true);
        d.SendCommand(IdcRuleAddDimensions);
    }));
    CVariableArray* vars = doc.m_data.GetDimensionArray()->GetVariableArray();
    ASSERT_NE(vars->Find(CGenString("length")), nullptr);
    EXPECT_NEAR(vars->Find(CGenString("length"))->GetValue(), 60 / 2.54, 1e-6);
    EXPECT_NEAR(vars->Find(CGenString("hem"))->GetValue(), 26 / 2.54, 1e-6);
    EXPECT_NEAR(doc.m_data.GetElementArray()->GetAt(0)->GetMinMax().Height(), 61, 1e-6);
    EXPECT_EQ(datrix_testing::DimensionsNotHolding(doc.m_data), "");
}

// The rules of another style opened in the dialog (a .cus, here one that shows inches) and
// added to a style without dimensions: the four come in, their new variables at the lengths
// they have in that style, the style solves with every dimension holding, one Undo takes
// them away, and the program goes on and closes (none was added, and the program crashed
// at its next Undo or on closing: the rules pointed into the style read for the dialog).
TEST_F(RuleLibraryScenarioTest, TheRulesOfAnotherStyleAreAddedAndTheProgramGoesOn)
{
    const std::string ruled = PanelStyle("ruled.cus", true), bare = PanelStyle("bare.cus", false);
    Start(ruled);
    ASSERT_TRUE(ChooseInches());
    ASSERT_TRUE(Choose({"File", "Save"}));
    ASSERT_TRUE(OpenThroughMenu(bare));
    tailora::CTailoraDoc& doc = *ActiveDoc();
    ASSERT_EQ(doc.PathName(), bare);
    int rows = 0;
    ASSERT_TRUE(InRuleLibrary([&](platform::Dialog& d) {
        AnswerFileDialog(ruled);
        d.SendCommand(IdcRuleOpen);
        platform::Window* list = d.GetDlgItem(IdcRuleList);
        rows = list->GetCount();
        for (int i = 0; i < rows; ++i)
            list->SetSel(i, true);
        d.SendCommand(IdcRuleAddDimensions);
    }));
    EXPECT_EQ(rows, 4);
    EXPECT_EQ(Dimensions(doc), 4);
    CVariableArray* vars = doc.m_data.GetDimensionArray()->GetVariableArray();
    ASSERT_NE(vars->Find(CGenString("length")), nullptr);
    EXPECT_NEAR(vars->Find(CGenString("length"))->GetValue(), 60, 1e-6);
    EXPECT_NEAR(vars->Find(CGenString("hem"))->GetValue(), 26, 1e-6);
    EXPECT_NEAR(doc.m_data.GetElementArray()->GetAt(0)->GetMinMax().Height(), 61, 1e-6);
    EXPECT_EQ(datrix_testing::DimensionsNotHolding(doc.m_data), "");
    EXPECT_TRUE(doc.IsModified());
    ASSERT_TRUE(Choose({"Edit", "Undo"}));
    EXPECT_EQ(Dimensions(doc), 0);
    ASSERT_TRUE(Choose({"Edit", "Redo"}));
    EXPECT_EQ(Dimensions(doc), 4);
    GrabView();
}

}  // namespace
