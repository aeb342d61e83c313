// The template registry: the basic shapes, the libraries of a folder as groups, and the
// ids that tie both to the tool-bar buttons.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "patrona/designfile/TemplateLibrary.h"
#include "patrona/designfile/TemplateRegistry.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/testing/PatronaTest.h"
#include "patrona/testing/PieceBuilder.h"
#include "platform/testing/Bytes.h"

namespace {

using platform::testing::Bytes;
using platform::testing::ReadAll;
using platform::testing::WriteAll;

// Fills the test's own folder with libraries, which LoadTemplates then turns into groups. A test
// has to write them before it loads the registry.
class TemplateRegistryTest : public PatronaTest {
protected:
    // A library of n boxes named prefix0, prefix1, ... in the folder.
    std::string Library(const std::string& file, const std::string& prefix, int n)
    {
        // Widths grow with the number, 5, 6, 7 and so on, so the boxes of one library differ in
        // shape as well as in name.
        for (int i = 0; i < n; ++i)
            PieceBuilder().Box(0, 0, 5 + i, 5).Name(prefix + std::to_string(i)).AsNewPiece().Add();
        const std::string path = env.Path(file);
        EXPECT_EQ(WriteTemplateLibrary(path, 0, TemplateScopeAll, 0, prefix), 1);
        // Empties the design, so that a second library holds its own boxes and not those of the
        // first as well.
        ResetDesign();
        return path;
    }
};

TEST_F(TemplateRegistryTest, WithoutAFolderTheBasicShapesAreTheOnlyGroup)
{
    CTemplateRegistry registry;
    ASSERT_TRUE(registry.LoadTemplates(""));
    ASSERT_EQ(registry.GetSize(), 13);
    ASSERT_EQ(registry.Groups().size(), 1u);
    EXPECT_EQ(registry.Groups()[0].name, "Basic Shapes");
    EXPECT_EQ(registry.Groups()[0].count, 13);
    // In the order of the ids: the entry at position i has the id FirstTemplateId + i. Three
    // shapes share the name "Polygon" and differ by their 5, 6 and 8 points.
    const std::vector<std::pair<std::string, int>> shapes = {
        {"Rectangle", 4},
        {"Sheared Rectangle", 4},
        {"Trapezoid", 4},
        {"Simple Dart", 4},
        {"Standing Dart", 4},
        {"Horizontal Dart", 4},
        {"Triangle", 3},
        {"Right 90 Deg Triangle", 3},
        {"Left 90 Deg Triangle", 3},
        {"Polygon", 5},
        {"Polygon", 6},
        {"Polygon", 8},
        {"Circle", 12},
    };
    for (int i = 0; i < 13; ++i) {
        const Celement* shape = registry.Lookup(FirstTemplateId + i);
        ASSERT_NE(shape, nullptr) << i;
        // An id and a position lead to the same object, not to a copy.
        EXPECT_EQ(shape, registry.GetAt(i));
        EXPECT_EQ(shape->GetName(), shapes[size_t(i)].first);
        EXPECT_EQ(shape->GetPointCount(), shapes[size_t(i)].second) << shape->GetName();
        EXPECT_EQ(shape->IsTemplate(), 0);
        EXPECT_EQ(shape->IsOnBoard(), 0);
        for (int k = 0; k < shape->GetPointCount(); ++k)
            EXPECT_TRUE(shape->GetPointAt(k)->IsGradePoint());
    }
    // Thirteen shapes use the offsets 0 to 12, so these are the first ids outside on either side,
    // and both give null.
    EXPECT_EQ(registry.Lookup(FirstTemplateId + 13), nullptr);
    EXPECT_EQ(registry.Lookup(FirstTemplateId - 1), nullptr);
    // The shapes belong to the registry; building them must not add pieces to the open design.
    EXPECT_EQ(Design().PieceArray->GetSize(), 0);
    EXPECT_EQ(Design().DocumentModified, 0) << "the design has not changed";
}

TEST_F(TemplateRegistryTest, TheTriangleIsEquilateralAndTheCircleRunsClockwiseOnItsRadius)
{
    CTemplateRegistry registry;
    ASSERT_TRUE(registry.BuildBasicShapes());
    // Position 6 in the list of shapes, the plain "Triangle". Position 12 below is the circle.
    const Celement* triangle = registry.Lookup(FirstTemplateId + 6);
    for (int k = 0; k < 3; ++k) {
        const CContourPoint* a = triangle->GetPointAt(k);
        // The remainder leads from the last point back to the first, so the closing side is
        // measured too.
        const CContourPoint* b = triangle->GetPointAt((k + 1) % 3);
        EXPECT_NEAR(std::hypot(a->GetX() - b->GetX(), a->GetY() - b->GetY()), 10.0, 1e-9);
    }
    const Celement* circle = registry.Lookup(FirstTemplateId + 12);
    double area = 0.0;
    for (int k = 0; k < 12; ++k) {
        const CContourPoint* p = circle->GetPointAt(k);
        const CContourPoint* q = circle->GetPointAt((k + 1) % 12);
        EXPECT_TRUE(p->IsCurve());
        EXPECT_NEAR(std::hypot(p->GetX(), p->GetY()), 10.0 * std::numbers::sqrt2, 1e-9);
        // Adds up twice the signed area. Twelve evenly spaced points on this radius give 200 · sin
        // 30° = 100 a step, so about 1200 in size, and the sign tells the direction.
        area += p->GetX() * q->GetY() - q->GetX() * p->GetY();
    }
    // Together with the radius check this puts the first point on the x axis, to the right of the
    // centre.
    EXPECT_NEAR(circle->GetPointAt(0)->GetX(), 10.0 * std::numbers::sqrt2, 1e-12);
    EXPECT_LT(area, 0.0);  // clockwise in y-up coordinates
    // The three polygons, at positions 9 to 11, have straight corners, unlike the circle.
    for (int n = 9; n <= 11; ++n)
        EXPECT_FALSE(registry.Lookup(FirstTemplateId + n)->GetPointAt(0)->IsCurve());
}

TEST_F(TemplateRegistryTest, EachLibraryOfTheFolderIsAGroupWithTheIdsThatFollow)
{
    Library("a-blocks.tpl", "Block", 3);
    Library("b-collars.tpl", "Collar", 4);
    WriteAll(env.Path("notes.txt"), Bytes{'x'});
    CTemplateRegistry registry;
    ASSERT_TRUE(registry.LoadTemplates(env.Home()));
    // The basic shapes and two libraries. The text file adds no group.
    ASSERT_EQ(registry.Groups().size(), 3u);
    EXPECT_EQ(registry.Groups()[1].name, "a-blocks");
    EXPECT_EQ(registry.Groups()[1].count, 3);
    EXPECT_EQ(registry.Groups()[2].name, "b-collars");
    EXPECT_EQ(registry.Groups()[2].count, 4);
    // The basic shapes take 32000 to 32012, so the three blocks get 32013 to 32015 and the four
    // collars 32016 to 32019. A change in the number of basic shapes moves all of these ids.
    EXPECT_EQ(registry.Lookup(32013)->GetName(), "Block0");
    EXPECT_EQ(registry.Lookup(32015)->GetName(), "Block2");
    EXPECT_EQ(registry.Lookup(32016)->GetName(), "Collar0");
    EXPECT_EQ(registry.Lookup(32019)->GetName(), "Collar3");
    EXPECT_EQ(registry.Lookup(32020), nullptr);
    EXPECT_EQ(registry.Lookup(32019)->IsTemplate(), 0);
    EXPECT_EQ(registry.Lookup(32019)->IsOnBoard(), 0);
    EXPECT_EQ(Design().DocumentModified, 0) << "the design has not changed";
}

TEST_F(TemplateRegistryTest, ALinkedPieceIsATemplateOfItsOwnAndADamagedLibraryKeepsWhatWasRead)
{
    const std::string path = Library("linked.tpl", "Part", 2);
    // The second entry's record as a linked piece (tag 72): the index passes it over.
    Bytes bytes = ReadAll(path);
    FILE* file = std::fopen(path.c_str(), "rb");
    int count = 0;
    std::vector<int> offsets;
    // This first index, taken while both entries are still ordinary ones, gives the place of the
    // second entry's tag.
    ASSERT_EQ(ReadTemplateIndex(file, &count, &offsets, nullptr, nullptr, nullptr, nullptr, 0), 1);
    std::fclose(file);
    ASSERT_EQ(count, 2);
    // The tag is the byte before the offset. Changing it in place keeps the file's length and the
    // rest of the entry.
    bytes[size_t(offsets[1]) - 1] = 72;
    WriteAll(path, bytes);
    file = std::fopen(path.c_str(), "rb");
    ASSERT_EQ(ReadTemplateIndex(file, &count, &offsets, nullptr, nullptr, nullptr, nullptr, 0), 1);
    std::fclose(file);
    // The index now lists one entry, yet the registry below counts two for the same file, as it
    // takes linked pieces too.
    EXPECT_EQ(count, 1);

    // A second library cut short inside its second entry.
    const std::string cut = Library("mcut.tpl", "Cut", 2);
    Bytes cutBytes = ReadAll(cut);
    // Takes off the final tag and the end of the second entry, so "Cut0" is whole and "Cut1" is
    // not.
    cutBytes.resize(cutBytes.size() - 30);
    WriteAll(cut, cutBytes);

    CTemplateRegistry registry;
    ASSERT_TRUE(registry.LoadTemplates(env.Home()));
    ASSERT_EQ(registry.Groups().size(), 3u);
    EXPECT_EQ(registry.Groups()[1].name, "linked");
    EXPECT_EQ(registry.Groups()[1].count, 2);
    // Part0 has 32013, the first id after the basic shapes, so the linked piece has an id of its
    // own.
    EXPECT_EQ(registry.Lookup(32014)->GetName(), "Part1");
    EXPECT_EQ(registry.Groups()[2].name, "mcut");
    EXPECT_EQ(registry.Groups()[2].count, 1);
    // 13 basic shapes, 2 from "linked" and 1 from "mcut": the broken entry takes no place.
    EXPECT_EQ(registry.GetSize(), 16);
}

}  // namespace
