// Styles from size files of the shared data model: two files give one style of two sizes,
// seam lines by the seam choice, arc runs as sections, notches and buttons as internals;
// the seam plug-in when present; a file that cannot be read and a contour too long for a
// record fail the load and say why.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "datrix/AllData.h"
#include "datrix/Contour.h"
#include "datrix/Dart.h"
#include "datrix/Element.h"
#include "datrix/ElementArray.h"
#include "datrix/GenFile.h"
#include "datrix/PointType.h"
#include "datrix/testing/DrawnArea.h"
#include "laymor/marker/Internals.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PieceGeometry.h"
#include "laymor/markerfile/StyleLoader.h"
#include "laymor/markerfile/StyleReader.h"
#include "laymor/testing/MarkerTest.h"

using namespace laymor;

namespace {

CContour* AddContour(CElement& piece, ObjectType kind, const std::vector<std::pair<double, double>>& points,
                     int closed = 1)
{
    auto* contour = static_cast<CContour*>(piece.CreateGeomArray(kind));
    contour->SetClosed(closed);
    for (auto [x, y] : points) {
        CPointInfo p(x, y);
        contour->AddPoint(&p);
    }
    return contour;
}

std::vector<std::pair<double, double>> Box(double w, double h) { return {{0, 0}, {w, 0}, {w, h}, {0, h}}; }

void StoreDoc(CAllData& doc, const std::string& path)
{
    CGenFile f;
    f.SetFrmt(CGenFile::kMagicFull);
    ASSERT_EQ(f.Open(path.c_str(), 2), 1);
    doc.Store(f);
    f.Close();
    ASSERT_EQ(f.Failed(), 0);
}

// The front's outline: points 4 to 6 on a curve bulging out of the right side.
CContour* AddFrontOutline(CElement& piece, double grow, int extraPoints = 0)
{
    std::vector<std::pair<double, double>> outline = {{0, 0},          {10, 0},         {20, 0},
                                                      {30 + grow, 0},  {32 + grow, 5},  {33 + grow, 10},
                                                      {32 + grow, 15}, {30 + grow, 20}, {0, 20}};
    for (int k = 0; k < extraPoints; ++k)
        outline.emplace_back(0, 19.99 - k * 0.001);
    CContour* outer = AddContour(piece, OBJ_CONTOUR_OUTER, outline);
    for (int i = 4; i <= 6; ++i)
        static_cast<CPointInfo*>(outer->GetPoint(i))->SetCurvePoint(1);
    return outer;
}

// A size file: a front (notch, button, internal contour, points 4 to 6 on an arc, a seam
// line inside it) and a back without seam line, the outline `grow` cm wider.
void WriteSizeFile(const std::string& path, const char* size, double grow, int extraPoints = 0)
{
    CAllData doc;
    doc.CreateObjects();
    doc.SetText2(CGenString(size));
    CElementArray* pieces = doc.GetElementArray();
    CElement* front = pieces->AddNewElem();
    front->SetText(1, "Front");
    front->SetText(2, "F1");
    front->SetValue(1, 2);
    front->SetValue(2, 2);
    CContour* outer = AddFrontOutline(*front, grow, extraPoints);
    CNotch notch;
    notch.x = 20;
    notch.y = 20;
    notch.SetDepth(0.6);
    outer->InsertPoint(&notch, outer->GetP(7), outer->GetP(8));
    AddContour(*front, OBJ_CONTOUR_SEAM, {{1, 1}, {28 + grow, 1}, {28 + grow, 19}, {1, 19}});
    AddContour(*front, OBJ_CONTOUR_INTERNAL, {{5, 5}, {8, 8}}, 0);
    auto* buttons = static_cast<CContour*>(front->CreateGeomArray(OBJ_CONTOUR_POINTGROUP));
    CButtn button(3, 10);
    button.SetRadius(0.75);
    buttons->AddPoint(&button);
    CElement* back = pieces->AddNewElem();
    back->SetText(1, "Back");
    AddContour(*back, OBJ_CONTOUR_OUTER, Box(25 + grow, 20));
    StoreDoc(doc, path);
}

class StyleLoaderTest : public laymortest::MarkerTest {
protected:
    void SetUp() override
    {
        MarkerTest::SetUp();
        // No plug-in unless a test names one.
        SeamPluginState().library = env.Path("no-such-plugin.so");
        small = env.Path("s.dat");
        medium = env.Path("m.dat");
        WriteSizeFile(small, "S", 0);
        WriteSizeFile(medium, "M", 2);
    }
    std::string small, medium;
};

int CountKind(const PieceRecord* piece, int kind)
{
    int n = 0;
    if (HasEntries(piece->internals))
        for (const InternalObject& object : *piece->internals)
            n += object.kind == kind;
    return n;
}

}  // namespace

TEST_F(StyleLoaderTest, TwoSizeFilesMakeOneStyleOfTwoSizes)
{
    StyleLoader loader({small, medium}, SeamSewingOnly);
    ASSERT_EQ(loader.LoadStyle(), 1) << loader.Problem();
    MarkerState& m = Marker();
    const StyleEntry& style = m.Styles.styles[0];
    EXPECT_EQ(m.Styles.count, 0);  // the caller counts the style
    ASSERT_EQ(style.sizeCount, 2);
    EXPECT_STREQ(style.sizes[0].name, "S");
    EXPECT_STREQ(style.sizes[1].name, "M");
    EXPECT_EQ(style.sizes[0].bundles, 1);
    EXPECT_EQ(style.sizes[1].bundles, 1);
    EXPECT_EQ(std::string(style.path), small);
    ASSERT_EQ(m.Pieces.count, 4);
    for (int i = 0; i < 4; ++i) {
        const PieceRecord* piece = PieceAt(i);
        EXPECT_EQ(piece->pieceNumber, i % 2);
        EXPECT_EQ(piece->sizeIndex, i / 2);
        EXPECT_EQ(piece->styleIndex, 0);
    }
    const PieceRecord* front = PieceAt(0);
    EXPECT_STREQ(front->name, "Front");
    EXPECT_STREQ(front->code, "F1");
    EXPECT_EQ(front->quantityPerGarment, 2);
    EXPECT_EQ(front->rotationAllowance, 2);
    // Points 4 to 6 on an arc: one curve section from 3, flattened into more points; the
    // three points after it stay.
    ASSERT_EQ(front->arcCount, 1);
    EXPECT_EQ((*front->arcs)[0].from, 3);
    EXPECT_EQ((*front->arcs)[0].to, front->pointCount - 3);
    EXPECT_EQ(CountKind(front, InternalButton), 1);
    EXPECT_EQ(CountKind(front, InternalContour), 1);
    EXPECT_GE(front->internalCount, 3);  // the notch, the button, the internal contour
    EXPECT_GT(front->pointCount, 10);
    EXPECT_NEAR(PieceAt(3)->points[1].x, 27, 1e-9);  // the medium back, 2 cm wider
}

// A curve comes onto the marker as the style's own contour draws it (its Bezier spans),
// to what chords within the flattening tolerance take off it: a sleeve cap through one
// point between its corners, where the curve rests most on how its ends are taken.
TEST_F(StyleLoaderTest, ACurveIsTheOneTheStylesContourDraws)
{
    CAllData doc;
    doc.CreateObjects();
    doc.SetText2(CGenString("M"));
    CElement* sleeve = doc.GetElementArray()->AddNewElem();
    sleeve->SetText(1, "Sleeve");
    CContour* outline =
        AddContour(*sleeve, OBJ_CONTOUR_OUTER, {{0, 0}, {2, 45}, {34, 45}, {36, 0}, {18, -14}});
    static_cast<CPointInfo*>(outline->GetPoint(4))->SetCurvePoint(1);
    const std::string path = env.Path("sleeve.dat");
    StoreDoc(doc, path);
    StyleLoader loader({path}, SeamSewingOnly);
    ASSERT_EQ(loader.LoadStyle(), 1) << loader.Problem();
    ASSERT_EQ(Marker().Pieces.count, 1);

    const double drawn = datrix::testing::DrawnArea(*outline);
    double area = 0, perimeter = 0;
    std::uint32_t clockwise = 0;
    ComputeAreaAndPerimeter(PieceAt(0), &area, &perimeter, &clockwise);
    // The cap's chords, 40 cm of them, lie at most the tolerance inside.
    EXPECT_LT(std::fabs(area), std::fabs(drawn));
    EXPECT_NEAR(std::fabs(area), std::fabs(drawn), 40 * Marker().FlatteningTolerance);
}

TEST_F(StyleLoaderTest, TheSeamChoiceDecidesWhichRecordsStay)
{
    struct Case {
        int choice;
        int pieces;         // of one size
        double frontWidth;  // the record kept for the front
        int sewnContours;   // contour internals of the front
    };
    for (const Case c :
         {Case{SeamCuttingOnly, 2, 28, 1}, Case{SeamSewingOnly, 2, 33, 1}, Case{SeamBoth, 2, 33, 2}}) {
        laymortest::ResetLaymorState();
        SeamPluginState().library = env.Path("no-such-plugin.so");
        StyleLoader loader({small}, c.choice);
        ASSERT_EQ(loader.LoadStyle(), 1) << loader.Problem();
        ASSERT_EQ(Marker().Pieces.count, c.pieces) << c.choice;
        const PieceRecord* front = PieceAt(0);
        double maxX = 0;
        for (int i = 0; i < front->pointCount; ++i)
            maxX = std::max(maxX, front->points[i].x);
        EXPECT_NEAR(maxX, c.frontWidth, 1e-9) << c.choice;
        EXPECT_EQ(CountKind(front, InternalContour), c.sewnContours) << c.choice;
    }
}

TEST_F(StyleLoaderTest, ASizeFileThatCannotBeReadFailsTheLoadAndSaysWhich)
{
    const std::string missing = env.Path("missing.dat");
    StyleLoader loader({small, missing}, SeamBoth);
    EXPECT_EQ(loader.LoadStyle(), 0);
    EXPECT_NE(loader.Problem().find(missing), std::string::npos);
    EXPECT_EQ(Marker().Pieces.count, 0);
    EXPECT_EQ(Marker().Styles.styles[0].sizeCount, 0);
    EXPECT_EQ(StyleLoader({}, SeamBoth).LoadStyle(), 0);
}

TEST_F(StyleLoaderTest, AContourOf1999PointsIsTakenAnd2000Refused)
{
    // The front has 10 points of its own (the notch included).
    for (const int total : {1999, 2000}) {
        laymortest::ResetLaymorState();
        SeamPluginState().library = env.Path("no-such-plugin.so");
        const std::string path = env.Path("long.dat");
        WriteSizeFile(path, "L", 0, total - 10);
        StyleLoader loader({path}, SeamSewingOnly);
        const int result = loader.LoadStyle();
        if (total < kMaxOutlinePoints) {
            ASSERT_EQ(result, 1) << loader.Problem();
            EXPECT_EQ(PieceAt(0)->pointCount, total);
        } else {
            EXPECT_EQ(result, 0);
            EXPECT_NE(loader.Problem().find("Front"), std::string::npos);
            EXPECT_EQ(Marker().Pieces.count, 0);
        }
    }
}

TEST_F(StyleLoaderTest, WithoutThePluginEveryStyleLoadLooksForItAgain)
{
    for (int k = 1; k <= 2; ++k) {
        StyleLoader loader({small}, SeamSewingOnly);
        ASSERT_EQ(loader.LoadStyle(), 1);
        EXPECT_EQ(SeamPluginState().loadAttempts, k);
        EXPECT_EQ(SeamPluginState().reseam, nullptr);
    }
}

TEST_F(StyleLoaderTest, ThePluginRecomputesTheSeamsOfEveryDocument)
{
    SeamPluginState().library = LAYMOR_TEST_SEAM_PLUGIN;
    StyleLoader loader({small, medium}, SeamCuttingOnly);
    ASSERT_EQ(loader.LoadStyle(), 1) << loader.Problem();
    ASSERT_NE(SeamPluginState().reseam, nullptr);
    EXPECT_EQ(SeamPluginState().loadAttempts, 1);
    // The plug-in moved the seam line (kept instead of the front) 1 cm to the right.
    EXPECT_NEAR(PieceAt(0)->points[0].x, 2, 1e-9);
    EXPECT_NEAR(PieceAt(2)->points[1].x, 31, 1e-9);
    // Found once, it is not looked for again.
    StyleLoader again({small}, SeamCuttingOnly);
    ASSERT_EQ(again.LoadStyle(), 1);
    EXPECT_EQ(SeamPluginState().loadAttempts, 1);
}
