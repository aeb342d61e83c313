// A style changed here reaches the pattern program as saved: a dimension typed in the
// dimension bar re-solves the pieces, File > Save writes them, and the pattern program's
// reading of the saved file gives each piece the area the style draws.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "datrix/Contour.h"
#include "datrix/Element.h"
#include "datrix/ElementArray.h"
#include "datrix/testing/DrawnArea.h"
#include "patrona/designfile/AllDataImporter.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PieceArray.h"
#include "platform/qt/QtBackend.h"
#include "resources/tailora_res/tailora_res.h"
#include "tailora/bars/DimensionBar.h"
#include "tailora/testing/TailoraProgramTest.h"

namespace {

using tailoratest::TailoraProgramTest;

using datrix::testing::DrawnArea;

// Gives the drawn area of each outer contour, in element order. Elements without one are skipped,
// so an index here can be lower than the element's own; no element array gives an empty list.
std::vector<double> StyleAreas(CAllData& doc)
{
    std::vector<double> out;
    for (int i = 0; doc.GetElementArray() && i < doc.GetElementArray()->GetSize(); ++i)
        if (auto* outline =
                dynamic_cast<CContour*>(doc.GetElementArray()->GetAt(i)->GetFirstObject(OBJ_CONTOUR_OUTER)))
            out.push_back(DrawnArea(*outline));
    return out;
}

using TailoraToPatternScenarioTest = TailoraProgramTest;

TEST_F(TailoraToPatternScenarioTest, ALengthTypedInTheBarReachesThePatternProgramThroughTheSavedStyle)
{
    const std::string style = CopyOfSource("samples/styles/skirt.cus", "skirt.cus");
    Start(style);
    // Plain numbers taken before the edit, so they keep the old areas when the solver moves the
    // contours.
    const std::vector<double> before = StyleAreas(ActiveDoc()->m_data);
    auto& bar = *static_cast<tailora::CDimensionBar*>(main->Bar(32793));
    // The typing below goes by row number, so this makes sure row 3 still holds the skirt's
    // length.
    ASSERT_EQ(bar.Grid().GetValueRowCol(3, CDimGrid::kNameCol), "SkirtLength");
    ASSERT_TRUE(platform::qt::TypeInCell(*bar.GetDlgItem(IdcDimensionGrid), 3, CDimGrid::kValueCol, "72"));
    Pump();
    const std::vector<double> after = StyleAreas(ActiveDoc()->m_data);
    ASSERT_EQ(after.size(), 3u);
    // 12 cm more at 22 cm across adds at least 264, so 200 leaves some margin.
    EXPECT_GT(after[0], before[0] + 200) << "12 cm longer, 22 to 34 cm across";
    ASSERT_TRUE(Key('S', platform::MK_CONTROL));
    ResetDesign();
    // One size with index 0 as its base, the same index GetArea(0) asks for below.
    Design().SizeCount = 1;
    Design().BaseSizeIndex = 0;
    CAllDataImporter importer(style, 0);
    ASSERT_EQ(importer.ImportAllDataFile(), 1) << importer.GetError();
    ASSERT_EQ(Design().PieceArray->GetSize(), int(after.size()));
    // Pieces and outlines are paired by position. The margin is relative: an area of 2000 may
    // differ by 4.
    for (size_t i = 0; i < after.size(); ++i)
        EXPECT_NEAR(Design().PieceArray->GetAt(int(i))->GetArea(0), after[i], 0.002 * after[i]) << i;
    ResetDesign();
}

}  // namespace
